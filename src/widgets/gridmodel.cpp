/*
 * Table model over a DataSet for the data grids: one row per record and one column per GridColumn.
 * Each column is mapped once to a field index in m_fields, which every lookup uses, so m_columns,
 * m_fields and m_markers are always rebuilt together with the same length. The model follows the
 * data set through its signals. View changes, single-row inserts and removals, and value changes
 * become the matching model notifications and mark the footer sums stale. Footer texts are
 * computed lazily and cached until invalidated, and footerChanged asks the grid to repaint. Edits
 * go through setData to the data set's current record, and refusals are reported with editRefused
 * instead of thrown.
 */
#include "widgets/gridmodel.h"

#include "exchange/dataset.h"
#include "store/storeerror.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace qelvar {

namespace {

// Small sort markers drawn in the titles: a triangle up or down.
QIcon markerIcon(bool descending)
{
    // A 9-pixel square with a dark filled triangle, pointing up for ascending and down for
    // descending.
    QPixmap pixmap(9, 9);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 64, 64));
    const QPolygonF up{QPointF(0.5, 7.5), QPointF(8.5, 7.5), QPointF(4.5, 1.5)};
    const QPolygonF down{QPointF(0.5, 1.5), QPointF(8.5, 1.5), QPointF(4.5, 7.5)};
    p.drawPolygon(descending ? down : up);
    return QIcon(pixmap);
}

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setDataSet(DataSet *set)
{
    // The reset brackets the whole change. Signals from the previous set are disconnected before
    // the new set is connected, so only one set drives the model.
    beginResetModel();
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    // A new set always replaces the columns with the defaults from columnsForFields, dropping any
    // titles, widths or markers set before.
    m_columns = set ? columnsForFields(*set) : QList<GridColumn>();
    m_fields.clear();
    for (const GridColumn &c : m_columns)
        m_fields << (set ? set->fieldIndex(c.field) : -1);
    m_markers = QList<SortMarker>(m_columns.size(), SortMarker::None);
    connectSet();
    m_footerValid = false;
    endResetModel();
    Q_EMIT footerChanged();
}

DataSet *GridModel::dataSet() const
{
    return m_set;
}

void GridModel::connectSet()
{
    if (!m_set)
        return;
    // Each about-to signal opens a begin call that the matching done signal closes, so the set
    // must send them in pairs.
    connect(m_set, &DataSet::viewAboutToChange, this, [this] { beginResetModel(); });
    connect(m_set, &DataSet::viewChanged, this, [this] {
        endResetModel();
        invalidateFooter();
    });
    // Inserts and removals are single rows, at the index the set reports.
    connect(m_set, &DataSet::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(m_set, &DataSet::rowInserted, this, [this](int) {
        endInsertRows();
        invalidateFooter();
    });
    connect(m_set, &DataSet::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_set, &DataSet::rowRemoved, this, [this](int) {
        endRemoveRows();
        invalidateFooter();
    });
    // A field may be shown by several columns, so every column mapped to it is refreshed.
    connect(m_set, &DataSet::valueChanged, this, [this](int row, int field) {
        for (int c = 0; c < m_fields.size(); ++c) {
            if (m_fields.at(c) == field)
                Q_EMIT dataChanged(index(row, c), index(row, c));
        }
        invalidateFooter();
    });
    // When the set is destroyed, all columns, fields and markers are dropped, leaving no columns.
    connect(m_set, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        m_fields.clear();
        m_markers.clear();
        endResetModel();
        invalidateFooter();
    });
}

// Columns are matched to the current set's fields by name. Markers are cleared because their
// positions may no longer hold.
void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_fields.clear();
    for (const GridColumn &c : m_columns)
        m_fields << (m_set ? m_set->fieldIndex(c.field) : -1);
    m_markers = QList<SortMarker>(m_columns.size(), SortMarker::None);
    m_footerValid = false;
    endResetModel();
    Q_EMIT footerChanged();
}

QList<GridColumn> GridModel::columnsForFields(const DataSet &set)
{
    QList<GridColumn> columns;
    for (const DataField &f : set.fields()) {
        GridColumn c;
        c.field = f.name;
        c.title = f.title();
        c.visible = f.type != ColType::Binary;
        // Binary fields start hidden; text fields whose size exceeds 10 start 120 pixels wide, all
        // others 80.
        c.width = f.isText() && f.size > 10 ? 120 : 80;
        columns << c;
    }
    return columns;
}

int GridModel::fieldOf(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : -1;
}

