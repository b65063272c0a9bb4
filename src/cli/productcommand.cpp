// product variants / bom / pair / pair-by-name / split: a product's variants,
// bill of materials and pairings from the command line, through ProductBom
// and the same rules as the product register. Nothing is written when a
// command fails.

#include "cli/articlecli.h"
#include "cli/clerkmessage.h"
#include "cli/commands.h"

#include "registers/amountsplit.h"
#include "registers/productbom.h"
#include "registers/ruleerror.h"
#include "session/rights.h"
#include "session/winkeys.h"
#include "store/book.h"
#include "store/storeerror.h"

namespace qelvar::cli {

namespace {

// Implements the product command. variants is passed straight to RunArticleVariants. bom, pair,
// pair-by-name and split read the user with TakeUserOption, split the remaining words with parse
// and work through a ProductBom for the book and product. Each branch that changes the bill first
// requires InfoEdit on the product register, then prints the resulting bill or pairings as CSV.
// StoreError and RightsError become one clerk line with exit 1, and argument errors return through
// ArticleBadArguments.
const QString kUsage = QStringLiteral(
    "product variants|bom|pair|pair-by-name|split FILE PRODUCT ...（见 qelvar-cli --help）");

// Positional arguments and options of the form --name value; a flag without
// a value (pair-by-name's --colour) is recorded with an empty value.
struct Parsed {
    // Words in the order given, including every word after a bare "--".
    QStringList positional;
    // Name and value pairs in the order given. A repeated name is kept as a separate entry.
    std::vector<std::pair<QString, QString>> options;
};

// A word starting with "--" takes the next word as its value unless it is in flags or is the last
// argument. So {"P","--amt","--price","2"} records --amt with value "--price" and leaves "2"
// positional.
Parsed parse(const QStringList &args, const QStringList &flags)
{
    Parsed p;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) { // the end of the options
            p.positional << args.mid(i + 1);
            break;
        }
        if (!args[i].startsWith(QLatin1String("--"))) {
            p.positional << args[i];
        } else if (flags.contains(args[i]) || i + 1 >= args.size()) {
            p.options.emplace_back(args[i], QString());
        } else {
            p.options.emplace_back(args[i], args[i + 1]);
            ++i;
        }
    }
    return p;
}

void printBill(const ProductBom &bom, QTextStream &out)
{
    out << ArticleCsvLine({QStringLiteral("材料"), QStringLiteral("用量"),
                           QStringLiteral("成本市价"), QStringLiteral("成本金额")})
        << "\n";
    for (const BomLine &l : bom.lines())
        out << ArticleCsvLine({l.clCode, l.amt.toText(), l.price.toText(), l.costMoney.toText()})
            << "\n";
}

void printPairings(const ProductBom &bom, const QString &clCode, QTextStream &out)
{
    out << ArticleCsvLine({QStringLiteral("维度"), QStringLiteral("产品"), QStringLiteral("材料"),
                           QStringLiteral("用量"), QStringLiteral("比例")})
        << "\n";
    // Pairings are printed dimension by dimension in kVariantDims order, and aRate with up to 15
    // significant digits.
    for (VariantDim dim : kVariantDims)
        for (const PairingRow &r : bom.pairings(clCode, dim))
            out << ArticleCsvLine({DimWord(dim), r.cpValue, r.clValue, r.amt.toText(),
                                   QString::number(r.aRate, 'g', 15)})
                << "\n";
}

int runBom(const Parsed &p, const QString &user, QTextStream &out, QTextStream &err)
{
    const QString usage =
        QStringLiteral("product bom FILE PRODUCT [MATERIAL --amt 1.5 [--price 2]]");
    std::optional<Decimal4> amt;
    std::optional<Decimal4> price;
    // Only --amt and --price are allowed, each parsed by ParseAmount. If one is repeated, the
    // later value wins.
    for (const auto &[name, value] : p.options) {
        std::optional<Decimal4> *target = name == QLatin1String("--amt")     ? &amt
                                          : name == QLatin1String("--price") ? &price
                                                                             : nullptr;
        if (!target)
            return ArticleBadArguments(err, usage);
        *target = ParseAmount(value);
        if (!*target)
            return ArticleBadArguments(err, QStringLiteral("不是数值：%1").arg(value));
    }
    // FILE PRODUCT alone lists the bill with no rights check. Giving --price without --amt or
    // without MATERIAL is an argument error.
    if (p.positional.size() == 2 && !amt && !price) {
        auto book = OpenArticleBook(p.positional[0]);
        printBill(ProductBom(*book, p.positional[1], user), out);
        return 0;
    }
    // Changing a line needs MATERIAL and --amt. An absent --price reaches setLine as an empty
    // optional.
    if (p.positional.size() != 3 || !amt)
        return ArticleBadArguments(err, usage);
    auto book = OpenArticleBook(p.positional[0]);
    RequireRegisterRight(*book, user, InfoCP, Rights::InfoEdit);
    ProductBom bom(*book, p.positional[1], user);
    bom.setLine(p.positional[2], *amt, price);
    printBill(bom, out);
    return 0;
}

