#pragma once

#include "exchange/datasetloader.h"
#include "queries/querycolumn.h"
#include "queries/queryfields.h"
#include "queries/sqlpart.h"

#include <QString>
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

private:
    struct Aggregate {
        QString name;
        QString expr;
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

    SqlPart m_sql;
    std::vector<QueryColumn> m_columns;
    FieldHints m_hints;
    int m_groupCount = 0;
    QString m_pivot;
    int m_pivotQuantity = -1;
    QueryColumn m_pivotTemplate;
};

} // namespace qelvar
