#pragma once

#include "printing/printmacros.h"
#include "queries/queryrequest.h"
#include "queries/ui/tfrmancqry.h"

class QComboBox;
class QSplitter;

namespace qelvar {

class GridDelegate;
class ProgressChart;
class TVkCheckBox;

// The production progress of the orders: what each order requires against
// what the documents naming it have done, as rates per order and article,
// optionally split by colour, size and model, with a bar chart of the rates
// beside the grid. The material progress sets the computed material
// requirement against the receipts; the product progress sets the ordered
// quantities against production, receipts into stock and deliveries.
//
// Conditions: the order ("----全部----" means every running order; a chosen
// order counts whatever its stopped flag), and in the product progress one
// product of the chosen order. "查询" is offered as soon as the window opens.
class TFrmAncQpoPro : public TFrmAncQry {
    Q_OBJECT
public:
    TFrmAncQpoPro(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQpoPro() override;

    // FMatt: the material progress.
    bool isMaterial() const { return FMatt; }

    QComboBox *orderBox() const { return ConDdCode; }
    // nullptr in the material progress.
    QComboBox *productBox() const { return ConCpCode; }
    TVkCheckBox *orderCheck() const { return ChkDdCode; }
    TVkCheckBox *cargoCheck() const { return ChkCargo; }
    TVkCheckBox *colorCheck() const { return ChkColor; }
    TVkCheckBox *sizeCheck() const { return ChkSize; }
    TVkCheckBox *modelCheck() const { return ChkModel; }
    ProgressChart *chart() const { return m_chart; }
    QSplitter *resultSplitter() const { return m_split; }

    // The clerk's choices as they stand in the panels.
    QueryRequest request() const;
    // The header macros of the shown result's conditions.
    const PrintMacros &shownMacros() const { return m_shownMacros; }

    // The light grey under the rate columns.
    static QColor rateColumnColor() { return QColor(238, 238, 238); }

public Q_SLOTS:
    void DoQuery() override;
    void DoPrint() override;
    void DoExport() override;

protected:
    QString windowHelpText() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createConditions();
    void createGroupBoxes();
    void createChart();
    void EvtConDdCodeOnChange();
    void applyResultLayout();
    // The grid's columns with record numbers and scroll bar.
    int gridWidth() const;
    void placeChart(Qt::Orientation orientation);
    void fitSplit();
    PrintMacros macrosFromPanels() const;

    bool FMatt = false;
    bool m_chartPlaced = false; // the clerk chose beside or below
    bool m_splitMoved = false;  // the clerk dragged the splitter
    PrintMacros m_shownMacros;
    QList<int> m_rateColumns; // grid columns painted as rates
    GridDelegate *m_rateDelegate = nullptr;

    QComboBox *ConDdCode = nullptr;
    QComboBox *ConCpCode = nullptr;
    TVkCheckBox *ChkDdCode = nullptr;
    TVkCheckBox *ChkCargo = nullptr;
    TVkCheckBox *ChkColor = nullptr;
    TVkCheckBox *ChkSize = nullptr;
    TVkCheckBox *ChkModel = nullptr;
    QSplitter *m_split = nullptr;
    ProgressChart *m_chart = nullptr;
    QAction *AcToolChart = nullptr;
    QAction *AcToolChartBelow = nullptr;
};

// "材料进度": the materials each order requires against those received.
class TFrmMDIpoProCL : public TFrmAncQpoPro {
    Q_OBJECT
public:
    explicit TFrmMDIpoProCL(Session &session, QWidget *parent = nullptr);
};

// "产品进度": the ordered products put into production, received into stock
// and delivered.
class TFrmMDIpoProCP : public TFrmAncQpoPro {
    Q_OBJECT
public:
    explicit TFrmMDIpoProCP(Session &session, QWidget *parent = nullptr);
};

} // namespace qelvar
