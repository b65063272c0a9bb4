/*
 * A table view that shows a DataSet through a GridModel and adds a one-row footer of column sums,
 * drawn by a GridFooter below the viewport, plus a right-click menu for sorting and filtering. The
 * current record is kept in step both ways: the set's currentChanged reaches syncCurrentFromSet,
 * and the view's currentChanged moves the set, with m_syncing stopping the echo. Every store step
 * goes through tryStep, so a StoreError turns into reportError instead of leaving the handler.
 * updateGeometries lays out the headers, margins and scroll ranges itself so that the footer's row
 * is taken off the viewport.
 */
#include "widgets/datagrid.h"

#include "exchange/dataset.h"
#include "queries/gridfilter.h"
#include "store/storeerror.h"
#include "widgets/griddelegate.h"
#include "widgets/gridfooter.h"
#include "widgets/gridmodel.h"
#include "widgets/gridtitlestyle.h"
#include "widgets/msgbox.h"
#include "widgets/resbitmap.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace qelvar {

namespace {

// Also sets the footer's height, since footerRect uses the vertical header's default section size.
constexpr int kDefaultRowHeight = 20;
// The indicator column's own width before the record numbers widen it.
constexpr int kIndicatorWidth = 11;

// '&' would turn into a keyboard mnemonic in a menu caption.
QString menuText(QString text)
{
    // Example: "A&B" becomes "A&&B", which a menu shows as "A&B".
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new GridModel(this);
    m_footer = new GridFooter(this);
    setModel(m_model);
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // The grid's own menu replaces any menu of the window behind it.
    setContextMenuPolicy(Qt::PreventContextMenu);

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(8);
    rows->setDefaultSectionSize(kDefaultRowHeight);
    rows->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSortIndicatorShown(false);
    titles->setMinimumSectionSize(1);
    // A title wider than its column ends in "…"; the whole title is its
    // tool tip.
    auto *titleStyle = new GridTitleStyle;
    titleStyle->setParent(titles);
    titles->setStyle(titleStyle);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    connect(titles, &QHeaderView::sectionResized, this, [this] {
        m_footer->update();
        layoutOverlays();
    });
    connect(titles, &QHeaderView::sectionMoved, this, [this] {
        m_footer->update();
        layoutOverlays();
    });
    connect(m_model, &GridModel::footerChanged, m_footer, qOverload<>(&QWidget::update));
    // After the view has taken in the rows whose sums changed.
    connect(m_model, &GridModel::footerChanged, this, &DataGrid::widenForFooters,
            Qt::QueuedConnection);
    connect(m_model, &GridModel::editRefused, this, &DataGrid::reportError);
    // After a reset, the hidden flags and widths are applied again from the model's column list.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnLayout);
    // The row header is widened once the view has taken in the new rows;
    // changing its geometry in the middle of that would disturb the view.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::updateIndicatorWidth,
            Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::updateIndicatorWidth,
            Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::updateIndicatorWidth,
            Qt::QueuedConnection);

    // Only the cancel item has a fixed caption; the others are filled in by rebuildPopupCaptions
    // on each right click.
    m_popup = new QMenu(this);
    m_popSortA = m_popup->addAction(LoadResIcon(QStringLiteral("pop_sorta")), QString(), this,
                                    &DataGrid::sortAscending);
    m_popSortD = m_popup->addAction(LoadResIcon(QStringLiteral("pop_sortd")), QString(), this,
                                    &DataGrid::sortDescending);
    m_popFilterIn = m_popup->addAction(LoadResIcon(QStringLiteral("pop_filterin")), QString(), this,
                                       &DataGrid::filterBySelectedValue);
    m_popFilterEx = m_popup->addAction(LoadResIcon(QStringLiteral("pop_filterex")), QString(), this,
                                       &DataGrid::filterExcludeSelectedValue);
    m_popFilterUn = m_popup->addAction(LoadResIcon(QStringLiteral("pop_filterun")),
                                       QStringLiteral("取消筛选"), this, &DataGrid::cancelFilter);

