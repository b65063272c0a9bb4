/*
 * Lays out a grid printout and paints it on a paged device. print measures the device, builds the
 * rich-text blocks before and after the grid, and derives column widths and a row height from the
 * grid font. paginate turns those heights into Page records, each naming its row range and which
 * extras it carries. print then paints each page in this order: the block before, the titles, the
 * rows, the footer row, the block after, and the page footer. paintRow draws the titles and every
 * row, so they share one look.
 */
#include "printing/gridprintlayout.h"

#include "printing/printfonts.h"
#include "printing/printmacros.h"
#include "store/storeerror.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <memory>

namespace qelvar {

namespace {

// The page footer font is "宋体" 11 px on the screen the layout was drawn
// for (96 dpi), i.e. 8.25 pt.
constexpr qreal kPageFooterPoints = 11.0 * 72.0 / 96.0;

// The document is laid out on the target device, so its height is in device units. The margin is
// zero so the height covers only the text. The width is fixed here so the height is known before
// pagination.
std::unique_ptr<QTextDocument> makeBlock(const QString &html, QPaintDevice &device, qreal width)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&device);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(SongFont(10));
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

// A missing block measures 0, so an absent text takes no space in paginate.
qreal blockHeight(const QTextDocument *doc)
{
    return doc ? doc->size().height() : 0;
}

} // namespace

GridPrintLayout::GridPrintLayout() : m_gridFont(SongFont(10)) {}

// Negative widths count as 0. When fitting, the scale makes the columns fill the page exactly:
// three columns of 75 total 225, and on a 2244-unit page each becomes about 748. Otherwise, or
// when every width is 0, the page width counts as 190 mm of 96-dpi pixels (about 718 px).
std::vector<qreal> GridPrintLayout::columnWidths(qreal pageWidth) const
{
    qreal total = 0;
    for (const PrintColumn &c : m_columns)
        total += qMax(c.width, 0);
    // Without fitting, screen pixels are taken at 96 per inch of the page.
    const qreal scale =
        m_fitToWidth && total > 0 ? pageWidth / total : pageWidth / (190.0 / 25.4 * 96.0);
    std::vector<qreal> widths;
    for (const PrintColumn &c : m_columns)
        widths.push_back(qMax(c.width, 0) * scale);
    return widths;
}

// The walk tracks the used height y, starting below the block before the grid. Example with page
// 1000, row 100, block 250 and ten rows: page 1 holds the titles at 250 and rows 0–5, reaching
// 950. Page 2 holds the titles and rows 6–9.
std::vector<GridPrintLayout::Page> GridPrintLayout::paginate(qreal pageHeight, qreal beforeHeight,
                                                             qreal afterHeight,
                                                             qreal rowHeight) const
{
    std::vector<Page> pages;
    const int rowCount = int(m_rows.size());
    Page page;
    page.before = true;
    qreal y = beforeHeight;
    int row = 0;
    bool footerPending = !m_footerRow.isEmpty();
    bool titlesPrinted = false;
    // The fresh Page has titles false, so the next pass opens it with the titles.
    const auto nextPage = [&]() {
        pages.push_back(page);
        page = Page{};
        page.firstRow = page.endRow = row;
        y = 0;
    };
    // Every page the grid reaches opens with the titles and carries at least
    // one row under them, so the loop always moves on.
    while (row < rowCount || footerPending || !titlesPrinted) {
        if (!page.titles) {
            // The titles need room for at least one row under them. A page that already holds
            // something moves on instead, while an empty page takes them regardless, so a
            // too-short page still makes progress.
            if (y > 0 && y + 2 * rowHeight > pageHeight) {
                nextPage();
                continue;
            }
            page.titles = titlesPrinted = true;
            page.firstRow = page.endRow = row;
            y += rowHeight;
        }
        const bool pageHasRows = page.endRow > page.firstRow;
        // The page breaks only once it holds a row and something is left to place. This stops
        // endless empty pages.
        if (y + rowHeight > pageHeight && pageHasRows && (row < rowCount || footerPending)) {
            nextPage();
            continue;
        }
        // The footer row is placed only after the last row.
        if (row < rowCount) {
            page.endRow = ++row;
            y += rowHeight;
        } else if (footerPending) {
            page.footerRow = true;
            footerPending = false;
            y += rowHeight;
        }
    }
    // If the block after the grid does not fit under the grid, it goes to a page of its own,
    // unless nothing is on the current page yet.
    if (afterHeight > 0 && y > 0 && y + afterHeight > pageHeight)
        nextPage();
    page.after = true;
    pages.push_back(page);
    return pages;
}

