#pragma once

#include "registers/variantdim.h"

#include <QDialog>
#include <QStringList>

class QTableWidget;

namespace qelvar {

class VariantListTable;

// "双击鼠标选择": the colours, sizes or models registered anywhere in the
// book, six to a row; double-clicking one adds it to the list the picker was
// opened on (through that list's own checks). Stays open for further picks.
class TFrmModPickCSM : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    TFrmModPickCSM(VariantDim kind, VariantListTable &list, const QStringList &values,
                   QWidget *parent = nullptr);

    QTableWidget *valueGrid() const { return GrdList; }
    // Adds the value of a cell; nothing for an empty cell.
    void pickCell(int row, int column);

private:
    QTableWidget *GrdList = nullptr;
    VariantDim FCMSIndex;
    VariantListTable *FPickDS;
};

} // namespace qelvar