    // An empty model still counts as one row, so the header has a width before any set arrives.
    updateIndicatorWidth();
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet *set)
{
    DataSet *old = dataSet();
    // Only the old set's connections to this grid are dropped, so its later changes no longer
    // repaint or move this grid.
    if (old)
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataSet(set);
    if (set) {
        connect(set, &DataSet::currentChanged, this, &DataGrid::syncCurrentFromSet);
        connect(set, &DataSet::stateChanged, this, [this] {
            viewport()->update();
            layoutOverlays();
        });
        connect(set, &DataSet::viewChanged, this, [this] { viewport()->update(); });
    }
    applyColumnLayout();
    updateIndicatorWidth();
    syncCurrentFromSet();
    layoutOverlays();
}

DataSet *DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setGridColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    applyColumnLayout();
    syncCurrentFromSet();
}

// Reads back what the user has done to the layout; a hidden column keeps the width stored in the
// model.
QList<GridColumn> DataGrid::gridColumns() const
{
    QList<GridColumn> columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        columns[c].visible = !isColumnHidden(c);
        if (columns[c].visible)
            columns[c].width = columnWidth(c);
    }
    return columns;
}

// Hidden columns keep their stored width untouched, and columns are then widened where the footer
// sums need it.
void DataGrid::applyColumnLayout()
{
    const QList<GridColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, !columns.at(c).visible);
        if (columns.at(c).visible)
            setColumnWidth(c, columns.at(c).width);
    }
    widenForFooters();
    m_footer->update();
}

