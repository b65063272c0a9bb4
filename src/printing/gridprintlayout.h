#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace qelvar {

struct PrintColumn {
    QString title;
    int width = 75; // screen pixels; scaled to the page
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A grid printout: a rich-text block before the grid, the grid with its
// titles repeated on every page and an optional footer row of sums, a block
// after the grid, and a page footer under a rule with &[page] and &[pages].
// The columns are fitted to the page width. Paints on any paged device: a
// QPdfWriter here, the preview's QPrinter in the windows.
class GridPrintLayout {
public:
    GridPrintLayout();

    void setColumns(std::vector<PrintColumn> columns) { m_columns = std::move(columns); }
    void setRows(std::vector<QStringList> rows) { m_rows = std::move(rows); }
    // The grid's footer row; empty for none.
    void setFooterRow(QStringList cells) { m_footerRow = std::move(cells); }
    // Rich text (HTML) printed before and after the grid, macros applied.
    void setTextBefore(const QString &html) { m_before = html; }
    void setTextAfter(const QString &html) { m_after = html; }
    // Centred in the page footer; &[page] and &[pages] are replaced.
    void setPageFooter(const QString &text) { m_pageFooter = text; }
    void setFitToWidth(bool fit) { m_fitToWidth = fit; }
    void setGridFont(const QFont &font) { m_gridFont = font; }

    // Paints every page (the device starts on the first) and returns the
    // number of pages. Throws StoreError when the device cannot be painted.
    int print(QPagedPaintDevice &device) const;

private:
    struct Page {
        bool before = false; // the block before the grid opens this page
        int firstRow = 0;    // rows [firstRow, endRow) on this page
        int endRow = 0;
        bool titles = false;    // column titles on this page
        bool footerRow = false; // the grid's footer row ends on this page
        bool after = false;     // the block after the grid is on this page
    };

    std::vector<Page> paginate(qreal pageHeight, qreal beforeHeight, qreal afterHeight,
                               qreal rowHeight) const;
    std::vector<qreal> columnWidths(qreal pageWidth) const;
    void paintRow(QPainter &painter, const QStringList &cells, const std::vector<qreal> &widths,
                  qreal y, qreal height, bool title) const;

    std::vector<PrintColumn> m_columns;
    std::vector<QStringList> m_rows;
    QStringList m_footerRow;
    QString m_before;
    QString m_after;
    QString m_pageFooter;
    bool m_fitToWidth = true;
    QFont m_gridFont;
};

} // namespace qelvar
