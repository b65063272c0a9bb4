#pragma once

#include "store/storeerror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace qelvar {

// A workbook that cannot be read: unknown format, encrypted, damaged, or a
// sheet or file that is not there. The message is for the clerk.
class SpreadsheetError : public StoreError {
public:
    using StoreError::StoreError;
};

// One cell of a worksheet as the reader found it.
struct SheetCell {
    // Unreadable: the file holds something in the cell that is not a value
    // of its type (a number cell reading "12,5", a date that is no date, a
    // type the format does not have). Such a cell is never taken as empty
    // or as 0: an import refuses its row with `problem` as the reason.
    enum class Kind { Empty, Text, Number, Boolean, DateTime, Error, Unreadable };
    Kind kind = Kind::Empty;
    QString text;      // Text: the text; Error: the error text ("#DIV/0!");
                       // Unreadable: the cell's content as the file holds it
    double number = 0; // Number; also the serial day number of a DateTime when known
    bool boolean = false;
    QDateTime dateTime; // DateTime (local time without zone)
    QString problem;    // Unreadable: why the value cannot be read

    // The value as the sample grid shows it: numbers without spurious
    // decimals ("12", "12.5", "0.1"), dates "yyyy-MM-dd" with " HH:mm:ss" when
    // they have a time of day, booleans "True"/"False", errors and
    // unreadable cells as their text.
    QString toText() const;
    // Empty, or a text of nothing but blanks.
    bool isEmpty() const;
};

// One open workbook, read whole into memory when opened. Sheets, rows and
// columns are counted as the clerk sees them: sheet numbers from 0 in the
// order of sheetNames(), rows and columns from 1.
class Spreadsheet {
public:
    // Opens a workbook: .xlsx (and .xlsm) by its package relationships
    // (ReadXlsxWorkbook), .ods through liborcus, the legacy .xls through
    // libfreexl, and comma-separated text (.csv, .txt) in
    // UTF-8 with or without a byte-order mark or in GBK, told apart by the
    // bytes. The format is decided by the file's content (a zip package, an
    // OLE compound file, text), the extension only settles what the content
    // leaves open, so a workbook misnamed .xls still opens and a text file
    // named .xlsx is refused. Throws SpreadsheetError for a missing or
    // unreadable file, an unknown format, an encrypted workbook or a damaged
    // one.
    static std::unique_ptr<Spreadsheet> Open(const QString &path);

    virtual ~Spreadsheet();

    virtual QStringList sheetNames() const = 0;
    int sheetCount() const { return int(sheetNames().size()); }
    // The last row holding a cell (a 1-based count); 0 for an empty sheet or
    // a sheet number out of range.
    virtual int rowCount(int sheet) const = 0;
    // The last column holding a cell in any row; 0 for an empty sheet.
    virtual int columnCount(int sheet) const = 0;
    // 1-based row and column; anything outside the sheet is Empty.
    virtual SheetCell cell(int sheet, int row, int column) const = 0;
    // The column's width in characters: its own width when the workbook sets
    // one, otherwise the sheet's default (kDefaultColumnWidth when the
    // workbook has none, as for .csv and .xls).
    virtual double columnWidth(int sheet, int column) const;
    static constexpr double kDefaultColumnWidth = 8.43;

    // 1 → "A", 26 → "Z", 27 → "AA", 702 → "ZZ", 703 → "AAA"; empty below 1.
    static QString ColumnLetter(int column);
    // The inverse of ColumnLetter, case-insensitive ("d" → 4); 0 when the
    // text is not a column letter.
    static int ColumnNumber(const QString &letters);

protected:
    Spreadsheet() = default;
};

// The columns the import wizard samples: the last column, among the first
// 50, that holds a non-empty cell in rows 1..10 (examined from column 50
// down to 1, each from row 10 up to row 1); 50 when none of those cells
// holds anything.
int SampleColumnCount(const Spreadsheet &book, int sheet);

// The number of worksheet rows the wizard shows as its sample.
inline constexpr int SampleRowCount = 10;
// The widest sample the wizard looks at.
inline constexpr int SampleColumnLimit = 50;

} // namespace qelvar
