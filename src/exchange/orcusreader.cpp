/*
 * Reads an OpenDocument spreadsheet into a SheetStore through liborcus. Factory hands liborcus one
 * handler per interface. The sheet handlers write cells into the store as they arrive, shifting
 * liborcus's 0-based rows and columns to the store's 1-based ones. Styles and cell formats are
 * only recorded while reading; Factory::finalize then turns number cells under a date format into
 * dates. After liborcus is done, readOdsBooleans reads content.xml a second time to put boolean
 * cells back. ReadOdsWorkbook runs these steps in order and turns any library failure into a
 * SpreadsheetError.
 */
#include "exchange/orcusreader.h"

#include "exchange/dateformat.h"
#include "exchange/opcpackage.h"
#include "exchange/sheetstore.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <exception>
#include <map>

namespace qelvar {

namespace ss = orcus::spreadsheet;

namespace {

QString fromView(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The shared strings of a package; rich text arrives in segments.
class SharedStrings : public ss::iface::import_shared_strings {
public:
    // A string's index is its position in this vector, and cells refer to shared strings by that
    // index.
    std::vector<QString> strings;

    // append always adds a new entry, even when the same text is already present.
    size_t append(std::string_view s) override
    {
        strings.push_back(fromView(s));
        return strings.size() - 1;
    }
    // add reuses the index of an equal text that was previously added through add. Texts stored by
    // append or commit_segments are not entered in m_index, so add never reuses them.
    size_t add(std::string_view s) override
    {
        const QString text = fromView(s);
        const auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return *found;
        m_index.insert(text, strings.size());
        return append(s);
    }
    // The formatting of rich-text segments is ignored; only their text is kept.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                ss::color_elem_t) override
    {
    }
    // Segments accumulate until commit_segments stores them as one string, returns its index and
    // starts an empty buffer.
    void append_segment(std::string_view s) override { m_segments += fromView(s); }
    size_t commit_segments() override
    {
        strings.push_back(m_segments);
        m_segments.clear();
        return strings.size() - 1;
    }

private:
    QHash<QString, size_t> m_index;
    QString m_segments;
};

// Only the number format of each cell format matters here: it tells a date
// from a plain number.
class Styles : public ss::iface::import_styles {
public:
    std::map<size_t, QString> formatCodes; // number format id → code
    std::vector<size_t> cellFormats;       // cell format (xf) → number format id

    bool isDateFormat(size_t xf) const
    {
        // An xf index beyond the cell formats recorded so far counts as not a date.
        if (xf >= cellFormats.size())
            return false;
        const size_t id = cellFormats[xf];
        const auto code = formatCodes.find(id);
        // A code declared in the file is checked before the built-in ids, so a file that redefines
        // a built-in id is judged by its own code.
        if (code != formatCodes.end())
            return IsDateFormatCode(code->second);
        return IsBuiltinDateFormat(int(id));
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(ss::underline_t) override {}
    void set_font_underline_width(ss::underline_width_t) override {}
    void set_font_underline_mode(ss::underline_mode_t) override {}
    void set_font_underline_type(ss::underline_type_t) override {}
    void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                                  ss::color_elem_t) override
    {
    }
    void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                        ss::color_elem_t) override
    {
    }
    void set_strikethrough_style(ss::strikethrough_style_t) override {}
    void set_strikethrough_type(ss::strikethrough_type_t) override {}
    void set_strikethrough_width(ss::strikethrough_width_t) override {}
    void set_strikethrough_text(ss::strikethrough_text_t) override {}
    // The commit functions for fonts, fills, borders and protections only hand back consecutive
    // indices; nothing else about them is kept.
    size_t commit_font() override { return m_fonts++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(ss::fill_pattern_t) override {}
    void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                           ss::color_elem_t) override
    {
    }
    void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                           ss::color_elem_t) override
    {
    }
    size_t commit_fill() override { return m_fills++; }
    void set_border_count(size_t) override {}
    void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
    void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t,
                          ss::color_elem_t, ss::color_elem_t) override
    {
    }
    void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return m_borders++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return m_protections++; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { m_formatId = id; }
    void set_number_format_code(std::string_view s) override { m_formatCode = fromView(s); }
    // Stores the code under the current id, then returns that id and steps it. A format committed
    // without its own identifier therefore gets the id after the previous one. The code is
    // cleared, but the id is not reset.
    size_t commit_number_format() override
    {
        formatCodes[m_formatId] = m_formatCode;
        m_formatCode.clear();
        return m_formatId++;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t index) override { m_xfFormat = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
    void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
    // Cell xfs are numbered in commit order, and each takes the number format index set since the
    // previous commit. The index is then reset to 0, so an xf that sets none gets format 0.
    size_t commit_cell_xf() override
    {
        cellFormats.push_back(m_xfFormat);
        m_xfFormat = 0;
        return cellFormats.size() - 1;
    }
    // Style xfs and dxfs are not cell formats, but they also reset the pending number format so it
    // cannot carry over into the next cell xf.
    size_t commit_cell_style_xf() override
    {
        m_xfFormat = 0;
        return m_styleXfs++;
    }
    size_t commit_dxf() override
    {
        m_xfFormat = 0;
        return m_dxfs++;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return m_cellStyles++; }

private:
    size_t m_formatId = 0;
    QString m_formatCode;
    size_t m_xfFormat = 0;
    size_t m_fonts = 0, m_fills = 0, m_borders = 0, m_protections = 0;
    size_t m_styleXfs = 0, m_dxfs = 0, m_cellStyles = 0;
};

class Factory;

class SheetProperties : public ss::iface::import_sheet_properties {
public:
    SheetProperties(SheetStore &store, int sheet) : m_store(store), m_sheet(sheet) {}

