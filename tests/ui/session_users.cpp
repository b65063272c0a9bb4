// The rights, password and class dialogs.

#include "session_modal.h"

#include "session/passwordhash.h"
#include "session/session.h"
#include "session/sysparams.h"
#include "session/ui/tfrmmain.h"
#include "session/ui/tfrmsetclassdef.h"
#include "session/ui/tfrmsetpassword.h"
#include "session/ui/tfrmsetuserrights.h"
#include "session/userservice.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qelvar;

class SessionUsersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QString m_book;

    // Connects the book, records the login with the same title the book was created with, then
    // opens it for work.
    void logIn(Session &session, const QString &user)
    {
        session.connectBook(m_book);
        session.setLogin(QStringLiteral("用户测试"), m_book, user);
        session.OpenDatabaseToWork();
    }
    // Reads pwd straight from the users table, so NULL means no password is set.
    QVariant storedPassword(Session &session, const QString &user)
    {
        return session.book()->scalar(
            QStringLiteral("SELECT pwd FROM sysTovakUsers WHERE useman=?"), {user});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
        // The book is created once for the whole class, so every test shares it: users and
        // captions stored by one test are seen by the tests after it.
        EnsureAppFolders();
        m_book = JoinPath(GetDataPath(), QStringLiteral("users.qbk"));
        CreateBookFile(m_book, QStringLiteral("用户测试"));
        auto book = Book::open(m_book);
        // 小王 is the ordinary user the later tests log in as, added here with the minimum hash
        // cost.
        UserService(*book, true, HashCost::Minimum).AddUser(QStringLiteral("小王"));
    }

    void addingAUserStoresTheNameStripped()
    {
        Session session;
        logIn(session, QStringLiteral("管理员"));
        TFrmSetUserRights dialog(session);
        dialog.show();
        auto *add = dialog.findChild<QPushButton *>(QStringLiteral("AcAdd"));
        QVERIFY(add->isEnabled());
        // The script must exist before the click, because click() opens the input dialog modally.
        // It returns only after the script has typed the name and the confirmation box has been
        // answered.
        ModalScript script;
        // The name is typed with spaces, a quote and a percent sign, and the stored name must be
        // just the two characters left after stripping them.
        script.typeText(QStringLiteral(" 小 '李%")).message();
        add->click();
        QVERIFY(script.done());
        QCOMPARE(dialog.userList()->currentItem()->text(), QStringLiteral("小李"));
        QCOMPARE(session.book()
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM sysTovakUsers WHERE useman=?"),
                              {QStringLiteral("小李")})
                     .toInt(),
                 1);
        // The new user's rights are on show, every one denied.
        QAbstractItemModel *registers = dialog.grid(0)->model();
        // The rights grids are filled for the new user at once: seven registers, a thirteenth row
        // in the third grid, eleven rows in the fourth, and the first right unchecked.
        QCOMPARE(registers->rowCount(), 7);
        QCOMPARE(registers->index(0, 0).data().toString(), QStringLiteral("仓库"));
        QCOMPARE(registers->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(dialog.grid(1)->model()->index(0, 0).data().toString(),
                 QStringLiteral("材料入库单"));
        QCOMPARE(dialog.grid(2)->model()->index(12, 0).data().toString(),
                 QStringLiteral("付款统计"));
        QCOMPARE(dialog.grid(3)->model()->rowCount(), 11);

        // A name of marks only adds nobody and says nothing.
        const int users = dialog.userList()->count();
        ModalScript marks;
        // Only marks and spaces, so nothing is left after stripping; no message box is scripted,
        // and the list keeps its count.
        marks.typeText(QStringLiteral("' % _"));
        add->click();
        QVERIFY(marks.done());
        QCOMPARE(dialog.userList()->count(), users);
    }

    // The small text dialogs give their box the focus: what the clerk types
    // lands there, replacing the text shown, and Enter confirms it.
    void textDialogsTakeTypingStraightAway_data()
    {
        QTest::addColumn<bool>("company");
        // The row names are the dialog titles being typed into.
        QTest::newRow("新增用户") << false;
        QTest::newRow("公司名称") << true;
    }
    void textDialogsTakeTypingStraightAway()
    {
        QFETCH(bool, company);
        if (company) {
            TFrmMain w;
            w.show();
            logIn(w.session(), QStringLiteral("管理员"));
            ModalScript script;
            // The keys go to whichever widget has the focus, so this also checks that the box has
            // it; the stored "HongDa" shows the space is stripped from the company name.
            script.typeKeys(QStringLiteral("Hong Da"));
            w.action(QStringLiteral("AcSetComName"))->trigger();
            QVERIFY(script.done());
            QCOMPARE(SysParams::ReadCompanyName(*w.session().book()), QStringLiteral("HongDa"));
            return;
        }
        Session session;
        logIn(session, QStringLiteral("管理员"));
        TFrmSetUserRights dialog(session);
        dialog.show();
        ModalScript script;
        // The same through the user dialog: the keys go into the focused box, and a message box
        // follows the adding.
        script.typeKeys(QStringLiteral("Zhao")).message();
        dialog.findChild<QPushButton *>(QStringLiteral("AcAdd"))->click();
        QVERIFY(script.done());
        QCOMPARE(dialog.userList()->currentItem()->text(), QStringLiteral("Zhao"));
    }

    void administratorGrantsARight()
    {
        Session session;
        logIn(session, QStringLiteral("管理员"));
        TFrmSetUserRights dialog(session);
        // Selects the last row of the list, which this test expects to be 小王.
        dialog.userList()->setCurrentRow(dialog.userList()->count() - 1);
        QCOMPARE(dialog.userList()->currentItem()->text(), QStringLiteral("小王"));
        QAbstractItemModel *m = dialog.grid(0)->model();
        QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);
        // Checking the first register's box writes iRead=1 at once, so the query reads it back
        // without the dialog being closed or saved.
        QVERIFY(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(session.book()
                     ->scalar(QStringLiteral(
                         "SELECT iRead FROM sysRInfor WHERE useman='小王' AND iWin='tCK'"))
                     .toInt(),
                 1);
    }

    void ordinaryUserSeesRightsReadOnly()
    {
        Session session;
        logIn(session, QStringLiteral("小王"));
        TFrmSetUserRights dialog(session);
        dialog.show();
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("AcAdd"))->isEnabled());
        dialog.userList()->setCurrentRow(0);
        QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("AcDel"))->isEnabled());
        QAbstractItemModel *m = dialog.grid(0)->model();
        QVERIFY(m->rowCount() > 0);
        // For a non-administrator the check column is not user-checkable. A direct setData is
        // refused and raises a message box, which the script answers.
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable));
        ModalScript script;
        script.message();
        QVERIFY(!m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(script.done());
    }

    void passwordChange_data()
    {
        QTest::addColumn<QString>("oldTyped");
        QTest::addColumn<QString>("newTyped");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("changed");
        // An empty old password matches the NULL set below, and "x" does not. The quote in a'b
        // must survive both storing and verifying.
        QTest::newRow("mismatch") << QString() << QStringLiteral("abc") << QStringLiteral("abd")
                                  << false;
        QTest::newRow("wrongOld") << QStringLiteral("x") << QStringLiteral("abc")
                                  << QStringLiteral("abc") << false;
        QTest::newRow("changed") << QString() << QStringLiteral("a'b") << QStringLiteral("a'b")
                                 << true;
    }

    void passwordChange()
    {
        QFETCH(QString, oldTyped);
        QFETCH(QString, newTyped);
        QFETCH(QString, confirm);
        QFETCH(bool, changed);
        Session session;
        logIn(session, QStringLiteral("厂长"));
        // The password is cleared first, so each row starts with no password whatever an earlier
        // row stored.
        session.book()->exec(
            QStringLiteral("UPDATE sysTovakUsers SET pwd=NULL WHERE useman='厂长'"));
        TFrmSetPassword dialog(session);
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("EdtOld"))->setText(oldTyped);
        dialog.findChild<QLineEdit *>(QStringLiteral("EdtNew"))->setText(newTyped);
        dialog.findChild<QLineEdit *>(QStringLiteral("EdtConfirm"))->setText(confirm);
        ModalScript script;
        // Only the failing rows raise a message box; a successful change accepts and closes the
        // dialog with no message.
        if (!changed)
            script.message();
        dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
        QVERIFY(script.done());
        QCOMPARE(dialog.result() == QDialog::Accepted, changed);
        QCOMPARE(dialog.isVisible(), !changed);
        const QVariant stored = storedPassword(session, QStringLiteral("厂长"));
        // On failure the column stays NULL. On success it holds a value that PasswordHash::verify
        // accepts for the new text.
        QCOMPARE(stored.isNull(), !changed);
        if (changed)
            QVERIFY(PasswordHash::verify(stored, newTyped));
    }

    void classDialogWantsEveryCaption()
    {
        Session session;
        logIn(session, QStringLiteral("管理员"));
        TFrmSetClassDef dialog(session, false);
        dialog.show();
        auto *second = dialog.findChild<QLineEdit *>(QStringLiteral("EdtAttr2"));
        QCOMPARE(second->text(), QStringLiteral("类别二"));
        dialog.findChild<QLineEdit *>(QStringLiteral("EdtAttr1"))->setText(QStringLiteral("季节"));
        second->clear();
        ModalScript script;
        script.message();
        // An empty second caption blocks the save. A message box names the field, the dialog stays
        // open with the focus on the empty box, and nothing is written, so the first caption keeps
        // its default.
        dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
        QVERIFY(script.done());
        QCOMPARE(script.texts.first(), QStringLiteral("定义“分类二”名称：必填！"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), second);
        QCOMPARE(SysParams::ReadClassCaptions(*session.book(), QStringLiteral("CP"))[0],
                 QStringLiteral("类别一"));

        second->setText(QStringLiteral("款式"));
        // With every caption filled, OK accepts without a message box and all three captions are
        // written, the untouched third keeping its default.
        dialog.findChild<QPushButton *>(QStringLiteral("BtnOK"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(SysParams::ReadClassCaptions(*session.book(), QStringLiteral("CP")),
                 (ClassCaptions{QStringLiteral("季节"), QStringLiteral("款式"),
                                QStringLiteral("类别三")}));
    }
};

QTEST_MAIN(SessionUsersTest)
#include "session_users.moc"
