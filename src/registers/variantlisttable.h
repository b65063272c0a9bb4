#pragma once

#include "exchange/dataset.h"
#include "registers/variantlist.h"

#include <QObject>

namespace qelvar {

// One variant list of a register's detail panel (a material's or product's
// colours, sizes or models): a dataset of (code, value) selected for the
// current article, typed into like any list, whose saves and deletes go to
// the book through VariantList. A refused value ("禁止重复登记！") is
// signalled and its row dropped; it is not reported further.
class VariantListTable : public QObject {
    Q_OBJECT
public:
    VariantListTable(Book &book, ArticleKind article, VariantDim dim, const QString &user,
                     QObject *parent = nullptr);

    VariantDim dim() const { return m_dim; }
    const VariantList &service() const { return m_service; }
    DataSet &dataSet() { return m_set; }
    const DataSet &dataSet() const { return m_set; }

    // The register's edit right: without it the list is read-only.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Selects the values of one article; close() empties the list.
    void open(const QString &code);
    void close();
    bool isOpen() const { return m_set.isOpen(); }
    QString code() const { return m_code; }
    QStringList values() const;

    // Appends `value` and saves it through the list's checks; false when it
    // was refused.
    bool add(const QString &value);
    // Saves a pending row; a refused one is dropped. False when the row was
    // refused or dropped. Database failures other than a refusal propagate
    // after the row was dropped.
    bool postPending();

Q_SIGNALS:
    void refused(const QString &message);

private:
    void beforePost(DataSet &set, int row, bool inserting);
    void beforeDelete(DataSet &set, int row);
    void onStateChanged(DataSet::State state);

    VariantList m_service;
    VariantDim m_dim;
    DataSet m_set;
    QString m_code;
    QString m_originalValue;
    bool m_editable = true;
    bool m_refused = false;
    bool m_rowLeaving = false;
};

} // namespace qelvar
