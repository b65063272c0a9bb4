// qelvar-cli doc: documents from scripts. Input goes through the same
// document core as the windows, so a document refused there is refused here;
// every input is checked before a number is drawn, and nothing is left in the
// book when a command fails.

#include "cli/bookuser.h"
#include "cli/clerkmessage.h"
#include "cli/commands.h"
#include "cli/sheetimportcli.h"

#include "documents/cargosheet.h"
#include "documents/documentkind.h"
#include "documents/documentlineimport.h"
#include "documents/moneysheet.h"
#include "documents/sheeterror.h"
#include "documents/sheetfinder.h"
#include "documents/unknowncodes.h"
#include "printing/cargodocumentprint.h"
#include "printing/moneyvoucherprint.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace qelvar::cli {

// Runs the doc subcommands, which add, show, list, check, uncheck, delete, print or import lines
// into documents of a book file. RunDocCommand picks the subcommand, and parseOptions turns the
// rest of the arguments into Options. Each command then resolves the document kind and number,
// opens the book and derives the acting user's rights for that kind, then works through a
// MoneySheet or a CargoSheet. For add, the JSON input is turned into a SheetHead and CargoLine
// values and checked before the book is opened; output is JSON built from the sheet or from
// SheetFinder rows. Input refusals travel as InputError and end with exit code 2; StoreError ends
// with exit code 1.
int RunDocCommand(const QStringList &args, QTextStream &out, QTextStream &err);

namespace {

// The text serves both as the registered help and, joined onto one line, as the refusal printed
// when doc gets no arguments.
const char *const kUsage =
    "doc add FILE --kind KIND --json DOC.json [--user NAME]   新增单据，最后一行输出单据号\n"
    "doc show FILE KIND NUMBER [--json]                       单据内容（JSON）\n"
    "doc list FILE KIND [--from DATE] [--to DATE]             单据列表（JSON）\n"
    "doc check|uncheck FILE KIND NUMBER [--user NAME]         审核 / 撤审\n"
    "doc delete FILE KIND NUMBER [--user NAME]                删除单据\n"
    "doc print FILE KIND NUMBER --pdf OUT.pdf [--user NAME]   打印单据到 PDF\n"
    "doc import-lines FILE KIND NUMBER 表格文件 [--map \"字段=列,...\"] [--from-row 2]\n"
    "    [--sheet 工作表] [--user NAME]                        "
    "从电子表格导入未审核单据的明细并保存；\n"
    "                                                         不给 --map 时按标题行同名配对";

// The user the command line acts as: the built-in user with every right,
// unless --user names another user of the book, whose rights then hold.
const QString kDefaultUser = QStringLiteral("管理员");

// A refusal of the input: one line to stderr, exit code 2, nothing written.
class InputError : public std::runtime_error {
public:
    // The message is kept as a QString so the Chinese text reaches stderr unchanged; the
    // std::string copy exists only for what().
    explicit InputError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString text;
};

struct Options {
    // Holds the non-option arguments in order: FILE first, then KIND and NUMBER for the commands
    // that take them.
    QStringList positional;
    QString kind;
    QString json;
    QString pdf;
    QString user = kDefaultUser;
    QString from;
    QString to;
};

// `add` takes the document file after --json; elsewhere --json only asks
// for the JSON output, which is the only output there is.
Options parseOptions(const QString &sub, const QStringList &args)
{
    // Options may stand anywhere among the positional arguments, and each option takes the next
    // argument as its value.
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Everything after a bare "--" is positional, even when it starts with "--".
        if (a == QLatin1String("--")) { // the end of the options
            o.positional << args.mid(i + 1);
            break;
        }
        // Reading a value advances i past it. A value option as the last argument is refused
        // rather than left empty.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw InputError(QStringLiteral("选项 %1 缺少取值").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--kind"))
            o.kind = value();
        else if (a == QLatin1String("--json") && sub == QLatin1String("add"))
            o.json = value();
        else if (a == QLatin1String("--json"))
            continue;
        else if (a == QLatin1String("--pdf"))
            o.pdf = value();
        else if (a == QLatin1String("--user"))
            o.user = value();
        else if (a == QLatin1String("--from"))
            o.from = value();
        else if (a == QLatin1String("--to"))
            o.to = value();
        else if (a.startsWith(QLatin1String("--")))
            throw InputError(QStringLiteral("未知选项：%1").arg(a));
        else
            o.positional << a;
    }
    // The name is checked here, before any book is opened: whitespace alone is refused, and so is
    // a name longer than 10 QChar units.
    if (o.user.trimmed().isEmpty() || o.user.size() > 10)
        throw InputError(QStringLiteral("用户名不能为空，也不能超过10个字符"));
    return o;
}

