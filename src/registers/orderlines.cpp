/*
 * Reads and rewrites the goods lines of one order, the tDDmx rows under m_ddCode, and hands them
 * to the variant quantity editor as VariantLine lists. Each read comes back in the order set by
 * its query's ORDER BY. Every rewrite goes through replaceProducts. It first checks the order,
 * each product, each variant value's length and duplicate lines. Only then does it open one
 * transaction that deletes and reinserts the lines of each named product and stamps the tDD row.
 * removeProduct skips those checks but uses the same transaction-and-stamp pattern.
 */
#include "registers/orderlines.h"

#include "registers/rowstamp.h"
#include "registers/ruleerror.h"
#include "registers/variantlist.h"
#include "store/book.h"

#include <QSet>

#include <limits>
#include <map>

namespace qelvar {

namespace {

const QString kOrderExists = QStringLiteral("SELECT 1 FROM tDD WHERE ddCode = ?");
const QString kProductTotals = QStringLiteral(
    "SELECT cpCode, SUM(qty) FROM tDDmx WHERE ddCode = ? GROUP BY cpCode ORDER BY cpCode");
const QString kProductLines =
    QStringLiteral("SELECT cpCode, shCode, cmCode, xhCode, qty FROM tDDmx WHERE ddCode = ? AND "
                   "cpCode = ? ORDER BY shCode, cmCode, xhCode");
const QString kAllLines =
    QStringLiteral("SELECT cpCode, shCode, cmCode, xhCode, qty FROM tDDmx "
                   "WHERE ddCode = ? ORDER BY cpCode, shCode, cmCode, xhCode");
const QString kDeleteProductLines =
    QStringLiteral("DELETE FROM tDDmx WHERE ddCode = ? AND cpCode = ?");
const QString kInsertLine = QStringLiteral(
    "INSERT INTO tDDmx(ddCode, cpCode, shCode, cmCode, xhCode, qty) VALUES(?, ?, ?, ?, ?, ?)");

// Drains the query to its end. The column order (cp, sh, cm, xh, qty) must match the SELECT lists
// of kProductLines and kAllLines.
std::vector<OrderLine> readLines(QSqlQuery &q)
{
    std::vector<OrderLine> out;
    while (q.next())
        out.push_back(OrderLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toInt()});
    return out;
}

QString lineText(const OrderLine &l)
{
    // Builds the key used to spot a line given twice, e.g. product A1, colour red, size M, model x
    // gives "A1/red/M/x".
    return QStringLiteral("%1/%2/%3/%4").arg(l.cpCode, l.shCode, l.cmCode, l.xhCode);
}

} // namespace

OrderLines::OrderLines(Book &book, QString ddCode, QString user)
    : m_book(book), m_ddCode(std::move(ddCode)), m_user(std::move(user))
{
}

void OrderLines::requireOrder() const
{
    // The RuleError names the missing order code, so the message shows which order was not found.
    if (!RecordExists(kOrderExists, m_book, {m_ddCode}))
        throw RuleError(QStringLiteral("没有登记这个订单：%1").arg(m_ddCode));
}

std::vector<OrderProductTotal> OrderLines::productTotals() const
{
    std::vector<OrderProductTotal> out;
    // SUM of int quantities is read as a 64-bit value, so a product total may exceed the int range
    // of a single line.
    QSqlQuery q = m_book.exec(kProductTotals, {m_ddCode});
    while (q.next())
        out.push_back(OrderProductTotal{q.value(0).toString(), q.value(1).toLongLong()});
    return out;
}

std::vector<OrderLine> OrderLines::lines(const QString &cpCode) const
{
    QSqlQuery q = m_book.exec(kProductLines, {m_ddCode, cpCode});
    return readLines(q);
}

std::vector<OrderLine> OrderLines::allLines() const
{
    QSqlQuery q = m_book.exec(kAllLines, {m_ddCode});
    return readLines(q);
}

