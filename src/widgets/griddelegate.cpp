/*
 * Paints and edits the cells of a DataGrid. The current row and cell are painted in the grid's own
 * selection colours instead of the style's selection. Columns with a pick list get an editable
 * combo box, the others the standard editor. Every editor's line edit gets this delegate as its
 * event filter: Enter commits, closes the editor and calls the grid's moveToNextCell, and
 * apostrophes are dropped, typed or pasted, when the grid refusesApostrophe. Combo editors read
 * and write the cell's edit-role text.
 */
#include "widgets/griddelegate.h"

#include "widgets/datagrid.h"
#include "widgets/gridmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace qelvar {

namespace {

// Returns the text field to watch: the editor itself, a combo box's line edit (null for a
// non-editable combo), or null for any other editor.
QLineEdit *lineEditOf(QWidget *editor)
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

GridDelegate::GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The row is taken from the grid's current index, not from the selection model, so it is
    // marked even when nothing is selected.
    const QModelIndex current = m_grid->currentIndex();
    // The grid marks the current row itself; the style's own selection
    // look would hide it.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    // Each cell of the current row gets the row colour with black text, and the current cell the
    // cell colour with white text; both switch to the red pair while the data set is filtered.
    if (current.isValid() && index.row() == current.row()) {
        const bool filtered = m_grid->isFilteredDisplay();
        const bool focused = index.column() == current.column();
        opt.backgroundBrush = focused ? cellColor(filtered) : rowColor(filtered);
        const QColor text = focused ? QColor(Qt::white) : QColor(Qt::black);
        opt.palette.setColor(QPalette::Text, text);
        opt.palette.setColor(QPalette::HighlightedText, text);
    }
    const QWidget *widget = option.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QWidget *editor = nullptr;
    const auto *model = qobject_cast<const GridModel *>(index.model());
    // The column is checked against the model's column list, so a stale index never reads past it;
    // any other model gives no pick list.
    const QStringList picks = model && index.column() < model->columns().size()
                                  ? model->columns().at(index.column()).pickList
                                  : QStringList();
    if (!picks.isEmpty()) {
        auto *combo = new QComboBox(parent);
        // Editable, so a value that is not in the list can still be typed.
        combo->setEditable(true);
        combo->addItems(picks);
        editor = combo;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    if (QLineEdit *line = lineEditOf(editor)) {
        // The const_cast is needed because createEditor is const, while installing a filter takes
        // a non-const object.
        line->installEventFilter(const_cast<GridDelegate *>(this));
        // After each user edit, apostrophes are removed and the caret moves left by the number
        // removed, but not below 0. For example, pasting "a'b'c" with the caret ending at 5 gives
        // "abc" with the caret at 3.
        if (m_grid->refusesApostrophe()) {
            // Pasted text loses its apostrophes as well as typed text.
            connect(line, &QLineEdit::textEdited, line, [line](const QString &text) {
                if (!text.contains(u'\''))
                    return;
                const int caret = line->cursorPosition();
                QString cleaned = text;
                cleaned.remove(u'\'');
                line->setText(cleaned);
                line->setCursorPosition(std::max(0, caret - int(text.size() - cleaned.size())));
            });
        }
    }
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The combo's edit text takes the full edit-role value, which need not be one of the
        // picks.
        combo->setEditText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // The typed text of the editable combo is written with the edit role, so
        // GridModel::setData applies its usual checks.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Swallows any key whose text holds an apostrophe before the line edit sees it.
        if (m_grid->refusesApostrophe() && key->text().contains(u'\''))
            return true;
        // Enter with no modifier other than keypad. The filter sits on the line edit, which for a
        // combo is a child of the real editor, so parents are climbed until the widget that sits
        // directly in an item view or on the grid's viewport.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            QWidget *editor = qobject_cast<QWidget *>(object);
            while (editor && !editor->parentWidget()->inherits("QAbstractItemView") &&
                   editor->parentWidget() != m_grid->viewport())
                editor = editor->parentWidget();
            if (editor) {
                // The value is committed before the editor closes so it is saved first. Returning
                // true keeps the key away from the view.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->moveToNextCell();
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace qelvar
