#pragma once

#include <QString>

namespace qelvar {

class DataSet;

// The sort and filter steps of the grids' right-click menu, shared with the
// register windows' tool menu and the query windows. They work on the data
// set's current record and a field chosen by name (the grid's selected
// column).

// Sorts by `field` (ascending or descending) and keeps the rows of one article
// together: each of "cargo", "color" and "model" that the set has, other than
// `field`, follows as a further key in the same direction. Assigns the text as
// the set's sort and returns it, e.g. "color DESC, cargo DESC, model DESC".
QString GridSortExpr(DataSet &set, const QString &field, bool descending);

// The value of `field` in the current record as a filter text writes it:
// numbers (integer, money, four-place quantities, floating point) unquoted,
// everything else quoted in apostrophes with an apostrophe inside doubled; a
// NULL number is 0 and a NULL text ''.
QString FilterValueText(const DataSet &set, const QString &field);

// Keeps only the records whose `field` equals (or, for the exclusion, differs
// from) the current record's value. A second filter narrows the first: while
// filtering is on the condition is joined to the filter text with " AND ";
// otherwise it replaces whatever text an earlier, switched-off filter left.
// Does nothing (returns false) when the set is not open or has fewer than
// two records.
bool FilterBySelectedValue(DataSet &set, const QString &field);
bool FilterExcludeSelectedValue(DataSet &set, const QString &field);

} // namespace qelvar
