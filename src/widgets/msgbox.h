#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;
class QWidget;

namespace qelvar {

class Book;

// The program's message boxes: Chinese captions, the active window as parent
// when `parent` is null.
void MsgInfo(const QString &text, QWidget *parent = nullptr);
void MsgWarn(const QString &text, QWidget *parent = nullptr);
// Yes/No question; true on Yes.
bool MsgAsk(const QString &text, QWidget *parent = nullptr);

// Input dialogs; std::nullopt when cancelled.
std::optional<QString> AskText(const QString &caption, const QString &prompt,
                               const QString &initial = QString(), int maxLength = 0,
                               QWidget *parent = nullptr);
std::optional<int> AskInteger(const QString &caption, const QString &prompt, int initial,
                              QWidget *parent = nullptr);
// The same within [minimum, maximum].
std::optional<int> AskInteger(const QString &caption, const QString &prompt, int initial,
                              int minimum, int maximum, QWidget *parent = nullptr);
std::optional<QDate> AskDate(const QString &caption, const QString &prompt, const QDate &initial,
                             QWidget *parent = nullptr);

// Clears the combo box, adds `firstItem` unless empty, then column 0 of every
// row of the statement whose trimmed text is not empty; selects item 0 when
// `selectFirst` and the list is not empty, otherwise nothing.
void FillComboFromSql(Book &book, const QString &sql, const QString &firstItem, bool selectFirst,
                      QComboBox *combo, const QVariantList &binds = {});

} // namespace qelvar
