#pragma once

#include "queries/historytrace.h"

#include <QFrame>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QSplitter;

namespace qelvar {

class BalanceChart;
class DataGrid;
class TVkQryGrid;

// Opens a document of a kind (CLRK ... HKZF) at a number; the installer gives
// the balance windows one that goes through the main window.
using DocumentOpener = std::function<void(const QString &kindCode, qint64 number)>;

// How the history grid shows one field, in place of the trace's own title
// and width (the boxes of the history dialog carry their own).
struct HistoryColumnLook {
    QString caption;
    int width = 0;
};

// The history panel of the balance windows (PnlHis): a title strip, the
// traced object, the opening date and the opening balance, and the history
// grid with the movements since, each of whose rows opens its document with
// a double click. The stock balances also draw the balance in a chart under
// the grid, from the rows the grid shows.
//
// The panel owns the trace it shows. The column "业务" shows the name of
// each movement's kind (材料调拨), so that the grid, its printout and its
// export all read the same; the kind is found back from the name when a row
// opens its document.
class HistoryPanel : public QFrame {
    Q_OBJECT
public:
    HistoryPanel(const QString &title, const QString &balanceLabel, bool withChart,
                 QWidget *parent = nullptr);
    ~HistoryPanel() override;

    // Shows a trace; `until` is the balance date the chart's last level runs
    // to. `looks` title and size the columns of these fields.
    void showTrace(TraceResult &&trace, const QDate &until,
                   const QHash<QString, HistoryColumnLook> &looks = {});
    // Who opens a row's document on a double click; without one the
    // document opens in the main window the panel sits in.
    void setDocumentOpener(DocumentOpener opener) { m_openDocument = std::move(opener); }
    // The grid a print or an export takes: the history grid while it is shown,
    // has the focus and has rows, otherwise `result`.
    DataGrid *outputGrid(DataGrid *result) const;
    // Drops the trace: an empty grid and the boxes as they start.
    void clearTrace();
    const TraceResult *trace() const { return m_trace.get(); }
    // Rows the history grid shows (after its filter); 0 without a trace.
    int rowCount() const;

    // The kind code and number of the document of a shown row; nullopt when
    // the trace lists no kind and number, or the row names no document.
    std::optional<std::pair<QString, qint64>> documentAt(int row) const;

    QLabel *titleStrip() const { return PnlHisTitle; }
    QLabel *objectLabel() const { return LblHisObj; }
    QLabel *balanceLabel() const { return LblQCVal; }
    QLabel *objectBox() const { return TxtHisObj; }
    QLabel *openingDateBox() const { return TxtQCdate; }
    QLabel *openingBalanceBox() const { return TxtQCVal; }
    TVkQryGrid *grid() const { return GrdHis; }
    // nullptr on the money balances.
    BalanceChart *chart() const { return ChtHis; }
    QCheckBox *chartSwitch() const { return ChkChart; }

    // The texts the boxes show, without their leading blank.
    QString objectText() const;
    // The panel width that shows the first `columns` columns of the trace
    // (every column when -1) side by side, with the record numbers, the
    // margins and a vertical scroll bar.
    int fittingWidth(int columns = -1) const;
    QString openingDateText() const;
    QString openingBalanceText() const;

private:
    void updateChart();
    void onDoubleClicked(int row);

    std::unique_ptr<TraceResult> m_trace;
    QDate m_until;
    // The widths the columns were given: the grid stretches its last one.
    QList<int> m_widths;
    DocumentOpener m_openDocument;

    QLabel *PnlHisTitle = nullptr;
    QLabel *LblHisObj = nullptr;
    QLabel *LblQCdate = nullptr;
    QLabel *LblQCVal = nullptr;
    QLabel *TxtHisObj = nullptr;
    QLabel *TxtQCdate = nullptr;
    QLabel *TxtQCVal = nullptr;
    TVkQryGrid *GrdHis = nullptr;
    QSplitter *m_split = nullptr;
    BalanceChart *ChtHis = nullptr;
    QCheckBox *ChkChart = nullptr;
};

} // namespace qelvar
