/*
 * Implements the pinyin-filtered combo box. ResetLists stores the complete list with each entry's
 * pinyin initials at the same index, and setVisibleEntries sorts and installs the shown items.
 * Each user edit narrows the items through FilterByPinyinInitials, writes the text into the bound
 * data set field, then emits valueEdited.
 */
#include "widgets/tdbcomboboxpy.h"

#include "exchange/dataset.h"
#include "store/book.h"
#include "store/pinyin.h"
#include "store/storeerror.h"

#include <QCollator>
#include <QCompleter>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>

namespace qelvar {

namespace {

constexpr int kDropDownCount = 10;

bool hasNonBmpCharacter(const QString &text)
{
    // A surrogate marks a character outside the Basic Multilingual Plane; text containing one is
    // not narrowed.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

TDBComboBoxPY::TDBComboBoxPY(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(kDropDownCount);
    // The list under the box follows the typing but leaves the keyboard in
    // the box; the narrowing is done by the pinyin rule, not by the completer.
    m_completer = new QCompleter(model(), this);
    // Unfiltered popup mode shows the model's items as they stand, and they are already the
    // narrowed entries.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(kDropDownCount);
    setCompleter(m_completer);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TDBComboBoxPY::onTextEdited);
}

void TDBComboBoxPY::SetAllList(const QStringList &list)
{
    // An equal list skips the rebuild, so repeating the same codes keeps the current narrowing.
    if (list != FAllList)
        ResetLists(list);
}

void TDBComboBoxPY::ResetLists(const QStringList &list)
{
    FAllList = list;
    m_initials.clear();
    m_initials.reserve(list.size());
    for (const QString &entry : list)
        m_initials << PinyinInitials(entry, kPinyinComboFlags);
    setVisibleEntries(list);
}

QStringList TDBComboBoxPY::visibleEntries() const
{
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    return entries;
}

void TDBComboBoxPY::setVisibleEntries(QStringList entries)
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // The stable sort keeps entries that collate equal in their incoming order; comparing after
    // sorting turns an unchanged list into a no-op.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    if (entries == visibleEntries())
        return;
    // Rebuilding the items must not disturb what the user is typing.
    const QString text = currentText();
    const int caret = lineEdit()->cursorPosition();
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(entries);
        setCurrentIndex(-1);
        // Signals are blocked so that clearing and refilling raise no index or text change; the
        // typed text is put back after setCurrentIndex(-1) blanked it.
        setEditText(text);
    }
    // The caret is clamped to the restored text's length.
    lineEdit()->setCursorPosition(std::min<int>(caret, int(text.size())));
}

void TDBComboBoxPY::setDataField(DataSet *set, const QString &field)
{
    // Kept in a QPointer, so a destroyed set reads as null and edits stop being written to it.
    m_set = set;
    m_field = field;
}

void TDBComboBoxPY::onTextEdited(const QString &text)
{
    setMaxVisibleItems(kDropDownCount);
    // Text equal to a shown entry, such as an item just picked, leaves the current list as it is.
    if (!visibleEntries().contains(text) && !hasNonBmpCharacter(text)) {
        setVisibleEntries(FilterByPinyinInitials(FAllList, m_initials, text));
        // The caret stands after the typed text.
        lineEdit()->setCursorPosition(int(text.size()));
    }
    setMaxVisibleItems(kDropDownCount);
    if (m_set) {
        const int column = m_set->fieldIndex(m_field);
        if (column >= 0 && m_set->canModify() && m_set->currentRow() >= 0) {
            try {
                m_set->setText(column, text);
            } catch (const StoreError &) {
                // A text the field cannot take stays in the box; saving the
                // record reports it.
            }
        }
    }
    Q_EMIT valueEdited(text);
}

void FillPyComboFromSql(Book &book, const QString &sql, TDBComboBoxPY *combo,
                        const QVariantList &binds)
{
    QSqlQuery query = book.exec(sql, binds);
    QStringList entries;
    while (query.next())
        entries << query.value(0).toString();
    combo->ResetLists(entries);
}

} // namespace qelvar
