/*
 * Lays three kinds of overlay widget over a DataGrid. The first is a two-button panel in the row
 * indicator column. The second is a cover over the footer sums, and the third is a "…" detail
 * button at the right end of the current row. layoutOverlays places all of them from the viewport
 * geometry, the current row and the data set's state. It also swaps the row buttons' icons and
 * tooltips between browsing and editing. The left button posts an edit or appends a row and then
 * sends the append tip to the owner window's help panels. The right button cancels an edit or
 * deletes the current record. The button and Ctrl+Q share one detail handler, and FHasDetail
 * records whether it is set.
 */
#include "widgets/tvkdbgrid.h"

#include "exchange/dataset.h"
#include "widgets/resbitmap.h"
#include "widgets/tvkhelper.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace qelvar {

namespace {

// Row buttons never take focus, so a click leaves keyboard focus and the current cell in the grid.
QToolButton *rowButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setAutoFillBackground(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(8, 10));
    return button;
}

} // namespace

TVkDBGrid::TVkDBGrid(QWidget *parent) : DataGrid(parent)
{
    // Cached width of a vertical scroll bar; placeDetailButton keeps the detail button clear of
    // the bar while the bar is visible.
    FXScrollSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setReadOnly(false);

    // Every panel starts hidden; only layoutOverlays decides when each one shows.
    FPnlFooter = new QWidget(this);
    FPnlFooter->setAutoFillBackground(true);
    FPnlFooter->setBackgroundRole(QPalette::Button);
    FPnlFooter->hide();

    FPnlRower = new QWidget(this);
    FPnlRower->setAutoFillBackground(true);
    FPnlRower->setBackgroundRole(QPalette::Button);
    FBtnRower1 = rowButton(FPnlRower);
    FBtnRower2 = rowButton(FPnlRower);
    connect(FBtnRower1, &QToolButton::clicked, this, &TVkDBGrid::onLeftRowButton);
    connect(FBtnRower2, &QToolButton::clicked, this, &TVkDBGrid::onRightRowButton);
    FPnlRower->hide();

    FPnlDtl = new QWidget(this);
    FPnlDtl->setAutoFillBackground(true);
    FPnlDtl->setBackgroundRole(QPalette::Button);
    FPnlDtl->setFocusPolicy(Qt::NoFocus);
    FBtnDtl = new QToolButton(FPnlDtl);
    FBtnDtl->setText(QStringLiteral("…"));
    FBtnDtl->setFont(QFont(QStringLiteral("宋体")));
    FBtnDtl->setToolTip(QStringLiteral("显示详细信息[Ctrl+Q]"));
    FBtnDtl->setFocusPolicy(Qt::NoFocus);
    connect(FBtnDtl, &QToolButton::clicked, this, [this] {
        if (m_onDetail)
            m_onDetail();
    });
    FPnlDtl->hide();

    // The shortcut fires while focus is anywhere inside the grid, and it ignores the detail
    // panel's visibility. So Ctrl+Q still works after SetDtlBtnVisible(false), as long as a
    // handler is set.
    auto *detailKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    detailKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(detailKey, &QShortcut::activated, this, [this] {
        if (FHasDetail && m_onDetail)
            m_onDetail();
    });

    layoutOverlays();
}

QString TVkDBGrid::appendTip()
{
    return QStringLiteral("提示：您也可以按键盘上的[下箭头]键快速新增一行。");
}

void TVkDBGrid::SetOnDtlBtnClick(std::function<void()> handler)
{
    m_onDetail = std::move(handler);
    // An empty std::function clears FHasDetail, and the re-layout hides the detail panel at once.
    FHasDetail = bool(m_onDetail);
    layoutOverlays();
}

void TVkDBGrid::SetDtlBtnVisible(bool visible)
{
    // This visibility only lasts until the next layoutOverlays, which sets it again from
    // FHasDetail and the current row.
    FPnlDtl->setVisible(visible);
}

bool TVkDBGrid::rowButtonsAllowed() const
{
    // A missing data set gives false, as does any read-only flag on the set or the grid, or a grid
    // with no edit triggers.
    const DataSet *set = dataSet();
    return set && set->isOpen() && !set->isReadOnly() && !isReadOnly() &&
           editTriggers() != QAbstractItemView::NoEditTriggers;
}

void TVkDBGrid::onLeftRowButton()
{
    DataSet *set = dataSet();
    if (!set)
        return;
    // While a row is being edited, the left button only posts it and stays on the row; it does not
    // append.
    if (set->isEditing()) {
        tryStep([&] { set->post(); });
        return;
    }
    // If the append is refused, the grid neither takes focus nor sends the tip.
    if (!appendRow())
        return;
    setFocus();
    // The window's help panels learn that the down-arrow key appends too,
    // whether or not they were set to show themselves.
    for (TVkHelper *helper : TVkHelper::HelpersOn(TVkHelper::OwnerForm(this))) {
        helper->ShowHelp(appendTip(), false);
        helper->setVisible(true);
    }
}

