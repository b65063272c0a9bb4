// The login wizard: choosing books, the password check and the book list.

#include "session_modal.h"

#include "session/booklist.h"
#include "session/session.h"
#include "session/ui/tfrmmoddbpass.h"
#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "store/inifile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace qelvar;

// Each test runs under one temporary home folder that QELVAR_HOME points to, so the data folder,
// the index ini and every book live there and vanish with m_home. initTestCase builds the one book
// m_book, with a user Zhang whose password is Pass1. init then resets the ini's book list to that
// book alone before every test.
class SessionLoginTest : public QObject {
    Q_OBJECT

private:
    // Must outlive every test, because the ini and the books made in initTestCase sit inside it.
    QTemporaryDir m_home;
    QString m_book;

    // The widgets are looked up by the object names the wizard gives them.
    QComboBox *books(TFrmModDBPass &w)
    {
        return w.findChild<QComboBox *>(QStringLiteral("CbbBooks"));
    }
    QComboBox *users(TFrmModDBPass &w)
    {
        return w.findChild<QComboBox *>(QStringLiteral("CbbUsers"));
    }
    QLineEdit *password(TFrmModDBPass &w)
    {
        return w.findChild<QLineEdit *>(QStringLiteral("EdtPassword"));
    }
    // setCurrentIndex alone never emits activated, which Qt sends only for a user's pick. Emitting
    // it by hand runs whatever the wizard connected to a real choice, such as connecting the
    // chosen book.
    void choose(QComboBox *combo, int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void chooseUser(TFrmModDBPass &w, const QString &user)
    {
        // findText gives -1 when the name is not in the list. QVERIFY then fails the test and
        // returns from this helper only.
        const int i = users(w)->findText(user);
        QVERIFY(i >= 0);
        choose(users(w), i);
    }
    void login(TFrmModDBPass &w, const QString &typed)
    {
        // click() emits clicked at once, so the wizard's check has finished when login returns.
        password(w)->setText(typed);
        w.findChild<QPushButton *>(QStringLiteral("BtnLogin"))->click();
    }
    QString ini() const { return GetIndexIniFile(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to be set before EnsureAppFolders and every path helper below, so they all resolve
        // under the temporary home rather than the real one.
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
        EnsureAppFolders();
        m_book = JoinPath(GetDataPath(), QStringLiteral("login.qbk"));
        CreateBookFile(m_book, QStringLiteral("登录测试"));
        auto book = Book::open(m_book);
        UserService admin(*book, true, HashCost::Minimum);
        admin.AddUser(QStringLiteral("Zhang"));
        // Zhang's password is Pass1 with a capital P. The wrong-password test types pass1 to show
        // that letter case matters.
        admin.SetPassword(QStringLiteral("Zhang"), QStringLiteral("Pass1"));
    }

    void init()
    {
        // Erasing the DB section drops the books that earlier tests registered (gone.qbk, new.qbk,
        // the outside book), so every test starts with m_book as the only listed book.
        IniEraseSection(ini(), QStringLiteral("DB"));
        BookList(ini()).RegisterBook(m_book);
    }

    void rightPasswordLogsIn()
    {
        Session session;
        TFrmModDBPass w(session);
        w.show();
        // The one listed book comes first, followed by the fixed items; nothing is chosen until
        // the user picks.
        QCOMPARE(books(w)->count(), 1 + TFrmModDBPass::FixedItemCount);
        QCOMPARE(books(w)->currentIndex(), -1);
        // Picking the book connects the session at once, before any user logs in.
        choose(books(w), 0);
        QVERIFY(session.isConnected());
        QCOMPARE(users(w)->count(), 3);
        QCOMPARE(users(w)->itemText(0), QStringLiteral("Zhang"));
        QCOMPARE(users(w)->itemText(2), QStringLiteral("厂长"));
        chooseUser(w, QStringLiteral("Zhang"));
        login(w, QStringLiteral("Pass1"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session.LoginUser, QStringLiteral("Zhang"));
        QCOMPARE(session.LoginBookName, QStringLiteral("登录测试"));
        QCOMPARE(session.LoginBookFile, m_book);
        QVERIFY(session.isConnected());
    }

    void wrongPasswordsAndTheFourthEnds()
    {
        Session session;
        TFrmModDBPass w(session);
        QSignalSpy ended(&w, &TFrmModDBPass::tooManyAttempts);
        w.show();
        choose(books(w), 0);
        chooseUser(w, QStringLiteral("Zhang"));
        ModalScript script;
        // Queues four answers, one for each failed try, including the fourth that ends the wizard.
        // script.done() at the end checks that all four were used.
        script.message().message().message().message();
        for (int i = 1; i <= 3; ++i) {
            login(w, QStringLiteral("pass1")); // letter case counts
            QVERIFY(w.isVisible());
            QCOMPARE(ended.count(), 0);
        }
        // The fourth wrong password, of either kind, emits tooManyAttempts once, hides the wizard
        // and leaves the session disconnected.
        login(w, QStringLiteral("Pass2"));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!w.isVisible());
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(session.LoginUser.isEmpty());
        QVERIFY(!session.isConnected());
        QVERIFY(script.done());
        QVERIFY(script.texts[0].contains(QStringLiteral("密码不正确")));
    }

    void showingAgainStartsAfresh()
    {
        Session session;
        TFrmModDBPass w(session);
        w.show();
        choose(books(w), 0);
        chooseUser(w, QStringLiteral("管理员"));
        password(w)->setText(QStringLiteral("typed"));
        // Hiding and showing again clears the user list, the typed password and the try counter,
        // although a book was chosen before.
        w.hide();
        w.show();
        QCOMPARE(users(w)->count(), 0);
        QVERIFY(password(w)->text().isEmpty());
        QCOMPARE(w.loginTries(), 0);
        // A book chosen, no user: a message, no login.
        choose(books(w), 0);
        ModalScript script;
        script.message();
        // A book is chosen again but no user is, so login shows a message and the wizard stays
        // open.
        login(w, QString());
        QVERIFY(w.isVisible());
        QVERIFY(script.done());
        // The built-in user has no password yet.
        chooseUser(w, QStringLiteral("管理员"));
        login(w, QString());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void sevenEntriesShowTheSixNewest()
    {
        IniEraseSection(ini(), QStringLiteral("DB"));
        // The keys are IX plus a date from 01 to 07, and the values are the name, a bar, then the
        // enciphered path. The single-digit days keep text order the same as date order.
        for (int i = 1; i <= 7; ++i)
            IniWriteString(ini(), QStringLiteral("DB"),
                           QStringLiteral("IX2026-02-0%1 9:00:00").arg(i),
                           QStringLiteral("账册%1|").arg(i) +
                               BookList::EncipherPath(QStringLiteral("/nowhere/%1.qbk").arg(i)));
        Session session;
        TFrmModDBPass w(session);
        w.show();
        // Only six of the seven show: days 7 down to 2, newest first, so 账册7 heads the list and
        // 账册2 ends it. An entry reads as its name followed by its path in full-width brackets.
        QCOMPARE(books(w)->count(), 6 + TFrmModDBPass::FixedItemCount);
        QCOMPARE(books(w)->itemText(0), QStringLiteral("账册7（/nowhere/7.qbk）"));
        QCOMPARE(w.bookNames().last(), QStringLiteral("账册2"));
        const QStringList keys = IniReadSectionKeys(ini(), QStringLiteral("DB"));
        // The wizard also trims the ini itself: the day-1 key is gone from the section.
        QCOMPARE(keys.size(), 6);
        QVERIFY(!keys.contains(QStringLiteral("IX2026-02-01 9:00:00")));
    }

    void missingBookIsOfferedForRemoval_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void missingBookIsOfferedForRemoval()
    {
        QFETCH(bool, remove);
        // The book is registered and then its file is deleted, so the list names a file that no
        // longer exists.
        const QString gone = JoinPath(GetDataPath(), QStringLiteral("gone.qbk"));
        CreateBookFile(gone, QStringLiteral("将要删除"));
        BookList(ini()).RegisterBook(gone);
        QVERIFY(QFile::remove(gone));

        Session session;
        TFrmModDBPass w(session);
        w.show();
        // Registered after m_book, it is the newest entry and so comes first.
        QCOMPARE(w.bookNames().first(), QStringLiteral("将要删除"));
        ModalScript script;
        script.message(remove ? QMessageBox::Yes : QMessageBox::No);
        // Picking the missing book asks whether to remove it, naming its path. Yes drops it from
        // the combo and from the ini; No keeps both entries.
        choose(books(w), 0);
        QVERIFY(script.done());
        QVERIFY(script.texts[0].contains(gone));
        QCOMPARE(w.bookNames().contains(QStringLiteral("将要删除")), !remove);
        QCOMPARE(BookList(ini()).LoadBookList().size(), std::size_t(remove ? 1 : 2));
        // With either answer, no book is connected.
        QVERIFY(!session.isConnected());
    }

    void sharedBookItemIsShownButDisabled()
    {
        Session session;
        TFrmModDBPass w(session);
        w.show();
        auto *model = qobject_cast<QStandardItemModel *>(books(w)->model());
        QVERIFY(model);
        // The fixed items follow the n book entries, so each is found at n plus its offset.
        const int n = int(w.bookNames().size());
        QVERIFY(model->item(n + TFrmModDBPass::AddExistingItem)->isEnabled());
        // The network item is listed but disabled, and its tooltip gives the reason.
        QVERIFY(!model->item(n + TFrmModDBPass::NetworkItem)->isEnabled());
        QVERIFY(model->item(n + TFrmModDBPass::NewBookItem)->isEnabled());
        QVERIFY(!model->item(n + TFrmModDBPass::NetworkItem)->toolTip().isEmpty());
    }

    void newBookIsCreatedAndListed()
    {
        Session session;
        TFrmModDBPass w(session);
        w.show();
        const int n = int(w.bookNames().size());
        ModalScript script;
        // Returns true only for the create-book dialog. The fields are filled and accepted from a
        // zero timer, so that this runs inside the dialog's own event loop rather than inside the
        // callback.
        script.then([](QWidget *dialog) {
            if (dialog->objectName() != QLatin1String("TFrmModCreateDBFile"))
                return false;
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->findChild<QLineEdit *>(QStringLiteral("EdtBookName"))
                    ->setText(QStringLiteral("新厂"));
                dialog->findChild<QLineEdit *>(QStringLiteral("EdtBookFile"))
                    ->setText(QStringLiteral("new.qbk"));
                qobject_cast<QDialog *>(dialog)->accept();
            });
            return true;
        });
        choose(books(w), n + TFrmModDBPass::NewBookItem);
        QVERIFY(script.done());
        // The bare file name new.qbk is placed in the data folder.
        const QString file = JoinPath(GetDataPath(), QStringLiteral("new.qbk"));
        QVERIFY(QFile::exists(file));
        // The new book comes first in the list, and its file records the name typed in.
        QCOMPARE(w.bookNames().first(), QStringLiteral("新厂"));
        QCOMPARE(w.bookFiles().first(), file);
        QCOMPARE(ReadBookName(file), QStringLiteral("新厂"));
    }

    // A book handed in from outside (a double-clicked file): chosen when the
    // wizard shows, or at once while it shows; listed first when it was not.
    void aBookFromOutsideIsChosen_data()
    {
        QTest::addColumn<bool>("whileShowing");
        QTest::addColumn<bool>("listed");
        QTest::newRow("before showing, listed") << false << true;
        QTest::newRow("before showing, not listed") << false << false;
        QTest::newRow("while showing, not listed") << true << false;
    }
    void aBookFromOutsideIsChosen()
    {
        QFETCH(bool, whileShowing);
        QFETCH(bool, listed);
        // The file lies outside the data folder. All rows share m_home, so it is created only by
        // the first row that needs it.
        const QString other = m_home.filePath(QStringLiteral("elsewhere/外来.qbk"));
        if (!QFile::exists(other))
            CreateBookFile(other, QStringLiteral("外来账册"));
        if (listed)
            BookList(ini()).RegisterBook(other);
        Session session;
        TFrmModDBPass w(session);
        // Before show, chooseBook only records the file; showing the wizard then chooses it. While
        // the wizard shows, the choice happens at once.
        if (!whileShowing)
            w.chooseBook(other);
        w.show();
        if (whileShowing)
            w.chooseBook(other);
        // QTRY waits, because the connection can come from an event handled after show returns.
        QTRY_VERIFY(session.isConnected());
        QCOMPARE(w.bookFiles().value(books(w)->currentIndex()), other);
        QCOMPARE(session.book()->filePath(), other);
        // Two users here, against three in m_book, which also holds Zhang.
        QCOMPARE(users(w)->count(), 2);
        // The outside book heads the list in every row, and m_book stays listed beside it.
        QCOMPARE(w.bookFiles().first(), other);
        QCOMPARE(w.bookFiles().contains(m_book), true);
        chooseUser(w, QStringLiteral("管理员"));
        login(w, QString());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(session.LoginBookName, QStringLiteral("外来账册"));
    }

    void aFileThatIsNoBookIsRefusedWithAMessage()
    {
        // The file has a .qbk name but holds plain text, so opening it as a book fails.
        const QString junk = m_home.filePath(QStringLiteral("junk.qbk"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a book");
        f.close();
        Session session;
        TFrmModDBPass w(session);
        w.chooseBook(junk);
        ModalScript script;
        script.message();
        w.show();
        // The refusal message appears only once the wizard shows, hence QTRY.
        QTRY_VERIFY(script.done());
        QVERIFY(script.texts.first().contains(junk));
        QVERIFY(!session.isConnected());
        // After the refusal nothing is chosen, and the junk file never enters the list.
        QCOMPARE(books(w)->currentIndex(), -1);
        QVERIFY(!w.bookFiles().contains(junk));
    }
};

QTEST_MAIN(SessionLoginTest)
#include "session_login.moc"
