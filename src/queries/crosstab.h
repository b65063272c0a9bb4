#pragma once

#include "queries/queryresult.h"

namespace qelvar {

class QueryFold;
class QueryRowReader;
class QueryStatement;

// Turns the rows of a cross-tab statement -- grouping columns, the pivot,
// the aggregates, one row per group and pivot value, ordered by group --
// into the shown table: the grouping columns, the aggregates as row totals,
// then one column per pivot value in value order holding the pivot
// quantity (empty where a group has none of that value). The rows are read
// as the engine produces them; only the folded table is kept.
class CrossTab {
public:
    // More pivot values than this are refused: the grid could not show
    // them and nobody could read them.
    static constexpr int kMaxColumns = 500;

    // Throws QueryError for too many pivot values.
    static QueryResult Fold(QueryRowReader &rows, const QueryStatement &statement);
    // The same table from the groups the program folded itself: one row
    // per group of the grouping columns, its cells already summed per pivot
    // value.
    static QueryResult Fold(const QueryFold &fold, const QueryStatement &statement);

    // The title of the column of the empty value ("(无色号)").
    static QString EmptyValueCaption(const QString &pivotCaption);
};

} // namespace qelvar
