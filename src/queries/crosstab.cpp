#include "queries/crosstab.h"

#include "exchange/dataset.h"
#include "queries/queryerror.h"
#include "queries/querystatement.h"
#include "store/decimal4.h"

#include <map>

namespace qelvar {

namespace {

// Adds two aggregate values of one column: exact for integers (and
// ten-thousandths), floating for reals; NULL counts as nothing.
QVariant add(const QVariant &a, const QVariant &b)
{
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() + b.toDouble();
    qint64 sum = 0;
    if (__builtin_add_overflow(a.toLongLong(), b.toLongLong(), &sum))
        throw DecimalError(QStringLiteral("合计超出可以计算的范围"));
    return QVariant::fromValue<qint64>(sum);
}

} // namespace

QString CrossTab::EmptyValueCaption(const QString &pivotCaption)
{
    return QStringLiteral("(无%1)").arg(pivotCaption);
}

QueryResult CrossTab::Fold(const DataSet &rows, const QueryStatement &statement)
{
    const std::vector<QueryColumn> &in = statement.columns();
    const int k = statement.groupCount();
    const int pivotColumn = k; // right after the grouping columns
    const int quantity = statement.pivotQuantityColumn();
    const int aggregateCount = int(in.size()) - k - 1;
    const int records = rows.recordCount();

    // The pivot values in value order, each with its column.
    std::map<QString, int> values;
    for (int r = 0; r < records; ++r)
        values.emplace(rows.valueText(r, pivotColumn), 0);
    if (int(values.size()) > kMaxColumns)
        throw QueryError(QStringLiteral("交叉表的列太多（%1 列），请缩小查询范围或换一个展开项目。")
                             .arg(values.size()));

    // Fields and columns: groups, totals, then the values.
    QList<DataField> fields;
    std::vector<QueryColumn> out;
    for (int c = 0; c < int(in.size()); ++c) {
        if (c == pivotColumn)
            continue;
        fields << rows.field(c);
        out.push_back(in[c]);
    }
    const DataField &quantityField = rows.field(quantity);
    int n = 0;
    for (auto &[value, column] : values) {
        column = k + aggregateCount + n;
        DataField f = quantityField;
        f.name = QStringLiteral("pv%1").arg(++n);
        f.caption = value.isEmpty() ? EmptyValueCaption(in[pivotColumn].caption) : value;
        fields << f;
        QueryColumn c = statement.pivotTemplate();
        c.field = f.name;
        c.caption = f.caption;
        out.push_back(c);
    }

    auto set = std::make_unique<DataSet>();
    set->setFields(fields);
    QVariantList current;
    const auto flush = [&] {
        if (!current.isEmpty())
            set->addRecord(current);
        current.clear();
    };
    for (int r = 0; r < records; ++r) {
        bool sameGroup = !current.isEmpty();
        for (int c = 0; sameGroup && c < k; ++c)
            sameGroup = current.at(c) == rows.value(r, c);
        if (!sameGroup) {
            flush();
            for (int c = 0; c < k; ++c)
                current << rows.value(r, c);
            for (int a = 0; a < aggregateCount; ++a)
                current << QVariant();
            for (std::size_t v = 0; v < values.size(); ++v)
                current << QVariant();
        }
        for (int a = 0; a < aggregateCount; ++a)
            current[k + a] = add(current.at(k + a), rows.value(r, pivotColumn + 1 + a));
        const int cell = values.at(rows.valueText(r, pivotColumn));
        current[cell] = add(current.at(cell), rows.value(r, quantity));
    }
    flush();
    // Without row headings the table is one row of totals, even of nothing,
    // as the plain query gives it.
    if (k == 0 && records == 0) {
        for (int a = 0; a < aggregateCount; ++a)
            current << (fields.at(a).type == ColType::Double ? QVariant(0.0)
                                                              : QVariant::fromValue<qint64>(0));
        for (std::size_t v = 0; v < values.size(); ++v)
            current << QVariant();
        set->addRecord(current);
    }
    set->open();
    return QueryResult(std::move(set), std::move(out), k);
}

} // namespace qelvar
