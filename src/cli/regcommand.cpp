// reg list / put / delete / import: the registers from the command line,
// through the same rules as the register windows (rights of the given user,
// stamps, normalisation, cascades).

#include "cli/bookuser.h"
#include "cli/clerkmessage.h"
#include "cli/commands.h"
#include "cli/sheetimportcli.h"

#include "registers/employeephoto.h"
#include "registers/registercatalog.h"
#include "registers/registerimport.h"
#include "registers/registertable.h"
#include "session/rights.h"
#include "session/sysparams.h"
#include "store/book.h"
#include "store/decimal4.h"
#include "store/storeerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qelvar::cli {

namespace {

// Shown by badArguments whenever list, put or delete get the wrong options or the wrong number of
// words, and by import when its positional count is wrong.
const char *const kUsage =
    "reg list FILE TABLE [--json] | reg put FILE TABLE field=value ... [--user NAME] | "
    "reg delete FILE TABLE CODE [--user NAME] | "
    "reg import FILE TABLE SHEET.xlsx [--map \"clCode=A,clName=B\"] [--from-row 2] "
    "[--sheet NAME] [--user NAME]";

// Usage errors exit with 2, as QueryBadArguments does, so they can be told apart from the 1 of a
// refused or failed operation.
int badArguments(QTextStream &err, const QString &what)
{
    err << "参数错误：" << what << "\n";
    return 2;
}

// Keeps a typed key that contains line breaks on the one report line of reg put.
QString oneLine(const QString &text)
{
    return text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
}

// Quotes a cell only when it holds a comma, a quote, CR or LF, and doubles the quotes inside it:
// a"b,c becomes "a""b,c".
QString csvField(const QString &text)
{
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

// Declared book first, so the table is destroyed before the book it was built on (members are
// destroyed in reverse order).
struct Opened {
    std::unique_ptr<Book> book;
    std::unique_ptr<RegisterTable> table;
};

// Opens the book without a session, resolves `user` through ActAsUser, and reads the "CL" class
// captions that RegisterCatalog uses to build the table's definition. The table gets the user's
// rights for that definition's tblIndex and is opened before it is returned. Any failure comes out
// as an exception, which RunRegCommand catches.
Opened openRegister(const QString &file, const QString &table, const QString &user)
{
    BookOpenOptions options;
    options.registerSession = false;
    options.sessionUser = user;
    Opened o;
    o.book = Book::open(file, options);
    const BookUser actor = ActAsUser(*o.book, user);
    const ClassCaptions classes = SysParams::ReadClassCaptions(*o.book, QStringLiteral("CL"));
    RegisterDef def = RegisterCatalog::byTable(table, classes);
    RegisterContext context{actor.name, RegisterRights::fromSession(actor.rights, def.tblIndex)};
    o.table = std::make_unique<RegisterTable>(*o.book, std::move(def), context);
    o.table->open();
    return o;
}

// An invalid variant becomes JSON null. Scaled fields hold a raw integer that Decimal4 turns into
// a double, binary fields become Base64 text, and any type not named here falls back to its string
// form.
QJsonValue jsonValue(const DataSet &set, int row, int column)
{
    const QVariant v = set.value(row, column);
    if (!v.isValid())
        return QJsonValue::Null;
    const DataField &f = set.field(column);
    if (f.isScaled())
        return Decimal4::fromRaw(v.toLongLong()).toDouble();
    switch (f.type) {
    case ColType::Boolean:
        return v.toBool();
    case ColType::Integer:
    case ColType::AutoNumber:
        return v.toLongLong();
    case ColType::Double:
        return v.toDouble();
    case ColType::Binary:
        return QString::fromLatin1(v.toByteArray().toBase64());
    default:
        return v.toString();
    }
}

// Accepts only --json, plus "--" to end the options; any other option prints the usage and returns
// 2.
int regList(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    bool json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--")) { // the end of the options
            positional << args.mid(i + 1);
            break;
        }
        if (a == QLatin1String("--json"))
            json = true;
        else if (a.startsWith(QLatin1String("--")))
            return badArguments(err, QString::fromLatin1(kUsage));
        else
            positional << a;
    }
    if (positional.size() != 2)
        return badArguments(err, QString::fromLatin1(kUsage));
    // Always lists as this fixed user name; list takes no --user.
    Opened o = openRegister(positional[0], positional[1], QStringLiteral("管理员"));
    const DataSet &set = o.table->dataSet();
    if (json) {
        QJsonArray rows;
        for (int row = 0; row < set.recordCount(); ++row) {
            QJsonObject object;
            for (int c = 0; c < set.fieldCount(); ++c)
                object.insert(set.field(c).name, jsonValue(set, row, c));
            rows.append(object);
        }
        out << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return 0;
    }
    QStringList header;
    for (int c = 0; c < set.fieldCount(); ++c)
        header << set.field(c).name;
    // The header names are written without csvField quoting.
    out << header.join(QLatin1Char(',')) << "\n";
    for (int row = 0; row < set.recordCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < set.fieldCount(); ++c) {
            // Base64 text has no comma, quote or line break, so binary cells need no quoting.
            if (set.field(c).type == ColType::Binary)
                cells << QString::fromLatin1(set.value(row, c).toByteArray().toBase64());
            else
                cells << csvField(set.valueText(row, c));
        }
        out << cells.join(QLatin1Char(',')) << "\n";
    }
    return 0;
}

