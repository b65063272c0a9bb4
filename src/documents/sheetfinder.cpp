/*
 * Finds documents of one kind in a date range and presents them as a filterable, sortable list.
 * query() reads every matching head into m_all, and apply() derives m_rows from m_all through the
 * current filter and sort order. Each public action changes the filter, the sort or the query and
 * then reruns one or both. A kind must be set before searching; setKind drops the results and the
 * current filter but keeps the dates, the sort and the remembered filter. The totals are taken
 * over m_rows, the filtered rows.
 */
#include "documents/sheetfinder.h"

#include "documents/documentkind.h"
#include "documents/sheeterror.h"
#include "store/book.h"
#include "store/helpers.h"

#include <QSqlQuery>
#include <algorithm>

namespace qelvar {

namespace {

// One row per document, lines summed; documents without lines are listed
// too, so that an empty document can still be found and deleted.
// %1 head table, %2 body table, %3 quantity column.
const QString kCargoSearch =
    QStringLiteral("SELECT h.sheetID, h.dateD, h.ddCode, h.proof, h.stock, h.trader, "
                   "COALESCE(SUM(b.%3), 0), COALESCE(SUM(b.actMoney), 0), h.checkk "
                   "FROM %1 h LEFT JOIN %2 b ON b.sheetID = h.sheetID "
                   "WHERE h.dateD >= ? AND h.dateD <= ? "
                   "GROUP BY h.sheetID, h.dateD, h.ddCode, h.proof, h.stock, h.trader, h.checkk "
                   "ORDER BY h.sheetID");
// Returns the same nine columns as the cargo search, with '' for stock and 0 for quantity, so that
// query() reads both results by the same positions.
const QString kMoneySearch = QStringLiteral(
    "SELECT sheetID, dateD, ddCode, proof, '', trader, 0, COALESCE(actMoney, 0), checkk "
    "FROM %1 WHERE dateD >= ? AND dateD <= ? ORDER BY sheetID");

const QString kStock = QStringLiteral("stock");

} // namespace

// By default the range covers today and the two days before; the SQL treats both ends as
// inclusive.
SheetFinder::SheetFinder(Book &book)
    : m_book(book), m_from(QDate::currentDate().addDays(-2)), m_to(QDate::currentDate())
{
}

// Only the previous kind's results and the filter in force are cleared; the remembered filter, the
// sort field and the dates stay as they were.
void SheetFinder::setKind(const DocumentKind &kind)
{
    m_kind = &kind;
    m_all.clear();
    m_rows.clear();
    m_filter.clear();
}

QString SheetFinder::tblQry() const
{
    return m_kind ? m_kind->searchSource : QString();
}

bool SheetFinder::isMoney() const
{
    return m_kind && m_kind->money;
}

bool SheetFinder::isMaterial() const
{
    return m_kind && m_kind->material;
}

void SheetFinder::setDates(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
}

// Money kinds get no stock or quantity column, and with no kind set only the common columns and
// the amount are listed. Material quantities get a two-decimal pattern, pieces a whole-number one.
std::vector<FinderColumn> SheetFinder::columns() const
{
    std::vector<FinderColumn> c;
    c.push_back({QStringLiteral("checkk"), QString(), 0, QString(), true});
    c.push_back({QStringLiteral("sheetID"), QStringLiteral("单号"), 50});
    c.push_back({QStringLiteral("dateD"), QStringLiteral("日期"), 70});
    c.push_back({QStringLiteral("ddCode"), QStringLiteral("订单"), 70});
    c.push_back({QStringLiteral("proof"), QStringLiteral("原单号"), 60});
    if (isMoney()) {
        c.push_back({QStringLiteral("trader"), m_kind->traderLabel, 90});
    } else if (m_kind) {
        c.push_back({kStock, m_kind->stockLabel, 90});
        c.push_back({QStringLiteral("trader"), m_kind->traderLabel, 90});
        c.push_back({QStringLiteral("sqty"), QStringLiteral("数量"), 50,
                     isMaterial() ? QStringLiteral("0.00") : QStringLiteral("0")});
    }
    c.push_back({QStringLiteral("sMoney"), QStringLiteral("金额"), 70, QStringLiteral("0.00")});
    return c;
}

void SheetFinder::query()
{
    if (!m_kind)
        throw SheetError(QStringLiteral("没有指定要查找的单据类别。"));
    const QString sql = m_kind->money
                            ? kMoneySearch.arg(m_kind->table)
                            : kCargoSearch.arg(m_kind->table, m_kind->bodyTable, m_kind->qtyField);
    // Both bounds are bound as ISO date strings.
    QSqlQuery q = m_book.exec(sql, {m_from.toString(Qt::ISODate), m_to.toString(Qt::ISODate)});
    std::vector<FinderRow> rows;
    while (q.next()) {
        FinderRow r;
        r.sheetID = q.value(0).toLongLong();
        r.dateD = QDate::fromString(q.value(1).toString(), Qt::ISODate);
        r.ddCode = q.value(2).toString();
        r.proof = q.value(3).toString();
        r.stock = q.value(4).toString();
        r.trader = q.value(5).toString();
        // Material quantities are stored in ten-thousandths, pieces whole.
        r.sqty = isMaterial() ? Decimal4::fromRaw(q.value(6).toLongLong())
                              : Decimal4::fromInt(q.value(6).toLongLong());
        // Amounts are read as raw Decimal4 values for both searches.
        r.sMoney = Decimal4::fromRaw(q.value(7).toLongLong());
        r.checkk = q.value(8).toInt() != 0;
        rows.push_back(r);
    }
    // m_all is replaced only after every row has been read.
    m_all = std::move(rows);
}

void SheetFinder::search()
{
    // The remembered filter is left alone here, so searchWithLastFilter can bring it back later.
    m_filter.clear();
    query();
    apply();
}

void SheetFinder::searchWithLastFilter()
{
    // Money results have no stock column: a filter on it cannot be applied.
    const bool onStock = std::any_of(m_remembered.begin(), m_remembered.end(),
                                     [](const FinderFilter &f) { return f.field == kStock; });
    // The whole remembered list is dropped, not only its stock entries, and it stays forgotten for
    // later searches as well.
    if (isMoney() && onStock)
        m_remembered.clear();
    m_filter = m_remembered;
    query();
    apply();
}

void SheetFinder::filterBySelectedValue(const QString &field, const QString &value)
{
    // Filters accumulate and all of them must pass. For example, keeping trader A and then
    // excluding proof P shows A's documents except P. The remembered copy follows every addition.
    m_filter.push_back({field, value, false});
    m_remembered = m_filter;
    apply();
}

void SheetFinder::filterExcludeSelectedValue(const QString &field, const QString &value)
{
    m_filter.push_back({field, value, true});
    m_remembered = m_filter;
    apply();
}

void SheetFinder::cancelFilter()
{
    // The remembered filter is kept, so searchWithLastFilter can still restore it.
    m_filter.clear();
    apply();
}

void SheetFinder::sortBy(const QString &field, bool ascending)
{
    // Nothing is queried again; the current result is reordered, and every later apply() keeps
    // this order.
    m_sortField = field;
    m_ascending = ascending;
    apply();
}

QString SheetFinder::fieldText(const FinderRow &row, const QString &field) const
{
    // Filters compare these texts, so a filter value must have the same form: ISO dates, Decimal4
    // text for numbers, and "1" or "0" for the check flag. An unknown field gives an empty text.
    if (field == QLatin1String("sheetID"))
        return QString::number(row.sheetID);
    if (field == QLatin1String("dateD"))
        return row.dateD.toString(Qt::ISODate);
    if (field == QLatin1String("ddCode"))
        return row.ddCode;
    if (field == QLatin1String("proof"))
        return row.proof;
    if (field == kStock)
        return row.stock;
    if (field == QLatin1String("trader"))
        return row.trader;
    if (field == QLatin1String("sqty"))
        return row.sqty.toText();
    if (field == QLatin1String("sMoney"))
        return row.sMoney.toText();
    if (field == QLatin1String("checkk"))
        return row.checkk ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void SheetFinder::apply()
{
    std::vector<FinderRow> rows;
    for (const FinderRow &r : m_all) {
        // A row stays when, for each filter, "matches" differs from exclude. A match with exclude
        // false keeps the row, and a match with exclude true drops it. With no filters, all_of
        // returns true and every row stays.
        const bool keep = std::all_of(m_filter.begin(), m_filter.end(), [&](const FinderFilter &f) {
            return (fieldText(r, f.field) == f.value) != f.exclude;
        });
        if (keep)
            rows.push_back(r);
    }
    if (!m_sortField.isEmpty()) {
        const QString field = m_sortField;
        // Numeric columns compare by value with an empty text beside it. Other columns compare by
        // their shown text with a zero Decimal4, so ISO dates sort by time while codes sort as
        // strings.
        const auto key = [&](const FinderRow &r) -> std::pair<Decimal4, QString> {
            if (field == QLatin1String("sheetID"))
                return {Decimal4::fromInt(r.sheetID), QString()};
            if (field == QLatin1String("sqty"))
                return {r.sqty, QString()};
            if (field == QLatin1String("sMoney"))
                return {r.sMoney, QString()};
            return {Decimal4(), fieldText(r, field)};
        };
        // stable_sort keeps the query's sheetID order among equal keys. Descending order swaps the
        // arguments instead of negating the result, which keeps the ordering strict.
        std::stable_sort(rows.begin(), rows.end(), [&](const FinderRow &a, const FinderRow &b) {
            return m_ascending ? key(a) < key(b) : key(b) < key(a);
        });
    }
    m_rows = std::move(rows);
}

Decimal4 SheetFinder::totalQuantity() const
{
    Decimal4 sum;
    // The total covers only the rows that passed the filter, so it matches the listed rows.
    for (const FinderRow &r : m_rows)
        sum += r.sqty;
    return sum;
}

Decimal4 SheetFinder::totalMoney() const
{
    Decimal4 sum;
    for (const FinderRow &r : m_rows)
        sum += r.sMoney;
    return sum;
}

QColor SheetFinder::rowColor(bool checked, bool selected, bool focused)
{
    const QColor checkedColor(255, 221, 221);
    // An invalid QColor leaves the grid's own background. The checked colour is passed to
    // BlendColor, with weights 1 and 1, only for a selected checked row.
    if (!selected)
        return checked ? checkedColor : QColor();
    const QColor selectedColor = focused ? QColor(95, 173, 37) : QColor(208, 240, 185);
    return checked ? BlendColor(selectedColor, checkedColor, 1, 1) : selectedColor;
}

} // namespace qelvar
