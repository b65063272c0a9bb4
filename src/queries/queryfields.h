#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qelvar {

class Book;
struct QueryWindowDef;

// One row of the field-description table: a grouping box, or the width and
// scale of a further result column.
struct QueryField {
    QString field;   // column of the query's source; empty for computed columns
    QString caption; // box text and column title
    int width = 60;  // column width in pixels
    int scale = -1;  // decimal places of a stored fixed-point value, -1 for none
};

// The grouping boxes and column widths of one query window, read from the
// book's field-description table. Only fields that really are columns of
// the window's source are kept: the names go into statements, and a book
// edited by hand must not be able to put anything else there. The class
// columns (attr1 .. attr3) take the book's class captions -- material
// captions for material windows, product captions for the others.
class QueryFields {
public:
    static constexpr int kDefaultWidth = 60;

    static QueryFields Load(Book &book, const QueryWindowDef &def);

    // The grouping boxes in panel order.
    const std::vector<QueryField> &groups() const { return m_groups; }
    const QueryField *group(const QString &field) const;
    // The first row that is no grouping box and describes `field` (amt,
    // money ...).
    const QueryField *column(const QString &field) const;
    // Width of a result column by its title; kDefaultWidth when no row has it.
    int widthOf(const QString &caption) const;

    // The columns a relation of the schema returns (a view's or a table's).
    static std::vector<QString> SourceColumns(const QString &relation);

private:
    std::vector<QueryField> m_groups;
    std::vector<QueryField> m_columns; // the rows that are no grouping box
};

} // namespace qelvar