// Splits "--user NAME" off the arguments.
bool takeUser(QStringList &args, QString &user)
{
    // Without --user the command acts as this fixed user name.
    user = QStringLiteral("管理员");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) { // the end of the options
            // Only the "--" marker is removed, so the words after it stay in `args` even if they
            // begin with "--".
            args.remove(i);
            break;
        }
        if (args[i] == QLatin1String("--user")) {
            if (i + 1 >= args.size())
                return false;
            user = args[i + 1];
            // Both words are removed and i steps back, so the word that moved into slot i is
            // checked next.
            args.remove(i, 2);
            --i;
        } else if (args[i].startsWith(QLatin1String("--"))) {
            // Any other option makes the caller print the usage.
            return false;
        }
    }
    return true;
}

int regPut(QStringList args, QTextStream &out, QTextStream &err)
{
    QString user;
    // Needs FILE, TABLE and at least one field=value once --user has been removed.
    if (!takeUser(args, user) || args.size() < 3)
        return badArguments(err, QString::fromLatin1(kUsage));
    Opened o = openRegister(args[0], args[1], user);
    RegisterTable &table = *o.table;
    const RegisterDef &def = table.def();
    DataSet &set = table.dataSet();

    // Every assignment is checked before anything is written.
    QList<std::pair<int, QString>> assignments;
    QString key;
    for (const QString &a : args.mid(2)) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // eq is -1 when there is no '=' and 0 for "=x"; both are refused before the book is
        // changed.
        if (eq <= 0) {
            err << "参数应为 字段=值：" << a << "\n";
            return 2;
        }
        const QString name = a.left(eq);
        const int column = def.fieldIndex(name);
        // The upMan and upTime stamps cannot be set in any letter case, and neither can an unknown
        // field.
        if (column < 0 || name.compare(QLatin1String("upMan"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("upTime"), Qt::CaseInsensitive) == 0) {
            err << def.table << " 没有可以填写的字段：" << name << "\n";
            return 1;
        }
        // Duplicates are kept and applied in order, so the last value for a field wins, and the
        // same holds for the key.
        assignments.append({column, a.mid(eq + 1)});
        if (column == table.service().keyIndex())
            key = a.mid(eq + 1);
    }
    // The code as it will be stored (cleaned, cut to its column): the record
    // to change is found by that, so the same command twice changes the
    // record it added.
    const QString typedKey = key;
    // Looking the record up by the stored form means that "put … code=7" run twice finds the
    // record the first run added rather than adding a second one.
    key = table.service().storedKey(key);
    if (!def.keyField.isEmpty() && key.isEmpty()) {
        err << "缺少编号：" << def.keyField << "=...\n";
        return 1;
    }

    // locate gives a negative row when the key is not found, and then the command adds a record.
    const int row = table.locate(key);
    const bool adding = row < 0;
    if (adding) {
        // append returning false is reported as a missing right to add.
        if (!table.append()) {
            err << "您没有在“" << def.caption << "”中新增的权限。\n";
            return 1;
        }
    } else {
        // The found row is made current before beginEdit, so the edit applies to that record.
        set.setCurrentRow(row);
        if (!table.beginEdit()) {
            err << "您没有在“" << def.caption << "”中修改的权限。\n";
            return 1;
        }
    }
    for (const auto &[column, text] : assignments) {
        bool ok = false;
        // Binary fields accept only @file, which is read and converted through EmployeePhoto.
        if (set.field(column).type == ColType::Binary) {
            // photo=@picture.jpg reads a picture file as the register does.
            if (!text.startsWith(QLatin1Char('@'))) {
                err << "图片字段的值应为 @图片文件：" << set.field(column).name << "\n";
                // cancel drops the half-built record before the command returns; nothing is
                // posted.
                table.cancel();
                return 1;
            }
            ok = table.setValue(
                column, EmployeePhoto::ToStoredPhoto(EmployeePhoto::ReadPictureFile(text.mid(1))));
        } else {
            ok = table.setText(column, text);
        }
        if (!ok) {
            err << "“" << text << "”不是“" << set.field(column).title() << "”可以接受的值\n";
            table.cancel();
            return 1;
        }
    }
    // Anything other than Saved is reported with the table's last message, or a generic one when
    // that is empty, and the edit is cancelled.
    const RegisterTable::PostResult result = table.post();
    if (result != RegisterTable::PostResult::Saved) {
        err << ClerkLine(table.lastMessage().isEmpty() ? QStringLiteral("没有保存")
                                                       : table.lastMessage())
            << "\n";
        table.cancel();
        return 1;
    }
    // What was stored, which is not always what was typed.
    const QString stored = table.currentKey();
    out << (adding ? "已新增 " : "已修改 ") << def.table << " " << stored;
    if (!def.keyField.isEmpty() && stored != typedKey)
        out << "（输入的“" << oneLine(typedKey) << "”按栏宽和格式存为“" << stored << "”）";
    out << "\n";
    return 0;
}

