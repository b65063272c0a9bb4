/*
 * Builds the program's modal message boxes and small input dialogs, and fills combo boxes from
 * SQL. Every box and dialog gets its parent from ownerOf. The message helpers go through showBox,
 * which relabels the standard buttons; each input helper builds an AskDialog, lays out a prompt
 * label, one input widget and the shared button box, then calls run, which fixes the size and
 * focuses the input before exec.
 */
#include "widgets/msgbox.h"

#include "store/book.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <limits>

namespace qelvar {

namespace {

QWidget *ownerOf(QWidget *parent)
{
    if (parent)
        return parent;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // Null when no window of the application is active, which leaves the box top-level.
    return QApplication::activeWindow();
}

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    QMessageBox box(icon, title, text, buttons, ownerOf(parent));
    box.setDefaultButton(defaultButton);
    // A button the box was not given returns null, so only the requested ones are relabelled; the
    // Yes and No labels carry & mnemonics for Alt+Y and Alt+N.
    if (QAbstractButton *b = box.button(QMessageBox::Ok))
        b->setText(QStringLiteral("确定"));
    if (QAbstractButton *b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("是(&Y)"));
    if (QAbstractButton *b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("否(&N)"));
    // With only standard buttons in the box, exec returns the value of the one clicked, which the
    // cast turns back into the enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The fixed-border dialog every input helper is built on: OK "确定" as the
// default button, Cancel "取消".
class AskDialog : public QDialog {
public:
    AskDialog(const QString &caption, QWidget *parent) : QDialog(ownerOf(parent))
    {
        setWindowTitle(caption);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        buttons = new QDialogButtonBox(this);
        QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        ok->setDefault(true);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    QLabel *promptLabel(const QString &prompt, int pointSize)
    {
        auto *label = new QLabel(prompt, this);
        label->setWordWrap(true);
        // Word wrap lets a long prompt take several lines; callers pass the point size, 10 for
        // text and numbers, 12 for dates.
        label->setFont(QFont(QStringLiteral("宋体"), pointSize));
        return label;
    }

    // `input` gets the focus: the buttons come first in the tab order, and a
    // dialog left to itself would focus "确定", swallowing what is typed.
    int run(QWidget *input)
    {
        // Fixed size makes the dialog take its layout's size hint and refuse resizing; the caller
        // must have installed a layout on the dialog before run.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        input->setFocus(Qt::OtherFocusReason);
        return exec();
    }

    QDialogButtonBox *buttons = nullptr;
};

} // namespace

void MsgInfo(const QString &text, QWidget *parent)
{
    showBox(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok,
            QMessageBox::Ok, parent);
}

void MsgWarn(const QString &text, QWidget *parent)
{
    showBox(QMessageBox::Warning, QStringLiteral("警告"), text, QMessageBox::Ok, QMessageBox::Ok,
            parent);
}

bool MsgAsk(const QString &text, QWidget *parent)
{
    return showBox(QMessageBox::Question, QStringLiteral("询问"), text,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                   parent) == QMessageBox::Yes;
}

std::optional<QString> AskText(const QString &caption, const QString &prompt,
                               const QString &initial, int maxLength, QWidget *parent)
{
    AskDialog dialog(caption, parent);
    auto *layout = new QVBoxLayout(&dialog);
    QLabel *label = dialog.promptLabel(prompt, 10);
    auto *edit = new QLineEdit(initial, &dialog);
    // A maxLength of 0 or less leaves the line edit's own limit in place.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // The initial text is selected so that typing replaces it.
    edit->selectAll();
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addSpacing(15);
    layout->addWidget(dialog.buttons, 0, Qt::AlignCenter);
    // The dialog is at least 300 pixels wide, or the prompt's one-line width plus 30: a 400-pixel
    // prompt gives 430, and the label gets 400.
    const int width = std::max(300, QFontMetrics(label->font()).horizontalAdvance(prompt) + 30);
    label->setMinimumWidth(width - 30);
    edit->setObjectName(QStringLiteral("EdtText"));
    if (dialog.run(edit) != QDialog::Accepted)
        return std::nullopt;
    // Surrounding spaces are dropped; an accepted empty box gives an empty string, not nullopt.
    return edit->text().trimmed();
}

std::optional<int> AskInteger(const QString &caption, const QString &prompt, int initial,
                              QWidget *parent)
{
    return AskInteger(caption, prompt, initial, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max(), parent);
}

std::optional<int> AskInteger(const QString &caption, const QString &prompt, int initial,
                              int minimum, int maximum, QWidget *parent)
{
    AskDialog dialog(caption, parent);
    auto *layout = new QVBoxLayout(&dialog);
    QLabel *label = dialog.promptLabel(prompt, 10);
    label->setMinimumWidth(270);
    auto *spin = new QSpinBox(&dialog);
    spin->setRange(minimum, maximum);
    // setValue after setRange clamps the initial value into the range: 50 with a range of 1 to 10
    // shows 10.
    spin->setValue(initial);
    spin->setFixedWidth(80);
    spin->setObjectName(QStringLiteral("SpnValue"));
    layout->addWidget(label);
    layout->addWidget(spin);
    layout->addSpacing(15);
    layout->addWidget(dialog.buttons, 0, Qt::AlignRight);
    spin->selectAll();
    if (dialog.run(spin) != QDialog::Accepted)
        return std::nullopt;
    return spin->value();
}

std::optional<QDate> AskDate(const QString &caption, const QString &prompt, const QDate &initial,
                             QWidget *parent)
{
    AskDialog dialog(caption, parent);
    auto *layout = new QVBoxLayout(&dialog);
    QLabel *label = dialog.promptLabel(prompt, 12);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setFirstDayOfWeek(Qt::Monday);
    // A null or invalid initial date opens on today, and today is what OK returns if the user
    // picks nothing else.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    calendar->setObjectName(QStringLiteral("CalDate"));
    // The buttons stand in a column to the right of the calendar, aligned with its top.
    dialog.buttons->setOrientation(Qt::Vertical);
    auto *row = new QHBoxLayout;
    row->addWidget(calendar);
    row->addSpacing(30);
    row->addWidget(dialog.buttons, 0, Qt::AlignTop);
    layout->addWidget(label);
    layout->addLayout(row);
    if (dialog.run(calendar) != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

void FillComboFromSql(Book &book, const QString &sql, const QString &firstItem, bool selectFirst,
                      QComboBox *combo, const QVariantList &binds)
{
    combo->clear();
    if (!firstItem.isEmpty())
        combo->addItem(firstItem);
    QSqlQuery q = book.exec(sql, binds);
    while (q.next()) {
        const QString text = q.value(0).toString();
        // Rows whose first column is empty or only spaces are skipped; the others are added
        // untrimmed.
        if (!text.trimmed().isEmpty())
            combo->addItem(text);
    }
    combo->setCurrentIndex(selectFirst && combo->count() > 0 ? 0 : -1);
}

} // namespace qelvar
