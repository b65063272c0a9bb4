/*
 * Holds a workbook in memory as sheets of rows of cells. cellRef and setCell grow the rows and
 * cells on demand. The Spreadsheet queries read them back. Row r, column c is stored at
 * rows[r-1][c-1]. Row and column counts are recomputed from the cells on each call, so trailing
 * empty cells never lengthen or widen a sheet for readers.
 */
#include "exchange/sheetstore.h"

#include <cmath>

namespace qelvar {

namespace {

// Returned by cell() for any position outside the stored grid; default-constructed, so its kind is
// Empty.
const SheetCell kEmptyCell;

} // namespace

QDateTime SheetStore::SerialToDateTime(double serial, const QDate &origin)
{
    // NaN and infinities are refused before floor and llround see them.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)
        return {};
    double days = std::floor(serial);
    // Round the time of day to the millisecond first, so 0.999999999 of a
    // day does not show as 23:59:59.999 but as the next midnight.
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    // Example: 45000.9999999999 rounds to ms 86400000, so the result becomes day 45001 at
    // 00:00:00.000.
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    qint64 day = qint64(days);
    // Only serials 1 to 60 shift: serial 1 becomes day 2, 1900-01-01, and serial 59 becomes day
    // 60, 1900-02-28; serial 0 stays on the origin.
    if (origin == Origin1900() && day < 61 && day > 0)
        ++day;
    const QDate date = origin.addDays(day);
    if (!date.isValid() || date.year() > 9999)
        return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

int SheetStore::addSheet(const QString &name)
{
    m_sheets.push_back(Sheet{name, {}, 0, {}, kDefaultColumnWidth});
    return int(m_sheets.size()) - 1;
}

SheetCell &SheetStore::cellRef(int sheet, int row, int column)
{
    // The sheet number is checked by vector::at, which throws std::out_of_range; row and column
    // must already be 1 or more. Gaps are filled with empty cells. A later call that widens the
    // same row can invalidate the returned reference.
    Sheet &s = m_sheets.at(size_t(sheet));
    if (int(s.rows.size()) < row)
        s.rows.resize(size_t(row));
    std::vector<SheetCell> &cells = s.rows[size_t(row - 1)];
    if (int(cells.size()) < column)
        cells.resize(size_t(column));
    if (column > s.columns)
        s.columns = column;
    return cells[size_t(column - 1)];
}

void SheetStore::setCell(int sheet, int row, int column, SheetCell cell)
{
    if (sheet < 0 || sheet >= int(m_sheets.size()) || row < 1 || column < 1)
        return;
    // An empty cell past the end adds nothing.
    if (cell.kind == SheetCell::Kind::Empty) {
        const Sheet &s = m_sheets[size_t(sheet)];
        // An empty cell inside the stored area still overwrites what is there.
        if (row > int(s.rows.size()) || column > int(s.rows[size_t(row - 1)].size()))
            return;
    }
    cellRef(sheet, row, column) = std::move(cell);
}

void SheetStore::setColumnWidth(int sheet, int column, double characters)
{
    if (sheet >= 0 && sheet < int(m_sheets.size()) && column >= 1 && characters >= 0)
        m_sheets[size_t(sheet)].widths.insert(column, characters);
}

void SheetStore::setDefaultColumnWidth(int sheet, double characters)
{
    if (sheet >= 0 && sheet < int(m_sheets.size()) && characters > 0)
        m_sheets[size_t(sheet)].defaultWidth = characters;
}

const SheetStore::Sheet *SheetStore::sheetAt(int sheet) const
{
    return sheet >= 0 && sheet < int(m_sheets.size()) ? &m_sheets[size_t(sheet)] : nullptr;
}

QStringList SheetStore::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : m_sheets)
        names << s.name;
    return names;
}

int SheetStore::rowCount(int sheet) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s)
        return 0;
    // Rows made only of empty cells at the end do not count.
    for (int row = int(s->rows.size()); row >= 1; --row)
        for (const SheetCell &c : s->rows[size_t(row - 1)])
            if (c.kind != SheetCell::Kind::Empty)
                return row;
    return 0;
}

int SheetStore::columnCount(int sheet) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s)
        return 0;
    // Each row is scanned only from its end down to just past the best column so far. Example:
    // rows whose last non-empty cells are at 2 and 4 give 4.
    int last = 0;
    for (const auto &cells : s->rows)
        for (int column = int(cells.size()); column > last; --column)
            if (cells[size_t(column - 1)].kind != SheetCell::Kind::Empty) {
                last = column;
                break;
            }
    return last;
}

SheetCell SheetStore::cell(int sheet, int row, int column) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s || row < 1 || column < 1 || row > int(s->rows.size()))
        return kEmptyCell;
    const auto &cells = s->rows[size_t(row - 1)];
    return column <= int(cells.size()) ? cells[size_t(column - 1)] : kEmptyCell;
}

double SheetStore::columnWidth(int sheet, int column) const
{
    const Sheet *s = sheetAt(sheet);
    if (!s)
        return kDefaultColumnWidth;
    // A column's own width wins over the sheet default. setColumnWidth accepts 0, but
    // setDefaultColumnWidth needs a positive width.
    return s->widths.value(column, s->defaultWidth);
}

} // namespace qelvar