// Takes exactly FILE, TABLE and CODE. CODE is passed to locate as typed, without storedKey.
int regDelete(QStringList args, QTextStream &out, QTextStream &err)
{
    QString user;
    if (!takeUser(args, user) || args.size() != 3)
        return badArguments(err, QString::fromLatin1(kUsage));
    Opened o = openRegister(args[0], args[1], user);
    RegisterTable &table = *o.table;
    const int row = table.locate(args[2]);
    if (row < 0) {
        err << table.def().table << " 中没有 " << args[2] << "\n";
        return 1;
    }
    table.dataSet().setCurrentRow(row);
    table.setDeleteNoConfirm(true);
    // remove returning false is reported as a missing right to delete.
    if (!table.remove()) {
        err << "您没有在“" << table.def().caption << "”中删除的权限。\n";
        return 1;
    }
    out << "已删除 " << table.def().table << " " << args[2] << "\n";
    return 0;
}

// Rows of a worksheet into a register, each saved as a typed record would
// be; refused rows go to the import log.
int regImport(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // Usage errors, both from the options here and from --map or --sheet later, return 2. This
    // path builds a RegisterService for RegisterImportTarget instead of opening a RegisterTable.
    // The exit code of the report is 0, or 1 when the import stopped early.
    SheetImportOptions options;
    try {
        options = ParseSheetImportOptions(args);
    } catch (const SheetImportUsageError &e) {
        return badArguments(err, e.text);
    }
    if (options.positional.size() != 3)
        return badArguments(err, QString::fromLatin1(kUsage));
    BookOpenOptions bookOptions;
    bookOptions.registerSession = false;
    bookOptions.sessionUser = options.user;
    std::unique_ptr<Book> book = Book::open(options.positional[0], bookOptions);
    const BookUser actor = ActAsUser(*book, options.user);
    const ClassCaptions classes = SysParams::ReadClassCaptions(*book, QStringLiteral("CL"));
    RegisterDef def = RegisterCatalog::byTable(options.positional[1], classes);
    const RegisterContext context{actor.name,
                                  RegisterRights::fromSession(actor.rights, def.tblIndex)};
    const RegisterService service(*book, std::move(def), context);
    RegisterImportTarget target(service);
    try {
        return PrintSheetImportReport(RunSheetImport(options.positional[2], target, options), out,
                                      err);
    } catch (const SheetImportUsageError &e) {
        return badArguments(err, e.text);
    }
}

} // namespace

// Dispatches on the first word and passes the rest to the subcommand. A StoreError or RightsError
// from any of them, including from opening the book or acting as the user, is printed and gives 1.
int RunRegCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return badArguments(err, QString::fromLatin1(kUsage));
    const QString sub = args.first();
    try {
        if (sub == QLatin1String("list"))
            return regList(args.mid(1), out, err);
        if (sub == QLatin1String("put"))
            return regPut(args.mid(1), out, err);
        if (sub == QLatin1String("delete"))
            return regDelete(args.mid(1), out, err);
        if (sub == QLatin1String("import"))
            return regImport(args.mid(1), out, err);
        return badArguments(err, QStringLiteral("未知的 reg 子命令：%1").arg(sub));
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
    } catch (const RightsError &e) {
        err << ClerkLine(e.message()) << "\n";
    }
    return 1;
}

namespace {

// The help text for reg: one line or block per subcommand, with the register tables it names.
const CommandRegistration regRegistration{
    {"reg",
     "reg list FILE TABLE [--json]              列出登记表（tCK tYG tCS tKH tCL）\n"
     "reg put FILE TABLE 字段=值 ... [--user 名]  按编号新增或修改一条登记\n"
     "reg delete FILE TABLE CODE [--user 名]     删除一条登记及其明细\n"
     "reg import FILE TABLE 表格文件 [--map \"字段=列,...\"] [--from-row 2] [--sheet 工作表] "
     "[--user 名]\n"
     "                                          从电子表格（xlsx xls ods csv）导入登记；\n"
     "                                          不给 --map 时按标题行同名配对；\n"
     "                                          输出保存与拒绝的行数及导入日志",
     &RunRegCommand}};

} // namespace

} // namespace qelvar::cli
