/*
 * Keeps a list of bindings (widget, field index, kind) and repaints them from the dataset's
 * current row. This happens when the current row, the view or the state changes, or when a value
 * in the current row changes. Typed text goes back through RegisterTable::setText, so the table's
 * rights and edit question apply. While show() writes into a widget, m_loading is set, so the
 * widget's own change signal is not taken for typing. Field names unknown to the register
 * definition are not bound at all.
 */
#include "registers/ui/fieldbinder.h"

#include "registers/employeephoto.h"
#include "registers/registertable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

namespace qelvar {

FieldBinder::FieldBinder(RegisterTable &table, QObject *parent) : QObject(parent), m_table(table)
{
    DataSet &set = table.dataSet();
    connect(&set, &DataSet::currentChanged, this, &FieldBinder::reload);
    connect(&set, &DataSet::viewChanged, this, &FieldBinder::reload);
    connect(&set, &DataSet::stateChanged, this, &FieldBinder::reload);
    // Only changes to the current row matter, and every widget bound to the changed field index is
    // repainted.
    connect(&set, &DataSet::valueChanged, this, [this](int row, int column) {
        if (row != m_table.dataSet().currentRow())
            return;
        for (const Binding &b : m_bindings)
            if (b.field == column)
                show(b);
    });
}

void FieldBinder::bindLine(QLineEdit *editor, const QString &field)
{
    const int f = m_table.def().fieldIndex(field);
    // An unknown field gives -1; the widget then stays unbound and keeps whatever it showed.
    if (f < 0)
        return;
    m_bindings.push_back({editor, f, Binding::Line});
    // textEdited fires only for user edits, not for setText, so line editors need no loading
    // check; the memo's textChanged also fires on setPlainText, hence the check there.
    connect(editor, &QLineEdit::textEdited, this,
            [this, f](const QString &text) { typed(f, text); });
    show(m_bindings.back());
}

void FieldBinder::bindMemo(QPlainTextEdit *editor, const QString &field)
{
    const int f = m_table.def().fieldIndex(field);
    if (f < 0)
        return;
    m_bindings.push_back({editor, f, Binding::Memo});
    connect(editor, &QPlainTextEdit::textChanged, this, [this, f, editor] {
        if (!m_loading)
            typed(f, editor->toPlainText());
    });
    show(m_bindings.back());
}

void FieldBinder::bindPicture(QLabel *label, const QString &field)
{
    const int f = m_table.def().fieldIndex(field);
    if (f < 0)
        return;
    m_bindings.push_back({label, f, Binding::Picture});
    show(m_bindings.back());
}

void FieldBinder::reload()
{
    for (const Binding &b : m_bindings)
        show(b);
    updateReadOnly();
}

void FieldBinder::show(const Binding &b)
{
    // QPointer becomes null once the widget is destroyed; its binding stays in the list and is
    // skipped.
    if (!b.widget)
        return;
    // Raised for the whole of show() and restored on return, so a memo's textChanged from
    // setPlainText is not treated as typing.
    const QScopedValueRollback<bool> guard(m_loading, true);
    const DataSet &set = m_table.dataSet();
    const int row = set.currentRow();
    // With no open set or no current row, every binding shows an empty value: blank text or a
    // cleared picture.
    const bool has = set.isOpen() && row >= 0 && row < set.recordCount();
    const QVariant value = has ? set.value(row, b.field) : QVariant();
    switch (b.kind) {
    case Binding::Line: {
        auto *line = static_cast<QLineEdit *>(b.widget.data());
        // Writing only on a difference leaves the cursor where the user has it and avoids needless
        // change signals.
        if (line->text() != value.toString())
            line->setText(value.toString());
        break;
    }
    case Binding::Memo: {
        auto *memo = static_cast<QPlainTextEdit *>(b.widget.data());
        if (memo->toPlainText() != value.toString())
            memo->setPlainText(value.toString());
        break;
    }
    case Binding::Picture: {
        auto *label = static_cast<QLabel *>(b.widget.data());
        const QImage image = EmployeePhoto::FromStored(value.toByteArray());
        if (image.isNull())
            label->clear();
        else
            label->setPixmap(QPixmap::fromImage(image).scaled(
                label->contentsRect().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        break;
    }
    }
}

void FieldBinder::typed(int field, const QString &text)
{
    if (m_loading)
        return;
    const DataSet &set = m_table.dataSet();
    // When the write is not taken, every widget bound to this field is repainted from the stored
    // value, which undoes what the user typed.
    if (!set.isOpen() || set.currentRow() < 0 || !m_table.setText(field, text)) {
        // Not taken (no right, a declined question): show the stored value.
        for (const Binding &b : m_bindings)
            if (b.field == field)
                show(b);
    }
}

void FieldBinder::updateReadOnly()
{
    const DataSet &set = m_table.dataSet();
    // Editable while an edit is already under way, or while browsing with the edit right; with no
    // current row, everything is read-only. Picture bindings are never touched here.
    const bool editable =
        set.isOpen() && set.currentRow() >= 0 && (set.isEditing() || m_table.rights().edit);
    for (const Binding &b : m_bindings) {
        if (!b.widget)
            continue;
        if (b.kind == Binding::Line)
            static_cast<QLineEdit *>(b.widget.data())->setReadOnly(!editable);
        else if (b.kind == Binding::Memo)
            static_cast<QPlainTextEdit *>(b.widget.data())->setReadOnly(!editable);
    }
}

} // namespace qelvar
