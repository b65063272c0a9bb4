#pragma once

#include "store/decimal4.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <vector>

namespace qelvar {

class Book;
struct DocumentKind;

// One document in the finder's result.
struct FinderRow {
    qint64 sheetID = 0;
    QDate dateD;
    QString ddCode;
    QString proof;
    QString stock; // cargo documents only
    QString trader;
    Decimal4 sqty;   // cargo: total quantity of the lines
    Decimal4 sMoney; // total amount of the lines, or the money document's amount
    bool checkk = false;
};

// A column of the result grid; `format` is the Decimal4 display pattern of
// numbers, `hidden` for checkk.
struct FinderColumn {
    QString field;
    QString caption;
    int width = 0;
    QString format = {};
    bool hidden = false;
};

// "选中筛选" keeps the rows whose field shows `value`, "剔除筛选" drops them.
struct FinderFilter {
    QString field;
    QString value;
    bool exclude = false;

    friend bool operator==(const FinderFilter &, const FinderFilter &) = default;
};

// The finder behind TFrmModSheetFind. One instance serves every document
// window for the whole run of the program, so the dates and the remembered
// filter survive from one window to the next.
class SheetFinder {
public:
    explicit SheetFinder(Book &book);

    // Set by the window before showing: what to search (FTblQry, FMoneyy,
    // FMateriall follow from the kind).
    void setKind(const DocumentKind &kind);
    const DocumentKind *kind() const { return m_kind; }
    QString tblQry() const;
    bool isMoney() const;
    bool isMaterial() const;

    QDate dateFrom() const { return m_from; }
    QDate dateTo() const { return m_to; }
    void setDates(const QDate &from, const QDate &to);

    // The result columns for the kind, in grid order.
    std::vector<FinderColumn> columns() const;

    // "查找": drops the filter in force and queries again.
    void search();
    // "按上次筛选条件查找": queries again and applies the remembered filter.
    // A money search forgets a remembered filter on `stock` instead.
    bool canSearchWithLastFilter() const { return !m_remembered.empty(); }
    void searchWithLastFilter();

    void filterBySelectedValue(const QString &field, const QString &value);
    void filterExcludeSelectedValue(const QString &field, const QString &value);
    void cancelFilter();
    const std::vector<FinderFilter> &filter() const { return m_filter; }
    const std::vector<FinderFilter> &rememberedFilter() const { return m_remembered; }

    // Sorting by a column of columns(); the order stays for later searches.
    void sortBy(const QString &field, bool ascending);

    // The rows that pass the filter, in the chosen order, and their totals.
    const std::vector<FinderRow> &rows() const { return m_rows; }
    Decimal4 totalQuantity() const;
    Decimal4 totalMoney() const;
    // "打开" is available when there is a row to open.
    bool canOpen() const { return !m_rows.empty(); }

    // The text a row shows in a column, as the filters compare it.
    QString fieldText(const FinderRow &row, const QString &field) const;

    // Row colours: a checked document's row, the selected row with or without
    // the focus (mixed with the checked colour when checked); an invalid
    // colour for the grid's own background.
    static QColor rowColor(bool checked, bool selected, bool focused);

private:
    void query();
    void apply();

    Book &m_book;
    const DocumentKind *m_kind = nullptr;
    QDate m_from;
    QDate m_to;
    std::vector<FinderRow> m_all;  // the last query's result
    std::vector<FinderRow> m_rows; // after filter and sort
    std::vector<FinderFilter> m_filter;
    std::vector<FinderFilter> m_remembered; // sFilter
    QString m_sortField;
    bool m_ascending = true;
};

} // namespace qelvar
