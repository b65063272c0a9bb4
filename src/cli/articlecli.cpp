/*
 * Holds small helpers shared by the article commands, plus the variants command built on them.
 * RunArticleVariants takes out the user, splits the rest into two positionals and dimension lists,
 * and opens the book without upgrading or joining the session list. It then checks that the
 * article exists and replaces the values only when lists were given, after an edit-right check.
 * Finally it prints every dimension's values. Bad arguments exit with 2, and store or rights
 * errors exit with 1.
 */
#include "cli/articlecli.h"
#include "cli/bookuser.h"
#include "cli/clerkmessage.h"

#include "session/rights.h"
#include "session/winkeys.h"
#include "store/book.h"

namespace qelvar::cli {

int ArticleBadArguments(QTextStream &err, const QString &usage)
{
    err << "参数错误：" << usage << "\n";
    return 2;
}

QString ArticleOneLine(const QString &text)
{
    // Only "\n" is replaced, so "a\nb" becomes "a b" while any "\r" is left in place.
    return text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
}

QString ArticleCsvField(const QString &text)
{
    // Quotes only when needed, doubling inner quotes: a"b becomes "a""b", and a plain field is
    // returned unchanged.
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        QString quoted = text;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return text;
}

QString ArticleCsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields)
        quoted << ArticleCsvField(f);
    return quoted.join(QLatin1Char(','));
}

std::unique_ptr<Book> OpenArticleBook(const QString &file)
{
    BookOpenOptions options;
    options.upgrade = false;
    options.registerSession = false;
    return Book::open(file, options);
}

void RequireRegisterRight(Book &book, const QString &user, int win, int flag)
{
    ActAsUser(book, user).rights.requireInfo(win, Rights::InfoFlag(flag));
}

QStringList SplitValueList(const QString &text)
{
    QString unified = text;
    // The full-width comma U+FF0C is mapped first, so "红，蓝" and "红,蓝" split the same way.
    unified.replace(QChar(0xFF0C), QLatin1Char(','));
    QStringList out;
    for (const QString &part : unified.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString value = part.trimmed();
        // SkipEmptyParts drops the empty field in ",,", and this check drops parts that were only
        // blanks: " 红 , ,蓝" gives 红 and 蓝.
        if (!value.isEmpty())
            out << value;
    }
    return out;
}

std::optional<Decimal4> ParseAmount(const QString &text)
{
    return Decimal4::parse(text);
}

std::optional<VariantDim> DimOption(const QString &option)
{
    if (option == QLatin1String("--colour") || option == QLatin1String("--colours"))
        return VariantDim::Colour;
    if (option == QLatin1String("--size") || option == QLatin1String("--sizes"))
        return VariantDim::Size;
    if (option == QLatin1String("--model") || option == QLatin1String("--models"))
        return VariantDim::Model;
    return std::nullopt;
}

QString TakeUserOption(QStringList &args)
{
    QString user = QStringLiteral("管理员");
    // The bound i + 1 < size means a trailing "--user" with no name is left in the arguments. Only
    // the first "--user" is taken.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--"))
            break; // the end of the options
        if (args[i] == QLatin1String("--user")) {
            user = args[i + 1];
            args.remove(i, 2);
            break;
        }
    }
    return user;
}

} // namespace qelvar::cli

#include "registers/variantsequence.h"
#include "session/winkeys.h"
#include "store/storeerror.h"

namespace qelvar::cli {

int RunArticleVariants(bool material, QStringList args, QTextStream &out, QTextStream &err)
{
    const QString usage =
        material ? QStringLiteral(
                       "material variants FILE MATERIAL [--colours A,B] [--sizes …] [--models …]")
                 : QStringLiteral(
                       "product variants FILE PRODUCT [--colours A,B] [--sizes …] [--models …]");
    const QString user = TakeUserOption(args);
    QStringList positional;
    std::vector<std::pair<VariantDim, QStringList>> lists;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--")) { // the end of the options
            positional << args.mid(i + 1);
            break;
        }
        // Every other "--" argument must be a dimension option followed by a value. The "--user"
        // left without a name also fails here with exit code 2.
        if (args[i].startsWith(QLatin1String("--"))) {
            const std::optional<VariantDim> dim = DimOption(args[i]);
            if (!dim || i + 1 >= args.size())
                return ArticleBadArguments(err, usage);
            // A repeated option adds a second entry for the same dimension, and all entries go to
            // replace in order.
            lists.emplace_back(*dim, SplitValueList(args[++i]));
        } else {
            positional << args[i];
        }
    }
    // Exactly FILE and the article code are accepted.
    if (positional.size() != 2)
        return ArticleBadArguments(err, usage);
    try {
        auto book = OpenArticleBook(positional[0]);
        const ArticleKind kind = material ? ArticleKind::Material : ArticleKind::Product;
        VariantSequence sequence(*book, kind, user);
        // The article is checked before any rights check or change, so an unknown code fails with
        // nothing written.
        VariantList(*book, kind, user).requireArticle(positional[1]);
        if (!lists.empty()) {
            // The edit right is checked only when lists are given.
            RequireRegisterRight(*book, user, material ? InfoCL : InfoCP, Rights::InfoEdit);
            sequence.replace(positional[1], lists);
        }
        // Printing after the replace shows the values as stored, in the order of kVariantDims.
        for (VariantDim dim : kVariantDims)
            out << DimWord(dim) << "："
                << sequence.values(positional[1], dim).join(QLatin1Char(',')) << "\n";
        return 0;
    } catch (const StoreError &e) {
        err << ClerkLine(e.message()) << "\n";
    } catch (const RightsError &e) {
        err << ClerkLine(e.message()) << "\n";
    }
    return 1;
}

} // namespace qelvar::cli
