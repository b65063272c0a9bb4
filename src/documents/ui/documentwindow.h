#pragma once

#include "documents/documentsheet.h"
#include "documents/sheeterror.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>

class QAction;
class QLabel;
class QStatusBar;
class QToolButton;
class QVBoxLayout;

namespace qelvar {

class Session;
class SheetTitleStrip;
class TFrmModSheetFind;
class ToolFlowLayout;
class TVkHelper;

// What the cargo and the money document windows share: the help panel, the
// tool bar from "前翻" to the check button, the title strip of the head, the
// status bar naming saver, save time and checker, and the steps that only
// call the document core and show its state -- browsing, new, edit, save,
// cancel, delete, check and withdraw, find. The document itself (a
// CargoSheet or a MoneySheet) belongs to the subclass, which builds the head
// controls (and the body) and fills them.
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    ~DocumentWindow() override;

    Session &session() const { return m_session; }
    const DocumentKind &kind() const { return m_kind; }
    virtual DocumentSheet &sheet() const = 0;

    // An action by its name ("AcMainNew", "AcMainDoCheck").
    QAction *action(const QString &name) const;
    TVkHelper *helpPanel() const { return MainInfo; }
    SheetTitleStrip *titleStrip() const { return PnlTitle; }
    // The button that carries "审核" or "撤审".
    QToolButton *checkButton() const { return BtnCheck; }
    // The value panels of the status bar: 0 saver, 1 save time, 2 checker.
    QString statusText(int panel) const;

    // The finder shared by the document windows; without one the window
    // makes its own on first use.
    void setFinder(TFrmModSheetFind *finder);
    TFrmModSheetFind *finder();

    // Enables the actions from the document's state and the rights.
    void updateActions();

public Q_SLOTS:
    // Asked before the window (or the main window) closes: a document being
    // edited is given up only when the clerk agrees.
    bool CloseQuery();

    void DoOpenSheet(qint64 number);
    void DoSheetPrior();
    void DoSheetNext();
    void DoSheetNew();
    void DoSheetEdit();
    void DoSheetSave();
    void DoSheetCancel();
    void DoSheetDelete();
    void DoSheetDoCheck();
    void DoSheetUnCheck();
    virtual void DoSheetPrint() = 0;
    void DoOpenByFind();

protected:
    // `statusWidths`: widths of the saver, save time and checker panels.
    DocumentWindow(Session &session, const DocumentKind &kind, std::array<int, 3> statusWidths,
                   TFrmModSheetFind *finder, QWidget *parent);

    // ---------------------------------------------------------------- built by the subclass
    // The strip at the top of the head panel.
    SheetTitleStrip *createTitleStrip(QWidget *headPanel, int numberX, int signX);
    // Puts the head panel (and the body) between the tool bar and the status bar.
    void addContent(QWidget *widget, int stretch = 0);
    // Adds a widget to the tool bar after the check button (and after what
    // was added before), ahead of the help buttons.
    void addToolWidget(QWidget *widget);
    // A label of the head: black while editing, grey otherwise.
    void addHeadLabel(QLabel *label);
    // A control of the head: enabled exactly while editing.
    void addHeadControl(QWidget *control);
    // A thin vertical line between tool bar groups.
    QWidget *createDivider();
    // The height of a tool bar button.
    int stripHeight() const;

    // ---------------------------------------------------------------- hooks
    // Fills the head controls (and the body) from the document.
    virtual void showHead() = 0;
    virtual void showBody() {}
    // The head as the clerk typed it; throws SheetError for a value that
    // does not read (an amount that is no number).
    virtual SheetHead headFromControls() const = 0;
    // Puts the cursor where a refusal points.
    virtual void focusField(SheetField field, int row) = 0;
    // Before the head is taken for saving: finishes the line being edited.
    // False stops the save (the line was refused and reported).
    virtual bool beforeSave() { return true; }
    // Before cancelling: drops a line being edited.
    virtual void beforeCancel() {}
    // Deletes the shown document after the clerk said Yes; the window shows
    // what the core shows then.
    virtual void removeShown();
    // DoSetEditable: labels black or grey, controls on or off.
    virtual void DoSetEditable(bool editing);
    virtual void DoLoadFormSettings() {}
    virtual void DoSaveFormSettings() {}
    // After showing the document: the subclass enables its own actions.
    virtual void updateOwnActions() {}

    // Shows everything the document holds now and enables the actions.
    void showSheet();
    // Reports an error of the core in a message box and puts the cursor
    // where it points.
    void reportError(const std::exception &error);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createToolBar();
    void createStatusBar(std::array<int, 3> widths);
    void AcMainInfoExecute();
    // Runs a core step, reporting what it throws; true when it went through.
    bool attempt(const std::function<void()> &step);

    Session &m_session;
    const DocumentKind &m_kind;
    QPointer<TFrmModSheetFind> m_finder;
    bool m_shownOnce = false;

    QVBoxLayout *m_layout = nullptr;
    ToolFlowLayout *m_toolFlow = nullptr;
    int m_toolInsert = 0; // where addToolWidget puts the next widget
    TVkHelper *MainInfo = nullptr;
    QWidget *PnlMainBar = nullptr;
    QToolButton *BtnCheck = nullptr;
    QToolButton *BtnMainHelp = nullptr;
    QToolButton *BtnMainInfo = nullptr;
    SheetTitleStrip *PnlTitle = nullptr;
    QStatusBar *SttMain = nullptr;
    std::array<QLabel *, 3> SttValues{};
    QList<QLabel *> m_headLabels;
    QList<QWidget *> m_headControls;

    QAction *AcMainPrior = nullptr;
    QAction *AcMainNext = nullptr;
    QAction *AcMainOpen = nullptr;
    QAction *AcMainNew = nullptr;
    QAction *AcMainDelete = nullptr;
    QAction *AcMainEdit = nullptr;
    QAction *AcMainSave = nullptr;
    QAction *AcMainCancel = nullptr;
    QAction *AcMainPrint = nullptr;
    QAction *AcMainDoCheck = nullptr;
    QAction *AcMainUnCheck = nullptr;
    QAction *AcMainHelp = nullptr;
    QAction *AcMainInfo = nullptr;
};

} // namespace qelvar