// Only widens: a shown column narrower than its footer text plus the padding and one pixel gets
// that width, and wider columns stay as they are. Columns with no footer text are left alone.
void DataGrid::widenForFooters()
{
    if (m_footerRows == 0)
        return;
    const QFontMetrics metrics = m_footer->fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const QString text = footerText(c);
        const int needed = metrics.horizontalAdvance(text) + kFooterPadding + 1;
        if (!text.isEmpty() && columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

QString DataGrid::footerShownText(int column) const
{
    const int room = columnWidth(column) - kFooterPadding;
    // A column narrower than its sum ends the text in "…"; a negative room is clamped to 0.
    return m_footer->fontMetrics().elidedText(footerText(column), Qt::ElideRight,
                                              std::max(0, room));
}

QString DataGrid::selectedField() const
{
    const int c = currentIndex().column();
    // Empty when nothing is current or the current column lies beyond the model's column list.
    return c >= 0 && c < m_model->columns().size() ? m_model->columns().at(c).field : QString();
}

void DataGrid::setFooterRowCount(int rows)
{
    // Any positive count gives a single footer row: 3 gives 1, and 0 or less gives none.
    m_footerRows = rows > 0 ? 1 : 0;
    updateGeometries();
    layoutOverlays();
}

QRect DataGrid::footerRect() const
{
    if (m_footerRows == 0)
        return {};
    const QRect port = viewport()->geometry();
    const int left = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    // The strip sits just below the viewport and reaches left over the row header, so it spans the
    // whole grid. It is one default row high, and it is an empty rect when there is no footer.
    return QRect(port.left() - left, port.bottom() + 1, port.width() + left, defaultRowHeight());
}

QRect DataGrid::footerCellRect(int column) const
{
    const QRect footer = footerRect();
    if (footer.isNull() || isColumnHidden(column))
        return {};
    const QRect port = viewport()->geometry();
    // columnViewportPosition is relative to the viewport, so the viewport's left edge is added;
    // the cell follows horizontal scrolling and moved columns.
    return QRect(port.left() + columnViewportPosition(column), footer.top(), columnWidth(column),
                 footer.height());
}

QString DataGrid::footerText(int column) const
{
    return m_model->footerText(column);
}

void DataGrid::setDefaultRowHeight(int pixels)
{
    // The row height is also the footer's height, so the layout is redone.
    verticalHeader()->setDefaultSectionSize(pixels);
    updateGeometries();
    layoutOverlays();
}

int DataGrid::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_model->setEditable(!readOnly);
    // Read-only mode also tells the model, so that edits are refused there as well as in the view.
    setEditTriggers(
        readOnly ? QAbstractItemView::NoEditTriggers
                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    layoutOverlays();
}

bool DataGrid::isFilteredDisplay() const
{
    const DataSet *set = dataSet();
    return set && set->isOpen() && set->isFiltered();
}

void DataGrid::setPopImageList(const QList<QIcon> &images)
{
    // Needs at least 37 icons, because indices 32 to 36 are read; a shorter list leaves the icons
    // loaded from resources.
    if (images.size() <= 36)
        return;
    m_popSortA->setIcon(images.at(32));
    m_popSortD->setIcon(images.at(33));
    m_popFilterIn->setIcon(images.at(34));
    m_popFilterEx->setIcon(images.at(35));
    m_popFilterUn->setIcon(images.at(36));
}

void DataGrid::rebuildPopupCaptions()
{
    const QModelIndex current = currentIndex();
    const QString title = m_model->columnTitle(current.column());
    QString value;
    const DataSet *set = dataSet();
    const int field = m_model->fieldOf(current.column());
    // The value stays empty when no record is current or the column is not bound to a field
    // (fieldOf below 0).
    if (set && field >= 0 && set->currentRow() >= 0)
        value = set->valueText(set->currentRow(), field);
    m_popSortA->setText(menuText(QStringLiteral("按%1升序排列").arg(title)));
    m_popSortD->setText(menuText(QStringLiteral("按%1降序排列").arg(title)));
    m_popFilterIn->setText(menuText(QStringLiteral("只留“%1”筛选").arg(value)));
    m_popFilterEx->setText(menuText(QStringLiteral("剔除“%1”筛选").arg(value)));
    m_popFilterUn->setText(QStringLiteral("取消筛选"));
}

// ---------------------------------------------------------------- sorting and filtering

void DataGrid::sortBy(int column, bool descending)
{
    DataSet *set = dataSet();
    if (!set || !set->isOpen() || column < 0 || column >= m_model->columns().size())
        return;
    const QString field = m_model->columns().at(column).field;
    if (!set->hasField(field))
        return;
    // If the sort throws, the existing markers stay as they were.
    if (!tryStep([&] { GridSortExpr(*set, field, descending); }))
        return;
    // Only the sorted column carries a marker: the sort follows it alone.
    m_model->clearSortMarkers();
    m_model->setSortMarker(column, descending ? GridModel::SortMarker::Descending
                                              : GridModel::SortMarker::Ascending);
}

void DataGrid::onTitleClicked(int column)
{
    // The first click sorts ascending, each further click reverses.
    sortBy(column, m_model->sortMarker(column) == GridModel::SortMarker::Ascending);
}

void DataGrid::sortAscending()
{
    sortBy(currentIndex().column(), false);
}

void DataGrid::sortDescending()
{
    sortBy(currentIndex().column(), true);
}

void DataGrid::filterBySelectedValue()
{
    if (DataSet *set = dataSet())
        tryStep([&] { FilterBySelectedValue(*set, selectedField()); });
}

void DataGrid::filterExcludeSelectedValue()
{
    if (DataSet *set = dataSet())
        tryStep([&] { FilterExcludeSelectedValue(*set, selectedField()); });
}

void DataGrid::cancelFilter()
{
    if (DataSet *set = dataSet())
        tryStep([&] { set->setFiltered(false); });
}

// ---------------------------------------------------------------- current record

void DataGrid::syncCurrentFromSet()
{
    if (m_syncing)
        return;
    // setCurrentIndex below re-enters currentChanged, which would move the set again if this flag
    // were not set.
    const QScopedValueRollback<bool> guard(m_syncing, true);
    const DataSet *set = dataSet();
    const int row = set ? set->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        setCurrentIndex({});
    } else {
        int column = currentIndex().column();
        // Keeps the current column if it is shown; otherwise takes the first shown column in
        // visual order, so moved columns count where they appear.
        if (column < 0 || isColumnHidden(column)) {
            column = -1;
            for (int visual = 0; visual < horizontalHeader()->count() && column < 0; ++visual) {
                const int logical = horizontalHeader()->logicalIndex(visual);
                if (!isColumnHidden(logical))
                    column = logical;
            }
        }
        // Calling setCurrentIndex only on a change avoids extra change notifications.
        if (column >= 0 && currentIndex() != m_model->index(row, column))
            setCurrentIndex(m_model->index(row, column));
    }
    viewport()->update();
    layoutOverlays();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    DataSet *set = dataSet();
    // Reacts only to moves made in the view (not to syncing) and only to a change of row; moving
    // along a row leaves the set alone.
    if (!m_syncing && set && current.isValid() && current.row() != set->currentRow()) {
        // Leaving a record being edited saves it; a refusal keeps it current.
        if (!tryStep([&] { set->setCurrentRow(current.row()); }))
            QMetaObject::invokeMethod(this, &DataGrid::syncCurrentFromSet, Qt::QueuedConnection);
    }
    if (current.row() != previous.row())
        viewport()->update();
    layoutOverlays();
}

// Only StoreError is caught; any other exception still leaves through the caller.
bool DataGrid::tryStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const StoreError &e) {
        reportError(e.message());
        return false;
    }
}

