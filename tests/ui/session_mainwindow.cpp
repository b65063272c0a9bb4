// The main window: actions per session and rights, OpenForm, the guide panel,
// the hint bar and closing.

#include "session_modal.h"

#include "session/session.h"
#include "session/ui/appfonts.h"
#include "session/ui/applicationsetup.h"
#include "session/ui/guidepanel.h"
#include "session/ui/tfrmhelphowuse.h"
#include "session/ui/tfrmmain.h"
#include "session/ui/windowmenu.h"
#include "session/ui/tfrmmoddbpass.h"
#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/autobackup.h"
#include "store/backuprunner.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace qelvar;

// Stand-ins for working windows.
class FormA : public QWidget {
    Q_OBJECT
};
class FormB : public QWidget {
    Q_OBJECT
};
class FormC : public QWidget {
    Q_OBJECT
};
// OpenForm tells windows apart by their exact class, so this subclass gets a window of its own
// beside FormA's.
class FormADerived : public FormA {
    Q_OBJECT
};
// Its CloseQuery is a slot, so it can be reached through Qt's meta-object system. It counts each
// call in asked and answers with agree.
class StubbornForm : public QWidget {
    Q_OBJECT
public:
    bool agree = false;
    int asked = 0;
public Q_SLOTS:
    bool CloseQuery()
    {
        ++asked;
        return agree;
    }
};

