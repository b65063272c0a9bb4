/*
 * Builds the SQL of a query and the layout of its result from a window definition, its grouping
 * boxes and the clerk's request. The constructor checks the pivot, picks the row headings for the
 * window's family, appends the pivot and the family's aggregates, and writes SELECT … GROUP BY …
 * ORDER BY over the same keys with the condition's where text and binds. Each aggregate also
 * leaves a field hint and a column. When the query groups, buildFold prepares a second statement
 * that feeds every row's keys and distinct aggregate inputs to the fold function.
 */
#include "queries/querystatement.h"

#include "queries/querycondition.h"
#include "queries/queryerror.h"
#include "queries/queryrequest.h"
#include "queries/querywindowdef.h"
#include "store/schema.h"

namespace qelvar {

namespace {

// These display patterns are handed to the aggregate columns and to the field hints: four-place
// quantities, two-place money, whole pieces and rates.
const QString kQuantityFormat = QStringLiteral("0.####");
const QString kMoneyFormat = QStringLiteral("0.00");
const QString kPiecesFormat = QStringLiteral("0");
const QString kRateFormat = QStringLiteral("0%");

// The fields a cross-tab may spread into columns.
const QStringList &pivotFields()
{
    static const QStringList list = {QStringLiteral("shCode"), QStringLiteral("cmCode"),
                                     QStringLiteral("xhCode")};
    return list;
}

QString captionOr(const QueryFields &fields, const QString &field, const QString &fallback)
{
    const QueryField *f = fields.column(field);
    return f ? f->caption : fallback;
}

// Sources that join a register loosely (the line and stock views). The
// engine keeps such a join in an aggregate even when nothing of the
// register is read, but leaves it out of a plain row query; the fold reads
// those sources through a row query of its own.
bool joinsRegisterLoosely(const QString &source)
{
    // Views are found by name without regard to case, and a view counts as loose when its select
    // text holds " LEFT JOIN ". A source that is not a listed view gives false.
    for (const ViewDef &v : schema::views())
        if (v.name.compare(source, Qt::CaseInsensitive) == 0)
            return v.select.contains(QLatin1String(" LEFT JOIN "));
    return false;
}

} // namespace

std::vector<QueryField> QueryStatement::groupFields(const QueryWindowDef &def,
                                                    const QueryFields &fields,
                                                    const QueryRequest &request) const
{
    std::vector<QueryField> out;
    // Material windows use widths of 120 and 80, other windows 100 and 60. Order and cargo are
    // always the first two headings.
    if (def.family == QueryFamily::Progress) {
        // Order and article are always there; colour, size and model as
        // ticked, in that order.
        const bool m = def.material;
        const int first = m ? 120 : 100;
        const int other = m ? 80 : 60;
        out.push_back({QStringLiteral("ddCode"), QStringLiteral("订单"), first});
        out.push_back({def.cargoField, def.cargoCaption, first});
        const QStringList fixed = {QStringLiteral("ddCode"), def.cargoField};
        const struct {
            const char *field;
            const char *caption;
        } extras[] = {{"color", "色号"}, {"sizer", "尺码"}, {"model", "型号"}};
        // Each requested group must be the order, the cargo field or one of the three extras, or
        // QueryError is thrown. The fixed two are accepted but never added a second time.
        for (const QString &g : request.groups) {
            bool known = fixed.contains(g, Qt::CaseInsensitive);
            for (const auto &e : extras)
                known = known || g.compare(QLatin1String(e.field), Qt::CaseInsensitive) == 0;
            if (!known)
                throw QueryError(QStringLiteral("“%1”不是该查询的分组项目。").arg(g));
        }
        // Extras are appended in colour, size, model order whatever the request's order, and a
        // group repeated in the request still gives one column.
        for (const auto &e : extras)
            if (request.groups.contains(QLatin1String(e.field), Qt::CaseInsensitive))
                out.push_back({QString::fromLatin1(e.field), QString::fromUtf8(e.caption), other});
        return out;
    }
    if (def.family == QueryFamily::OwedBalance) {
        // One row per party, nothing else to group by.
        for (const QString &g : request.groups)
            if (g.compare(QLatin1String("trader"), Qt::CaseInsensitive) != 0)
                throw QueryError(QStringLiteral("“%1”不是该查询的分组项目。").arg(g));
        // The party heading is added even when nothing is ticked. Its caption and width come from
        // the trader box when one exists, otherwise from placeCaption and the default width.
        const QueryField *party = fields.column(QStringLiteral("trader"));
        out.push_back({QStringLiteral("trader"), party ? party->caption : def.placeCaption,
                       party ? party->width : QueryFields::kDefaultWidth});
        return out;
    }
    // A requested group must be a box of the panel, or, in a window that can pivot, the same name
    // as the non-empty pivot. A pivot that is no box is therefore not added here, and the
    // constructor adds it itself.
    for (const QString &g : request.groups)
        if (!fields.group(g.trimmed()) &&
            !(def.canPivot() && g.compare(request.pivot, Qt::CaseInsensitive) == 0 &&
              !request.pivot.isEmpty()))
            throw QueryError(QStringLiteral("“%1”不是该查询的分组项目。").arg(g));
    // Panel order, whatever order the boxes were ticked in.
    for (const QueryField &box : fields.groups()) {
        bool ticked = false;
        for (const QString &g : request.groups)
            ticked = ticked || box.field.compare(g.trimmed(), Qt::CaseInsensitive) == 0;
        if (ticked)
            out.push_back(box);
    }
    return out;
}

std::vector<QueryStatement::Aggregate> QueryStatement::aggregates(const QueryWindowDef &def,
                                                                  const QueryFields &fields,
                                                                  const QueryRequest &) const
{
    const auto col = [&](const QString &field, const char *fallback) {
        return captionOr(fields, field, QString::fromUtf8(fallback));
    };
    const QString amt = QStringLiteral("amt"), setMoney = QStringLiteral("setMoney"),
                  qty = QStringLiteral("qty"), none;
    switch (def.family) {
    case QueryFamily::CargoSummary:
    case QueryFamily::StockBalance:
        // Material windows sum four-place quantities and money. The others sum whole pieces.
        if (def.material)
            return {{QStringLiteral("sumAmt"), Sum::Total, amt, none, col(amt, "数量"),
                     ColType::Decimal, 13, kQuantityFormat, 4, true, 0},
                    {QStringLiteral("sumMoney"), Sum::Total, setMoney, none, col(setMoney, "金额"),
                     ColType::Currency, 0, kMoneyFormat, 4, true, 0}};
        return {{QStringLiteral("sumQty"), Sum::Total, qty, none, col(qty, "数量"),
                 ColType::Integer, 0, kPiecesFormat, 0, true, 0}};
    case QueryFamily::MoneySummary:
        return {{QStringLiteral("sumMoney"), Sum::Total, QStringLiteral("actMoney"), none,
                 col(QStringLiteral("actMoney"), "金额"), ColType::Currency, 0, kMoneyFormat, 4,
                 true, 0}};
    case QueryFamily::OwedBalance:
        return {{QStringLiteral("balance"), Sum::Total, QStringLiteral("money"), none,
                 col(QStringLiteral("money"), "余额"), ColType::Currency, 0, kMoneyFormat, 4, true,
                 0}};
    // Progress uses Plain sums, which are NULL over no rows, and Rate columns that divide a done
    // quantity by the ordered or required one.
    case QueryFamily::Progress:
        if (def.material) {
            const QString need = QStringLiteral("ddamt"), in = QStringLiteral("rkamt");
            return {{QStringLiteral("needAmt"), Sum::Plain, need, none, QStringLiteral("需求数量"),
                     ColType::Decimal, 13, kQuantityFormat, 4, false, 80},
                    {QStringLiteral("inAmt"), Sum::Plain, in, none, QStringLiteral("入库数量"),
                     ColType::Decimal, 13, kQuantityFormat, 4, false, 80},
                    {QStringLiteral("doneRate"), Sum::Rate, in, need, QStringLiteral("完成率"),
                     ColType::Double, 0, kRateFormat, -1, false, 80}};
        }
        const QString ordered = QStringLiteral("ddqty"), tc = QStringLiteral("tcqty"),
                      rk = QStringLiteral("rkqty"), jh = QStringLiteral("jhqty");
        return {{QStringLiteral("orderQty"), Sum::Plain, ordered, none, QStringLiteral("订单数量"),
                 ColType::Integer, 0, kPiecesFormat, 0, false, 60},
                {QStringLiteral("tcQty"), Sum::Plain, tc, none, QStringLiteral("投产数量"),
                 ColType::Integer, 0, kPiecesFormat, 0, true, 60},
                {QStringLiteral("tcRate"), Sum::Rate, tc, ordered, QStringLiteral("投产率"),
                 ColType::Double, 0, kRateFormat, -1, false, 60},
                {QStringLiteral("rkQty"), Sum::Plain, rk, none, QStringLiteral("入库数量"),
                 ColType::Integer, 0, kPiecesFormat, 0, true, 60},
                {QStringLiteral("rkRate"), Sum::Rate, rk, ordered, QStringLiteral("入库率"),
                 ColType::Double, 0, kRateFormat, -1, false, 60},
                {QStringLiteral("jhQty"), Sum::Plain, jh, none, QStringLiteral("交货数量"),
                 ColType::Integer, 0, kPiecesFormat, 0, true, 60},
                {QStringLiteral("jhRate"), Sum::Rate, jh, ordered, QStringLiteral("交货率"),
                 ColType::Double, 0, kRateFormat, -1, false, 60}};
    }
    // A family not listed gets no aggregates, so its statement selects only the grouping columns.
    return {};
}

QueryStatement::QueryStatement(const QueryWindowDef &def, const QueryFields &fields,
                               const QueryRequest &request)
{
    const QueryCondition condition = QueryCondition::ForRequest(def, request);

    // The pivot is trimmed, matched without regard to case and stored in the spelling of
    // pivotFields, so " CMCODE" becomes "cmCode".
    if (!request.pivot.isEmpty()) {
        if (!def.canPivot())
            throw QueryError(QStringLiteral("“%1”不能做交叉表。").arg(def.caption));
        for (const QString &p : pivotFields())
            if (p.compare(request.pivot.trimmed(), Qt::CaseInsensitive) == 0)
                m_pivot = p;
        if (m_pivot.isEmpty())
            throw QueryError(QStringLiteral("交叉表只能按色号、尺码或型号展开。"));
    }

    std::vector<QueryField> groups = groupFields(def, fields, request);
    // The pivot is no row heading: its values become columns.
    std::erase_if(groups, [&](const QueryField &g) {
        return !m_pivot.isEmpty() && g.field.compare(m_pivot, Qt::CaseInsensitive) == 0;
    });
    m_groupCount = int(groups.size());

    QStringList select;
    QStringList grouping;
    for (const QueryField &g : groups) {
        select << g.field;
        grouping << g.field;
        m_columns.push_back({g.field, g.caption, g.width, {}, g.scale, false});
    }
    // The pivot column comes after the headings and before the aggregates, and it is grouped too,
    // so each row is one combination of heading values and pivot value.
    if (!m_pivot.isEmpty()) {
        select << m_pivot;
        grouping << m_pivot;
        const QueryField *box = fields.group(m_pivot);
        m_columns.push_back({m_pivot, box ? box->caption : m_pivot, QueryFields::kDefaultWidth});
    }
    const std::vector<Aggregate> sums = aggregates(def, fields, request);
    for (const Aggregate &a : sums) {
        select << expression(a) + QStringLiteral(" AS ") + a.name;
        m_hints.insert(a.name, FieldHint{a.type, a.size, a.caption, a.format});
        // Records the column position of the first aggregate: two headings plus the pivot give 3.
        // The template copies that aggregate's format and scale, with a footer, for the columns
        // the pivot values spread into.
        if (!m_pivot.isEmpty() && m_pivotQuantity < 0) {
            m_pivotQuantity = int(m_columns.size());
            m_pivotTemplate = {{}, {}, QueryFields::kDefaultWidth, a.format, a.scale, true};
        }
        // A width of 0 takes the panel's width for the caption.
        m_columns.push_back({a.name, a.caption, a.width > 0 ? a.width : fields.widthOf(a.caption),
                             a.format, a.scale, a.footer});
    }

    // For headings stock and pivot cmCode in a piece summary this reads: SELECT stock, cmCode,
    // COALESCE(SUM(qty), 0) AS sumQty FROM <query><where> GROUP BY stock, cmCode ORDER BY stock,
    // cmCode.
    m_sql.text = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM ") + def.query + condition.whereText();
    // Without grouping, the aggregates give one row over every line that matches, and no fold
    // statement is built.
    if (!grouping.isEmpty())
        m_sql.text += QStringLiteral(" GROUP BY ") + grouping.join(QStringLiteral(", ")) +
                      QStringLiteral(" ORDER BY ") + grouping.join(QStringLiteral(", "));
    m_sql.binds = condition.part().binds;
    if (!grouping.isEmpty())
        buildFold(def, grouping, sums, condition.whereText(), condition.part().binds);
}

const char *QueryStatement::FoldFunctionName()
{
    return "qelvar_fold";
}

QString QueryStatement::expression(const Aggregate &a)
{
    switch (a.kind) {
    case Sum::Total:
        // SUM over no rows is NULL; a total of nothing is 0.
        return QStringLiteral("COALESCE(SUM(%1), 0)").arg(a.input);
    case Sum::Plain:
        return QStringLiteral("SUM(%1)").arg(a.input);
    case Sum::Rate:
        // 100 × done ÷ required, 0 when nothing (or less) is required; never
        // capped.
        return QStringLiteral("CASE WHEN SUM(%2) > 0 THEN 100.0 * SUM(%1) / SUM(%2) ELSE 0.0 END")
            .arg(a.input, a.required);
    }
    return {};
}

void QueryStatement::buildFold(const QueryWindowDef &def, const QStringList &keys,
                               const std::vector<Aggregate> &aggregates, const QString &where,
                               const QVariantList &binds)
{
    // Each input field gets one position, however many aggregates read it. In a piece progress
    // ddqty, tcqty, rkqty and jhqty take 0 to 3, and rkRate becomes {Rate, 2, 0}.
    const auto inputOf = [this](const QString &field) {
        int i = int(m_foldInputs.indexOf(field));
        if (i < 0) {
            i = int(m_foldInputs.size());
            m_foldInputs << field;
        }
        return i;
    };
    for (const Aggregate &a : aggregates)
        m_foldAggregates.push_back(
            {a.kind, inputOf(a.input), a.kind == Sum::Rate ? inputOf(a.required) : -1});

    const QString keyList = keys.join(QStringLiteral(", "));
    // The fold function receives a leading '?' placeholder, then the keys, then the inputs in
    // m_foldInputs order. The keys are selected again after the call.
    const QString arguments = QStringLiteral("?, ") + keyList + QStringLiteral(", ") +
                              m_foldInputs.join(QStringLiteral(", "));
    QString from = def.query + where;
    if (joinsRegisterLoosely(def.query)) {
        // LIMIT -1 keeps the row query apart from the aggregate around it.
        from = QStringLiteral("(SELECT ") + keyList + QStringLiteral(", ") +
               m_foldInputs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from +
               QStringLiteral(" LIMIT -1)");
    }
    // For the piece summary above this reads: SELECT qelvar_fold(?, stock, cmCode, qty), stock,
    // cmCode FROM <query><where>.
    m_foldSql.text = QStringLiteral("SELECT %1(%2), %3 FROM %4")
                         .arg(QLatin1String(FoldFunctionName()), arguments, keyList, from);
    m_foldSql.binds = binds;
}

} // namespace qelvar
