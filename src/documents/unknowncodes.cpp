/*
 * Collects one message for each code in a document's head and cargo lines that the account book
 * does not hold. Head codes are checked through the containsSql of a pick list, and articles
 * through the kind's article list. Colour, size and model codes are checked through a query built
 * from kVariant on the kind's variant register for that dimension. A set of already reported keys
 * makes a repeated article, or a repeated article and variant pair, yield a single message.
 */
#include "documents/unknowncodes.h"

#include "documents/documentkind.h"
#include "store/book.h"

#include <set>

namespace qelvar {

namespace {

// %1 variant register, %2 article column, %3 variant column.
const QString kVariant = QStringLiteral("SELECT 1 FROM %1 WHERE %2=? AND %3=?");

bool inList(Book &book, const PickList &list, const QString &code)
{
    // The code is passed as the only bound parameter of the list's own query.
    return RecordExists(list.containsSql(), book, {code});
}

QString label(const QString &caption)
{
    // Removes every space from a caption, so a caption written as "仓 库" reads "仓库" in the message.
    return QString(caption).remove(QLatin1Char(' '));
}

} // namespace

QStringList UnknownSheetCodes(Book &book, const DocumentKind &kind, const SheetHead &head,
                              const std::vector<CargoLine> &lines)
{
    QStringList problems;
    const auto checkHead = [&](const QString &code, const PickList &list, const QString &caption) {
        if (!code.isEmpty() && !inList(book, list, code))
            problems << QStringLiteral("%1“%2”不存在或已停用").arg(label(caption), code);
    };
    // For a money kind the stock code is skipped, whatever it holds.
    if (!kind.money)
        checkHead(head.stock, kind.stockList, kind.stockLabel);
    checkHead(head.trader, kind.traderList, kind.traderLabel);
    checkHead(head.ddCode, OrderPickList(), QStringLiteral("订单"));
    checkHead(head.ygCode, EmployeePickList(), QStringLiteral("负责人"));

    std::set<QString> reported;
    for (const CargoLine &l : lines) {
        // A line with no article is passed over, its variant codes included.
        if (l.article.isEmpty())
            continue;
        // An unknown article skips its variant checks, since variants are looked up under the
        // article. Its message is given once, however many lines repeat it.
        if (!inList(book, kind.articleList, l.article)) {
            if (reported.insert(l.article).second)
                problems << QStringLiteral("%1“%2”不存在").arg(kind.articleCaption, l.article);
            continue;
        }
        // Each pair is a code of the line and its dimension name. The name picks the register
        // table through variantTable and, with "Code" appended, the column: "cm" gives cmCode.
        const std::pair<QString, const char *> variants[] = {
            {l.shCode, "sh"}, {l.cmCode, "cm"}, {l.xhCode, "xh"}};
        for (const auto &[value, dim] : variants) {
            const QString dimension = QString::fromLatin1(dim);
            if (value.isEmpty())
                continue;
            const QString sql = kVariant.arg(kind.variantTable(dimension), kind.cargoField,
                                             dimension + QStringLiteral("Code"));
            // The key joins article and value with '/'. The same size under two different articles
            // is reported for each article, but a size repeated under one article is reported
            // once.
            if (!RecordExists(sql, book, {l.article, value}) &&
                reported.insert(l.article + QLatin1Char('/') + value).second)
                problems << QStringLiteral("%1“%2”没有%3“%4”")
                                .arg(kind.articleCaption, l.article,
                                     dimension == QLatin1String("sh")   ? QStringLiteral("色号")
                                     : dimension == QLatin1String("cm") ? QStringLiteral("尺码")
                                                                        : QStringLiteral("型号"),
                                     value);
        }
    }
    return problems;
}

} // namespace qelvar