// The caller owns the book. Each command declares the book before its sheet, so the sheet is
// destroyed first while the book it refers to still exists.
std::unique_ptr<Book> openBook(const QString &file)
{
    BookOpenOptions options;
    options.upgrade = false;
    options.registerSession = false;
    return Book::open(file, options);
}

// The acting user's rights on documents of the kind, as the window of the
// kind would have them; a name that is no user of the book is refused.
struct DocUser {
    QString name;
    SheetRights rights;
};

// ActAsUser refuses a name that is not a user of the book. The rights row is picked by the kind's
// index, and .at throws std::out_of_range if the row is missing.
DocUser docUser(Book &book, const DocumentKind &kind, const QString &name)
{
    const BookUser user = ActAsUser(book, name);
    return {user.name, SheetRights::fromRow(user.rights.RightsSheet.at(size_t(kind.index)))};
}

// The sheet class follows kind.money alone. Later code therefore casts a sheet of a money kind to
// MoneySheet and any other sheet to CargoSheet.
std::unique_ptr<DocumentSheet> openSheet(Book &book, const DocumentKind &kind, const DocUser &user)
{
    if (kind.money)
        return std::make_unique<MoneySheet>(book, kind, user.name, user.rights);
    return std::make_unique<CargoSheet>(book, kind, user.name, user.rights);
}

const DocumentKind &kindOf(const QString &text)
{
    // The error message lists the kind codes the command accepts.
    const DocumentKind *kind = FindDocumentKind(text);
    if (!kind)
        throw InputError(QStringLiteral("未知的单据类别：%1（可用：CLRK CLDB CLTC CPTC CPRK CPDB "
                                        "CPJH HKZF HKSQ）")
                             .arg(text));
    return *kind;
}

qint64 numberOf(const DocumentKind &kind, const QString &text)
{
    const qint64 number = ParseSheetNumber(kind, text);
    // A number that ParseSheetNumber cannot read, or one that is zero or below, ends the command
    // before the book is opened.
    if (number <= 0)
        throw InputError(QStringLiteral("单据号无效：%1").arg(text));
    return number;
}

QDate dateOf(const QString &text, const QString &what)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Besides the validity check, the length test refuses any text other than exactly the ten
    // characters of yyyy-MM-dd.
    if (!date.isValid() || text.size() != 10)
        throw InputError(QStringLiteral("%1不是有效日期（yyyy-MM-dd）：%2").arg(what, text));
    return date;
}

// ------------------------------------------------------------------ JSON in

QString textField(const QJsonObject &o, const QString &key, const QString &where)
{
    // A missing or null key reads as empty text. Callers then treat the field as not given: an
    // empty dateD, for instance, becomes today.
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return QStringLiteral("");
    if (!v.isString())
        throw InputError(QStringLiteral("%1的 %2 必须是文本").arg(where, key));
    return v.toString();
}