void DataGrid::reportError(const QString &message)
{
    // When something listens to errorOccurred, it decides how to show the message; otherwise a
    // warning box opens over the grid.
    if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::errorOccurred)))
        Q_EMIT errorOccurred(message);
    else
        MsgWarn(message, this);
}

bool DataGrid::appendRow()
{
    DataSet *set = dataSet();
    // Appending is refused without a set, in read-only mode, or when the set cannot be modified.
    if (!set || m_readOnly || !set->canModify())
        return false;
    return tryStep([&] { set->append(); });
}

// Enter moves like Tab: to the next shown column in visual order, then to the first shown column
// of the next row, and from the last cell it appends a row. Example: with columns A, hidden B and
// C, Enter on C in row 2 of 3 goes to A in row 3.
void DataGrid::moveToNextCell()
{
    const QModelIndex current = currentIndex();
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    QHeaderView *titles = horizontalHeader();
    int firstVisible = -1;
    int next = -1;
    const int visualNow = current.isValid() ? titles->visualIndex(current.column()) : -1;
    for (int visual = 0; visual < titles->count(); ++visual) {
        const int logical = titles->logicalIndex(visual);
        if (isColumnHidden(logical))
            continue;
        if (firstVisible < 0)
            firstVisible = logical;
        if (visual > visualNow && next < 0)
            next = logical;
    }
    if (firstVisible < 0)
        return;
    // An invalid current index has row -1, which is taken as 0.
    const int row = std::max(0, current.row());
    if (current.isValid() && next >= 0) {
        setCurrentIndex(m_model->index(row, next));
    } else if (current.isValid() && row + 1 < rows) {
        setCurrentIndex(m_model->index(row + 1, firstVisible));
    } else if (!current.isValid()) {
        setCurrentIndex(m_model->index(0, firstVisible));
    } else if (appendRow()) {
        setCurrentIndex(m_model->index(m_model->rowCount() - 1, firstVisible));
    }
}

