// order lines / requirement: an order's goods lines and its material list
// from the command line, through OrderLines and MaterialRequirement with the
// rules of the order register and its quantity editor. Nothing is written
// when a command fails.

#include "cli/articlecli.h"
#include "cli/clerkmessage.h"
#include "cli/commands.h"

#include "registers/materialrequirement.h"
#include "registers/orderlines.h"
#include "registers/ruleerror.h"
#include "registers/variantlist.h"
#include "session/rights.h"
#include "session/winkeys.h"
#include "store/book.h"
#include "store/storeerror.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>
#include <limits>

namespace qelvar::cli {

namespace {

// Implements the order command's two subcommands: lines replaces or lists an order's goods lines,
// and requirement recomputes and prints its material list. RunOrderCommand dispatches on the first
// word and turns StoreError and RightsError into one clerk line with exit 1. Argument mistakes
// return through ArticleBadArguments. For lines, every line from --set or from a JSON file goes
// through checkLine before OrderLines::replaceLines is called, so a bad line throws before any
// replacement. Output is CSV through ArticleCsvLine, with a JSON form for the requirement.
const QString kLinesUsage = QStringLiteral(
    "order lines FILE ORDER [--set PRODUCT COLOUR SIZE MODEL QTY]... [--json LINES.json]");
const QString kRequirementUsage = QStringLiteral("order requirement FILE ORDER [--json]");

// A quantity as the quantity editor takes it for products: digits only.
std::optional<int> parseQty(const QString &text)
{
    // Only ASCII digits pass, so a sign, a decimal point or an inner space is refused. For example
    // "12" passes, while "-1" and "1.5" do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong qty = text.toLongLong(&ok);
    // Digit strings above INT_MAX, such as "3000000000", are refused. ok is false for strings too
    // long even for a qlonglong.
    if (!ok || qty > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(qty);
}

std::vector<OrderLine> readJsonLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw RuleError(QStringLiteral("无法读取文件：%1").arg(file));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw RuleError(QStringLiteral("文件不是明细的 JSON 数组：%1").arg(file));
    std::vector<OrderLine> lines;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue qty = o.value(QStringLiteral("qty"));
        // A missing or non-numeric qty falls back to -1. isDouble is also checked, so a quoted "5"
        // is refused rather than converted.
        const double q = qty.toDouble(-1);
        // The qlonglong round trip rejects fractions: 2.5 becomes 2 and no longer matches, while
        // 3.0 passes as 3.
        if (!qty.isDouble() || q < 0 || q != double(qlonglong(q)) ||
            q > std::numeric_limits<int>::max())
            throw RuleError(
                QStringLiteral("数量必须是不小于零的整数：%1")
                    .arg(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))));
        // Missing code keys read as empty strings. An array element that is not an object becomes
        // an empty object, which has already thrown on its missing qty.
        lines.push_back(OrderLine{o.value(QStringLiteral("cpCode")).toString(),
                                  o.value(QStringLiteral("shCode")).toString(),
                                  o.value(QStringLiteral("cmCode")).toString(),
                                  o.value(QStringLiteral("xhCode")).toString(), int(q)});
    }
    return lines;
}

// The quantity editor offers only active products and a cell per
// registered variant; lines typed on the command line meet the same rules.
void checkLine(Book &book, const OrderLine &line)
{
    // requireArticle checks the product code first. The query then demands a tCP row whose stopp
    // is NULL or 0, so a stopped product is refused.
    const VariantList products(book, ArticleKind::Product, {});
    products.requireArticle(line.cpCode);
    if (!RecordExists(QStringLiteral("SELECT 1 FROM tCP WHERE cpCode = ? AND "
                                     "((stopp IS NULL) OR (stopp = 0))"),
                      book, {line.cpCode}))
        throw RuleError(QStringLiteral("产品%1已注销，不能再登记订单明细！").arg(line.cpCode));
    // values is indexed by int(dim), so the VariantDim values in kVariantDims must run 0, 1, 2 in
    // the order colour, size, model to match shCode, cmCode and xhCode.
    const std::array<const QString *, 3> values = {&line.shCode, &line.cmCode, &line.xhCode};
    for (VariantDim dim : kVariantDims) {
        const QString &value = *values[int(dim)];
        const QStringList has = products.values(line.cpCode, dim);
        // If a product has no registered values in a dimension, only an empty value is accepted
        // there. Otherwise the value must be one of the registered ones: with colours {红,蓝}, a
        // line coloured 白 or left empty throws.
        const bool ok = has.isEmpty() ? value.isEmpty() : has.contains(value);
        if (!ok)
            throw RuleError(QStringLiteral("该产品无此%1！（%2：%3）")
                                .arg(DimWord(dim), line.cpCode,
                                     value.isEmpty() ? QStringLiteral("空") : value));
    }
}

// Prints a header row, then each line in the order that OrderLines::allLines returns.
void printLines(const OrderLines &lines, QTextStream &out)
{
    out << ArticleCsvLine({QStringLiteral("产品"), QStringLiteral("色号"), QStringLiteral("尺码"),
                           QStringLiteral("型号"), QStringLiteral("数量")})
        << "\n";
    for (const OrderLine &l : lines.allLines())
        out << ArticleCsvLine({l.cpCode, l.shCode, l.cmCode, l.xhCode, QString::number(l.qty)})
            << "\n";
}

