#include "queries/crosstab.h"

#include "exchange/dataset.h"
#include "queries/queryerror.h"
#include "queries/queryloader.h"
#include "queries/querystatement.h"
#include "store/decimal4.h"

#include <map>
#include <vector>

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

// One shown row while it is folded: its headings and totals, and the
// quantity of each pivot value it has, by the value's number.
struct FoldedRow {
    QVariantList head;
    std::vector<std::pair<int, QVariant>> cells;
};

// The shown table from the folded rows: the grouping columns, the totals,
// then one column per pivot value in value order. `fields` are those of the
// grouping statement's rows (the pivot among them).
QueryResult build(const QList<DataField> &rowFields, std::vector<FoldedRow> &folded,
                  const std::map<QString, int> &valueNumbers, const QueryStatement &statement)
{
    const std::vector<QueryColumn> &in = statement.columns();
    const int k = statement.groupCount();
    const int pivotColumn = k;
    const int quantity = statement.pivotQuantityColumn();
    const int aggregateCount = int(in.size()) - k - 1;

    QList<DataField> fields;
    std::vector<QueryColumn> out;
    for (int c = 0; c < int(in.size()); ++c) {
        if (c == pivotColumn)
            continue;
        fields << rowFields.at(c);
        out.push_back(in[c]);
    }
    std::vector<int> columnOf(valueNumbers.size());
    int n = 0;
    for (const auto &[value, number] : valueNumbers) {
        columnOf[size_t(number)] = k + aggregateCount + n;
        DataField f = rowFields.at(quantity);
        f.name = QStringLiteral("pv%1").arg(++n);
        f.caption =
            value.isEmpty() ? CrossTab::EmptyValueCaption(in[size_t(pivotColumn)].caption) : value;
        fields << f;
        QueryColumn c = statement.pivotTemplate();
        c.field = f.name;
        c.caption = f.caption;
        out.push_back(c);
    }

    auto set = std::make_unique<DataSet>();
    set->setFields(fields);
    set->reserveRecords(int(folded.size()));
    const int width = k + aggregateCount + int(valueNumbers.size());
    for (FoldedRow &f : folded) {
        QVariantList record = std::move(f.head);
        while (record.size() < width)
            record << QVariant();
        for (const auto &[number, qty] : f.cells)
            record[columnOf[size_t(number)]] = add(record.at(columnOf[size_t(number)]), qty);
        set->appendRecord(record.constData(), record.size());
    }
    // Without row headings the table is one row of totals, even of nothing,
    // as the plain query gives it.
    if (k == 0 && folded.empty()) {
        QVariantList record;
        for (int a = 0; a < aggregateCount; ++a)
            record << (fields.at(a).type == ColType::Double ? QVariant(0.0)
                                                            : QVariant::fromValue<qint64>(0));
        set->addRecord(record);
    }
    set->open();
    return QueryResult(std::move(set), std::move(out), k);
}

// The number of a pivot value's column, in order of appearance; refuses one
// value too many.
int valueNumber(std::map<QString, int> &numbers, const QString &value)
{
    auto it = numbers.find(value);
    if (it == numbers.end()) {
        if (int(numbers.size()) >= CrossTab::kMaxColumns)
            throw QueryError(
                QStringLiteral("交叉表的列太多（超过 %1 列），请缩小查询范围或换一个展开项目。")
                    .arg(CrossTab::kMaxColumns));
        it = numbers.emplace(value, int(numbers.size())).first;
    }
    return it->second;
}

} // namespace

QString CrossTab::EmptyValueCaption(const QString &pivotCaption)
{
    return QStringLiteral("(无%1)").arg(pivotCaption);
}

QueryResult CrossTab::Fold(QueryRowReader &rows, const QueryStatement &statement)
{
    const int k = statement.groupCount();
    const int pivotColumn = k; // right after the grouping columns
    const int quantity = statement.pivotQuantityColumn();
    const int aggregateCount = int(statement.columns().size()) - k - 1;

    std::map<QString, int> valueNumbers; // pivot value -> number in order of appearance
    std::vector<FoldedRow> folded;
    QVariantList row;
    while (rows.next(row)) {
        bool sameGroup = !folded.empty();
        for (int c = 0; sameGroup && c < k; ++c)
            sameGroup = folded.back().head.at(c) == row.at(c);
        if (!sameGroup) {
            FoldedRow f;
            for (int c = 0; c < k; ++c)
                f.head << row.at(c);
            for (int a = 0; a < aggregateCount; ++a)
                f.head << QVariant();
            folded.push_back(std::move(f));
        }
        FoldedRow &f = folded.back();
        for (int a = 0; a < aggregateCount; ++a)
            f.head[k + a] = add(f.head.at(k + a), row.at(pivotColumn + 1 + a));
        f.cells.emplace_back(valueNumber(valueNumbers, row.at(pivotColumn).toString()),
                             row.at(quantity));
    }
    return build(rows.fields(), folded, valueNumbers, statement);
}

QueryResult CrossTab::Fold(const QueryFold &fold, const QueryStatement &statement)
{
    // Values whose texts read alike share a column, as in the rows' fold.
    std::map<QString, int> valueNumbers;
    std::vector<int> numberOf;
    for (const QString &value : fold.pivotValues())
        numberOf.push_back(valueNumber(valueNumbers, value));

    std::vector<FoldedRow> folded(size_t(fold.groupCount()));
    std::vector<std::pair<int, QVariant>> cells;
    for (int i = 0; i < fold.groupCount(); ++i) {
        FoldedRow &f = folded[size_t(i)];
        fold.group(i, f.head);
        fold.cells(i, cells);
        f.cells.reserve(cells.size());
        for (auto &[value, qty] : cells)
            f.cells.emplace_back(numberOf[size_t(value)], std::move(qty));
    }
    return build(fold.fields(), folded, valueNumbers, statement);
}

} // namespace qelvar
