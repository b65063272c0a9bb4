#pragma once

#include "exchange/dataset.h"
#include "registers/productbom.h"

#include <QObject>

namespace qelvar {

// The pairings of one bill material in one dimension (colour, size or
// model) as the product register's pairing grid edits them: a dataset of
// (cpCode, clCode, product value, material value, amt, aRate) whose saves
// and deletes go through ProductBom's checks. A refusal is signalled with
// its message; what happens to the row follows the register: a value the
// product or material lacks is cleared and the row stays open, a duplicate
// row goes, a row with both values empty goes without a word.
class PairingTable : public QObject {
    Q_OBJECT
public:
    enum Field { FCpCode, FClCode, FCpValue, FClValue, FAmt, FARate };

    // What typing an amount asks for (see splitStart).
    enum class SplitStart {
        ChooseProduct,  // the row has no product value: select that column
        ChooseMaterial, // the row has no material value: select that column
        Refused,        // the message says why no split is possible
        Ready           // the amount-split dialog may open for the row's product value
    };

    explicit PairingTable(VariantDim dim, QObject *parent = nullptr);

    VariantDim dim() const { return m_dim; }
    DataSet &dataSet() { return m_set; }
    const DataSet &dataSet() const { return m_set; }

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Reads the pairings of `clCode` on the bill of `bom` and takes the
    // product's and the material's values of the dimension as they are now
    // (the pick lists of the grid). `bom` must outlive the open list.
    void open(ProductBom &bom, const QString &clCode);
    void close();
    bool isOpen() const { return m_set.isOpen(); }
    const QString &materialCode() const { return m_clCode; }
    void reload();

    const QStringList &productValues() const { return m_productValues; }
    const QStringList &materialValues() const { return m_materialValues; }

    // Leaving the grid: a pending row is saved, or dropped when refused.
    bool postPending();
    // Pairing by name (a double-click on the grid): a pending row is first
    // dropped when one of its values is not in the pick lists, else saved;
    // then every product value X without a row (X, X) gets one. At the first
    // X the material lacks a new row with X is left open, its material value
    // empty, and "该材料无此色号！" (or its twin) is signalled.
    PairByNameResult pairByName();
    // The checks before the amount of the current row may be split.
    SplitStart splitStart(QString *message) const;
    // The current row's product value.
    QString currentProductValue() const;

Q_SIGNALS:
    void refused(const QString &message);

private:
    void beforePost(DataSet &set, int row, bool inserting);
    void beforeDelete(DataSet &set, int row);
    void onNewRecord(DataSet &set, int row);
    void onStateChanged(DataSet::State state);
    QString materialLacksMessage() const;

    VariantDim m_dim;
    ProductBom *m_bom = nullptr;
    QString m_clCode;
    QStringList m_productValues;
    QStringList m_materialValues;
    DataSet m_set;
    bool m_editable = true;
    QString m_originalCp;
    QString m_originalCl;
    bool m_refused = false;
    bool m_rowLeaving = false;
};

} // namespace qelvar