    void set_column_width(ss::col_t col, double width, orcus::length_unit_t unit) override
    {
        // The column shifts from 0-based to the store's 1-based numbering.
        m_store.setColumnWidth(m_sheet, col + 1, toCharacters(width, unit));
    }
    void set_column_hidden(ss::col_t, bool) override {}
    void set_row_height(ss::row_t, double, orcus::length_unit_t) override {}
    void set_row_hidden(ss::row_t, bool) override {}
    void set_merge_cell_range(const ss::range_t &) override {}

private:
    // Widths in characters of the default font: a character is 7 pixels
    // wide at 96 pixels an inch, with 5 pixels of cell padding.
    static double toCharacters(double width, orcus::length_unit_t unit)
    {
        double inches = 0;
        switch (unit) {
        case orcus::length_unit_t::xlsx_column_digit:
        case orcus::length_unit_t::unknown:
            return width;
        case orcus::length_unit_t::centimeter:
            inches = width / 2.54;
            break;
        case orcus::length_unit_t::millimeter:
            inches = width / 25.4;
            break;
        case orcus::length_unit_t::inch:
            inches = width;
            break;
        case orcus::length_unit_t::point:
            inches = width / 72.0;
            break;
        case orcus::length_unit_t::twip:
            inches = width / 1440.0;
            break;
        case orcus::length_unit_t::pixel:
            inches = width / 96.0;
            break;
        }
        // For example, 2.54 cm is one inch, which is 96 pixels, and (96 − 5) / 7 gives 13
        // characters. The result is rounded to two places. A width under 5 pixels gives 0, and so
        // does a unit not listed here, which leaves inches at 0.
        const double characters = (inches * 96.0 - 5.0) / 7.0;
        return characters > 0 ? std::round(characters * 100.0) / 100.0 : 0.0;
    }

    SheetStore &m_store;
    int m_sheet;
};

// A formula cell: only its cached result is kept.
class Formula : public ss::iface::import_formula {
public:
    Formula(SheetStore &store, int sheet) : m_store(store), m_sheet(sheet) {}

    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_col = col;
        // Each new position resets the result to a default cell, so a formula that reports no
        // result commits an empty cell.
        m_result = {};
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override
    {
        m_result.kind = SheetCell::Kind::Text;
        m_result.text = fromView(value);
    }
    void set_result_value(double value) override
    {
        m_result.kind = SheetCell::Kind::Number;
        m_result.number = value;
    }
    void set_result_bool(bool value) override
    {
        m_result.kind = SheetCell::Kind::Boolean;
        m_result.boolean = value;
    }
    void set_result_empty() override { m_result = {}; }
    void commit() override
    {
        // Writes into the stored cell in place instead of replacing it through setCell. Only kind,
        // text, number and boolean are overwritten.
        SheetCell &c = m_store.cellRef(m_sheet, m_row + 1, m_col + 1);
        // The cell's format may have arrived first; a number result keeps it
        // to be read as a date later.
        c.kind = m_result.kind;
        c.text = m_result.text;
        c.number = m_result.number;
        c.boolean = m_result.boolean;
    }

private:
    SheetStore &m_store;
    int m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
    SheetCell m_result;
};

class ArrayFormula : public ss::iface::import_array_formula {
public:
    ArrayFormula(SheetStore &store, int sheet) : m_store(store), m_sheet(sheet) {}