// Returns nothing when the key is absent or null. Numbers may be JSON numbers or text that
// Decimal4::parse accepts; a true, false or object value is refused.
std::optional<Decimal4> numberField(const QJsonObject &o, const QString &key, const QString &where)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    try {
        // Decimal4::fromDouble throws DecimalError for a value it cannot hold, and that is
        // reported as out of range, not as a wrong type.
        if (v.isDouble())
            return Decimal4::fromDouble(v.toDouble());
    } catch (const DecimalError &) {
        throw InputError(QStringLiteral("%1的 %2 超出范围").arg(where, key));
    }
    if (v.isString())
        if (const std::optional<Decimal4> d = Decimal4::parse(v.toString()))
            return d;
    throw InputError(QStringLiteral("%1的 %2 必须是数字").arg(where, key));
}

void refuseUnknownKeys(const QJsonObject &o, const QStringList &known, const QString &where)
{
    // A misspelt key stops the command instead of being dropped silently.
    for (const QString &key : o.keys())
        if (!known.contains(key))
            throw InputError(QStringLiteral("%1含有未知字段 %2").arg(where, key));
}

QJsonObject readJsonObject(const QString &path)
{
    QFile file(path);
    // The path "-" reads the JSON from standard input.
    if (path == QLatin1String("-") ? !file.open(stdin, QIODevice::ReadOnly)
                                   : !file.open(QIODevice::ReadOnly))
        throw InputError(QStringLiteral("无法读取文件：%1").arg(path));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // error.offset is the character position reported in the message.
    if (error.error != QJsonParseError::NoError)
        throw InputError(QStringLiteral("JSON 格式错误（第 %1 个字符）：%2")
                             .arg(error.offset)
                             .arg(error.errorString()));
    if (!doc.isObject())
        throw InputError(QStringLiteral("JSON 必须是一个对象"));
    return doc.object();
}

SheetHead headFromJson(const DocumentKind &kind, const QJsonObject &o)
{
    const QString where = QStringLiteral("单据头");
    SheetHead head;
    const QString date = textField(o, QStringLiteral("dateD"), where);
    // A document posted without dateD is dated on the day the command runs.
    head.dateD = date.isEmpty() ? QDate::currentDate() : dateOf(date, QStringLiteral("dateD"));
    // Only cargo kinds carry a stock. Only money kinds carry actMoney, which stays empty when
    // absent so that docAdd can refuse it.
    if (!kind.money)
        head.stock = textField(o, QStringLiteral("stock"), where);
    head.trader = textField(o, QStringLiteral("trader"), where);
    head.ddCode = textField(o, QStringLiteral("ddCode"), where);
    head.ygCode = textField(o, QStringLiteral("ygCode"), where);
    head.proof = textField(o, QStringLiteral("proof"), where);
    head.remark = textField(o, QStringLiteral("remark"), where);
    if (kind.money)
        head.actMoney = numberField(o, QStringLiteral("actMoney"), where);
    return head;
}

// A line as posted: with price and amount both given they must agree by one
// of the two rules, so that a document written by "doc show" reads back as
// it was.
struct PostedLine {
    CargoLine line;
    LineBasis basis;
};

