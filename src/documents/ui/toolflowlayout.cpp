/*
 * Arranges widget items in rows that wrap at the layout's width. setGeometry and heightForWidth
 * both run the same arrange pass: the first places the items and the second only measures them.
 * The layout owns its QLayoutItem wrappers, keeps them in order in m_items, and deletes any it
 * still holds when destroyed. Because hasHeightForWidth is true, the parent widget asks
 * heightForWidth how tall a given width must be, so a narrow window gives the tool area extra
 * rows.
 */
#include "documents/ui/toolflowlayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace qelvar {

ToolFlowLayout::ToolFlowLayout(QWidget *parent) : QLayout(parent)
{
    // No margins and no gaps by default, so items sit edge to edge unless a caller sets them.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ToolFlowLayout::~ToolFlowLayout()
{
    // takeAt removes each item from the list before it is deleted, and the loop ends when takeAt
    // returns null on the empty list. Deleting a QWidgetItem leaves its widget alone.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ToolFlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // The index is clamped into 0..count. A negative index puts the widget first and a too-large
    // one appends it; for example, index 9 with three items gives position 3.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

void ToolFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int ToolFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *ToolFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *ToolFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations ToolFlowLayout::expandingDirections() const
{
    // Empty: the layout never asks for more room than its items' hints in either direction.
    return {};
}

bool ToolFlowLayout::hasHeightForWidth() const
{
    return true;
}

int ToolFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ToolFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ToolFlowLayout::sizeHint() const
{
    // One row, as wide as every button side by side.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + spacing();
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

void ToolFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ToolFlowLayout::arrange(const QRect &rect, bool move) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Wraps when the item would pass the right edge, but never before the first item of a row,
        // so an item wider than the area still gets a row of its own. Example: area x from 0 to
        // 99, x at 80 and width 30 gives 110 > 100, so the item starts the next row.
        if (x + hint.width() > area.right() + 1 && x > area.x()) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, hint.height());
        if (move)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
    }
    // Height runs from the rectangle's top to the bottom of the last row, plus the bottom margin.
    // The top margin is already in y, because the area began below it.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace qelvar