    void set_range(const ss::range_t &) override {}
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    // Each result cell of an array is written as it arrives, at its own 1-based position, so
    // set_range and commit have nothing left to do.
    void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override
    {
        SheetCell &c = m_store.cellRef(m_sheet, row + 1, col + 1);
        c.kind = SheetCell::Kind::Text;
        c.text = fromView(value);
    }
    void set_result_value(ss::row_t row, ss::col_t col, double value) override
    {
        SheetCell &c = m_store.cellRef(m_sheet, row + 1, col + 1);
        c.kind = SheetCell::Kind::Number;
        c.number = value;
    }
    void set_result_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        SheetCell &c = m_store.cellRef(m_sheet, row + 1, col + 1);
        c.kind = SheetCell::Kind::Boolean;
        c.boolean = value;
    }
    // An empty result leaves whatever the cell already held.
    void set_result_empty(ss::row_t, ss::col_t) override {}
    void commit() override {}

private:
    SheetStore &m_store;
    int m_sheet;
};

class Sheet : public ss::iface::import_sheet {
public:
    Sheet(SheetStore &store, const SharedStrings &strings, int sheet)
        : m_store(store), m_strings(strings), m_sheet(sheet), m_properties(store, sheet),
          m_formula(store, sheet), m_arrayFormula(store, sheet)
    {
    }

    int index() const { return m_sheet; }
    // Cells with a date format: (row, column) 1-based → cell format.
    const QHash<QPair<int, int>, size_t> &formats() const { return m_formats; }
    // A format given for a rectangle, stored 1-based with both ends included. finalize applies it
    // only inside the sheet's used area.
    struct RangeFormat {
        ss::row_t row1, row2;
        ss::col_t col1, col2;
        size_t xf;
    };
    const std::vector<RangeFormat> &rangeFormats() const { return m_rangeFormats; }

    ss::iface::import_sheet_properties *get_sheet_properties() override { return &m_properties; }
    ss::iface::import_formula *get_formula() override { return &m_formula; }
    ss::iface::import_array_formula *get_array_formula() override { return &m_arrayFormula; }

