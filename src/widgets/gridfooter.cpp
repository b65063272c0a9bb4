/*
 * Paints the footer strip of a DataGrid: a button-coloured band with a line along its top. For
 * each visible column it then draws a divider at the cell's right edge and the text the grid shows
 * for that cell. Cell positions come from the grid's footerCellRect, shifted by footerRect's
 * top-left corner into this widget's coordinates.
 */
#include "widgets/gridfooter.h"

#include "widgets/datagrid.h"
#include "widgets/gridmodel.h"

#include <QHeaderView>
#include <QPainter>

namespace qelvar {

GridFooter::GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);

    const QRect area = rect();
    // The row header's width, when it is shown, is kept clear, so cells scrolled to the left never
    // overlap it.
    const int left = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    // Cells never paint over the indicator column.
    painter.setClipRect(QRect(left, 0, area.width() - left, area.height()));
    const GridModel *model = m_grid->gridModel();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        const QRect cell = m_grid->footerCellRect(c).translated(-m_grid->footerRect().topLeft());
        // Cells that lie wholly outside the strip on either side are skipped.
        if (cell.right() < left || cell.left() > area.right())
            continue;
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(cell.right(), 1, cell.right(), area.height());
        const QString text = m_grid->footerShownText(c);
        if (text.isEmpty())
            continue;
        painter.setPen(pal.color(QPalette::ButtonText));
        // Sums stand under the digits of their column, a caption in the middle.
        const bool caption = !model->columns().at(c).footerCaption.isEmpty();
        // The text keeps 2 pixels free on the left and kFooterPadding minus 2 on the right.
        painter.drawText(cell.adjusted(2, 0, -(DataGrid::kFooterPadding - 2), 0),
                         Qt::AlignVCenter | (caption ? Qt::AlignHCenter : Qt::AlignRight), text);
    }
}

} // namespace qelvar
