#pragma once

#include <QCheckBox>

namespace qelvar {

// A check box that names the database field it stands for ("color", "ddCode"
// ...): the query windows group by the fields of the ticked boxes, the
// history dialog builds its condition from them.
class TVkCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString DBField READ DBField WRITE SetDBField)
public:
    explicit TVkCheckBox(QWidget *parent = nullptr) : QCheckBox(parent) {}
    TVkCheckBox(const QString &caption, const QString &field, QWidget *parent = nullptr)
        : QCheckBox(caption, parent), FDbFld(field)
    {
    }

    const QString &DBField() const { return FDbFld; }
    void SetDBField(const QString &field) { FDbFld = field; }

private:
    QString FDbFld;
};

} // namespace qelvar