    // Receives raw text. Text that parses as a number once trimmed becomes a number, so " 12.5 "
    // gives 12.5. Other non-empty text stays text. Empty text gives a default cell, which still
    // replaces the cell's previous value.
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override
    {
        SheetCell c;
        const QString text = fromView(s);
        bool number = false;
        const double value = text.trimmed().toDouble(&number);
        if (number) {
            c.kind = SheetCell::Kind::Number;
            c.number = value;
        } else if (!text.isEmpty()) {
            c.kind = SheetCell::Kind::Text;
            c.text = text;
        }
        put(row, col, std::move(c));
    }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override
    {
        SheetCell c;
        // A string index beyond the shared strings gives a default cell instead of reading out of
        // range.
        if (sindex < m_strings.strings.size()) {
            c.kind = SheetCell::Kind::Text;
            c.text = m_strings.strings[sindex];
        }
        put(row, col, std::move(c));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override
    {
        SheetCell c;
        c.kind = SheetCell::Kind::Number;
        c.number = value;
        put(row, col, std::move(c));
    }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        SheetCell c;
        c.kind = SheetCell::Kind::Boolean;
        c.boolean = value;
        put(row, col, std::move(c));
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour,
                       int minute, double second) override
    {
        SheetCell c;
        const QDate date(year, month, day);
        // An invalid date, such as month 13 or day 0, gives a default cell.
        if (date.isValid()) {
            // Fractional seconds are rounded to whole milliseconds and added to the hour and
            // minute.
            const int ms = int(std::llround(second * 1000.0));
            c.kind = SheetCell::Kind::DateTime;
            c.dateTime = QDateTime(date, QTime(hour, minute).addMSecs(ms));
            // The serial keeps the number a workbook would hold: days since Origin1900 plus the
            // fraction of the day. For example, 06:00 adds 0.25.
            c.number = double(SheetStore::Origin1900().daysTo(date)) +
                       (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
        }
        put(row, col, std::move(c));
    }
    void set_format(ss::row_t row, ss::col_t col, size_t xf_index) override
    {
        // Only the xf is recorded here. Whether it is a date format is known only in finalize,
        // once the styles have been read.
        m_formats.insert({row + 1, col + 1}, xf_index);
    }
    void set_format(ss::row_t row_start, ss::col_t col_start, ss::row_t row_end, ss::col_t col_end,
                    size_t xf_index) override
    {
        m_rangeFormats.push_back(
            {row_start + 1, row_end + 1, col_start + 1, col_end + 1, xf_index});
    }
    void fill_down_cells(ss::row_t src_row, ss::col_t src_col, ss::row_t range_size) override
    {
        // The source cell is copied once and then put into the range_size rows beneath it. src_row
        // + r, with r starting at 1, is the r-th row below, still 0-based as put expects.
        const SheetCell source = m_store.cell(m_sheet, src_row + 1, src_col + 1);
        for (ss::row_t r = 1; r <= range_size; ++r)
            put(src_row + r, src_col, source);
    }
    // The sheet size is reported as 1048576 rows by 16384 columns, the same bounds readOdsBooleans
    // keeps.
    ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    void put(ss::row_t row, ss::col_t col, SheetCell cell)
    {
        m_store.setCell(m_sheet, row + 1, col + 1, std::move(cell));
    }

    SheetStore &m_store;
    const SharedStrings &m_strings;
    int m_sheet;
    SheetProperties m_properties;
    Formula m_formula;
    ArrayFormula m_arrayFormula;
    QHash<QPair<int, int>, size_t> m_formats;
    std::vector<RangeFormat> m_rangeFormats;
};

class GlobalSettings : public ss::iface::import_global_settings {
public:
    // Serial numbers count from this date. An invalid origin date in the file leaves this default
    // in place.
    QDate origin = SheetStore::Origin1900();

    void set_origin_date(int year, int month, int day) override
    {
        const QDate d(year, month, day);
        if (d.isValid())
            origin = d;
    }
    void set_default_formula_grammar(ss::formula_grammar_t grammar) override
    {
        m_grammar = grammar;
    }
    // The grammar is kept only to be handed back when liborcus asks for it.
    ss::formula_grammar_t get_default_formula_grammar() const override { return m_grammar; }
    void set_character_set(orcus::character_set_t) override {}

private:
    ss::formula_grammar_t m_grammar = ss::formula_grammar_t::unknown;
};

// Cell addresses in the package's own notation ("$B$2", "Sheet1!A1:C3",
// "[.A1]" in OpenDocument), which liborcus asks about for the sheet
// dimensions, merged cells and filters; values need none of them.
class ReferenceResolver : public ss::iface::import_reference_resolver {
public:
    explicit ReferenceResolver(const SheetStore &store) : m_store(store) {}

    ss::src_address_t resolve_address(std::string_view address) override
    {
        QString text = fromView(address);
        // Absolute markers and OpenDocument brackets are stripped, so "[.$A$1]" becomes ".A1".
        text.remove(QLatin1Char('$'));
        text.remove(QLatin1Char('['));
        text.remove(QLatin1Char(']'));
        ss::src_address_t result{0, 0, 0};
        // The sheet name ends at whichever of the last '!' and the last '.' comes later. For
        // example, "Sheet1!B2" gives sheet "Sheet1" and cell "B2".
        const qsizetype bang =
            std::max(text.lastIndexOf(QLatin1Char('!')), text.lastIndexOf(QLatin1Char('.')));
        if (bang >= 0) {
            QString sheet = text.left(bang);
            // A quoted sheet name loses its outer quotes, and each doubled quote inside becomes
            // one.
            if (sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
                sheet =
                    sheet.mid(1, sheet.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            const qsizetype index = m_store.sheetNames().indexOf(sheet);
            // A sheet name not in the store resolves to the first sheet.
            result.sheet = index < 0 ? 0 : ss::sheet_t(index);
            text = text.mid(bang + 1);
        }
        // The leading letters are the column and the rest is the row. The column letters go
        // through Spreadsheet::ColumnNumber, and both values drop by one to 0-based, so row "2"
        // becomes 1. A missing or unreadable part clamps to 0.
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isLetter())
            ++i;
        result.column = std::max(0, Spreadsheet::ColumnNumber(text.left(i)) - 1);
        result.row = std::max(0, text.mid(i).toInt() - 1);
        return result;
    }

    ss::src_range_t resolve_range(std::string_view range) override
    {
        // A range without a colon has the same cell at both ends; otherwise each side is resolved
        // on its own.
        const std::string_view::size_type colon = range.find(':');
        if (colon == std::string_view::npos) {
            const ss::src_address_t one = resolve_address(range);
            return {one, one};
        }
        return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
    }

private:
    const SheetStore &m_store;
};

class Factory : public ss::iface::import_factory {
public:
    // Owns every handler it gives liborcus, so each handler lives as long as the factory.
    explicit Factory(SheetStore &store) : m_store(store), m_resolver(store) {}

