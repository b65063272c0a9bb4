#pragma once

#include "widgets/datagrid.h"

#include <functional>

class QToolButton;

namespace qelvar {

// The editable grid of registers and documents. Beside the current row it
// shows two row buttons (append and delete while browsing, confirm and
// cancel while a row is edited); after appending it tells the window's help
// panels that the down-arrow key appends too. A small "…" button at the end
// of the current row opens the row's details (Ctrl+Q). While a row is edited
// a cover hides the footer sums, which would not include it yet. The
// apostrophe can never be typed into a cell.
class TVkDBGrid : public DataGrid {
    Q_OBJECT
public:
    explicit TVkDBGrid(QWidget *parent = nullptr);

    // Connects the detail button; an empty handler hides it.
    void SetOnDtlBtnClick(std::function<void()> handler);
    void SetDtlBtnVisible(bool visible);

    bool refusesApostrophe() const override { return true; }

    // The text the help panels get after a row was appended.
    static QString appendTip();

    // The row-button panel and its buttons, the detail holder and its
    // button, and the footer cover.
    QWidget *rowerPanel() const { return FPnlRower; }
    QToolButton *rowerLeft() const { return FBtnRower1; }
    QToolButton *rowerRight() const { return FBtnRower2; }
    QWidget *detailPanel() const { return FPnlDtl; }
    QToolButton *detailButton() const { return FBtnDtl; }
    QWidget *footerCover() const { return FPnlFooter; }
    // True when the row buttons may show: an open, modifiable data set in a
    // grid that edits.
    bool rowButtonsAllowed() const;

protected:
    void layoutOverlays() override;

private:
    void onLeftRowButton();
    void onRightRowButton();
    void placeDetailButton(int rowTop);

    int FXScrollSize = 0;
    QWidget *FPnlFooter = nullptr;
    QWidget *FPnlRower = nullptr;
    QToolButton *FBtnRower1 = nullptr;
    QToolButton *FBtnRower2 = nullptr;
    bool FHasDetail = false;
    QWidget *FPnlDtl = nullptr;
    QToolButton *FBtnDtl = nullptr;
    std::function<void()> m_onDetail;
};

} // namespace qelvar