// All tests share one home folder and one book, main.qbk. The user 小王 is added there with read
// right on tCL, so the rights tests can compare him with the built-in administrator.
class SessionMainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_book;

    // The only actions enabled without a session, in the order allActions gives them. They are
    // also the only actions whose data is 9.
    const QStringList kSessionFree = {QStringLiteral("AcFileLogin"), QStringLiteral("AcFileExit"),
                                      QStringLiteral("AcHelpQuick"), QStringLiteral("AcHelpAbout")};

    // The same order as a real login: connect the book, record who logged in, then let the window
    // open the book for work.
    void logIn(TFrmMain &w, const QString &user)
    {
        w.session().connectBook(m_book);
        w.session().setLogin(QStringLiteral("主窗口测试"), m_book, user);
        w.OpenDatabaseToWork();
    }
    QStringList enabledActions(TFrmMain &w)
    {
        // Names are kept in allActions order, so comparing the result with kSessionFree also
        // checks that order.
        QStringList names;
        for (QAction *a : w.allActions())
            if (a->isEnabled())
                names << a->objectName();
        return names;
    }
    // A title as the system's title bar shows it: Qt adds the application's
    // display name, when one is set, to every title not ending with it.
    static QString shownTitle(const QWidget &window)
    {
        const QString title = window.windowTitle();
        const QString name = QGuiApplication::applicationDisplayName();
        // applicationDisplayName falls back to applicationName when none is set, and then Qt adds
        // nothing. For example, the title 材料入库单 with the display name X becomes "材料入库单 — X", and
        // an empty title becomes X alone.
        if (name == QCoreApplication::applicationName() || title.endsWith(name))
            return title;
        return title.isEmpty() ? name : title + QStringLiteral(" — ") + name;
    }
    QToolButton *guideButton(TFrmMain &w, int section, const QString &caption)
    {
        // Captions are matched exactly, full-width spaces included. The result is nullptr when no
        // button in that section has the caption.
        for (QToolButton *b : w.guidePanel()->buttons(section))
            if (b->text() == caption)
                return b;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
        EnsureAppFolders();
        m_book = JoinPath(GetDataPath(), QStringLiteral("main.qbk"));
        CreateBookFile(m_book, QStringLiteral("主窗口测试"));
        auto book = Book::open(m_book);
        UserService admin(*book, true, HashCost::Minimum);
        admin.AddUser(QStringLiteral("小王"));
        // Only 小王's tCL row gets iRead=1. The tests below show that this opens AcRegCL and its 材料
        // guide button to him, while AcRegCK stays off.
        book->exec(QStringLiteral("UPDATE sysRInfor SET iRead=1 WHERE useman=? AND iWin='tCL'"),
                   {QStringLiteral("小王")});
    }

    void menusAndActionsWithoutSession()
    {
        TFrmMain w;
        QStringList titles;
        for (QAction *m : w.menuBar()->actions())
            titles << m->text();
        QCOMPARE(titles, (QStringList{"账册(&F)", "设置(&S)", "登记(&R)", "单据(&D)", "查询(&Q)",
                                      "窗口(&W)", "帮助(&H)"}));
        // 46 actions across seven menus. The shortcut letter and the ellipsis belong to the menu
        // text, and iconText drops the "(&Z)".
        QCOMPARE(w.allActions().size(), 46);
        QCOMPARE(w.action(QStringLiteral("AcFileLogin"))->text(),
                 QStringLiteral("登录向导(&Z)..."));
        QCOMPARE(w.action(QStringLiteral("AcFileLogin"))->iconText(),
                 QStringLiteral("登录向导..."));
        QCOMPARE(w.action(QStringLiteral("AcDatCLRK"))->iconText(), QStringLiteral("材料入库单"));
        for (QAction *a : w.allActions())
            QCOMPARE(a->data().toInt(), kSessionFree.contains(a->objectName()) ? 9 : 0);
        QCOMPARE(enabledActions(w), kSessionFree);
        // With no session, panel 1 holds just its label, panel 2 is not empty, and panel 6 is
        // empty.
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("账册："));
        QVERIFY(!w.statusPanel(2)->text().isEmpty());
        QVERIFY(w.statusPanel(6)->text().isEmpty());
    }

    void administratorMayUseEverythingInAnEmptyBook()
    {
        TFrmMain w;
        logIn(w, QStringLiteral("管理员"));
        for (QAction *a : w.allActions())
            QVERIFY2(w.actionAllowed(a->objectName()), qPrintable(a->objectName()));
        // What exists is enabled; the working windows arrive with their openers.
        for (const char *name : {"AcFileInfo", "AcFileSave", "AcSetPassword", "AcSetUserRight",
                                 "AcSetCLclassDef", "AcSetCPclassDef", "AcSetComName"})
            QVERIFY2(w.action(QString::fromLatin1(name))->isEnabled(), name);
        // Allowed is not enough: an action stays disabled until an opener is registered for its
        // window. Registering one enables both the action and its guide button.
        QVERIFY(!w.action(QStringLiteral("AcRegCK"))->isEnabled());
        w.setWindowOpener(QStringLiteral("AcRegCK"), [] {});
        QVERIFY(w.action(QStringLiteral("AcRegCK"))->isEnabled());
        QVERIFY(guideButton(w, 1, QStringLiteral("　仓库　　"))->isEnabled());
        QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("主窗口测试"));
        QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("管理员"));
        QCOMPARE(w.statusPanel(6)->text(), QStringLiteral("我的公司"));

        // Closing the book goes back to exactly the session-free set and clears the company name
        // from panel 6.
        w.CloseDatabaseToEnd();
        QCOMPARE(enabledActions(w), kSessionFree);
        QVERIFY(w.statusPanel(6)->text().isEmpty());
    }

    void ordinaryUserWithoutReadOnWarehousesCannotOpenThem()
    {
        TFrmMain w;
        // Openers are registered before login, so only 小王's rights decide what stays disabled.
        for (const char *name : {"AcRegCK", "AcRegCL", "AcDatJJB"})
            w.setWindowOpener(QString::fromLatin1(name), [] {});
        logIn(w, QStringLiteral("小王"));
        QVERIFY(!w.actionAllowed(QStringLiteral("AcRegCK")));
        QVERIFY(!w.action(QStringLiteral("AcRegCK"))->isEnabled());
        QVERIFY(!guideButton(w, 1, QStringLiteral("　仓库　　"))->isEnabled());
        QVERIFY(w.action(QStringLiteral("AcRegCL"))->isEnabled());
        QVERIFY(guideButton(w, 1, QStringLiteral("　材料　　"))->isEnabled());
        // AcDatJJB has an opener but stays off, as do AcFileSave and AcSetComName. The password
        // and user-right settings stay on for him.
        QVERIFY(!w.action(QStringLiteral("AcDatJJB"))->isEnabled());
        QVERIFY(!w.action(QStringLiteral("AcFileSave"))->isEnabled());
        QVERIFY(!w.action(QStringLiteral("AcSetComName"))->isEnabled());
        QVERIFY(w.action(QStringLiteral("AcSetPassword"))->isEnabled());
        QVERIFY(w.action(QStringLiteral("AcSetUserRight"))->isEnabled());
    }

    void openFormKeepsOneInstancePerClass()
    {
        TFrmMain w;
        // The size leaves room for the 20-pixel steps that windows are placed at.
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *a = w.OpenForm<FormA>([] { return new FormA; });
        auto *b = w.OpenForm<FormB>([] { return new FormB; });
        QCOMPARE(w.childCount(), 2);
        QCOMPARE(a->parentWidget()->pos(), QPoint(0, 0));
        // Each new window is placed 20 pixels further down and right: (0,0), then (20,20), then
        // (40,40).
        QCOMPARE(b->parentWidget()->pos(), QPoint(20, 20));
        QVERIFY(!w.guidePanel()->isVisible());

        auto *sub = qobject_cast<QMdiSubWindow *>(a->parentWidget());
        sub->showMinimized();
        int created = 0;
        // Opening FormA again calls no factory. It returns the same widget, restores the minimised
        // window and makes it active.
        auto *again = w.OpenForm<FormA>([&created] {
            ++created;
            return new FormA;
        });
        QCOMPARE(again, a);
        QCOMPARE(created, 0);
        QCOMPARE(w.childCount(), 2);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(w.mdiArea()->activeSubWindow(), sub);

        // A derived class is a window of its own.
        auto *derived = w.OpenForm<FormADerived>([] { return new FormADerived; });
        QVERIFY(derived != a);
        QCOMPARE(derived->parentWidget()->pos(), QPoint(40, 40));

        // A maximised front window makes the next one maximised too.
        derived->parentWidget()->showMaximized();
        auto *c = w.OpenForm<FormC>([] { return new FormC; });
        QVERIFY(c->parentWidget()->isMaximized());

        // The last window to close brings the guide panel back.
        w.mdiArea()->closeAllSubWindows();
        // QTRY waits for the count to drop; only after the last window goes does the guide panel
        // return.
        QTRY_COMPARE(w.childCount(), 0);
        QTRY_VERIFY(w.guidePanel()->isVisible());
    }

    void closingAsksEveryChildFirst()
    {
        TFrmMain w;
        w.show();
        auto *stubborn = w.OpenForm<StubbornForm>([] { return new StubbornForm; });
        auto *other = w.OpenForm<FormA>([] { return new FormA; });
        // A single refusal stops the whole close. The stubborn window is asked once, and no child
        // closes, not even the willing one.
        QVERIFY(!w.close());
        QCOMPARE(stubborn->asked, 1);
        QCOMPARE(w.childCount(), 2); // nobody closed, not even the willing one
        QVERIFY(other->isVisible());
        stubborn->agree = true;
        QVERIFY(w.close());
        QTRY_COMPARE(w.childCount(), 0);
    }

    void guideSectionsExpandOneAtATime()
    {
        TFrmMain w;
        w.show();
        GuidePanel *g = w.guidePanel();
        // Section 1 is open at first. Opening another section hides all the others, and clicking
        // the open header again keeps it open rather than folding it.
        QCOMPARE(g->activePanelIndex(), 1);
        QVERIFY(g->toolBar(1)->isVisible());
        g->header(3)->click();
        QCOMPARE(g->activePanelIndex(), 3);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(g->toolBar(i)->isVisible(), i == 3);
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(g->header(i)->height(), GuidePanel::kHeaderHeight);
        g->header(3)->click();
        QCOMPARE(g->activePanelIndex(), 3);
        QVERIFY(g->toolBar(3)->isVisible());
        // Spacers are dead buttons.
        int spacers = 0;
        // A button with empty text is a spacer and is disabled; section 2 holds four of them.
        for (QToolButton *b : g->buttons(2))
            if (b->text().isEmpty()) {
                ++spacers;
                QVERIFY(!b->isEnabled());
            }
        QCOMPARE(spacers, 4);
    }

    void cancelledLoginLeavesTheSessionFreeActionsAndABlueHint()
    {
        TFrmMain w;
        w.show();
        ModalScript script;
        script.then([](QWidget *dialog) {
            if (dialog->objectName() != QLatin1String("TFrmModDBPass"))
                return false;
            // Rejecting from a zero timer lets the wizard's own loop end with Rejected, so
            // ShowLoginGuide returns false.
            QTimer::singleShot(0, dialog, [dialog] { qobject_cast<QDialog *>(dialog)->reject(); });
            return true;
        });
        QVERIFY(!w.ShowLoginGuide());
        QVERIFY(script.done());
        QCOMPARE(enabledActions(w), kSessionFree);
        QVERIFY(w.hintBar()->isVisible());
        // The hint after a cancelled login is blue, the info level, and a click on it hides it.
        QCOMPARE(w.hintBar()->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QTest::mouseClick(w.hintBar(), Qt::LeftButton);
        QVERIFY(!w.hintBar()->isVisible());
    }

    void loginGuideRefusesWhileChildWindowsAreOpen()
    {
        TFrmMain w;
        w.show();
        logIn(w, QStringLiteral("管理员"));
        w.OpenForm<FormA>([] { return new FormA; });
        ModalScript script;
        // One message is expected: the wizard is refused while a child window is open, and the
        // session and user stay as they were.
        script.message();
        QVERIFY(!w.ShowLoginGuide());
        QVERIFY(script.done());
        QVERIFY(w.session().isOpen());
        QCOMPARE(w.session().LoginUser, QStringLiteral("管理员"));
    }

    void hintLevelsSetColourAndHeight_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("colour");
        // Level 1 is blue and level 2 red, while any other level is dark green.
        QTest::newRow("info") << 1 << QColor(Qt::blue);
        QTest::newRow("warning") << 2 << QColor(Qt::red);
        QTest::newRow("other") << 0 << QColor(Qt::darkGreen);
    }

    void hintLevelsSetColourAndHeight()
    {
        QFETCH(int, level);
        QFETCH(QColor, colour);
        TFrmMain w;
        w.show();
        w.ShowHint(QStringLiteral("提示"), level);
        QCOMPARE(w.hintBar()->palette().color(QPalette::WindowText), colour);
        // Height 18+4*level gives 18, 22 and 26 for levels 0, 1 and 2. The font grows by one point
        // per level.
        QCOMPARE(w.hintBar()->height(), 18 + 4 * level);
        QCOMPARE(w.hintBar()->font().pointSize(), w.font().pointSize() + level);
    }

    // As the program sets itself up: the name once in every title bar, and
    // the program's icon on the child windows instead of Qt's logo.
    void titlesAndIconsOfTheProgram()
    {
        // Sets up the names and icon as the program does. Without it, shownTitle would add
        // nothing.
        SetUpApplication();
        TFrmMain w;
        w.resize(900, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *form = w.OpenForm<FormA>([] {
            auto *f = new FormA;
            f->setWindowTitle(QStringLiteral("材料入库单"));
            return f;
        });
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        sub->showMaximized();
        // With a child maximised, the main title carries the child's title, and the program name
        // appears exactly once.
        QCOMPARE(shownTitle(w).count(QStringLiteral("服装生产管理系统")), 1);
        QVERIFY(shownTitle(w).contains(QStringLiteral("材料入库单")));
        QMessageBox box(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("好"),
                        QMessageBox::Ok, &w);
        // A message box shows its own title with no program name added.
        QCOMPARE(shownTitle(box), QStringLiteral("提示"));

        // The icons are compared as 16-pixel images, since two QIcon objects cannot be compared
        // directly.
        const QImage program = ProgramIcon().pixmap(16, 16).toImage();
        QVERIFY(!program.isNull());
        QCOMPARE(sub->windowIcon().pixmap(16, 16).toImage(), program);
        QCOMPARE(box.windowIcon().pixmap(16, 16).toImage(), program);
    }

    // 窗口: cascade, tile, the list of open windows, and Ctrl+F4 typed in a
    // child window closes that window only.
    void windowMenuAndCtrlF4()
    {
        TFrmMain w;
        w.resize(900, 700);
        w.show();
        // The window must be active for Ctrl+F4 to reach it later.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        WindowMenu *menu = w.windowMenu();
        QVERIFY(!menu->closeAction()->isEnabled());
        auto *a = w.OpenForm<FormA>([] {
            auto *f = new FormA;
            f->setWindowTitle(QStringLiteral("甲"));
            return f;
        });
        auto *b = w.OpenForm<FormB>([] {
            auto *f = new FormB;
            f->setWindowTitle(QStringLiteral("乙"));
            return f;
        });
        QVERIFY(menu->closeAction()->isEnabled());
        QCOMPARE(menu->closeAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));

        // Emitting aboutToShow by hand rebuilds the window list without popping up the menu. Each
        // entry reads "&n title", and the active window (乙, opened last) is checked and marked
        // "*".
        Q_EMIT menu->aboutToShow();
        QStringList entries;
        for (QAction *entry : menu->windowActions())
            entries << entry->text() + (entry->isChecked() ? QStringLiteral("*") : QString());
        QCOMPARE(entries, (QStringList{QStringLiteral("&1 甲"), QStringLiteral("&2 乙*")}));
        menu->windowActions().first()->trigger();
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), a);

        menu->tileAction()->trigger();
        // Tiling leaves no overlap. Cascading overlaps the windows but gives them different
        // positions.
        QVERIFY(!a->parentWidget()->geometry().intersects(b->parentWidget()->geometry()));
        menu->cascadeAction()->trigger();
        QVERIFY(a->parentWidget()->geometry().intersects(b->parentWidget()->geometry()));
        QVERIFY(a->parentWidget()->pos() != b->parentWidget()->pos());

        auto *edit = new QLineEdit(b);
        edit->show();
        w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b->parentWidget()));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // The typed letters go to the edit, yet Ctrl+F4 still closes the window that holds it, and
        // only that one.
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_F4, Qt::ControlModifier);
        QTRY_COMPARE(w.childCount(), 1);
        QCOMPARE(w.mdiArea()->subWindowList().first()->widget(), a);
        menu->closeAllAction()->trigger();
        QTRY_COMPARE(w.childCount(), 0);
        // QTRY waits for the close action to turn off again once no child is left.
        QTRY_VERIFY(!menu->closeAction()->isEnabled());
    }

    // 如何使用 names the windows this build does not offer yet.
    void helpSaysWhichWindowsAreNotThereYet()
    {
        TFrmMain w;
        // A checker that says every window is offered gives a guide without any 还没有提供 sentence.
        const QString offered = TFrmHelpHowUse([](const QString &) { return true; }).guideText();
        QVERIFY(!offered.contains(QStringLiteral("还没有提供")));
        QVERIFY(!w.windowOffered(QStringLiteral("AcDatJJB")));
        const QString text =
            TFrmHelpHowUse([&w](const QString &name) { return w.windowOffered(name); })
                .guideText();
        // With the window's own check, the three windows without openers are named. After AcDatJJB
        // gets an opener, 计件表 drops out of the sentence.
        QVERIFY(text.contains(QStringLiteral("本版本还没有提供“计件工序”“计件表”“工资表”窗口")));
        w.setWindowOpener(QStringLiteral("AcDatJJB"), [] {});
        const QString later =
            TFrmHelpHowUse([&w](const QString &name) { return w.windowOffered(name); })
                .guideText();
        QVERIFY(later.contains(QStringLiteral("本版本还没有提供“计件工序”“工资表”窗口")));
    }

    // Closing the book backs it up in the background with a line in the
    // status bar; at the program's end the backup is waited for.
    void closingTheBookBacksItUp_data()
    {
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("another login") << false << true;
        QTest::newRow("program end") << true << true;
        QTest::newRow("backup folder unusable") << false << false;
    }
    void closingTheBookBacksItUp()
    {
        QFETCH(bool, atExit);
        QFETCH(bool, folderWritable);
        // Each row starts with no backup folder. For the unwritable row a plain file takes its
        // path; cleanPath removes any trailing separator, so the file stands exactly where the
        // folder would.
        QDir(GetBakPath()).removeRecursively();
        if (!folderWritable) {
            QFile plain(QDir::cleanPath(GetBakPath()));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        TFrmMain w;
        auto *line = w.findChild<QLabel *>(QStringLiteral("LblAutoBackup"));
        QVERIFY(line);
        QString whileRunning;
        connect(&w.backupRunner(), &BackupRunner::started, this,
                [&] { whileRunning = line->text(); });
        logIn(w, QStringLiteral("管理员"));
        if (atExit) {
            // CloseForExit itself waits for the backup. The other path closes the book, lets
            // events run so the backup starts, then waits for it.
            w.CloseForExit();
        } else {
            w.CloseDatabaseToEnd();
            QCoreApplication::processEvents();
            w.backupRunner().waitForDone();
        }
        QCOMPARE(whileRunning, QStringLiteral("正在自动备份账册……"));
        const QList<BackupFile> made = AutoBackup::List(GetBakPath(), m_book);
        if (folderWritable) {
            // Exactly one backup, dated today, whose path is the status line's tooltip.
            QCOMPARE(made.size(), 1);
            QCOMPARE(made.first().date, QDate::currentDate());
            QVERIFY(line->text().startsWith(QStringLiteral("已自动备份 ")));
            QCOMPARE(line->toolTip(), made.first().path);
        } else {
            QVERIFY(made.isEmpty());
            QVERIFY(line->text().startsWith(QStringLiteral("自动备份失败：")));
            QVERIFY(line->toolTip().contains(QDir::cleanPath(GetBakPath())));
            // Removes the blocking file and rebuilds the folders, so later tests find a usable
            // backup folder.
            QFile::remove(QDir::cleanPath(GetBakPath()));
            EnsureAppFolders();
        }
    }

    // A book handed over by a later start: the login wizard opens with it.
    void aBookFromOutsideOpensTheWizardWithIt()
    {
        TFrmMain w;
        QString chosen;
        ModalScript script;
        script.then([&](QWidget *dialog) {
            auto *wizard = qobject_cast<TFrmModDBPass *>(dialog);
            // Acts only on the login wizard, and only once the session is connected. It records
            // which book was connected, then rejects the wizard.
            if (!wizard || !w.session().isConnected())
                return false;
            chosen = w.session().book()->filePath();
            QTimer::singleShot(0, wizard, &QDialog::reject);
            return true;
        });
        w.OpenBookFromOutside(m_book);
        QVERIFY(script.done());
        QCOMPARE(chosen, m_book);

        // With a session on that book it only says so.
        logIn(w, QStringLiteral("管理员"));
        // With a session already on that book, no wizard opens; the hint bar names the book and
        // the session stays open.
        w.OpenBookFromOutside(m_book);
        // isVisibleTo is used because w itself was never shown.
        QVERIFY(w.hintBar()->isVisibleTo(&w));
        QVERIFY(w.hintBar()->text().contains(QStringLiteral("主窗口测试")));
        QVERIFY(w.session().isOpen());
    }

    // Not a check: under a real X server with QELVAR_SCREENSHOT set, leaves a
    // picture of the main window after logging into a new book.
    void screenshotAfterLoggingIntoANewBook()
    {
        const QString target = qEnvironmentVariable("QELVAR_SCREENSHOT");
        if (target.isEmpty())
            QSKIP("QELVAR_SCREENSHOT not set");
        InstallAppFonts();
        const QString file = JoinPath(GetDataPath(), QStringLiteral("screenshot.qbk"));
        CreateBookFile(file, QStringLiteral("演示服装厂"));
        TFrmMain w;
        w.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.session().connectBook(file);
        w.session().setLogin(QStringLiteral("演示服装厂"), file, QStringLiteral("管理员"));
        w.OpenDatabaseToWork();
        w.DoExpandGuideSection(2);
        // Gives the expanded guide section time to be painted before the grab.
        QTest::qWait(500);
        // Window id 0 grabs the whole screen, not just the main window.
        QVERIFY(w.screen()->grabWindow(0).save(target));
    }
};

QTEST_MAIN(SessionMainWindowTest)
#include "session_mainwindow.moc"