    ss::iface::import_reference_resolver *get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &m_resolver;
    }

    ss::iface::import_global_settings *get_global_settings() override { return &m_settings; }
    ss::iface::import_shared_strings *get_shared_strings() override { return &m_strings; }
    ss::iface::import_styles *get_styles() override { return &m_styles; }

    ss::iface::import_sheet *append_sheet(ss::sheet_t, std::string_view name) override
    {
        // The store's sheet index goes to the handler. get_sheet by name turns the name's position
        // among the store's names into a position in m_sheets, so the two lists must stay in the
        // same order.
        const int index = m_store.addSheet(fromView(name));
        m_sheets.push_back(std::make_unique<Sheet>(m_store, m_strings, index));
        return m_sheets.back().get();
    }
    ss::iface::import_sheet *get_sheet(std::string_view name) override
    {
        const QStringList names = m_store.sheetNames();
        const int index = int(names.indexOf(fromView(name)));
        // An unknown name or an index outside the sheets gives nullptr.
        return index >= 0 ? m_sheets[size_t(index)].get() : nullptr;
    }
    ss::iface::import_sheet *get_sheet(ss::sheet_t sheet_index) override
    {
        return sheet_index >= 0 && size_t(sheet_index) < m_sheets.size()
                   ? m_sheets[size_t(sheet_index)].get()
                   : nullptr;
    }

    // Number cells under a date format become dates; called once the whole
    // package is read, since styles and cells come in either order.
    void finalize() override
    {
        // For each sheet, cells with their own format are handled first, then the ranges.
        for (const auto &sheet : m_sheets) {
            for (auto it = sheet->formats().constBegin(); it != sheet->formats().constEnd(); ++it)
                if (m_styles.isDateFormat(it.value()))
                    toDate(sheet->index(), it.key().first, it.key().second);
            // The used area bounds the ranges (often whole columns).
            int usedRows = -1;
            // The used area is read only once a range with a date format turns up, and then once
            // per sheet.
            int usedColumns = -1;
            for (const Sheet::RangeFormat &r : sheet->rangeFormats()) {
                if (!m_styles.isDateFormat(r.xf))
                    continue;
                if (usedRows < 0) {
                    usedRows = m_store.rowCount(sheet->index());
                    usedColumns = m_store.columnCount(sheet->index());
                }
                const int lastRow = std::min<int>(r.row2, usedRows);
                const int lastColumn = std::min<int>(r.col2, usedColumns);
                // A cell with its own format is skipped, because its own format, date or not, has
                // already been applied and overrides the range.
                for (int row = r.row1; row <= lastRow; ++row)
                    for (int column = r.col1; column <= lastColumn; ++column)
                        if (!sheet->formats().contains({row, column}))
                            toDate(sheet->index(), row, column);
            }
        }
    }

private:
    void toDate(int sheet, int row, int column)
    {
        // Only number cells become dates. Text, booleans and cells already given a date by
        // set_date_time stay as they are.
        if (m_store.cell(sheet, row, column).kind != SheetCell::Kind::Number)
            return;
        SheetCell &c = m_store.cellRef(sheet, row, column);
        // Uses the origin the file declared, or Origin1900 when it declared none. A serial that
        // gives no valid date keeps its number.
        const QDateTime when = SheetStore::SerialToDateTime(c.number, m_settings.origin);
        if (when.isValid()) {
            c.kind = SheetCell::Kind::DateTime;
            c.dateTime = when;
        }
    }