void TVkDBGrid::onRightRowButton()
{
    DataSet *set = dataSet();
    if (!set)
        return;
    // With no current record (currentRow below 0) and no edit in progress, the right button does
    // nothing.
    if (set->isEditing())
        tryStep([&] { set->cancel(); });
    else if (set->currentRow() >= 0)
        tryStep([&] { set->deleteCurrent(); });
}

void TVkDBGrid::layoutOverlays()
{
    // Returns early if this is called before the constructor has created the panels.
    if (!FPnlRower)
        return;
    const DataSet *set = dataSet();
    const QRect port = viewport()->geometry();
    const int rowHeight = defaultRowHeight();
    const int row = currentIndex().row();
    // The current row's top in viewport coordinates; with no current row, 0 is used, which is
    // where the first row of an empty list goes.
    const int offset = row >= 0 ? rowViewportPosition(row) : 0;
    const int rowTop = port.top() + offset;
    // A row scrolled above the viewport gives a negative offset and hides the overlays. With no
    // current row they show only for a missing or empty data set.
    const bool rowShown =
        offset >= 0 && offset < port.height() && (row >= 0 || !set || set->recordCount() == 0);

    // Row buttons in the indicator column of the current row (of the first
    // row of an empty list, to append the first record).
    const int width = verticalHeader()->isVisible() ? verticalHeader()->width() : 36;
    // With the vertical header shown, the panel covers the header beside the row; without it, it
    // sits 36 px wide over the start of the cells.
    FPnlRower->setGeometry(port.left() - (verticalHeader()->isVisible() ? width : 0), rowTop, width,
                           rowHeight);
    FBtnRower1->setGeometry(0, 0, width / 2, rowHeight);
    // An odd width such as 37 splits into 18 and 19, and the right button takes the extra pixel.
    FBtnRower2->setGeometry(width / 2, 0, width - width / 2, rowHeight);
    const bool editing = set && set->isEditing();
    FBtnRower1->setIcon(
        LoadResIcon(editing ? QStringLiteral("bmp_post") : QStringLiteral("bmp_append")));
    FBtnRower1->setToolTip(editing ? QStringLiteral("确认完成本行") : QStringLiteral("新增一行"));
    FBtnRower2->setIcon(
        LoadResIcon(editing ? QStringLiteral("bmp_cancel") : QStringLiteral("bmp_delete")));
    FBtnRower2->setToolTip(editing ? QStringLiteral("取消本行编辑") : QStringLiteral("删除该行"));
    // The right button is disabled only when browsing with no current record, which would leave
    // nothing to delete.
    FBtnRower2->setEnabled(editing || (set && set->currentRow() >= 0));
    FPnlRower->setVisible(rowButtonsAllowed() && rowShown);
    // Raising keeps the overlays above the viewport and the headers after any re-layout.
    FPnlRower->raise();

    // The cover over the footer sums while a row is edited.
    if (footerRowCount() > 0) {
        FPnlFooter->setGeometry(footerRect());
        FPnlFooter->setVisible(editing);
        FPnlFooter->raise();
    } else {
        FPnlFooter->hide();
    }

    placeDetailButton(rowTop);
    // The detail button needs a handler, a current row and that row in view.
    FPnlDtl->setVisible(FHasDetail && row >= 0 && rowShown);
    FPnlDtl->raise();
}

void TVkDBGrid::placeDetailButton(int rowTop)
{
    // The square is 4 px taller than a row. Because it is moved to rowTop - 1, it overhangs the
    // row by 1 px above and 3 px below.
    const int size = defaultRowHeight() + 4;
    FPnlDtl->resize(size, size);
    FBtnDtl->setGeometry(0, 0, size, size);
    const QRect port = viewport()->geometry();
    // The right edge of the last column that shows in the viewport.
    int right = 0;
    QHeaderView *titles = horizontalHeader();
    // Walks the columns in visual order and skips hidden ones. It stops at the first column that
    // starts beyond the viewport's width, so right is the end of the last column that starts
    // inside it.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (isColumnHidden(logical))
            continue;
        const int position = columnViewportPosition(logical);
        if (position >= port.width())
            break;
        right = position + columnWidth(logical);
    }
    int x = port.left() + right;
    const int bar = verticalScrollBar()->isVisible() ? FXScrollSize : 0;
    // Too little room before the border: over the end of the last column.
    if (this->width() - x - bar < size - 2)
        x = this->width() - bar - size - 2;
    // Example: grid width 400, visible bar 17, row height 20 (size 24), columns ending at x 380.
    // Then 400 - 380 - 17 = 3, which is under 22, so x becomes 400 - 17 - 24 - 2 = 357.
    FPnlDtl->move(x, rowTop - 1);
}

} // namespace qelvar
