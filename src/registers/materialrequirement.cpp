/*
 * Computes an order's material requirement in memory, from the goods lines, the bills, the pairing
 * rows of each dimension and the material prices, and stores it in tDDyl. collectParts groups the
 * lines by product. For each bill material and line, it expands the pairing rows of every
 * dimension into a cross product of material values weighted by their shares. sumParts adds the
 * parts per material and variant, and price attaches the market price and cost. recompute runs the
 * compute, the delete and the inserts under one Transaction. rows, materialRows and materials read
 * the stored list back.
 */
#include "registers/materialrequirement.h"

#include "registers/ruleerror.h"
#include "registers/variantdim.h"
#include "store/book.h"

#include <QHash>

#include <array>
#include <map>
#include <tuple>

namespace qelvar {

namespace {

const QString kOrderExists = QStringLiteral("SELECT 1 FROM tDD WHERE ddCode = ?");
// Sorted by product, so collectParts can group consecutive rows into one entry per product.
const QString kLines = QStringLiteral("SELECT cpCode, shCode, cmCode, xhCode, qty FROM tDDmx "
                                      "WHERE ddCode = ? ORDER BY cpCode, shCode, cmCode, xhCode");
const QString kBills =
    QStringLiteral("SELECT cpCode, clCode, amt FROM tCPyl WHERE cpCode IN "
                   "(SELECT cpCode FROM tDDmx WHERE ddCode = ?) ORDER BY cpCode, clCode");
// %1 the pairing table, %2 its product column, %3 its material column.
const QString kPairings =
    QStringLiteral("SELECT cpCode, clCode, %2, %3, aRate FROM %1 WHERE cpCode IN "
                   "(SELECT cpCode FROM tDDmx WHERE ddCode = ?) ORDER BY cpCode, clCode, %2, %3");
// Prices only of the materials on this order's bills; price() looks them up by clCode.
const QString kPrices = QStringLiteral(
    "SELECT clCode, price FROM tCL WHERE clCode IN (SELECT clCode FROM tCPyl WHERE cpCode IN "
    "(SELECT cpCode FROM tDDmx WHERE ddCode = ?))");
const QString kDeleteRows = QStringLiteral("DELETE FROM tDDyl WHERE ddCode = ?");
const QString kInsertRow = QStringLiteral(
    "INSERT INTO tDDyl(ddCode, clCode, shCode, cmCode, xhCode, amt, price, costMoney) "
    "VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
const QString kRows = QStringLiteral(
    "SELECT clCode, shCode, cmCode, xhCode, amt, price, costMoney FROM tDDyl WHERE ddCode = ? "
    "ORDER BY clCode, shCode, cmCode, xhCode");
const QString kMaterialRows = QStringLiteral(
    "SELECT clCode, shCode, cmCode, xhCode, amt, price, costMoney FROM tDDyl WHERE ddCode = ? "
    "AND clCode = ? ORDER BY shCode, cmCode, xhCode");
// Grouped by price as well, so a material stored at two prices gives two summary rows.
const QString kMaterials =
    QStringLiteral("SELECT clCode, SUM(amt), price, SUM(costMoney) FROM tDDyl WHERE ddCode = ? "
                   "GROUP BY clCode, price ORDER BY clCode, price");

struct Pair {
    QString clValue;
    double aRate;
};

// Joins the three parts with a control character. For codes without that character, ("A1","B","C")
// and ("A","1B","C") give different keys.
QString pairKey(const QString &cp, const QString &cl, const QString &cpValue)
{
    return cp + QChar(0x1f) + cl + QChar(0x1f) + cpValue;
}

struct Line {
    // Indexed by int(VariantDim), as line.values[d] and pairs[d] in collectParts require.
    std::array<QString, 3> values; // colour, size, model
    int qty;
};

// The material values and the share of one combination of pairing rows.
struct Combination {
    std::array<QString, 3> values;
    // Starts at 1, so a line with no paired dimension keeps the full bill amount.
    double rate = 1.0;
};

} // namespace

MaterialRequirement::MaterialRequirement(Book &book, QString ddCode)
    : m_book(book), m_ddCode(std::move(ddCode))
{
}

std::vector<RequirementPart> MaterialRequirement::parts() const
{
    return collectParts();
}

std::vector<RequirementPart> MaterialRequirement::collectParts() const
{
    // The goods lines grouped by product, in code order.
    std::vector<std::pair<QString, std::vector<Line>>> products;
    // Total number of lines, reported with the running count to m_progress.
    qsizetype lineCount = 0;
    {
        QSqlQuery q = m_book.exec(kLines, {m_ddCode});
        while (q.next()) {
            const QString cp = q.value(0).toString();
            // kLines orders rows by cpCode, so a change of product starts a new group.
            if (products.empty() || products.back().first != cp)
                products.emplace_back(cp, std::vector<Line>{});
            products.back().second.push_back(
                Line{{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()},
                     q.value(4).toInt()});
            ++lineCount;
        }
    }

    // Bill materials per product with their amount per piece. A product without bill rows has no
    // entry and adds no parts.
    QHash<QString, std::vector<std::pair<QString, Decimal4>>> bills;
    {
        QSqlQuery q = m_book.exec(kBills, {m_ddCode});
        while (q.next())
            bills[q.value(0).toString()].emplace_back(q.value(1).toString(),
                                                      Decimal4::fromRaw(q.value(2).toLongLong()));
    }

    // Pairing rows per (product, material, product value). A share that is
    // NULL adds nothing, as it would in a sum over NULL products.
    std::array<QHash<QString, std::vector<Pair>>, 3> pairs;
    for (VariantDim dim : kVariantDims) {
        QSqlQuery q = m_book.exec(
            kPairings.arg(DimPairingTable(dim), DimProductColumn(dim), DimMaterialColumn(dim)),
            {m_ddCode});
        while (q.next())
            pairs[int(dim)]
                 [pairKey(q.value(0).toString(), q.value(1).toString(), q.value(2).toString())]
                     .push_back(Pair{q.value(3).toString(), q.value(4).toDouble()});
    }

    std::vector<RequirementPart> out;
    qsizetype done = 0;
    std::vector<Combination> combos;
    std::vector<Combination> next;
    for (const auto &[cp, lines] : products) {
        const auto bill = bills.constFind(cp);
        if (bill != bills.constEnd()) {
            for (const auto &[cl, amt] : *bill) {
                for (const Line &line : lines) {
                    // The cross product of the pairing rows of every paired
                    // dimension; an unpaired one keeps its empty value.
                    combos.assign(1, Combination{});
                    for (VariantDim dim : kVariantDims) {
                        const int d = int(dim);
                        const auto found = pairs[d].constFind(pairKey(cp, cl, line.values[d]));
                        // No pairing rows for this product, material and line value: the dimension
                        // stays empty and the rate is unchanged.
                        if (found == pairs[d].constEnd())
                            continue;
                        next.clear();
                        for (const Combination &c : combos)
                            for (const Pair &p : *found) {
                                Combination n = c;
                                n.values[d] = p.clValue;
                                // For example, colour paired to two rows with shares 0.6 and 0.4,
                                // and size paired to one row with share 1, give two combinations
                                // with rates 0.6 and 0.4.
                                n.rate = c.rate * p.aRate;
                                next.push_back(std::move(n));
                            }
                        // The swap keeps next's storage for reuse; next is cleared again before
                        // the next dimension.
                        combos.swap(next);
                    }
                    for (const Combination &c : combos) {
                        RequirementPart part;
                        part.cpCode = cp;
                        part.clCode = cl;
                        part.shCode = c.values[0];
                        part.cmCode = c.values[1];
                        part.xhCode = c.values[2];
                        part.multiRate = c.rate;
                        part.clAmt = amt;
                        part.cpQty = line.qty;
                        // For example, qty 100, bill amount 1.5 and rate 0.4 give 60.
                        part.resultAmt = double(line.qty) * amt.toDouble() * c.rate;
                        out.push_back(std::move(part));
                    }
                }
            }
        }
        // Lines of products without a bill are counted too, so done reaches lineCount after the
        // last product.
        done += qsizetype(lines.size());
        if (m_progress)
            m_progress(done, lineCount);
    }
    return out;
}

std::vector<RequirementRow> MaterialRequirement::sumParts(const std::vector<RequirementPart> &parts)
{
    // std::map orders its keys by material, then colour, size and model, so the rows come out
    // sorted that way.
    std::map<std::tuple<QString, QString, QString, QString>, double> sums;
    for (const RequirementPart &p : parts)
        sums[{p.clCode, p.shCode, p.cmCode, p.xhCode}] += p.resultAmt;
    std::vector<RequirementRow> rows;
    rows.reserve(sums.size());
    for (const auto &[key, amt] : sums) {
        RequirementRow row;
        std::tie(row.clCode, row.shCode, row.cmCode, row.xhCode) = key;
        row.amt = amt;
        rows.push_back(std::move(row));
    }
    return rows;
}

void MaterialRequirement::price(std::vector<RequirementRow> &rows) const
{
    QHash<QString, Decimal4> prices;
    QSqlQuery q = m_book.exec(kPrices, {m_ddCode});
    while (q.next())
        prices.insert(q.value(0).toString(), Decimal4::fromRaw(q.value(1).toLongLong()));
    for (RequirementRow &row : rows) {
        // A material no longer registered keeps price and cost 0.
        row.price = prices.value(row.clCode);
        // The cost goes through double and back. For example, amt 60 and price 2.5 give 150.
        row.costMoney = Decimal4::fromDouble(row.amt * row.price.toDouble());
    }
}

std::vector<RequirementRow> MaterialRequirement::compute() const
{
    std::vector<RequirementRow> rows = sumParts(collectParts());
    price(rows);
    return rows;
}

std::vector<RequirementRow> MaterialRequirement::recompute()
{
    // Checked before the transaction starts, so an unknown order throws without touching tDDyl.
    if (!RecordExists(kOrderExists, m_book, {m_ddCode}))
        throw RuleError(QStringLiteral("没有登记这个订单：%1").arg(m_ddCode));
    // Read under the write lock, so the list matches one state of the book.
    Transaction tx(m_book);
    const std::vector<RequirementRow> rows = compute();
    m_book.exec(kDeleteRows, {m_ddCode});
    // Prepared once and executed once per row.
    QSqlQuery insert(m_book.db());
    if (!insert.prepare(kInsertRow))
        m_book.raise(insert.lastError(), kInsertRow);
    for (const RequirementRow &row : rows) {
        insert.addBindValue(m_ddCode);
        insert.addBindValue(row.clCode);
        insert.addBindValue(row.shCode);
        insert.addBindValue(row.cmCode);
        insert.addBindValue(row.xhCode);
        // amt is stored unrounded as a double; price and cost are stored as raw Decimal4 integers,
        // the form readRows and materials() read back.
        insert.addBindValue(row.amt);
        insert.addBindValue(qint64(row.price.raw()));
        insert.addBindValue(qint64(row.costMoney.raw()));
        if (!insert.exec())
            m_book.raise(insert.lastError(), kInsertRow);
    }
    // Only this commit keeps the delete and the inserts. An exception before it leaves the
    // previous list in place.
    tx.commit();
    return rows;
}

std::vector<RequirementRow> MaterialRequirement::readRows(const QString &sql,
                                                          const QVariantList &binds) const
{
    std::vector<RequirementRow> out;
    QSqlQuery q = m_book.exec(sql, binds);
    while (q.next())
        out.push_back(RequirementRow{q.value(0).toString(), q.value(1).toString(),
                                     q.value(2).toString(), q.value(3).toString(),
                                     q.value(4).toDouble(),
                                     Decimal4::fromRaw(q.value(5).toLongLong()),
                                     Decimal4::fromRaw(q.value(6).toLongLong())});
    return out;
}

std::vector<RequirementRow> MaterialRequirement::rows() const
{
    return readRows(kRows, {m_ddCode});
}

std::vector<RequirementRow> MaterialRequirement::materialRows(const QString &clCode) const
{
    return readRows(kMaterialRows, {m_ddCode, clCode});
}

std::vector<RequirementMaterial> MaterialRequirement::materials() const
{
    std::vector<RequirementMaterial> out;
    QSqlQuery q = m_book.exec(kMaterials, {m_ddCode});
    while (q.next())
        out.push_back(RequirementMaterial{q.value(0).toString(), q.value(1).toDouble(),
                                          Decimal4::fromRaw(q.value(2).toLongLong()),
                                          Decimal4::fromRaw(q.value(3).toLongLong())});
    return out;
}

QStringList MaterialRequirement::ExportHeaders()
{
    return {QStringLiteral("材料"), QStringLiteral("色号"), QStringLiteral("尺码"),
            QStringLiteral("型号"), QStringLiteral("数量"), QStringLiteral("单价"),
            QStringLiteral("金额")};
}

QStringList MaterialRequirement::ExportTexts(const RequirementRow &row)
{
    // Six places show every amount a clerk can check by hand without the
    // binary noise of the last digits; 150 stays "150".
    QString amt = QString::number(row.amt, 'f', 6);
    // The '.' test makes chopping stop once the point is gone, so the zeros of a whole number
    // stay.
    while (amt.contains(QLatin1Char('.')) &&
           (amt.endsWith(QLatin1Char('0')) || amt.endsWith(QLatin1Char('.'))))
        amt.chop(1);
    // A tiny negative amount prints as "-0.000000" and chops to "-0", which is shown as "0".
    if (amt == QLatin1String("-0"))
        amt = QStringLiteral("0");
    return {row.clCode,
            row.shCode,
            row.cmCode,
            row.xhCode,
            amt,
            row.price.toText(),
            row.costMoney.toText()};
}

} // namespace qelvar