// The first column whose field name matches, ignoring case, or -1.
int GridModel::columnOfField(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QString GridModel::columnTitle(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(column);
    if (!c.title.isEmpty())
        return c.title;
    // With an empty title, the field's caption is used, or the column's field name when the set
    // lacks that field.
    const int f = fieldOf(column);
    return f >= 0 ? m_set->field(f).title() : c.field;
}

void GridModel::setEditable(bool editable)
{
    // Editability changes the flags of every cell, so all cells are announced as changed, with an
    // empty role list.
    if (editable == m_editable)
        return;
    m_editable = editable;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

GridModel::SortMarker GridModel::sortMarker(int column) const
{
    return column >= 0 && column < m_markers.size() ? m_markers.at(column) : SortMarker::None;
}

void GridModel::setSortMarker(int column, SortMarker marker)
{
    // A marker that is out of range or unchanged emits nothing.
    if (column < 0 || column >= m_markers.size() || m_markers.at(column) == marker)
        return;
    m_markers[column] = marker;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridModel::clearSortMarkers()
{
    for (int c = 0; c < m_markers.size(); ++c)
        setSortMarker(c, SortMarker::None);
}

void GridModel::invalidateFooter()
{
    m_footerValid = false;
    Q_EMIT footerChanged();
}

// m_footer and m_footerValid act as a cache changed from this const method. The first call after
// invalidation rebuilds the texts of all columns in one pass. A fixed caption wins. Otherwise a
// sum appears only for a numeric, non-autonumber field with footerSum, formatted by footerFormat
// or, when that is empty, by displayFormat. A StoreError from the sum puts a fixed marker text in
// that cell instead of passing the error on.
QString GridModel::footerText(int column) const
{
    if (!m_footerValid) {
        m_footer.clear();
        for (int c = 0; c < m_columns.size(); ++c) {
            const int f = m_fields.at(c);
            QString text = m_columns.at(c).footerCaption;
            if (text.isEmpty() && m_set && f >= 0 && m_columns.at(c).footerSum && m_set->field(f).isNumeric() &&
                m_set->field(f).type != ColType::AutoNumber) {
                try {
                    const GridColumn &column = m_columns.at(c);
                    text = m_set->sumText(f, column.footerFormat.isEmpty() ? column.displayFormat
                                                                           : column.footerFormat);
                } catch (const StoreError &) {
                    text = QStringLiteral("#溢出");
                }
            }
            m_footer << text;
        }
        m_footerValid = true;
    }
    return column >= 0 && column < m_footer.size() ? m_footer.at(column) : QString();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set ? 0 : m_set->recordCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Indexes past the set's record count return an empty value.
    if (!m_set || !index.isValid() || index.row() >= m_set->recordCount())
        return {};
    const int f = fieldOf(index.column());
    if (f < 0)
        return {};
    const DataField &field = m_set->field(f);
    switch (role) {
    case Qt::DisplayRole:
        // Boolean fields show only their check box, no text.
        if (field.type == ColType::Boolean)
            return {};
        return m_set->displayText(index.row(), f, m_columns.at(index.column()).displayFormat);
    case Qt::EditRole:
        // Numbers in full, so editing never rounds a value it did not touch.
        return m_set->valueText(index.row(), f);
    case Qt::CheckStateRole:
        if (field.type != ColType::Boolean)
            return {};
        return m_set->value(index.row(), f).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Numeric fields are right-aligned, everything else left.
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (field.isNumeric() ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A cell that is neither editable nor checkable refuses, so a direct setData call follows the
    // same rules as the view.
    if (!m_set || !index.isValid() ||
        !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int f = fieldOf(index.column());
    try {
        // The data set edits its current record, so the edited row is made current first. Any
        // StoreError from moving or writing is reported through editRefused, and the call returns
        // false.
        if (m_set->currentRow() != index.row())
            m_set->setCurrentRow(index.row());
        if (role == Qt::CheckStateRole) {
            m_set->setValue(f, value.value<Qt::CheckState>() == Qt::Checked);
            return true;
        }
        if (role != Qt::EditRole)
            return false;
        // Committing "12.5" into a cell whose full value text is already "12.5" returns true
        // without calling setText, so no edit is started.
        const QString text = value.toString();
        // Unchanged text leaves the record alone (no edit is started).
        if (text == data(index, Qt::EditRole).toString())
            return true;
        // A false from setText means the text is not a valid value for the field; the message
        // names both the text and the column title.
        if (!m_set->setText(f, text)) {
            Q_EMIT editRefused(
                QStringLiteral("“%1”不是%2的有效取值").arg(text, columnTitle(index.column())));
            return false;
        }
        return true;
    } catch (const StoreError &e) {
        Q_EMIT editRefused(e.message());
        return false;
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int f = fieldOf(index.column());
    // A cell stays view-only when it has no field, the model or the set is not editable, or its
    // column is read-only.
    if (!m_set || f < 0 || !m_editable || !m_set->canModify() ||
        m_columns.at(index.column()).readOnly)
        return flags;
    const ColType type = m_set->field(f).type;
    // Boolean cells change through their check box, not through an editor.
    if (type == ColType::Boolean)
        return flags | Qt::ItemIsUserCheckable;
    // Autonumber and binary fields never take typed input.
    if (type != ColType::AutoNumber && type != ColType::Binary)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row headers number the records starting from 1.
        if (role == Qt::DisplayRole)
            return QString::number(section + 1);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return columnTitle(section);
    if (role == Qt::DecorationRole) {
        switch (sortMarker(section)) {
        case SortMarker::Ascending: {
            // Each icon is painted once, on first use, and shared by every column.
            static const QIcon up = markerIcon(false);
            return up;
        }
        case SortMarker::Descending: {
            static const QIcon down = markerIcon(true);
            return down;
        }
        case SortMarker::None:
            break;
        }
    }
    return {};
}

} // namespace qelvar
