#pragma once

#include "documents/sheetfinder.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace qelvar {

class Book;
struct DocumentKind;

// "查找单据": the documents of one kind in a date range with their totals;
// the clerk picks one with "打开" or a double click. One dialog serves every
// document window of a session, so the dates and the remembered filter stay
// from one search to the next; the filtering and sorting are SheetFinder's.
class TFrmModSheetFind : public QDialog {
    Q_OBJECT
public:
    explicit TFrmModSheetFind(Book &book, QWidget *parent = nullptr);
    ~TFrmModSheetFind() override;

    // What to search (FTblQry, FMoneyy and FMateriall follow from the kind).
    void setKind(const DocumentKind &kind);
    SheetFinder &finder() { return m_finder; }

    // The number picked when the dialog closed with OK.
    qint64 FPickSheetID = 0;

    QTableView *grid() const { return GrdMain; }
    QDateEdit *dateFrom() const { return CbbDateB; }
    QDateEdit *dateTo() const { return CbbDateE; }
    QPushButton *openButton() const { return BtnOpen; }
    QPushButton *findButton() const { return BtnFind; }
    QPushButton *lastFilterButton() const { return BtnFindLast; }
    QMenu *popupMenu() const { return PopupGrid; }
    // The totals line under the result.
    QString totalsText() const;

public Q_SLOTS:
    // "查找": the filter goes, the documents of the range are read again.
    void BtnFindClick();
    // "按上次筛选条件查找".
    void BtnFindLastClick();
    // "打开" or a double click: picks the document of `row`.
    void pickRow(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void runStep(const std::function<void()> &step);
    void resetResult();
    void updateButtons();
    void sortByColumn(int column, bool ascending);
    void filterSelected(bool exclude);
    QString fieldOfColumn(int column) const;

    SheetFinder m_finder;
    class ResultModel;
    ResultModel *m_model = nullptr;
    int m_sortColumn = -1;
    bool m_ascending = true;

    QDateEdit *CbbDateB = nullptr;
    QDateEdit *CbbDateE = nullptr;
    QPushButton *BtnFind = nullptr;
    QPushButton *BtnFindLast = nullptr;
    QTableView *GrdMain = nullptr;
    QMenu *PopupGrid = nullptr;
    QLabel *LblTotals = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnCancel = nullptr;
};

} // namespace qelvar
