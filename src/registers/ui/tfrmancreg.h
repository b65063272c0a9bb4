#pragma once

#include "registers/registertable.h"

#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace qelvar {

class DataGrid;
class Session;
class TVkDBGrid;
class TVkDropButton;
class TVkHelper;

// The window every register is built on: the list of one master table in an
// editable grid, the tool bar ("新增" "删除" "保存" "取消"), the tools and
// options menus, the help panel, an optional detail panel under the list and
// a status bar naming the last saver. The rules themselves live in
// RegisterTable; this window shows them, asks the questions and gives the
// messages.
//
// A register derives from it, passing its definition, builds its detail
// panel into PnlDtl and overrides DoOpenDetail / DoCloseDetail (or the whole
// DoShowDetail / DoHideDetail) and, when it needs to, FormClose.
class TFrmAncReg : public QWidget {
    Q_OBJECT
public:
    TFrmAncReg(Session &session, RegisterDef def, QWidget *parent = nullptr);
    ~TFrmAncReg() override;

    Session &session() const { return m_session; }
    RegisterTable &table() const { return *m_table; }
    const RegisterDef &def() const { return m_table->def(); }
    TVkDBGrid *grid() const { return GrdMain; }
    QWidget *detailPanel() const { return PnlDtl; }
    QPushButton *detailButton() const { return BtnDtl; }
    TVkHelper *helpPanel() const { return MainInfo; }
    QMenu *toolsMenu() const { return PopupTools; }
    QMenu *optionsMenu() const { return PopupOptions; }
    // An action or menu item by its name ("AcMainAppend", "popOptnDeleteNoConfirm").
    QAction *action(const QString &name) const;
    // The text of a status bar panel, 0..3.
    QString statusText(int panel) const;
    // The detail panel's keep-open flag: 1 when shown with ForEverr.
    int detailTag() const { return m_dtlTag; }

    // Recomputes the enabled states of the actions.
    void updateActions();

public Q_SLOTS:
    // Asked by the main window before it closes: a pending record is saved,
    // or given up when the user agrees.
    bool CloseQuery();

protected:
    // ---------------------------------------------------------------- overridable
    // Shows the detail panel for the current record: a pending edit is only
    // saved (and cancelled when that fails); `ForEverr` keeps the panel open
    // while the user moves through the list.
    virtual void DoShowDetail(bool ForEverr);
    virtual void DoHideDetail();
    // Fills the detail panel for the current record / empties it.
    virtual void DoOpenDetail() {}
    virtual void DoCloseDetail() {}
    // Runs after every move to another record (and when a row is appended).
    virtual void EvttdMainOnAfterScroll();
    // Runs when the window closes: options and column widths are stored.
    virtual void FormClose();

    // ---------------------------------------------------------------- framework steps
    void DoShowDtlButtons();
    void DoHideDtlButtons();
    void DoLoadPopOptions();
    void DoSavePopOptions();
    void DoLoadColWidths();
    void DoSaveColWidths();
    void DoSetColTitle(DataGrid *grid);
    void DoListMenuOfCol(DataGrid *grid, QMenu *menu);
    void DoClickSmallDtlButton();

    // The panel under the list that a register fills.
    QWidget *PnlDtl = nullptr;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createControls();
    void connectTable();

    void AcMainAppendExecute();
    void AcMainDeleteExecute();
    void AcMainPostExecute();
    void AcMainCancelExecute();
    void AcMainInfoExecute();
    void AcToolExpXlsExecute();
    void AcToolImpXlsExecute();
    void AcToolCellCopyExecute();
    void AcToolCellPasteExecute();
    void AcToolSortExecute(bool descending);
    void AcToolFilterExecute(bool keep);
    void AcToolFilterUnExecute();
    void BtnDtlClick();

    void EvtSaveRefused(RegisterTable::PostResult result, const QString &message);
    void EvtGridError(const QString &message);
    void EvtGrdMainOnColExit(const QModelIndex &current, const QModelIndex &previous);
    void EvtFocusChanged(QWidget *old, QWidget *now);
    bool EvtGrdMainOnKeyPress(QKeyEvent *event);
    bool gateEdit();

    int selectedField() const;
    int keyColumn() const;
    QWidget *openCellEditor() const;
    void closeCellEditor();
    void selectCell(int row, int gridColumn);
    QString iniFile() const;

    Session &m_session;
    std::unique_ptr<RegisterTable> m_table;
    bool m_shownOnce = false;
    int m_dtlTag = 0;

    QAction *AcShowDetail = nullptr;
    QAction *AcMainAppend = nullptr;
    QAction *AcMainDelete = nullptr;
    QAction *AcMainPost = nullptr;
    QAction *AcMainCancel = nullptr;
    QAction *AcMainHelp = nullptr;
    QAction *AcMainInfo = nullptr;
    QAction *AcToolExpXls = nullptr;
    QAction *AcToolImpXls = nullptr;
    QAction *AcToolCellCopy = nullptr;
    QAction *AcToolCellPaste = nullptr;
    QAction *AcToolSortA = nullptr;
    QAction *AcToolSortD = nullptr;
    QAction *AcToolFilterIn = nullptr;
    QAction *AcToolFilterEx = nullptr;
    QAction *AcToolFilterUn = nullptr;
    QMenu *PopupTools = nullptr;
    QMenu *PopupOptions = nullptr;
    QAction *popOptnConfirmHitKey = nullptr;
    QAction *popOptnDeleteNoConfirm = nullptr;

    QWidget *PnlMainBar = nullptr;
    QToolBar *barMainBar = nullptr;
    QFrame *spMainDiv1 = nullptr;
    TVkDropButton *BtnMainTools = nullptr;
    TVkDropButton *BtnMainOption = nullptr;
    QFrame *spMainDiv2 = nullptr;
    QToolButton *BtnMainHelp = nullptr;
    QToolButton *BtnMainInfo = nullptr;
    TVkHelper *MainInfo = nullptr;
    QStatusBar *SttMain = nullptr;
    QLabel *SttPanels[4] = {};
    QWidget *PnlMainBody = nullptr;
    TVkDBGrid *GrdMain = nullptr;
    QPushButton *BtnDtl = nullptr;
};

} // namespace qelvar
