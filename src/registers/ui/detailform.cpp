/*
 * Builds a two-column grid of right-aligned labels and line editors from a RegisterDetail. Each
 * editor is named after its field and bound through one FieldBinder that the form owns. An
 * optional memo takes the last row and all spare height. The grid sits in an outer horizontal
 * layout so that setRightColumn can add a widget beside it.
 */
#include "registers/ui/detailform.h"

#include "registers/registerdef.h"
#include "registers/ui/fieldbinder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qelvar {

namespace {
constexpr int kLineHeight = 22;
}

DetailForm::DetailForm(RegisterTable &table, const RegisterDetail &detail, QWidget *parent)
    : QWidget(parent), m_binder(new FieldBinder(table, this))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 2);
    outer->setSpacing(0);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 2, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(2);
    // labelWidth sets both the column minimum and each label's fixed size, so every label and
    // editor lines up whatever the caption length.
    grid->setColumnMinimumWidth(0, detail.labelWidth);
    int row = 0;
    for (const DetailLine &line : detail.lines) {
        auto *label = new QLabel(line.label, this);
        label->setFixedSize(detail.labelWidth, kLineHeight);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(this);
        // The object name is the field name, and editor() looks it up by that name; if two lines
        // share a field, findChild returns only one of them.
        edit->setObjectName(line.field);
        edit->setFixedHeight(kLineHeight);
        m_binder->bindLine(edit, line.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    if (!detail.memoField.isEmpty()) {
        auto *label = new QLabel(detail.memoLabel, this);
        label->setFixedWidth(detail.labelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_memo = new QPlainTextEdit(this);
        m_memo->setObjectName(detail.memoField);
        m_binder->bindMemo(m_memo, detail.memoField);
        grid->addWidget(label, row, 0);
        grid->addWidget(m_memo, row, 1);
        // Only the memo row stretches, so the one-line editors keep their fixed height and the
        // memo takes the rest.
        grid->setRowStretch(row, 1);
    }
    outer->addLayout(grid, 1);
}

void DetailForm::setRightColumn(QWidget *column)
{
    column->setParent(this);
    // layout() is the outer QHBoxLayout built in the constructor, so the cast holds; the column
    // goes to the right of the grid, which keeps stretch 1.
    static_cast<QHBoxLayout *>(layout())->addWidget(column);
}

QLineEdit *DetailForm::editor(const QString &field) const
{
    return findChild<QLineEdit *>(field);
}

} // namespace qelvar
