#pragma once

#include "exchange/dataset.h"
#include "registers/productbom.h"

#include <QObject>
#include <functional>
#include <memory>

namespace qelvar {

// The bill of materials of one product as the product register's grid edits
// it: a dataset of (cpCode, clCode, amt, price, costMoney) whose saves and
// deletes go to the book through ProductBom, with the grid's own rules --
// the cost follows amount × price whenever a cell is left, a new line is
// stored as soon as its material is chosen, a changed amount is stored as
// soon as its cell is left (rescaling the pairings), an empty line goes
// without a word and a refused one ("相同材料禁止重复登记！") is signalled
// and dropped.
class BomLineTable : public QObject {
    Q_OBJECT
public:
    enum Field { FCpCode, FClCode, FAmt, FPrice, FCostMoney };

    BomLineTable(Book &book, QString user, QObject *parent = nullptr);
    ~BomLineTable() override;

    DataSet &dataSet() { return m_set; }
    const DataSet &dataSet() const { return m_set; }

    // The register's edit right: without it the bill is read-only.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Reads the bill of one product; close() empties the list.
    void open(const QString &cpCode);
    void close();
    bool isOpen() const { return m_set.isOpen(); }
    QString productCode() const;
    // The rules behind the list; nullptr while it is closed.
    ProductBom *bom() const { return m_bom.get(); }
    // Reads the stored bill again, staying on the current material.
    void reload();

    // The material of the current line when it is stored; empty for a new
    // line, a line without material or no line at all.
    QString currentMaterial() const;
    // The stored amount of the current line.
    Decimal4 currentAmount() const;

    // Asked before a stored line is deleted, with its material; unset
    // counts as Yes. Deleting a line deletes its pairings too.
    void setDeleteQuestion(std::function<bool(const QString &clCode)> ask)
    {
        m_askDelete = std::move(ask);
    }

    // Leaving cell `field` of the current line: true when the line was
    // written to the book.
    bool columnExit(int field);
    // Leaving the grid: a pending line is saved, or dropped when refused.
    // False when there was one and it did not make it.
    bool postPending();

Q_SIGNALS:
    void refused(const QString &message);
    // A line was written (a pairing amount may have changed with it).
    void saved(const QString &clCode);

private:
    void beforePost(DataSet &set, int row, bool inserting);
    void beforeDelete(DataSet &set, int row);
    void onNewRecord(DataSet &set, int row);
    void onStateChanged(DataSet::State state);
    Decimal4 decimalAt(int row, int field) const;
    void followCost();

    Book &m_book;
    QString m_user;
    std::unique_ptr<ProductBom> m_bom;
    DataSet m_set;
    bool m_editable = true;
    std::function<bool(const QString &)> m_askDelete;
    QString m_original; // the material of the line whose edit began
    QString m_justSaved;
    bool m_refused = false;
    bool m_rowLeaving = false;
};

} // namespace qelvar
