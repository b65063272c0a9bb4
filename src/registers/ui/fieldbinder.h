#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qelvar {

class RegisterTable;

// Binds the editors of a detail panel to fields of the register's current
// record: they show its values, and what the user types goes into the
// record through the register's edit gate (rights, "HitKeyConfirm"). A
// refused edit puts the shown value back.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    FieldBinder(RegisterTable &table, QObject *parent = nullptr);

    void bindLine(QLineEdit *editor, const QString &field);
    void bindMemo(QPlainTextEdit *editor, const QString &field);
    // Shows a stored picture (BMP bytes) scaled into the label.
    void bindPicture(QLabel *label, const QString &field);

    // Shows the current record's values again.
    void reload();

private:
    struct Binding {
        QPointer<QWidget> widget;
        int field;
        enum Kind { Line, Memo, Picture } kind;
    };
    void show(const Binding &binding);
    void typed(int field, const QString &text);
    void updateReadOnly();

    RegisterTable &m_table;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
};

} // namespace qelvar