    SheetStore &m_store;
    ReferenceResolver m_resolver;
    GlobalSettings m_settings;
    SharedStrings m_strings;
    Styles m_styles;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

// liborcus 0.17 drops the boolean cells of an OpenDocument sheet, so they
// are read here from content.xml: a TRUE must not arrive as an empty cell
// and be imported as false.
void readOdsBooleans(const QByteArray &bytes, SheetStore &store)
{
    // An .ods file is itself a zip package, so OpcPackage supplies its content.xml. Positions are
    // counted from the table, row and cell elements, and sheet counts outer tables from 0 as the
    // store's sheet index.
    const OpcPackage package(bytes);
    QXmlStreamReader xml(package.part(QStringLiteral("/content.xml")));
    const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    int sheet = -1;
    int depth = 0; // nesting of tables: only the outer ones are sheets
    qint64 row = 0;
    qint64 column = 0;
    qint64 rowRepeat = 1;
    // A repeat count that is missing, zero or negative counts as 1.
    auto repeated = [&](const char *name) {
        const qint64 n = xml.attributes().value(table, QLatin1String(name)).toLongLong();
        return n > 0 ? n : 1;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.namespaceUri() == table) {
            const QStringView name = xml.name();
            if (name == QLatin1String("table")) {
                // Only an outermost table starts a new sheet and resets the row counter; a nested
                // table only raises the depth.
                if (depth++ == 0) {
                    ++sheet;
                    row = 0;
                }
            } else if (depth == 1 && name == QLatin1String("table-row")) {
                // The row's repeat count is remembered until the row ends, when the row counter
                // moves on by it.
                rowRepeat = repeated("number-rows-repeated");
                column = 0;
            } else if (depth == 1 && (name == QLatin1String("table-cell") ||
                                      name == QLatin1String("covered-table-cell"))) {
                // Every cell, boolean or not, covered cells of merges included, moves the column
                // on by its repeat count so that later cells land in the right place.
                const qint64 columns = repeated("number-columns-repeated");
                const QXmlStreamAttributes a = xml.attributes();
                // For example, a row repeated 3 times holding a boolean repeated 2 times sets six
                // cells. The spread is capped at 1000 by 1000 and never goes past row 1048576 or
                // column 16384.
                if (a.value(office, QLatin1String("value-type")) == QLatin1String("boolean")) {
                    SheetCell c;
                    c.kind = SheetCell::Kind::Boolean;
                    c.boolean =
                        a.value(office, QLatin1String("boolean-value")) == QLatin1String("true");
                    // A repeated boolean is rare; a runaway repetition is not
                    // spread over a million cells.
                    for (qint64 r = 0; r < std::min<qint64>(rowRepeat, 1000); ++r)
                        for (qint64 k = 0; k < std::min<qint64>(columns, 1000); ++k)
                            if (row + r < 1048576 && column + k < 16384)
                                store.setCell(sheet, int(row + r) + 1, int(column + k) + 1, c);
                }
                column += columns;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.namespaceUri() == table) {
            // End tags undo the state: closing a table lowers the depth, and closing an outer row
            // advances the row counter by its repeat count.
            if (xml.name() == QLatin1String("table"))
                --depth;
            else if (depth == 1 && xml.name() == QLatin1String("table-row"))
                row += rowRepeat;
        }
    }
}

} // namespace

std::unique_ptr<SheetStore> ReadOdsWorkbook(const QByteArray &bytes)
{
    auto store = std::make_unique<SheetStore>();
    // The factory refers to the store and is destroyed when this function returns, while the store
    // itself is handed to the caller.
    Factory factory(*store);
    const std::string_view stream(bytes.constData(), size_t(bytes.size()));
    try {
        orcus::orcus_ods reader(&factory);
        reader.read_stream(stream);
        // The booleans are read after liborcus has finished, so they overwrite whatever it left in
        // those cells.
        readOdsBooleans(bytes, *store);
    } catch (const SpreadsheetError &) {
        throw;
    } catch (const std::exception &e) {
        throw SpreadsheetError(QStringLiteral("电子表格文件已损坏或格式不对，无法读取（%1）。")
                                   .arg(QString::fromUtf8(e.what())));
    }
    // A workbook without sheets is refused instead of being returned empty.
    if (store->sheetNames().isEmpty())
        throw SpreadsheetError(QStringLiteral("电子表格文件中没有工作表，可能已损坏。"));
    return store;
}

} // namespace qelvar