void OrderLines::removeProduct(const QString &cpCode)
{
    // The delete and the order stamp are committed together; the commit is reached only after both
    // calls return.
    Transaction tx(m_book);
    m_book.exec(kDeleteProductLines, {m_ddCode, cpCode});
    StampRegisterRow(m_book, QStringLiteral("tDD"), QStringLiteral("ddCode"), m_ddCode, m_user);
    tx.commit();
}

void OrderLines::writeProductLines(const QString &cpCode, const std::vector<OrderLine> &lines)
{
    // Opens no transaction of its own, so callers must hold one. Old lines are deleted first so
    // the inserts cannot collide with them. Lines with qty 0 are not reinserted, so a product
    // given only zero lines ends up with none.
    m_book.exec(kDeleteProductLines, {m_ddCode, cpCode});
    for (const OrderLine &l : lines)
        if (l.qty != 0)
            m_book.exec(kInsertLine, {m_ddCode, cpCode, l.shCode, l.cmCode, l.xhCode, l.qty});
}

void OrderLines::replaceLines(const std::vector<OrderLine> &lines)
{
    // Groups lines by product; std::map keeps cpCode order, so the write order is fixed. E.g.
    // lines for A, B, A become {A: two lines, B: one line}.
    std::map<QString, std::vector<OrderLine>> byProduct;
    for (const OrderLine &l : lines)
        byProduct[l.cpCode].push_back(l);
    replaceProducts(byProduct);
}

void OrderLines::replaceProducts(const std::map<QString, std::vector<OrderLine>> &byProduct)
{
    // Every check runs before the transaction opens, so any RuleError leaves the stored lines
    // untouched.
    requireOrder();
    const VariantList products(m_book, ArticleKind::Product, m_user);
    for (const auto &[cpCode, productLines] : byProduct) {
        products.requireArticle(cpCode);
        // The duplicate check covers zero-quantity lines too, so two lines with equal variants are
        // refused even if one has qty 0.
        QSet<QString> seen;
        for (const OrderLine &l : productLines) {
            for (const QString *value : {&l.shCode, &l.cmCode, &l.xhCode})
                if (value->size() > VariantList::kValueLength)
                    throw RuleError(QStringLiteral("色号、尺码、型号最多10个字符：%1").arg(*value));
            if (seen.contains(lineText(l)))
                throw RuleError(QStringLiteral("禁止重复登记！（%1）").arg(lineText(l)));
            seen.insert(lineText(l));
        }
    }
    // Only reached when every product passed every check; all deletes, inserts and the stamp share
    // this one commit.
    Transaction tx(m_book);
    for (const auto &[cpCode, productLines] : byProduct)
        writeProductLines(cpCode, productLines);
    StampRegisterRow(m_book, QStringLiteral("tDD"), QStringLiteral("ddCode"), m_ddCode, m_user);
    tx.commit();
}

std::vector<VariantLine> OrderLines::itemLines(const QString &item) const
{
    std::vector<VariantLine> out;
    for (const OrderLine &l : lines(item))
        out.push_back(VariantLine{l.shCode, l.cmCode, l.xhCode, Decimal4::fromInt(l.qty)});
    return out;
}

void OrderLines::replaceItemLines(const QString &item, const std::vector<VariantLine> &lines)
{
    std::vector<OrderLine> orderLines;
    for (const VariantLine &l : lines) {
        // Raw values are in ten-thousandths. E.g. 3 is 30000, which divides evenly and becomes qty
        // 3. 2.5 is 25000, which leaves a remainder and is refused. A whole number outside the int
        // range is refused as well, so the int cast below cannot overflow.
        const std::int64_t raw = l.quantity.raw();
        if (raw % Decimal4::kScale != 0 ||
            raw / Decimal4::kScale > std::numeric_limits<int>::max() ||
            raw / Decimal4::kScale < std::numeric_limits<int>::min())
            throw RuleError(QStringLiteral("产品数量必须是整数：%1").arg(l.quantity.toText()));
        orderLines.push_back(
            OrderLine{item, l.shCode, l.cmCode, l.xhCode, int(raw / Decimal4::kScale)});
    }
    // Named even without lines, so that its old lines go.
    replaceProducts({{item, orderLines}});
}

} // namespace qelvar