PostedLine lineFromJson(const DocumentKind &kind, const QJsonObject &o, int row)
{
    // Rows are counted from 1 in messages, while PostCargoLine gets the zero-based index.
    const QString where = QStringLiteral("第 %1 行").arg(row + 1);
    const QString qtyKey = kind.qtyField;
    // The allowed keys depend on the kind: the article key is kind.cargoField and the quantity key
    // is kind.qtyField.
    refuseUnknownKeys(o,
                      {kind.cargoField, QStringLiteral("shCode"), QStringLiteral("cmCode"),
                       QStringLiteral("xhCode"), qtyKey, QStringLiteral("actPrice"),
                       QStringLiteral("actMoney"), QStringLiteral("rowmark")},
                      where);
    CargoLine line;
    line.article = textField(o, kind.cargoField, where);
    line.shCode = textField(o, QStringLiteral("shCode"), where);
    line.cmCode = textField(o, QStringLiteral("cmCode"), where);
    line.xhCode = textField(o, QStringLiteral("xhCode"), where);
    line.rowmark = textField(o, QStringLiteral("rowmark"), where);
    const QJsonValue qty = o.value(qtyKey);
    // For kinds that are not materials, a quantity given as a JSON number must be whole; this test
    // looks only at JSON numbers. For example, 2.5 is refused here.
    if (!kind.material && qty.isDouble() && qty.toDouble() != std::floor(qty.toDouble()))
        throw InputError(QStringLiteral("%1的 qty 必须是整数").arg(where));
    // Missing quantity, price or amount become zero. The optionals are still kept, because the
    // basis below depends on which of the values were given.
    line.quantity = numberField(o, qtyKey, where).value_or(Decimal4());
    const std::optional<Decimal4> price = numberField(o, QStringLiteral("actPrice"), where);
    const std::optional<Decimal4> money = numberField(o, QStringLiteral("actMoney"), where);
    line.actPrice = price.value_or(Decimal4());
    line.actMoney = money.value_or(Decimal4());

    // An amount without a price makes the amount the basis. Otherwise, including when neither is
    // given, the price is.
    LineBasis basis = money && !price ? LineBasis::Money : LineBasis::Price;
    // When both are given and the quantity is not zero, they must agree by one of the two rules.
    // With qty 3, price 2.5 and money 7.5, the product matches and the price basis stays. With qty
    // 3, price 3.3333 and money 10, the product is 9.9999, but 10/3 gives 3.3333, so the money
    // basis is chosen. With a zero quantity, no agreement is checked.
    if (price && money && !line.quantity.isZero() && line.quantity * *price != *money) {
        if (*money / line.quantity != *price)
            throw InputError(QStringLiteral("%1的 actMoney 与 数量×actPrice 不符").arg(where));
        basis = LineBasis::Money;
    }
    try {
        // PostCargoLine may change the line or refuse it. Its SheetError becomes an input refusal
        // that names the row.
        return {PostCargoLine(kind, line, basis, row), basis};
    } catch (const SheetError &e) {
        throw InputError(where + QStringLiteral("：") + e.message());
    }
}

// ------------------------------------------------------------------ JSON out

QJsonValue decimalJson(Decimal4 d)
{
    // Decimals leave as JSON numbers through double, which numberField reads back through
    // Decimal4::fromDouble.
    return d.toDouble();
}