int runLines(QStringList args, QTextStream &out, QTextStream &err)
{
    const QString user = TakeUserOption(args);
    QStringList positional;
    std::vector<OrderLine> lines;
    QString jsonFile;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) { // the end of the options
            positional << args.mid(i + 1);
            break;
        }
        if (args[i] == QLatin1String("--set")) {
            // --set needs five following words (product, colour, size, model and quantity), the
            // last at i+5. "--set P 红 M" at the end of the arguments is therefore an argument
            // error.
            if (i + 5 >= args.size())
                return ArticleBadArguments(err, kLinesUsage);
            const std::optional<int> qty = parseQty(args[i + 5].trimmed());
            if (!qty)
                return ArticleBadArguments(
                    err, QStringLiteral("数量必须是不小于零的整数：%1").arg(args[i + 5]));
            lines.push_back(OrderLine{args[i + 1], args[i + 2], args[i + 3], args[i + 4], *qty});
            i += 5;
        } else if (args[i] == QLatin1String("--json") && i + 1 < args.size()) {
            jsonFile = args[++i];
        } else if (!args[i].startsWith(QLatin1String("--"))) {
            positional << args[i];
        } else {
            return ArticleBadArguments(err, kLinesUsage);
        }
    }
    // Exactly FILE and ORDER are required, and --set lines cannot be combined with --json.
    if (positional.size() != 2 || (!lines.empty() && !jsonFile.isEmpty()))
        return ArticleBadArguments(err, kLinesUsage);

    auto book = OpenArticleBook(positional[0]);
    OrderLines order(*book, positional[1], user);
    // The JSON file is read only after the book is opened and OrderLines is built for the order.
    if (!jsonFile.isEmpty())
        lines = readJsonLines(jsonFile);
    // With --json, replaceLines is called even when the array is empty. With neither source, the
    // command only lists, after confirming that the order exists in tDD.
    if (!lines.empty() || !jsonFile.isEmpty()) {
        // Writing needs InfoEdit on the order register. Every line is checked before replaceLines,
        // so one bad line stops the whole set.
        RequireRegisterRight(*book, user, InfoDD, Rights::InfoEdit);
        for (const OrderLine &line : lines)
            checkLine(*book, line);
        order.replaceLines(lines);
    } else if (!RecordExists(QStringLiteral("SELECT 1 FROM tDD WHERE ddCode = ?"), *book,
                             {positional[1]})) {
        throw RuleError(QStringLiteral("没有登记这个订单：%1").arg(positional[1]));
    }
    // The listing is read from order after any replacement, so it shows what was stored.
    printLines(order, out);
    return 0;
}

int runRequirement(QStringList args, QTextStream &out, QTextStream &err)
{
    const QString user = TakeUserOption(args);
    // --json may appear anywhere among the arguments, and removeAll drops every copy of it.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    // Once --json is removed, exactly FILE and ORDER must remain, and neither may look like an
    // option.
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--")))
        return ArticleBadArguments(err, kRequirementUsage);

    auto book = OpenArticleBook(args[0]);
    // Reading the requirement needs only InfoRead on the order register.
    RequireRegisterRight(*book, user, InfoDD, Rights::InfoRead);
    MaterialRequirement requirement(*book, args[1]);
    const std::vector<RequirementRow> rows = requirement.recompute();
    if (json) {
        QJsonArray list;
        for (const RequirementRow &r : rows)
            list.append(QJsonObject{{QStringLiteral("clCode"), r.clCode},
                                    {QStringLiteral("shCode"), r.shCode},
                                    {QStringLiteral("cmCode"), r.cmCode},
                                    {QStringLiteral("xhCode"), r.xhCode},
                                    {QStringLiteral("amt"), r.amt},
                                    {QStringLiteral("price"), r.price.toDouble()},
                                    {QStringLiteral("costMoney"), r.costMoney.toDouble()}});
        out << QJsonDocument(
                   QJsonObject{{QStringLiteral("ddCode"), args[1]}, {QStringLiteral("rows"), list}})
                   .toJson(QJsonDocument::Indented);
        return 0;
    }
    // The CSV uses the header and cell texts that MaterialRequirement supplies for its export.
    out << ArticleCsvLine(MaterialRequirement::ExportHeaders()) << "\n";
    for (const RequirementRow &r : rows)
        out << ArticleCsvLine(MaterialRequirement::ExportTexts(r)) << "\n";
    return 0;
}

int RunOrderCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // With no subcommand, both usage lines are printed, joined by " | ".
    if (args.isEmpty())
        return ArticleBadArguments(err, kLinesUsage + QStringLiteral(" | ") + kRequirementUsage);
    try {
        if (args.first() == QLatin1String("lines"))
            return runLines(args.mid(1), out, err);
        if (args.first() == QLatin1String("requirement"))
            return runRequirement(args.mid(1), out, err);
        return ArticleBadArguments(err, kLinesUsage + QStringLiteral(" | ") + kRequirementUsage);
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
    } catch (const RightsError &e) {
        err << ClerkLine(e.message()) << "\n";
    }
    return 1;
}

const CommandRegistration reg{
    {"order",
     "order lines FILE ORDER [--set PRODUCT COLOUR SIZE MODEL QTY]... [--json LINES.json] [--user "
     "名]\n"
     "                                 设定（按产品整体替换）或列出订单货品明细\n"
     "order requirement FILE ORDER [--json]\n"
     "                                 重算并输出订单用料清单",
     &RunOrderCommand}};

} // namespace

} // namespace qelvar::cli