// ---------------------------------------------------------------- events

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    DataSet *set = dataSet();
    if (!set || !set->isOpen())
        return;
    if (set->recordCount() < 2) {
        // A filter that left one row or none is undone by the next click.
        if (set->isFiltered())
            tryStep([&] { set->setFiltered(false); });
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    const QModelIndex clicked = indexAt(event->position().toPoint());
    // A click on the blank area below the rows opens no menu.
    if (!clicked.isValid())
        return;
    rebuildPopupCaptions();
    m_popup->popup(viewport()->mapToGlobal(event->position().toPoint()));
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // Any key whose text holds an apostrophe is swallowed whenever refusesApostrophe() is true.
    if (refusesApostrophe() && event->text().contains(u'\'')) {
        event->accept();
        return;
    }
    DataSet *set = dataSet();
    // Only the keypad modifier may be held: keypad Enter counts, Shift+Enter does not.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // While a cell is being edited, Enter goes to the editor through the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain &&
        state() != QAbstractItemView::EditingState) {
        moveToNextCell();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && plain && set && set->isEditing()) {
        tryStep([&] { set->cancel(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down && plain && set && !m_readOnly && set->canModify() &&
        currentIndex().row() == m_model->rowCount() - 1 &&
        !(set->state() == DataSet::State::Insert && !set->isModified())) {
        // Down on the last row adds a row, as the append tip promises.
        const int column = currentIndex().column();
        if (appendRow() && column >= 0)
            setCurrentIndex(m_model->index(m_model->rowCount() - 1, column));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::updateGeometries()
{
    // Setting margins and header geometries can call back into this method; the flag stops that
    // recursion.
    if (m_inGeometry)
        return;
    const QScopedValueRollback<bool> guard(m_inGeometry, true);
    // The table view's own layout knows nothing of the footer: it sets the
    // bottom margin back to 0 and sizes the scroll bars for a viewport
    // reaching the bottom. Correcting that afterwards changed margins and
    // scroll ranges twice on every pass, and the scroll area answers a
    // changed range by laying out its viewport again later (a queued call),
    // which resized the grid, which laid it out again -- without end on
    // lists whose rows fit only without the footer. So the whole layout is
    // done here, once, with the footer's row taken off the viewport.
    QHeaderView *rows = verticalHeader();
    QHeaderView *titles = horizontalHeader();
    int left = 0;
    // A header's size is its size hint kept within its minimum and maximum, and a hidden header
    // takes no room.
    if (!rows->isHidden())
        left = std::min(std::max(rows->minimumWidth(), rows->sizeHint().width()),
                        rows->maximumWidth());
    int top = 0;
    if (!titles->isHidden())
        top = std::min(std::max(titles->minimumHeight(), titles->sizeHint().height()),
                       titles->maximumHeight());
    const int bottom = m_footerRows > 0 ? defaultRowHeight() : 0;
    const bool reverse = isRightToLeft();
    // In right-to-left layout, the row header and its margin move to the right side.
    setViewportMargins(reverse ? 0 : left, top, reverse ? left : 0, bottom);

    const QRect port = viewport()->geometry();
    const int rowsLeft = reverse ? port.right() + 1 : port.left() - left;
    rows->setGeometry(rowsLeft, port.top(), left, port.height());
    // A hidden header still has its own geometry update run, reached through a meta-object call by
    // name.
    if (rows->isHidden())
        QMetaObject::invokeMethod(rows, "updateGeometries");
    titles->setGeometry(port.left(), port.top() - top, port.width(), top);
    if (titles->isHidden())
        QMetaObject::invokeMethod(titles, "updateGeometries");
    // The view's corner button sits where the two headers meet and is shown only when both of them
    // are.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setHidden(rows->isHidden() || titles->isHidden());
        corner->setGeometry(rowsLeft, port.top() - top, left, top);
    }

    // The scroll ranges for this viewport; when everything fits into the
    // largest viewport the bars may leave, they are sized for that one, so
    // a bar never keeps itself shown.
    QSize room = viewport()->size();
    const QSize most = maximumViewportSize();
    if (most.width() >= titles->length() && most.height() >= rows->length())
        room = most;
    fitScrollBar(horizontalScrollBar(), titles, room.width(), horizontalScrollMode());
    fitScrollBar(verticalScrollBar(), rows, room.height(), verticalScrollMode());
    if (verticalScrollMode() == ScrollPerItem) {
        QScrollBar *bar = verticalScrollBar();
        // At the end of the bar, the last row is shown whole at the bottom; anywhere else, the row
        // numbered by the bar's value is shown at the top.
        if (bar->maximum() > 0 && bar->value() == bar->maximum())
            rows->setOffsetToLastSection();
        else
            rows->setOffsetToSectionPosition(bar->value());
    } else {
        rows->setOffset(verticalScrollBar()->value());
    }
    // The base class runs after the ranges are set, so it works with this layout.
    QAbstractItemView::updateGeometries();

    m_footer->setVisible(m_footerRows > 0);
    if (m_footerRows > 0) {
        m_footer->setGeometry(footerRect());
        // Raised so the footer is drawn above the view's other children at the bottom edge.
        m_footer->raise();
        m_footer->update();
    }
    layoutOverlays();
}

void DataGrid::fitScrollBar(QScrollBar *bar, QHeaderView *header, int room, ScrollMode mode)
{
    // How many sections, counted from the end, fit into the room: the last
    // page of the list.
    const int count = header->count();
    int fitting = 0;
    // Example: ten shown rows of 20 px with a room of 70 fit 20, 40 and 60 from the end; 80 breaks
    // the loop, so fitting is 3. Per item, the range is then 0 to 7 with a page of 3; per pixel,
    // with a length of 200, it is 0 to 130 with a page of 70 and a step of 17.
    for (int length = 0, visual = count - 1; visual >= 0; --visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        length += header->sectionSize(logical);
        if (length > room)
            break;
        ++fitting;
    }
    // At least 1, so the page step is never 0 even when the last section alone is taller than the
    // room.
    fitting = std::max(fitting, 1);
    if (mode == ScrollPerItem) {
        const int shown = count - header->hiddenSectionCount();
        bar->setRange(0, std::max(0, shown - fitting));
        bar->setPageStep(fitting);
        bar->setSingleStep(1);
        // When everything fits, the header goes back to its start.
        if (fitting >= shown)
            header->setOffset(0);
    } else {
        bar->setPageStep(room);
        bar->setRange(0, std::max(0, header->length() - room));
        bar->setSingleStep(std::max(room / (fitting + 1), 2));
    }
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The view takes the focus back from an editor that had it only when the
    // window is active. An editor closed while a message box is up (a value
    // refused as the cell is left) would leave its window without a focus
    // widget, and a window that comes back without one hands the focus to
    // the first widget of its chain -- on the main window another
    // document's window, which then comes to the front.
    QWidget *focus = window()->focusWidget();
    // The focus is owned when it sat in the editor or in one of the editor's children before
    // closing.
    const bool owned = editor && focus && (focus == editor || editor->isAncestorOf(focus));
    QTableView::closeEditor(editor, hint);
    QWidget *now = window()->focusWidget();
    // Takes the focus only when it stayed with the closing editor or went nowhere, so focus the
    // user moved elsewhere is left there.
    if (owned && (!now || now == editor || editor->isAncestorOf(now)))
        setFocus(Qt::OtherFocusReason);
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Footer cells follow the columns sideways; vertical scrolling does not move them.
    if (dx != 0)
        m_footer->update();
    layoutOverlays();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    layoutOverlays();
}

void DataGrid::updateIndicatorWidth()
{
    // As wide as the record count's text, plus the indicator and a margin.
    const int count = std::max(1, m_model->rowCount());
    // Example: for 1234 rows, the width is the advance of "1234" plus 11 and a margin of 10.
    const int text = verticalHeader()->fontMetrics().horizontalAdvance(QString::number(count));
    const int width = text + kIndicatorWidth + 10;
    // The width is reset only when it differs, because each change starts another layout pass.
    if (verticalHeader()->width() != width || verticalHeader()->minimumWidth() != width)
        verticalHeader()->setFixedWidth(width);
    layoutOverlays();
}

} // namespace qelvar