QJsonObject headJson(const DocumentKind &kind, const SheetHead &h)
{
    QJsonObject o{
        {QStringLiteral("sheetID"), h.sheetID},
        {QStringLiteral("dateD"), h.dateD.toString(Qt::ISODate)},
        {QStringLiteral("trader"), h.trader},
        {QStringLiteral("ddCode"), h.ddCode},
        {QStringLiteral("ygCode"), h.ygCode},
        {QStringLiteral("proof"), h.proof},
        {QStringLiteral("remark"), h.remark},
        {QStringLiteral("checkk"), h.checkk},
        {QStringLiteral("checker"), h.checker},
        {QStringLiteral("upMan"), h.upMan},
        {QStringLiteral("upTime"), h.upTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    // Money kinds always carry the actMoney key, set to null when the head has no amount, and
    // never the stock key; cargo kinds carry stock instead.
    if (kind.money)
        o.insert(QStringLiteral("actMoney"),
                 h.actMoney ? decimalJson(*h.actMoney) : QJsonValue(QJsonValue::Null));
    else
        o.insert(QStringLiteral("stock"), h.stock);
    return o;
}

QJsonObject lineJson(const DocumentKind &kind, const CargoLine &l)
{
    QJsonObject o{{kind.cargoField, l.article},
                  {QStringLiteral("shCode"), l.shCode},
                  {QStringLiteral("cmCode"), l.cmCode},
                  {QStringLiteral("xhCode"), l.xhCode},
                  {QStringLiteral("actPrice"), decimalJson(l.actPrice)},
                  {QStringLiteral("actMoney"), decimalJson(l.actMoney)},
                  {QStringLiteral("rowmark"), l.rowmark}};
    // Material quantities are written as decimals. Other kinds write the whole number from raw
    // divided by kScale, with integer division dropping any fraction.
    if (kind.material)
        o.insert(kind.qtyField, decimalJson(l.quantity));
    else
        o.insert(kind.qtyField, qint64(l.quantity.raw() / Decimal4::kScale));
    return o;
}

// ------------------------------------------------------------------ commands

int docAdd(const Options &o, QTextStream &out)
{
    // Up to this point only the JSON file and the arguments are checked. The book is opened only
    // after all of them have passed.
    if (o.positional.size() != 1 || o.kind.isEmpty() || o.json.isEmpty())
        throw InputError(QStringLiteral("doc add FILE --kind KIND --json DOC.json"));
    const DocumentKind &kind = kindOf(o.kind);
    const QJsonObject doc = readJsonObject(o.json);

    QStringList known{QStringLiteral("dateD"),  QStringLiteral("trader"), QStringLiteral("ddCode"),
                      QStringLiteral("ygCode"), QStringLiteral("proof"),  QStringLiteral("remark")};
    // Money documents have no lines, so "lines" is an unknown key for them.
    known << (kind.money ? QStringList{QStringLiteral("actMoney")}
                         : QStringList{QStringLiteral("stock"), QStringLiteral("lines")});
    refuseUnknownKeys(doc, known, QStringLiteral("单据"));
    const SheetHead head = headFromJson(kind, doc);
    if (kind.money && !head.actMoney)
        throw InputError(QStringLiteral("缺少金额 actMoney"));

    std::vector<PostedLine> posted;
    if (!kind.money) {
        const QJsonValue value = doc.value(QStringLiteral("lines"));
        // A cargo document without "lines" is posted with no lines: toArray on an undefined value
        // gives an empty array.
        if (!value.isUndefined() && !value.isArray())
            throw InputError(QStringLiteral("lines 必须是数组"));
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject())
                throw InputError(QStringLiteral("第 %1 行必须是对象").arg(i + 1));
            posted.push_back(lineFromJson(kind, array.at(i).toObject(), i));
        }
    }
    std::vector<CargoLine> lines;
    for (const PostedLine &p : posted)
        lines.push_back(p.line);

    auto book = openBook(o.positional[0]);
    const DocUser user = docUser(*book, kind, o.user);
    // Trader, stock, article and other codes that the book does not know are collected and refused
    // together, before a new sheet is started.
    const QStringList unknown = UnknownSheetCodes(*book, kind, head, lines);
    if (!unknown.isEmpty())
        throw InputError(unknown.join(QStringLiteral("；")));

    std::unique_ptr<DocumentSheet> sheet = openSheet(*book, kind, user);
    // This is null for money sheets, which get no lines appended.
    auto *cargo = dynamic_cast<CargoSheet *>(sheet.get());
    // newSheet is called outside the try. Once it has been called, any failure in head, lines or
    // save cancels the new sheet before the error is rethrown.
    sheet->newSheet();
    try {
        sheet->setHead(head);
        if (cargo)
            for (const PostedLine &p : posted)
                cargo->appendLine(p.line, p.basis);
        // A script has said what it wants: a later date or no order stands.
        sheet->save([](SaveQuestion, const QString &) { return true; });
    } catch (...) {
        sheet->cancel();
        throw;
    }
    // The document number is the last line printed, so a script can take it from the output.
    out << sheet->sheetID() << "\n";
    return 0;
}

int docShow(const Options &o, QTextStream &out)
{
    if (o.positional.size() != 3)
        throw InputError(QStringLiteral("doc show FILE KIND NUMBER"));
    const DocumentKind &kind = kindOf(o.positional[1]);
    const qint64 number = numberOf(kind, o.positional[2]);
    auto book = openBook(o.positional[0]);
    const std::unique_ptr<DocumentSheet> sheet =
        openSheet(*book, kind, docUser(*book, kind, o.user));
    // The sheet opens the document by number. Rights and the document's existence are left to the
    // sheet.
    sheet->open(number);
    QJsonObject json = headJson(kind, sheet->head());
    if (const auto *cargo = dynamic_cast<const CargoSheet *>(sheet.get())) {
        QJsonArray lines;
        for (const CargoLine &l : cargo->lines())
            lines.append(lineJson(kind, l));
        json.insert(QStringLiteral("lines"), lines);
    }
    // Only cargo sheets get a "lines" array. The shape matches what docAdd reads, apart from the
    // read-only head fields.
    out << QJsonDocument(json).toJson(QJsonDocument::Indented);
    return 0;
}