int runPair(const Parsed &p, const QString &user, QTextStream &out, QTextStream &err)
{
    const QString usage = QStringLiteral(
        "product pair FILE PRODUCT MATERIAL --colour 红=红 [--size M=M] [--model …]");
    if (p.positional.size() != 3 || p.options.empty())
        return ArticleBadArguments(err, usage);
    std::vector<PairingChoice> choices;
    for (const auto &[name, value] : p.options) {
        const std::optional<VariantDim> dim = DimOption(name);
        // Each option must name a dimension and carry PRODUCT=MATERIAL, split at the first '='.
        // "--size M=XL" pairs product M with material XL, and "红=红=x" gives material "红=x".
        const qsizetype eq = value.indexOf(QLatin1Char('='));
        if (!dim || eq < 0)
            return ArticleBadArguments(err, usage);
        choices.push_back(PairingChoice{*dim, value.left(eq), value.mid(eq + 1)});
    }
    auto book = OpenArticleBook(p.positional[0]);
    RequireRegisterRight(*book, user, InfoCP, Rights::InfoEdit);
    ProductBom bom(*book, p.positional[1], user);
    bom.addPairings(p.positional[2], choices);
    printPairings(bom, p.positional[2], out);
    return 0;
}

int runPairByName(const Parsed &p, const QString &user, QTextStream &out, QTextStream &err)
{
    const QString usage =
        QStringLiteral("product pair-by-name FILE PRODUCT MATERIAL --colour|--size|--model");
    // Exactly one option is accepted. Because the dimension options are flags here, parse records
    // it with an empty value.
    if (p.positional.size() != 3 || p.options.size() != 1)
        return ArticleBadArguments(err, usage);
    const std::optional<VariantDim> dim = DimOption(p.options.front().first);
    if (!dim || !p.options.front().second.isEmpty())
        return ArticleBadArguments(err, usage);
    auto book = OpenArticleBook(p.positional[0]);
    RequireRegisterRight(*book, user, InfoCP, Rights::InfoEdit);
    ProductBom bom(*book, p.positional[1], user);
    // The window keeps the pairs made before the stop and leaves the row
    // open for the clerk; a command cannot ask, so it writes nothing.
    const PairByNameResult plan = bom.planPairByName(p.positional[2], *dim);
    // The plan is checked before pairByName runs, so a value the material lacks throws before any
    // pairing is written.
    if (plan.missing)
        throw RuleError(QStringLiteral("该材料无此%1！（%2）").arg(DimWord(*dim), *plan.missing));
    bom.pairByName(p.positional[2], *dim);
    printPairings(bom, p.positional[2], out);
    return 0;
}

