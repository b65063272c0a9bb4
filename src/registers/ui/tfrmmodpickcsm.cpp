/*
 * Builds a fixed-size picker that lays a list of values into a read-only grid, six to a row, and
 * sends a double-clicked value to the VariantListTable the dialog was opened on. That list's add
 * decides whether the value is saved. A StoreError from it is shown as a warning, and the dialog
 * stays open for the next pick.
 */
#include "registers/ui/tfrmmodpickcsm.h"

#include "registers/variantlisttable.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qelvar {

TFrmModPickCSM::TFrmModPickCSM(VariantDim kind, VariantListTable &list, const QStringList &values,
                               QWidget *parent)
    : QDialog(parent), FCMSIndex(kind), FPickDS(&list)
{
    setWindowTitle(QStringLiteral("双击鼠标选择"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(421, 281);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GrdList = new QTableWidget(this);
    GrdList->setObjectName(QStringLiteral("GrdList"));
    GrdList->horizontalHeader()->hide();
    GrdList->verticalHeader()->hide();
    GrdList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GrdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    GrdList->setColumnCount(kColumns);
    // Left to right, then down.
    const int rows = int((values.size() + kColumns - 1) / kColumns);
    GrdList->setRowCount(rows);
    for (int i = 0; i < rows * kColumns; ++i) {
        auto *item = new QTableWidgetItem(i < values.size() ? values.at(i) : QString());
        GrdList->setItem(i / kColumns, i % kColumns, item);
    }
    layout->addWidget(GrdList);
    connect(GrdList, &QTableWidget::cellDoubleClicked, this, &TFrmModPickCSM::pickCell);
}

void TFrmModPickCSM::pickCell(int row, int column)
{
    const QTableWidgetItem *item = GrdList->item(row, column);
    // Empty padding cells do nothing, so double-clicking past the last value is ignored.
    if (!item || item->text().isEmpty())
        return;
    try {
        // The return value of add is not used here; a refusal is reported by the list itself.
        FPickDS->add(item->text());
    } catch (const StoreError &e) {
        MsgWarn(e.message(), this);
    }
}

} // namespace qelvar
