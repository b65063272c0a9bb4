#pragma once

#include "exchange/spreadsheet.h"

#include <QHash>

#include <vector>

namespace qelvar {

// A workbook held in memory, the form every reader fills: sheets by name,
// rows of cells, column widths. Rows and columns are 1-based here as in
// the Spreadsheet interface.
class SheetStore : public Spreadsheet {
public:
    // Serial day 0 of the workbook's number dates: 1899-12-30 for the 1900
    // date system, 1904-01-01 for the 1904 one.
    static QDate Origin1900() { return {1899, 12, 30}; }
    static QDate Origin1904() { return {1904, 1, 1}; }

    // The date and time of a serial day number counted from `origin`. In
    // the 1900 system serials below 61 are one day late, because spreadsheet
    // programs count a 29 February 1900 that never was; invalid for a
    // serial before the origin or past the year 9999.
    static QDateTime SerialToDateTime(double serial, const QDate &origin);

    // Appends an empty sheet and returns its number.
    int addSheet(const QString &name);
    // Sets one cell; rows and columns below 1 are ignored.
    void setCell(int sheet, int row, int column, SheetCell cell);
    // A cell to change in place; created empty when missing.
    SheetCell &cellRef(int sheet, int row, int column);
    void setColumnWidth(int sheet, int column, double characters);
    void setDefaultColumnWidth(int sheet, double characters);

    QStringList sheetNames() const override;
    int rowCount(int sheet) const override;
    int columnCount(int sheet) const override;
    SheetCell cell(int sheet, int row, int column) const override;
    double columnWidth(int sheet, int column) const override;

private:
    struct Sheet {
        QString name;
        std::vector<std::vector<SheetCell>> rows; // row - 1 → cells, column - 1
        int columns = 0;
        QHash<int, double> widths;
        double defaultWidth = kDefaultColumnWidth;
    };
    const Sheet *sheetAt(int sheet) const;

    std::vector<Sheet> m_sheets;
};

} // namespace qelvar