int docList(const Options &o, QTextStream &out)
{
    if (o.positional.size() != 2)
        throw InputError(QStringLiteral("doc list FILE KIND [--from DATE] [--to DATE]"));
    const DocumentKind &kind = kindOf(o.positional[1]);
    // A missing bound widens the search to the whole range QDate can hold at that end.
    const QDate from = o.from.isEmpty() ? QDate(1, 1, 1) : dateOf(o.from, QStringLiteral("--from"));
    const QDate to = o.to.isEmpty() ? QDate(9999, 12, 31) : dateOf(o.to, QStringLiteral("--to"));
    auto book = openBook(o.positional[0]);
    // Listing goes through SheetFinder rather than a sheet, so the read right is checked here
    // explicitly.
    if (!docUser(*book, kind, o.user).rights.read)
        throw SheetRightsError(QStringLiteral("您没有查看%1的权限。").arg(kind.caption));
    SheetFinder finder(*book);
    finder.setKind(kind);
    finder.setDates(from, to);
    finder.search();
    QJsonArray rows;
    for (const FinderRow &r : finder.rows()) {
        QJsonObject row{{QStringLiteral("sheetID"), r.sheetID},
                        {QStringLiteral("dateD"), r.dateD.toString(Qt::ISODate)},
                        {QStringLiteral("ddCode"), r.ddCode},
                        {QStringLiteral("proof"), r.proof},
                        {QStringLiteral("trader"), r.trader},
                        {QStringLiteral("sMoney"), decimalJson(r.sMoney)},
                        {QStringLiteral("checkk"), r.checkk}};
        // Stock and total quantity are added only for cargo kinds.
        if (!kind.money) {
            row.insert(QStringLiteral("stock"), r.stock);
            row.insert(QStringLiteral("sqty"), decimalJson(r.sqty));
        }
        rows.append(row);
    }
    out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
    return 0;
}

// Check, withdraw, delete and print act on one shown document.
int docAct(const QString &action, const Options &o, QTextStream &out)
{
    if (o.positional.size() != 3)
        throw InputError(QStringLiteral("doc %1 FILE KIND NUMBER").arg(action));
    const DocumentKind &kind = kindOf(o.positional[1]);
    const qint64 number = numberOf(kind, o.positional[2]);
    // A missing --pdf is refused before the book is opened.
    if (action == QLatin1String("print") && o.pdf.isEmpty())
        throw InputError(QStringLiteral("doc print FILE KIND NUMBER --pdf OUT.pdf"));
    auto book = openBook(o.positional[0]);
    const std::unique_ptr<DocumentSheet> sheet =
        openSheet(*book, kind, docUser(*book, kind, o.user));
    sheet->open(number);
    // The number is formatted before the action runs, so the delete message still names the
    // removed document.
    const QString shown = sheet->formattedNumber();
    if (action == QLatin1String("check")) {
        sheet->check();
        out << "已审核 " << shown << "\n";
    } else if (action == QLatin1String("uncheck")) {
        sheet->uncheck();
        out << "已撤审 " << shown << "\n";
    } else if (action == QLatin1String("delete")) {
        sheet->remove(false);
        out << "已删除 " << shown << "\n";
    } else {
        if (!sheet->canPrint())
            throw SheetRightsError(QStringLiteral("您没有打印%1的权限。").arg(kind.caption));
        // The static casts rest on openSheet, which builds a MoneySheet exactly when kind.money is
        // set.
        if (kind.money)
            MoneyVoucherPrint::fromSheet(static_cast<MoneySheet &>(*sheet)).printToPdf(o.pdf);
        else
            CargoDocumentPrint::fromSheet(static_cast<CargoSheet &>(*sheet)).printToPdf(o.pdf);
        out << "已打印 " << shown << " 到 " << o.pdf << "\n";
    }
    return 0;
}

