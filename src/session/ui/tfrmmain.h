#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace qelvar {

class AutoBackupStatus;
class BackupRunner;
class GuidePanel;
class Session;
class TFrmModDBPass;
class WindowMenu;

// The program's frame: menus, guide panel, hint bar and status bar around an
// MDI area that hosts every working window, and the owner of the session.
//
// Child windows come and go through OpenForm: one instance per window class.
// A child window may offer a slot `bool CloseQuery()`; closing the main
// window asks every child through it before anything closes.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    Session &session() { return *m_session; }
    QMdiArea *mdiArea() const { return m_mdi; }
    GuidePanel *guidePanel() const { return m_guide; }
    QLabel *hintBar() const { return m_hint; }
    // Status bar panels 1..6: "账册：", book, "用户：", user, "公司：", company.
    QLabel *statusPanel(int index) const;
    TFrmModDBPass *loginWizard() const { return m_wizard; }
    WindowMenu *windowMenu() const { return m_windowMenu; }

    // The action with this object name ("AcRegCK"), nullptr when unknown.
    QAction *action(const QString &name) const;
    QList<QAction *> allActions() const { return m_actions; }
    // Whether the open session's rights allow the action, whether or not its
    // window exists yet.
    bool actionAllowed(const QString &name) const;
    // Whether this build has the action's window (or other handler) at all.
    bool windowOffered(const QString &name) const;
    // Gives an action the code that opens its window. Actions without one
    // stay disabled, so that no menu item does nothing.
    void setWindowOpener(const QString &actionName, std::function<void()> open);

    // Opens the child window of `formClass` or brings the open one forward.
    QWidget *OpenForm(const QMetaObject &formClass, const std::function<QWidget *()> &create,
                      bool maximize = false);
    template <class F> F *OpenForm(const std::function<F *()> &create, bool maximize = false)
    {
        return static_cast<F *>(OpenForm(F::staticMetaObject, create, maximize));
    }
    int childCount() const;

    // Shows the hint bar: level 1 blue, 2 red, anything else green.
    void ShowHint(const QString &text, int importLevel);
    // Runs the login wizard and opens the session; true when logged in.
    // `atStart`: an error while opening the book ends the program.
    bool ShowLoginGuide(bool atStart = false);
    // Opens the session on the book the login wizard connected. Throws what
    // the session's steps throw.
    void OpenDatabaseToWork();
    void CloseDatabaseToEnd();
    void DoExpandGuideSection(int index);

    // A book handed over from outside (a double-clicked file, a second
    // start): the login wizard with that book chosen. Empty: only comes
    // forward.
    void OpenBookFromOutside(const QString &bookFile);
    BackupRunner &backupRunner() const { return *m_backups; }
    // The program ends: closes the session and waits for its backup.
    void CloseForExit();

Q_SIGNALS:
    // The program must end (too many wrong passwords, or a failed first
    // login); the application entry ends the event loop.
    void terminateRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createGuidePanel();
    void createStatusBar();
    void applyActionRights();
    void showStatusPlaceholders();
    void showSessionStatus();
    void EvtApplicationOnIdle();
    void childClosed();

    void AcFileLoginExecute();
    void AcFileInfoExecute();
    void AcFileSaveExecute();
    void AcSetPasswordExecute();
    void AcSetUserRightExecute();
    void AcSetClassDefExecute(bool materials);
    void AcSetComNameExecute();
    void AcHelpQuickExecute();
    void AcHelpAboutExecute();

    Session *m_session;
    QMdiArea *m_mdi = nullptr;
    GuidePanel *m_guide = nullptr;
    QLabel *m_snap = nullptr;
    QLabel *m_hint = nullptr;
    QList<QLabel *> m_panels;
    QList<QAction *> m_actions;
    QHash<QString, std::function<void()>> m_openers;
    TFrmModDBPass *m_wizard = nullptr;
    WindowMenu *m_windowMenu = nullptr;
    QTimer *m_idle = nullptr;
    QTimer *m_heartbeat = nullptr;
    BackupRunner *m_backups = nullptr;
    AutoBackupStatus *m_backupStatus = nullptr;
};

} // namespace qelvar
