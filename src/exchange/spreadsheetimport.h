#pragma once

#include "store/schema.h"
#include "store/storeerror.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace qelvar {

class Spreadsheet;
struct SheetCell;

// One column of the grid that receives the rows, and the worksheet column
// the clerk matched to it.
struct ImportColumn {
    QString field; // field name
    QString title; // column title, as the grid shows it
    ColType type = ColType::Text;
    int size = 0;          // characters of a text field
    bool dataField = true; // false: calculated or looked up, never written
    int sheetColumn = 0;   // 1-based matched worksheet column, 0 unmatched
    // The sex column of the employee register, a flag that is true for 男:
    // "男" and "女" read as true and false (1 and 0 for an integer field).
    bool sexField = false;

    bool isMatched() const { return dataField && sheetColumn > 0; }
};

// Thrown by a target that cannot go on at all (the book failed, a batch
// could not be committed), as opposed to refusing one row: the import
// stops there.
class ImportAborted : public StoreError {
public:
    using StoreError::StoreError;
};

// Where imported rows go: a register, a document's lines.
class ImportTarget {
public:
    virtual ~ImportTarget();
    // The grid's columns in order, data and non-data; the first column holds
    // the key that tells where the worksheet's data ends.
    virtual std::vector<ImportColumn> columns() const = 0;
    // Saves one row: values in columns() order (non-data columns invalid),
    // typed as DataSet keeps them (texts as QString, money and four-place
    // quantities as qint64 ten-thousandths, integers as qint64, booleans as
    // bool, dates as ISO text). Throws StoreError (or a subclass such as
    // DuplicateKeyError or SheetError) with the reason the row was refused;
    // a refused row leaves nothing behind. Throws ImportAborted (or
    // BookBusyError) when nothing more can be saved.
    virtual void saveRow(const QVariantList &values) = 0;
    // For batching: begin() once before the first row -- throwing refuses
    // the whole import, with its message as the stop reason -- and, once
    // begin() succeeded, finish() after the last row, also when the import
    // stops early. finish() makes the saved rows durable.
    virtual void begin() {}
    virtual void finish() {}
    // Called when finish() failed: the target drops what it had not made
    // durable yet.
    virtual void abandon() {}
    // Rows saved since the last point at which they became durable; they
    // are lost when finish() fails.
    virtual int pendingRows() const { return 0; }
};

struct ImportOptions {
    int sheet = 0;    // worksheet number, from 0
    int firstRow = 2; // worksheet row where the data begins (1..9)
    // The log file; empty: ImportLogPath().
    QString logPath = {};
    // The date an empty date cell imports as; invalid: today.
    QDate today = {};
};

struct ImportReport {
    int saved = 0;   // rows saved
    int refused = 0; // rows refused and written to the log
    QString logPath; // the log, one line per refused row
    // Why the import ended before the data did, when something outside the
    // per-row handling stopped it (no key column, a failing book, the log
    // that cannot be written, the clerk's stop); empty normally.
    QString stopReason;
    bool stopped = false; // the progress callback asked to stop
};

// The import log in the tmpuse folder of the application home.
QString ImportLogPath();
inline constexpr char ImportLogFileName[] = "导入日志.txt";

// Pairs every data column with the first worksheet column, counted from 1
// among `sampleColumns`, whose title in row firstRow - 1 equals the column's
// title once both are trimmed; a column without such a worksheet column
// becomes unmatched (0). Non-data columns are left alone. Without a title
// row (firstRow < 2) nothing can be paired: throws SpreadsheetError with the
// message the wizard shows.
void MatchColumnsByTitle(const Spreadsheet &book, int sheet, int firstRow, int sampleColumns,
                         std::vector<ImportColumn> &columns);

// The value a cell imports as into `column`, following the wizard's rules:
// - text: unmatched → empty; matched → the cell's text trimmed, every line
//   feed, carriage return and tab removed, cut to the field's size;
// - date and date-time: a date cell, a text that reads as a date
//   ("yyyy-MM-dd", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy年M月d日", each
//   with an optional time) or a number (a serial day whose cell lost its
//   date format) imports as that date; an empty or unmatched cell imports
//   as `today`; anything else fails;
// - binary: nothing (invalid);
// - other fields, unmatched or empty: 0 converted by the field (false for a
//   boolean);
// - otherwise "男"/"女" give 1/0 for the sex field, "True"/"False" (any
//   case) give a boolean's true/false, and any other value is converted by
//   the field's type: numbers exactly to ten-thousandths for money and
//   quantities, whole numbers for integers, 0/1 or the texts "是"/"否" for a
//   boolean.
// `cell` is null for an unmatched column. Returns false, with `reason` set
// to a message naming the column and the value, when the value does not
// convert (a text in a number column, 2.5 in an integer column, ...), and
// for every field but a binary one when the cell is Unreadable or holds an
// error value ("#N/A"): a value that was not read is never replaced by a
// blank or 0.
bool ImportCellValue(const SheetCell *cell, const ImportColumn &column, const QDate &today,
                     QVariant &value, QString &reason);

// Imports the rows of a worksheet into the target.
//
// The key column is the worksheet column matched to the first grid column.
// Rows are read from options.firstRow on: the first row always, each next
// one while its key cell is not empty. For every row the matched cells are
// converted (ImportCellValue) and saved through target.saveRow; a row that
// does not convert or that the target refuses is counted as refused and
// written to the log as the texts of its data columns' cells joined by ","
// ("0" for an unmatched column; line breaks and tabs inside a cell shown as
// blanks, so that each row stays one line), a tab, "第N行：" with the
// worksheet row number and the reason. The log is UTF-8 text. The log is created empty first, so
// after the import it lists exactly the refused rows of this import.
//
// When the first column is unmatched, when the log cannot be written or the
// target fails outside a single row (begin, finish, a broken book), the
// import ends with stopReason set and the counts of what was done; rows
// already saved stay saved. Only a broken log at the start throws
// (SpreadsheetError), before anything is saved.
//
// `progress` hears of each row (rows done, rows in the worksheet from the
// first data row on, an upper bound); returning false stops after the
// current row with `stopped` set.
ImportReport ImportRows(const Spreadsheet &book, ImportTarget &target,
                        const std::vector<ImportColumn> &columns, const ImportOptions &options,
                        const std::function<bool(int rowsDone, int rowsTotal)> &progress = {});

} // namespace qelvar
