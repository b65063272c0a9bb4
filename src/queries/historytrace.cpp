/*
 * Traces a stock balance row or a receivable/payable balance back to its movements. Refusal and
 * ForRow work on a finished balance result, first deciding whether a row can be traced and then
 * turning it into a TraceRequest. run checks the dates and checked state and dispatches by the
 * window's family to stock or money. Both build one base condition and copy it twice: once with a
 * before-date bound to sum the opening balance, once with since/until bounds to list or sum the
 * movements. That way the opening and the movements add up to the traced row.
 */
#include "queries/historytrace.h"

#include "documents/documentkind.h"
#include "exchange/dataset.h"
#include "queries/querycondition.h"
#include "queries/queryerror.h"
#include "queries/queryfields.h"
#include "queries/queryloader.h"
#include "queries/querywindowdef.h"
#include "store/book.h"
#include "store/schema.h"

#include <algorithm>

namespace qelvar {

namespace {

// Display patterns: material quantities with up to four optional places, money with two, pieces as
// whole numbers.
const QString kQuantityFormat = QStringLiteral("0.####");
const QString kMoneyFormat = QStringLiteral("0.00");
const QString kPiecesFormat = QStringLiteral("0");

// The history boxes of the money trace with their fallback captions and
// widths (the field-description table gives the book's own).
struct HistoryField {
    const char *field;
    const char *caption;
    int width;
};
// The article box is not listed here; money inserts it at index 5, between ddCode and ygCode.
const HistoryField kMoneyFields[] = {{"dateD", "日期", 80},   {"sheetName", "业务", 50},
                                     {"sheetID", "单号", 45}, {"proof", "凭证号", 60},
                                     {"ddCode", "订单", 70},  {"ygCode", "负责人", 40}};

void requireText(const QString &value, const QString &what)
{
    // A value of only spaces counts as missing.
    if (value.trimmed().isEmpty())
        throw QueryError(QStringLiteral("请指定要追溯的%1。").arg(what));
}

// An exact variant condition; '' is a value here ("no colour").
void addVariant(QueryCondition &c, const char *field, const std::optional<QString> &value)
{
    // An unset variant adds no condition and so takes every variant; a set empty string still
    // binds '' and keeps to the rows without one.
    if (value)
        c.add({QStringLiteral("(%1 = ?)").arg(QLatin1String(field)), {*value}});
}

// The fields a trace handles by name; every other grouping column of a
// stock result is a further value the movements must carry.
bool tracedByName(const QueryWindowDef &def, const QString &field)
{
    // Matching is case-insensitive, and the window's article field counts as traced by name too.
    for (const char *f : {"stock", "shCode", "cmCode", "xhCode"})
        if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
            return true;
    return field.compare(def.cargoField, Qt::CaseInsensitive) == 0;
}

// The columns of the movement query the trace reads.
QStringList movementColumns(const QueryWindowDef &def)
{
    // The movement view is found by the window's query name in the schema; without a match the
    // list is empty and every untraced grouping column is refused.
    for (const ViewDef &view : schema::views())
        if (view.name.compare(def.query, Qt::CaseInsensitive) == 0)
            return view.columns;
    return {};
}

QString cannotKeepTo(const QString &caption)
{
    // Shared by Refusal and stock, so the refusal before the trace and the error during it read
    // the same.
    return QStringLiteral("结果按“%1”分组，而单据明细中没有“%1”，追溯无法只取这一%1的单据。"
                          "请去掉“%1”后重新查询，再追溯。")
        .arg(caption);
}

Decimal4 openingOf(Book &book, const QString &sql, const QVariantList &binds, bool scaled)
{
    // Scaled sums are already fixed-point raw values and are kept as such; piece counts are whole
    // numbers converted with fromInt.
    const qint64 raw = book.scalar(sql, binds).toLongLong();
    return scaled ? Decimal4::fromRaw(raw) : Decimal4::fromInt(raw);
}

} // namespace

HistoryTrace::HistoryTrace(Book &book, const QueryWindowDef &def) : m_book(book), m_def(def)
{
    // Refusing here means run never sees a window without a trace.
    if (!def.hasTrace())
        throw QueryError(QStringLiteral("“%1”没有追溯功能。").arg(def.caption));
}

QString HistoryTrace::KindName(const QString &code)
{
    const DocumentKind *kind = FindDocumentKind(code);
    // A code starting with 'd' in either case yields an empty name even when a kind with that code
    // exists.
    return kind && !code.startsWith(QLatin1Char('d'), Qt::CaseInsensitive) ? kind->name : QString();
}

QString HistoryTrace::Refusal(const QueryWindowDef &def, const QueryResult &result,
                              bool placeChosen)
{
    // Money traces need only a queried result, i.e. one with columns.
    if (def.family != QueryFamily::StockBalance)
        return result.columnCount() > 0 ? QString() : QStringLiteral("请先查询。");
    if (result.columnOfField(def.cargoField) < 0)
        return QStringLiteral("追溯要求结果中有“%1”列，请勾选“%1”后重新查询。")
            .arg(def.cargoCaption);
    // The place column is needed only when no place was chosen in the window.
    if (!placeChosen && result.columnOfField(QStringLiteral("stock")) < 0)
        return QStringLiteral("追溯要求选定%1，或结果中有“%1”列。").arg(def.placeCaption);
    const QStringList carried = movementColumns(def);
    // Only the grouping columns, the first groupCount, are checked; the first one that is neither
    // traced by name nor carried by the movement view gives the refusal.
    for (int c = 0; c < result.groupCount() && c < result.columnCount(); ++c) {
        const QueryColumn &column = result.columns()[size_t(c)];
        if (!tracedByName(def, column.field) &&
            !carried.contains(column.field, Qt::CaseInsensitive))
            return cannotKeepTo(column.caption);
    }
    return {};
}

TraceRequest HistoryTrace::ForRow(const QueryWindowDef &def, const QueryResult &result, int row,
                                  const QString &chosenPlace)
{
    TraceRequest r;
    // A missing column or a row out of range gives nullopt, so a result not split by colour, size
    // or model leaves that variant unset.
    const auto text = [&](const QString &field) -> std::optional<QString> {
        const int c = result.columnOfField(field);
        if (c < 0 || row < 0 || row >= result.rowCount())
            return std::nullopt;
        return result.valueText(row, c);
    };
    // A money balance needs only the party; the article stays empty, so the money trace covers
    // every article.
    if (def.family == QueryFamily::OwedBalance) {
        r.place = text(QStringLiteral("trader")).value_or(QString());
        return r;
    }
    // A place chosen in the window wins over the row's stock column.
    r.place =
        chosenPlace.isEmpty() ? text(QStringLiteral("stock")).value_or(QString()) : chosenPlace;
    r.article = text(def.cargoField).value_or(QString());
    r.shCode = text(QStringLiteral("shCode"));
    r.cmCode = text(QStringLiteral("cmCode"));
    r.xhCode = text(QStringLiteral("xhCode"));
    // Without a valid row no grouping values are gathered and the request carries only the empty
    // or unset fields above.
    if (row < 0 || row >= result.rowCount())
        return r;
    for (int c = 0; c < result.groupCount() && c < result.columnCount(); ++c) {
        const QueryColumn &column = result.columns()[size_t(c)];
        if (!tracedByName(def, column.field))
            r.groups.push_back({column.field, column.caption,
                                result.data().value(row, result.data().fieldIndex(column.field))});
    }
    return r;
}

TraceResult HistoryTrace::run(const TraceRequest &request) const
{
    // Both checks come before the dispatch, so stock and money may rely on a valid opening date.
    if (!request.since.isValid())
        throw QueryError(QStringLiteral("请选择追溯的起始日期。"));
    // Only All and Checked pass; Unchecked is refused here even for a window that offers it in its
    // query.
    if (request.checked == CheckedState::Unchecked)
        throw QueryError(QStringLiteral("追溯只能包括全部单据或已审核的单据。"));
    return m_def.family == QueryFamily::StockBalance ? stock(request) : money(request);
}

TraceResult HistoryTrace::stock(const TraceRequest &r) const
{
    requireText(r.place, m_def.placeCaption);
    requireText(r.article, m_def.cargoCaption);
    const QString qty = m_def.qtyField;
    QueryCondition base;
    base.add({QStringLiteral("(stock = ?)"), {r.place}});
    base.add({QStringLiteral("(%1 = ?)").arg(m_def.cargoField), {r.article}});
    addVariant(base, "shCode", r.shCode);
    addVariant(base, "cmCode", r.cmCode);
    addVariant(base, "xhCode", r.xhCode);
    const QStringList carried = movementColumns(m_def);
    for (const TraceRequest::GroupValue &g : r.groups) {
        const auto found = std::find_if(carried.cbegin(), carried.cend(), [&](const QString &c) {
            return c.compare(g.field, Qt::CaseInsensitive) == 0;
        });
        // The request may come from elsewhere than ForRow, so each grouping field is checked
        // against the view again.
        if (found == carried.cend())
            throw QueryError(cannotKeepTo(g.caption.isEmpty() ? g.field : g.caption));
        const QString &field = *found; // a column name of the query, never input
        // A row without a value ("no order") stands for both ways of having
        // none.
        if (g.value.isNull() || g.value.toString().isEmpty())
            base.add({QStringLiteral("(%1 IS NULL OR %1 = '')").arg(field), {}});
        else
            base.add({QStringLiteral("(%1 = ?)").arg(field), {g.value}});
    }
    // The checked state goes into the base, so the opening and the movements count the same
    // documents.
    base.addChecked(r.checked);

    TraceResult t;
    QString object = QStringLiteral("%1：%2　%3：%4")
                         .arg(m_def.placeCaption, r.place, m_def.cargoCaption, r.article);
    // The entries refer to the request's optionals, which outlive this loop.
    const struct {
        const char *caption;
        const std::optional<QString> &value;
    } variants[] = {{"色号", r.shCode}, {"尺码", r.cmCode}, {"型号", r.xhCode}};
    // An empty variant is left out of the caption, while an empty grouping value below shows as
    // （无）.
    for (const auto &v : variants)
        if (v.value && !v.value->isEmpty())
            object += QStringLiteral("　%1：%2").arg(QString::fromUtf8(v.caption), *v.value);
    for (const TraceRequest::GroupValue &g : r.groups)
        object +=
            QStringLiteral("　%1：%2")
                .arg(g.caption.isEmpty() ? g.field : g.caption,
                     g.value.isNull() || g.value.toString().isEmpty() ? QStringLiteral("（无）")
                                                                      : g.value.toString());
    t.object = object;
    t.since = r.since;
    t.openingFormat = m_def.material ? kQuantityFormat : kPiecesFormat;

    // The opening sums every signed movement before the opening date, e.g. +10 and -3 before the
    // 1st give 7.
    QueryCondition before = base;
    before.addBefore(r.since);
    t.opening =
        openingOf(m_book,
                  QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2").arg(qty, m_def.query) +
                      before.whereText(),
                  before.part().binds, m_def.material);

    // Movements run from the opening date to the balance date inclusive, so opening plus the
    // listed quantities equals the traced row's balance.
    QueryCondition since = base;
    since.addSince(r.since);
    if (r.until.isValid())
        since.addUntil(r.until);

    const QString quantityFormat = m_def.material ? kQuantityFormat : kPiecesFormat;
    std::vector<QueryColumn> columns = {
        {QStringLiteral("dateD"), QStringLiteral("日期"), 80},
        {QStringLiteral("sheetName"), QStringLiteral("业务"), 60},
        {QStringLiteral("sheetID"), QStringLiteral("单号"), 50, {}, 0},
        {qty, QStringLiteral("数量"), 60, quantityFormat, m_def.material ? 4 : 0, true}};
    FieldHints hints;
    // The hint tells the loader how to read the quantity column: decimal for material, integer for
    // pieces.
    hints.insert(qty,
                 m_def.material ? FieldHint{ColType::Decimal, 13} : FieldHint{ColType::Integer});
    // Material movements also carry their money, summed in the footer.
    if (m_def.material) {
        columns.push_back(
            {QStringLiteral("setMoney"), QStringLiteral("金额"), 70, kMoneyFormat, 4, true});
        hints.insert(QStringLiteral("setMoney"), FieldHint{ColType::Currency});
    }
    const QString tradeCaption =
        m_def.query == QLatin1String("qUCJKC") ? QStringLiteral("部门/库") : QStringLiteral("对方");
    for (const QueryColumn &c :
         std::vector<QueryColumn>{{QStringLiteral("shCode"), QStringLiteral("色号"), 50},
                                  {QStringLiteral("cmCode"), QStringLiteral("尺码"), 50},
                                  {QStringLiteral("xhCode"), QStringLiteral("型号"), 50},
                                  {QStringLiteral("trader"), tradeCaption, 70},
                                  {QStringLiteral("ddCode"), QStringLiteral("订单"), 80},
                                  {QStringLiteral("proof"), QStringLiteral("凭证号"), 60}})
        columns.push_back(c);

    // The SELECT list follows the column order, so the data set and the columns line up.
    QStringList select;
    for (const QueryColumn &c : columns)
        select << c.field;
    const QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM ") + m_def.query + since.whereText() +
                        QStringLiteral(" ORDER BY dateD, sheetName, sheetID");
    t.rows =
        QueryResult(LoadQueryRows(m_book, {sql, since.part().binds}, hints), std::move(columns), 0);
    return t;
}

TraceResult HistoryTrace::money(const TraceRequest &r) const
{
    requireText(r.place, m_def.placeCaption);
    // The book's field descriptions replace the fallback captions and widths of the boxes they
    // describe.
    const QueryFields fields = QueryFields::Load(m_book, m_def);

    // The boxes of the history dialog, the article among them.
    std::vector<QueryColumn> boxes;
    for (const HistoryField &h : kMoneyFields)
        boxes.push_back({QString::fromLatin1(h.field), QString::fromUtf8(h.caption), h.width});
    // Index 5 places the article box before ygCode, matching the box order the request lists.
    boxes.insert(boxes.begin() + 5, QueryColumn{m_def.cargoField, m_def.cargoCaption, 70});
    for (QueryColumn &b : boxes)
        if (const QueryField *f = fields.column(b.field)) {
            b.caption = f->caption;
            b.width = f->width;
        }

    const QStringList wanted =
        r.fields.isEmpty() ? QStringList{QStringLiteral("dateD"), QStringLiteral("sheetName"),
                                         QStringLiteral("sheetID")}
                           : r.fields;
    std::vector<QueryColumn> columns;
    for (const QString &w : wanted) {
        const QueryColumn *box = nullptr;
        // Names are trimmed and compared case-insensitively; an unknown name throws, not skipped.
        for (const QueryColumn &b : boxes)
            if (b.field.compare(w.trimmed(), Qt::CaseInsensitive) == 0)
                box = &b;
        if (!box)
            throw QueryError(QStringLiteral("“%1”不是追溯查询的角度。").arg(w));
        // A repeated field is dropped, keeping its first position.
        bool dup = false;
        for (const QueryColumn &c : columns)
            dup = dup || c.field == box->field;
        if (!dup)
            columns.push_back(*box);
    }
    if (columns.empty())
        throw QueryError(QStringLiteral("请至少选择一个追溯查询角度。"));

    QueryCondition base;
    // The party of a money balance is matched on the trader column.
    base.add({QStringLiteral("(trader = ?)"), {r.place}});
    if (!r.article.isEmpty())
        base.add({QStringLiteral("(%1 = ?)").arg(m_def.cargoField), {r.article}});
    base.addChecked(r.checked);

    TraceResult t;
    t.object = QStringLiteral("%1：%2").arg(m_def.placeCaption, r.place);
    if (!r.article.isEmpty())
        t.object += QStringLiteral("　%1：%2").arg(m_def.cargoCaption, r.article);
    t.since = r.since;
    t.openingFormat = kMoneyFormat;
    QueryCondition before = base;
    before.addBefore(r.since);
    // Money is always scaled, so the sum is kept as a raw fixed-point value.
    t.opening = openingOf(m_book,
                          QStringLiteral("SELECT COALESCE(SUM(money), 0) FROM ") + m_def.query +
                              before.whereText(),
                          before.part().binds, true);

    QueryCondition since = base;
    since.addSince(r.since);
    if (r.until.isValid())
        since.addUntil(r.until);
    QStringList grouping;
    for (const QueryColumn &c : columns)
        grouping << c.field;
    // k, the number of chosen fields, becomes the result's group count, with the amount as the one
    // aggregate after them.
    const int k = int(columns.size());
    columns.push_back(
        {QStringLiteral("amount"), QStringLiteral("金额"), 80, kMoneyFormat, 4, true});
    FieldHints hints;
    hints.insert(QStringLiteral("amount"), FieldHint{ColType::Currency});
    const QString list = grouping.join(QStringLiteral(", "));
    // E.g. fields dateD and sheetID give "SELECT dateD, sheetID, COALESCE(SUM(money), 0) AS amount
    // FROM … GROUP BY dateD, sheetID ORDER BY dateD, sheetID".
    const QString sql = QStringLiteral("SELECT ") + list +
                        QStringLiteral(", COALESCE(SUM(money), 0) AS amount FROM ") + m_def.query +
                        since.whereText() + QStringLiteral(" GROUP BY ") + list +
                        QStringLiteral(" ORDER BY ") + list;
    t.rows =
        QueryResult(LoadQueryRows(m_book, {sql, since.part().binds}, hints), std::move(columns), k);
    return t;
}

} // namespace qelvar