// Lines from a worksheet into a saved, unchecked cargo document: each row
// is checked like a typed line, and the document is saved with its new
// lines in one transaction, or left as it was when no line was accepted or
// the import stopped.
int docImportLines(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // import-lines parses its own options, so --map, --sheet and --from-row never reach
    // parseOptions. --user is read from SheetImportOptions as well.
    SheetImportOptions o;
    try {
        o = ParseSheetImportOptions(args);
    } catch (const SheetImportUsageError &e) {
        throw InputError(e.text);
    }
    if (o.positional.size() != 4)
        throw InputError(QStringLiteral("doc import-lines FILE KIND NUMBER 表格文件 [--map ...]"));
    const DocumentKind &kind = kindOf(o.positional[1]);
    if (kind.money)
        throw InputError(QStringLiteral("%1没有明细，不能导入").arg(kind.caption));
    const qint64 number = numberOf(kind, o.positional[2]);
    auto book = openBook(o.positional[0]);
    const DocUser user = docUser(*book, kind, o.user);
    CargoSheet sheet(*book, kind, user.name, user.rights);
    sheet.open(number);
    // The document is put into editing before the import, so the rows go through the same line
    // handling as lines typed into the sheet.
    sheet.edit();
    // The target works on this sheet, which stays in editing until the save or cancel below.
    DocumentLineImportTarget target(sheet, book.get());
    ImportReport report;
    try {
        report = RunSheetImport(o.positional[3], target, o);
    } catch (const SheetImportUsageError &e) {
        sheet.cancel();
        throw InputError(e.text);
    } catch (...) {
        sheet.cancel();
        throw;
    }
    // A stop or zero accepted lines cancels the edit, and saved is set to zero so the report does
    // not count lines that were dropped.
    if (!report.stopReason.isEmpty() || report.saved == 0) {
        sheet.cancel();
        report.saved = 0;
    } else {
        sheet.save();
        out << "已保存 " << sheet.formattedNumber() << "\n";
    }
    // The exit code comes from the report printer, not from the save.
    return PrintSheetImportReport(report, out, err);
}

} // namespace

int RunDocCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    try {
        // With no subcommand, the whole usage text is shown as one refusal line, with "；" between
        // its lines.
        if (args.isEmpty())
            throw InputError(
                QString::fromUtf8(kUsage).split(QLatin1Char('\n')).join(QStringLiteral("；")));
        const QString sub = args.first();
        // import-lines is dispatched before parseOptions, which would refuse its own options as
        // unknown.
        if (sub == QLatin1String("import-lines"))
            return docImportLines(args.mid(1), out, err);
        const Options o = parseOptions(sub, args.mid(1));
        if (sub == QLatin1String("add"))
            return docAdd(o, out);
        if (sub == QLatin1String("show"))
            return docShow(o, out);
        if (sub == QLatin1String("list"))
            return docList(o, out);
        if (sub == QLatin1String("check") || sub == QLatin1String("uncheck") ||
            sub == QLatin1String("delete") || sub == QLatin1String("print"))
            return docAct(sub, o, out);
        // Input refusals exit with 2 and store failures with 1; any other exception passes out of
        // this function.
        throw InputError(QStringLiteral("未知的 doc 子命令：%1").arg(sub));
    } catch (const InputError &e) {
        err << "参数错误：" << e.text << "\n";
        return 2;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
        return 1;
    }
}

namespace {

// The registration marks doc as needing the GUI.
const CommandRegistration reg{{"doc", kUsage, &RunDocCommand, /*needsGui*/ true}};

} // namespace

} // namespace qelvar::cli
