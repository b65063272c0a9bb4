#pragma once

#include "exchange/datasetloader.h"
#include "queries/querycolumn.h"
#include "queries/queryfields.h"
#include "queries/sqlpart.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

struct QueryRequest;
struct QueryWindowDef;

// The one statement behind a query window: the ticked grouping fields in
// panel order as the SELECT, GROUP BY and ORDER BY lists, the family's
// aggregate columns after them, FROM the window's source, WHERE the
// condition. Nothing the clerk typed becomes statement text: field names
// come from the grouping boxes (checked against the source's columns) and
// from the program, values are bound.
//
// A cross-tab adds the pivot field as the last grouping column; the rows
// then hold one value of the pivot each and CrossTab folds them into one
// column per value.
//
// On an SQLite book the same grouping is done by QueryFold from a second
// statement, foldSql(): it hands every row's grouping values and the
// aggregates' inputs to the program in the engine's own scan, which costs
// neither the engine's sort nor memory for every line.
class QueryStatement {
public:
    // Throws QueryError for a grouping field the window does not offer, a
    // pivot it cannot make, and the condition errors of QueryCondition.
    QueryStatement(const QueryWindowDef &def, const QueryFields &fields,
                   const QueryRequest &request);

    const SqlPart &sql() const { return m_sql; }
    // The columns of the statement's rows, grouping columns first (the
    // pivot last among them for a cross-tab).
    const std::vector<QueryColumn> &columns() const { return m_columns; }
    // What the engine cannot tell about the aggregates' types.
    const FieldHints &hints() const { return m_hints; }
    // k: the grouping columns of the shown result (the pivot not counted).
    int groupCount() const { return m_groupCount; }

    // The cross-tab's pivot field and the statement column that is summed
    // into the pivot columns; empty and -1 for a plain query.
    const QString &pivot() const { return m_pivot; }
    int pivotQuantityColumn() const { return m_pivotQuantity; }
    // The pivot columns' pattern, scale and type.
    const QueryColumn &pivotTemplate() const { return m_pivotTemplate; }

    // How an aggregate column comes from its inputs. All of them add up
    // columns the book keeps as integers (quantities, money in
    // ten-thousandths, pieces).
    enum class Sum {
        Total, // COALESCE(SUM(x), 0): 0 over nothing
        Plain, // SUM(x): NULL over nothing
        Rate   // 100 × SUM(x) ÷ SUM(required), 0.0 unless something is required
    };
    struct FoldAggregate {
        Sum kind;
        int input;    // the summed input, in the order the fold statement passes them
        int required; // a rate's divisor input; -1 for the others
    };

    // The fold statement: one row whose first column is the fold function
    // over the grouping values, the pivot and the inputs, followed by the
    // grouping columns and the pivot once more (only for their declared
    // types). Its first '?' is the fold's own pointer, the condition's
    // values follow. Empty when the statement does not group.
    const SqlPart &foldSql() const { return m_foldSql; }
    // The grouping columns given to the fold, the pivot last among them.
    int foldKeyCount() const { return m_groupCount + (m_pivot.isEmpty() ? 0 : 1); }
    int foldInputCount() const { return int(m_foldInputs.size()); }
    // The aggregate columns in statement order.
    const std::vector<FoldAggregate> &foldAggregates() const { return m_foldAggregates; }

    // The name of the fold function in foldSql().
    static const char *FoldFunctionName();

private:
    struct Aggregate {
        QString name;
        Sum kind;
        QString input;
        QString required; // rates only
        QString caption;
        ColType type;
        int size;
        QString format;
        int scale;
        bool footer;
        int width; // 0: from the field-description table
    };

    std::vector<Aggregate> aggregates(const QueryWindowDef &def, const QueryFields &fields,
                                      const QueryRequest &request) const;
    std::vector<QueryField> groupFields(const QueryWindowDef &def, const QueryFields &fields,
                                        const QueryRequest &request) const;

    static QString expression(const Aggregate &a);
    void buildFold(const QueryWindowDef &def, const QStringList &keys,
                   const std::vector<Aggregate> &aggregates, const QString &where,
                   const QVariantList &binds);

    SqlPart m_sql;
    SqlPart m_foldSql;
    QStringList m_foldInputs;
    std::vector<FoldAggregate> m_foldAggregates;
    std::vector<QueryColumn> m_columns;
    FieldHints m_hints;
    int m_groupCount = 0;
    QString m_pivot;
    int m_pivotQuantity = -1;
    QueryColumn m_pivotTemplate;
};

} // namespace qelvar
