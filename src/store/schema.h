#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qelvar {

class Book;

// Column types of the account book. Money (Currency) and four-place
// quantities (Decimal) are stored as INTEGER ten-thousandths (see Decimal4);
// booleans as 0/1 (NULL where allowed); dates as ISO text.
enum class ColType {
    Text,       // text N (size = N)
    Memo,       // long text
    Integer,    // 32-bit integer
    AutoNumber, // integer key assigned on insert
    Currency,   // money, ten-thousandths
    Decimal,    // quantity with four places, ten-thousandths (size = precision)
    Double,     // floating point
    Boolean,    // 0/1 or NULL
    Date,       // yyyy-MM-dd
    DateTime,   // yyyy-MM-dd HH:mm:ss
    Binary      // blob
};

struct ColumnDef {
    QString name;
    ColType type;
    int size = 0; // characters for Text, total digits for Decimal
    // SQL literal of the column's default ("''", "0"), empty for none. Detail
    // lines default their colour, size and model to '' so that an omitted
    // dimension never becomes NULL and slips past a unique key.
    QString defaultValue = {};
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const; // case-insensitive
};

struct ViewDef {
    QString name;
    QStringList columns; // exactly the columns the view returns, in order
    QString select;      // the SELECT statement behind it
};

namespace schema {

// Version of the schema this program writes; see migrations.h.
int currentVersion();

const std::vector<TableDef> &tables();
const std::vector<ViewDef> &views();
// Case-insensitive lookup; nullptr when unknown.
const TableDef *findTable(const QString &name);

// Declared SQL type of a column for the book's engine (SQLite).
QString declaredType(const ColumnDef &column);

// Lays down every table, index, view and initial row of a new book, and
// stores `bookName` as the book's own name. Runs in one transaction.
void create(Book &book, const QString &bookName);

// The statement that makes one view of views(); empty for an unknown name.
// SQLite keeps it word for word, which tells a book's view of an older
// definition from the current one.
QString viewStatement(const QString &viewName);

// Drops and recreates one view from its definition (used by migrations).
// The view must exist: a missing view is an error the upgrade reports.
void recreateView(Book &book, const QString &viewName);

// Creates one table of tables() with its indexes (used by migrations that
// add a table to older books).
void createTable(Book &book, const QString &tableName);

// The right names of sysRSystem in the order the session's rights tables
// use them (they sort by name in this order): piece-work (RightsJJB, six)
// and wages (RightsGZB, five).
QStringList pieceWorkRightNames();
QStringList wageRightNames();

// Name of the sysParams row that holds the book's own name.
QString bookNameParam();
// Name of the sysParams row that holds the company name.
QString companyNameParam();

// sysQryFields describes the result columns of the query windows, per query
// source `qryName` (the view or table a window reads), ordered by `seq`:
// - isGroup=1 rows are the grouping choices in display order: the field
//   `fldName` and its caption `fldCn`;
// - isGroup=0 rows describe further result columns (aggregates, balances,
//   history columns) by their caption `fldCn`; `fldName` names the column they
//   are computed from, NULL for computed rates.
// Every row gives the column's `width` in pixels and its `scale`: the implied
// decimal places of a stored fixed-point value (4 for money and four-place
// quantities kept in ten-thousandths, 0 for integers), NULL for values shown
// as they come (text, dates, computed rates). `fldCn` is unique per source,
// so the width of a result column is one lookup by its caption.

} // namespace schema
} // namespace qelvar