int runSplit(const Parsed &p, const QString &user, QTextStream &out, QTextStream &err)
{
    const QString usage =
        QStringLiteral("product split FILE PRODUCT MATERIAL --colour 红 --into 红=1.0,白=0.5");
    std::optional<VariantDim> dim;
    QString cpValue;
    QString into;
    for (const auto &[name, value] : p.options) {
        if (name == QLatin1String("--into")) {
            into = value;
        } else if (const std::optional<VariantDim> d = DimOption(name); d && !dim) {
            dim = d;
            cpValue = value;
        } else {
            return ArticleBadArguments(err, usage);
        }
    }
    if (p.positional.size() != 3 || !dim || cpValue.isEmpty() || into.isEmpty())
        return ArticleBadArguments(err, usage);

    auto book = OpenArticleBook(p.positional[0]);
    RequireRegisterRight(*book, user, InfoCP, Rights::InfoEdit);
    ProductBom bom(*book, p.positional[1], user);
    AmountSplit split(bom, p.positional[2], *dim, cpValue);
    QStringList given;
    // Each part from SplitValueList must be VALUE=AMOUNT, split at the first '=' and trimmed. For
    // example " 白 = 0.5" gives 白 and 0.5.
    for (const QString &part : SplitValueList(into)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            return ArticleBadArguments(err, usage);
        const QString value = part.left(eq).trimmed();
        const QString amount = part.mid(eq + 1).trimmed();
        int row = 0;
        // The material value is found by a linear scan of the split's rows. An unknown value
        // throws before the duplicate check, so it is reported first.
        while (row < split.rowCount() && split.materialValue(row) != value)
            ++row;
        if (row == split.rowCount())
            throw RuleError(QStringLiteral("该材料无此%1！（%2）").arg(DimWord(*dim), value));
        if (given.contains(value))
            throw RuleError(QStringLiteral("禁止重复登记！（%1）").arg(value));
        given << value;
        // An amount that setAmountText refuses is an argument error with exit 2, not a rule
        // failure.
        if (!split.setAmountText(row, amount))
            return ArticleBadArguments(err, QStringLiteral("用量应是不小于零的数：%1").arg(amount));
    }
    // Only Applied prints the pairings. A sum mismatch prints AmountSplit's own message, and a
    // split that uses a single material is refused, both with exit 1.
    switch (split.accept()) {
    case SplitOutcome::SumMismatch:
        err << split.sumMismatchMessage() << "\n";
        return 1;
    case SplitOutcome::SingleUse:
        err << QStringLiteral("只用到一种材料%1，属于一对一搭配，用量未作更改。").arg(DimWord(*dim))
            << "\n";
        return 1;
    case SplitOutcome::Applied:
        break;
    }
    printPairings(bom, p.positional[2], out);
    return 0;
}

int RunProductCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    if (argsIn.isEmpty())
        return ArticleBadArguments(err, kUsage);
    // variants is dispatched before TakeUserOption runs, so RunArticleVariants receives the
    // arguments untouched, including any --user.
    const QString sub = argsIn.first();
    if (sub == QLatin1String("variants"))
        return RunArticleVariants(false, argsIn.mid(1), out, err);
    QStringList args = argsIn.mid(1);
    const QString user = TakeUserOption(args);
    // Only pair-by-name treats the dimension options as valueless flags. The other subcommands
    // read a value after them.
    const QStringList flags = {QStringLiteral("--colour"), QStringLiteral("--size"),
                               QStringLiteral("--model")};
    try {
        if (sub == QLatin1String("bom"))
            return runBom(parse(args, {}), user, out, err);
        if (sub == QLatin1String("pair"))
            return runPair(parse(args, {}), user, out, err);
        if (sub == QLatin1String("pair-by-name"))
            return runPairByName(parse(args, flags), user, out, err);
        if (sub == QLatin1String("split"))
            return runSplit(parse(args, {}), user, out, err);
        return ArticleBadArguments(err, kUsage);
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
    } catch (const RightsError &e) {
        err << ClerkLine(e.message()) << "\n";
    }
    return 1;
}

const CommandRegistration reg{
    {"product",
     "product variants FILE PRODUCT [--colours 红,蓝] [--sizes S,M,L] [--models …] [--user 名]\n"
     "                                 设定或列出产品的色号、尺码、型号\n"
     "product bom FILE PRODUCT [MATERIAL --amt 1.5 [--price 2]] [--user 名]\n"
     "                                 增加或修改用料（按比例调整搭配用量），或列出用料\n"
     "product pair FILE PRODUCT MATERIAL --colour 红=红 [--size M=M] [--model …] [--user 名]\n"
     "                                 增加色号、尺码、型号的搭配\n"
     "product pair-by-name FILE PRODUCT MATERIAL --colour|--size|--model [--user 名]\n"
     "                                 按名称自动搭配\n"
     "product split FILE PRODUCT MATERIAL --colour 红 --into 红=1.0,白=0.5 [--user 名]\n"
     "                                 一对多分配用量",
     &RunProductCommand}};

} // namespace

} // namespace qelvar::cli
