#pragma once

#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class QCompleter;

namespace qelvar {

class Book;
class DataSet;

// The pinyin drop-down list of the document windows: it keeps the complete
// list of codes and, as the user types, shows only the entries whose pinyin
// initials contain the typed letters (HS finds 红色), or the complete list
// again when none does. The visible entries are kept sorted (Chinese by
// reading); the list drops down while typing without taking the keyboard.
class TDBComboBoxPY : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBoxPY(QWidget *parent = nullptr);

    // The complete list, in its own order.
    const QStringList &AllList() const { return FAllList; }
    // Replaces the complete list and the visible entries, unless the new
    // list is the same as the current one.
    void SetAllList(const QStringList &list);
    // Replaces both lists whatever they held (filling from a statement).
    void ResetLists(const QStringList &list);
    // The entries currently offered, in their shown order.
    QStringList visibleEntries() const;

    // Binds the box to a field of a data set: what the user types goes into
    // the current record's field.
    void setDataField(DataSet *set, const QString &field);

Q_SIGNALS:
    // The user changed the text (after the list was narrowed).
    void valueEdited(const QString &text);

private:
    void onTextEdited(const QString &text);
    void setVisibleEntries(QStringList entries);

    QStringList FAllList;
    QStringList m_initials; // PinyinInitials of each entry of FAllList
    QCompleter *m_completer = nullptr;
    QPointer<DataSet> m_set;
    QString m_field;
};

// Fills the box from column 0 of the statement's rows: the complete list in
// row order and the visible entries (sorted) alike. Throws StoreError.
void FillPyComboFromSql(Book &book, const QString &sql, TDBComboBoxPY *combo,
                        const QVariantList &binds = {});

} // namespace qelvar
