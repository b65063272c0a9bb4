/*
 * Lets a whole date typed in one run be taken at once, on top of the date box's normal section
 * editing. Key presses that are date characters collect in m_typed, which is cut back whenever it
 * can no longer become a date. Each time m_typed spells a complete date within the allowed range,
 * that date is set and the day section selected. A mouse press on the line edit or any other key
 * starts the run again. The line edit's events come through eventFilter, where the click that
 * brought the focus selects the year unless it left a selection.
 */
#include "widgets/datefield.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

namespace qelvar {

namespace {

// Eight digits fill groups 1 to 3; otherwise a year, a separator, a month of one or two digits, a
// separator and two digits fill groups 1, 4 and 5. For "2026/8/01" those are 2026, 8 and 01.
const QRegularExpression &completeDate()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})(?:(\\d{2})(\\d{2})|[-/.](\\d{1,2})[-/.](\\d{2}))$"));
    return re;
}

// Matches every prefix of a complete date: up to eight digits, or a year and separator with a
// partial month, or year, month and separator with up to two more digits.
const QRegularExpression &partialDate()
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{0,8}|\\d{4}[-/.]\\d{0,2}|\\d{4}[-/.]\\d{1,2}[-/.]\\d{0,2})$"));
    return re;
}

bool isDateCharacter(const QString &text)
{
    return text.size() == 1 && (text.at(0).isDigit() || QStringLiteral("-/.").contains(text));
}

} // namespace

DateField::DateField(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    init();
}

DateField::DateField(QWidget *parent) : QDateEdit(parent)
{
    init();
}

void DateField::init()
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    lineEdit()->installEventFilter(this);
}

QDate DateField::typedDate(const QString &typed)
{
    const QRegularExpressionMatch m = completeDate().match(typed);
    if (!m.hasMatch())
        return {};
    // Group 2 is filled only by the eight-digit form, so it chooses between the two sets of
    // groups; QDate comes out invalid for impossible values such as month 13.
    const bool compact = !m.captured(2).isEmpty();
    const int month = (compact ? m.captured(2) : m.captured(4)).toInt();
    const int day = (compact ? m.captured(3) : m.captured(5)).toInt();
    return QDate(m.captured(1).toInt(), month, day);
}

bool DateField::canGrowIntoDate(const QString &typed)
{
    return partialDate().match(typed).hasMatch();
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Any other text, or a modifier beyond Shift and keypad, ends the run and leaves the key
    // wholly to the date box.
    if (!isDateCharacter(text) || (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        m_typed.clear();
        QDateEdit::keyPressEvent(event);
        return;
    }
    m_typed += text;
    // When the new character breaks the run, it starts a new one only if it can begin a date on
    // its own. After "2026-08-0" a further "-" fails, and "-" alone cannot begin a date, so the
    // run is emptied; a digit would start a fresh run.
    if (!canGrowIntoDate(m_typed))
        m_typed = canGrowIntoDate(text) ? text : QString();
    // The box edits its sections as usual meanwhile; a complete date typed
    // in one run wins over whatever that made of it.
    QDateEdit::keyPressEvent(event);
    // The run is checked after every key, so it is applied the moment it becomes complete.
    const QDate date = typedDate(m_typed);
    // A date outside the minimum and maximum is not set, and the run is kept.
    if (date.isValid() && date >= minimumDate() && date <= maximumDate()) {
        m_typed.clear();
        setDate(date);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
}

void DateField::focusInEvent(QFocusEvent *event)
{
    m_typed.clear();
    // Only focus gained by a mouse click arms the year selection for the next release.
    m_selectYearOnRelease = event->reason() == Qt::MouseFocusReason;
    QDateEdit::focusInEvent(event);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_typed.clear();
        } else if (event->type() == QEvent::MouseButtonRelease && m_selectYearOnRelease) {
            // The click that brought the focus: typing starts at the year,
            // not where the pointer happened to land. Later clicks place
            // the cursor as usual.
            m_selectYearOnRelease = false;
            const bool handled = QDateEdit::eventFilter(watched, event);
            // A drag that selected text keeps its selection.
            if (!lineEdit()->hasSelectedText())
                setSelectedSection(QDateTimeEdit::YearSection);
            return handled;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace qelvar