// Every cell gets a box. A missing cell prints blank. The text is padded by half an average
// character on each side, centred vertically and elided on the right. Titles are centred; other
// cells use only the horizontal part of the column's alignment.
void GridPrintLayout::paintRow(QPainter &painter, const QStringList &cells,
                               const std::vector<qreal> &widths, qreal y, qreal height,
                               bool title) const
{
    // The metrics are taken on the painter's device, so elision measures in the same units as the
    // widths.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal pad = metrics.averageCharWidth() * 0.5;
    qreal x = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        const QRectF cell(x, y, widths[i], height);
        painter.drawRect(cell);
        const QString text = i < cells.size() ? cells.at(i) : QString();
        const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
        const Qt::Alignment horizontal =
            title ? Qt::AlignHCenter : (m_columns[i].alignment & Qt::AlignHorizontal_Mask);
        painter.drawText(inner, int(horizontal | Qt::AlignVCenter),
                         metrics.elidedText(text, Qt::ElideRight, inner.width()));
        x += widths[i];
    }
}

int GridPrintLayout::print(QPagedPaintDevice &device) const
{
    EnsurePrintFonts();
    QPainter painter;
    // The fonts are made ready before any font is measured. A device that cannot be painted raises
    // StoreError.
    if (!painter.begin(&device))
        throw StoreError(QStringLiteral("无法开始打印（打印机或文件不可用）。"));

    const qreal width = device.width();
    const qreal height = device.height();
    const QFont footerFont = SongFont(kPageFooterPoints);
    const QFontMetricsF footerMetrics(footerFont, &device);
    // Two footer lines are reserved at the page bottom, and paginate gets only the height above
    // them.
    const qreal footerBand = footerMetrics.height() * 2.0;
    const qreal bodyHeight = height - footerBand;

    const auto before = m_before.isEmpty() ? nullptr : makeBlock(m_before, device, width);
    const auto after = m_after.isEmpty() ? nullptr : makeBlock(m_after, device, width);
    const QFontMetricsF gridMetrics(m_gridFont, &device);
    // A row is 1.6 times the grid font's line height.
    const qreal rowHeight = gridMetrics.height() * 1.6;
    const std::vector<qreal> widths = columnWidths(width);
    const std::vector<Page> pages =
        paginate(bodyHeight, blockHeight(before.get()), blockHeight(after.get()), rowHeight);

    QPen thin(Qt::black);
    // The pen is at least one device unit wide, and two at 300 dpi.
    thin.setWidthF(qMax<qreal>(1.0, device.logicalDpiX() / 150.0));
    const int pageCount = int(pages.size());
    for (int p = 0; p < pageCount; ++p) {
        const Page &page = pages[p];
        // The device starts on the first page, so newPage is called only between pages.
        if (p > 0)
            device.newPage();
        qreal y = 0;
        if (page.before && before) {
            painter.save();
            before->drawContents(&painter, QRectF(0, 0, width, blockHeight(before.get())));
            painter.restore();
            y += blockHeight(before.get());
        }
        painter.setPen(thin);
        // With no brush, drawRect outlines the cells without filling them.
        painter.setBrush(Qt::NoBrush);
        if (page.titles) {
            QFont bold = m_gridFont;
            bold.setBold(true);
            painter.setFont(bold);
            QStringList titles;
            for (const PrintColumn &c : m_columns)
                titles << c.title;
            paintRow(painter, titles, widths, y, rowHeight, true);
            y += rowHeight;
        }
        // Titles use the bold copy of the font; rows and the footer row go back to the plain grid
        // font.
        painter.setFont(m_gridFont);
        for (int r = page.firstRow; r < page.endRow; ++r) {
            paintRow(painter, m_rows[r], widths, y, rowHeight, false);
            y += rowHeight;
        }
        if (page.footerRow) {
            paintRow(painter, m_footerRow, widths, y, rowHeight, false);
            y += rowHeight;
        }
        if (page.after && after) {
            painter.save();
            // drawContents paints from the painter's origin, so the block is moved down to y
            // first.
            painter.translate(0, y);
            after->drawContents(&painter, QRectF(0, 0, width, blockHeight(after.get())));
            painter.restore();
        }
        // Page footer: a single rule and the centred text.
        painter.setPen(thin);
        // The rule sits 0.4 of a footer line into the band. The text is centred between the rule
        // and the page bottom, with &[page] as p+1 and &[pages] as the page count.
        const qreal ruleY = height - footerBand + footerMetrics.height() * 0.4;
        painter.drawLine(QPointF(0, ruleY), QPointF(width, ruleY));
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, ruleY, width, height - ruleY),
                         int(Qt::AlignHCenter | Qt::AlignVCenter),
                         PrintMacros::pageText(m_pageFooter, p + 1, pageCount));
    }
    painter.end();
    return pageCount;
}

} // namespace qelvar
