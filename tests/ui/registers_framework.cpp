// The register window's wiring of the framework rules: rows left empty or
// without their code, the delete question, codes that cannot be typed over,
// and the column layout kept per book.

#include "registers_testsupport.h"

#include "registers/ui/tfrmmditck.h"
#include "registers/ui/tfrmmditcl.h"
#include "store/book.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkdbgrid.h"

#include <QAction>
#include <QMenu>

using namespace qelvar;
using regtest::MessageWatcher;

// Each test function gets a fresh book because init builds a new BookSession and cleanup drops it;
// every book lives under the temporary home set up once in initTestCase.
class RegistersFramework : public QObject {
    Q_OBJECT
private:
    // Lives for the whole test case; its path goes into QELVAR_HOME before the first BookSession
    // is made in init.
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

    // The window gets the current session and the helper waits until it is the active window, so
    // the key clicks the tests send reach its grid.
    template <class Form> std::unique_ptr<Form> openWindow()
    {
        auto form = std::make_unique<Form>(*book->session);
        form->show();
        form->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
        return form;
    }
    // Finds a cell by field name through columnOfField, so the tests do not depend on the order of
    // the grid's columns.
    static QModelIndex cell(TFrmAncReg &form, int row, const char *field)
    {
        GridModel *model = form.grid()->gridModel();
        return model->index(row, model->columnOfField(QLatin1String(field)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        // Every test starts with the two materials M1 and M2, so the grid shows 2 rows and tCL
        // counts 2 before anything is typed.
        book = std::make_unique<regtest::BookSession>();
        book->book().exec(
            QStringLiteral("INSERT INTO tCL(clCode, clName) VALUES('M1', '布'), ('M2', '线')"));
    }
    void cleanup() { book.reset(); }

    // AcMainAppend adds a third, empty row (2 + 1 = 3); moving up off it with nothing typed drops
    // it without a message, leaving 2 rows on screen and 2 in tCL.
    void untouchedNewRowVanishesWithoutMessage()
    {
        auto form = openWindow<TFrmMDItCL>();
        MessageWatcher watcher;
        form->action(QStringLiteral("AcMainAppend"))->trigger();
        QCOMPARE(form->grid()->gridModel()->rowCount(), 3);
        QVERIFY(form->table().isInserting());

        QTest::keyClick(form->grid(), Qt::Key_Up);
        regtest::settle();
        QCOMPARE(form->grid()->gridModel()->rowCount(), 2);
        QVERIFY(!form->table().isInserting());
        QVERIFY(watcher.texts.isEmpty());
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 2);
    }

    // A new row with only its name filled is refused on leaving: one message, the row stays in
    // insert mode, and the current cell moves to clCode with the focus back on the grid.
    void rowWithNameButNoCodeKeepsFocusOnTheCode()
    {
        auto form = openWindow<TFrmMDItCL>();
        MessageWatcher watcher;
        form->action(QStringLiteral("AcMainAppend"))->trigger();
        const int row = form->table().dataSet().currentRow();
        QVERIFY(form->grid()->gridModel()->setData(cell(*form, row, "clName"),
                                                   QStringLiteral("拉链"), Qt::EditRole));
        // Starting on the name column shows that the refusal really moves the cursor back to the
        // code column.
        form->grid()->setCurrentIndex(cell(*form, row, "clName"));

        QTest::keyClick(form->grid(), Qt::Key_Up);
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("材料不能为空，请先填写。")});
        QVERIFY(form->table().isInserting());
        QCOMPARE(form->grid()->currentIndex(), cell(*form, row, "clCode"));
        QCOMPARE(form->focusWidget(), static_cast<QWidget *>(form->grid()));
        // Still 2 rows in tCL: the refused row was never written.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 2);
    }

    // Ctrl+S saves the row being typed, its editor still open, like the
    // "保存" button, which says so in its tool tip.
    void ctrlSSavesTheTypedRow()
    {
        auto form = openWindow<TFrmMDItCL>();
        MessageWatcher watcher;
        QVERIFY(form->action(QStringLiteral("AcMainPost"))->toolTip().contains(
            QStringLiteral("Ctrl+S")));
        form->action(QStringLiteral("AcMainAppend"))->trigger();
        const int row = form->table().dataSet().currentRow();
        form->grid()->setCurrentIndex(cell(*form, row, "clCode"));
        form->grid()->setFocus();
        // Each key goes where the focus is: the first one opens the editor.
        for (const QChar c : QStringLiteral("M9"))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        // The first key opened a cell editor, so Ctrl+S below is sent to that editor and not to
        // the grid.
        QVERIFY(QApplication::focusWidget() != form->grid());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        regtest::settle();
        QVERIFY(watcher.texts.isEmpty());
        QVERIFY(!form->table().isInserting());
        // Only the typed code M9 is checked; the row left insert mode and was stored without a
        // message.
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tCL WHERE clCode='M9'")), 1);
    }

    void escapeGivesUpANewRowWithoutSavingIt()
    {
        auto form = openWindow<TFrmMDItCL>();
        MessageWatcher watcher;
        form->action(QStringLiteral("AcMainAppend"))->trigger();
        const int row = form->table().dataSet().currentRow();
        // The code goes in through the model, so the row has a value but has not been posted when
        // Escape arrives.
        QVERIFY(form->grid()->gridModel()->setData(cell(*form, row, "clCode"), QStringLiteral("M9"),
                                                   Qt::EditRole));
        QTest::keyClick(form->grid(), Qt::Key_Escape);
        regtest::settle();
        // Escape cancels the insert: the grid is back to the 2 starting rows and tCL still holds
        // 2.
        QCOMPARE(form->grid()->gridModel()->rowCount(), 2);
        QVERIFY(watcher.texts.isEmpty());
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tCL")), 2);
    }

    void deleteAsksUnlessDeleteNoConfirm_data()
    {
        QTest::addColumn<bool>("noConfirm");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("deleted");
        // With DeleteNoConfirm checked no question is asked and M1 goes; otherwise one question is
        // asked, and only a yes deletes.
        QTest::newRow("no confirm") << true << false << 0 << true;
        QTest::newRow("asked, yes") << false << true << 1 << true;
        QTest::newRow("asked, no") << false << false << 1 << false;
    }
    void deleteAsksUnlessDeleteNoConfirm()
    {
        QFETCH(bool, noConfirm);
        QFETCH(bool, answerYes);
        QFETCH(int, questions);
        QFETCH(bool, deleted);
        // One colour row and one bill row tied to M1, so the check below can see whether deleting
        // the material takes its linked rows too.
        book->book().exec(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES('M1', '红')"));
        book->book().exec(
            QStringLiteral("INSERT INTO tCPyl(cpCode, clCode, amt) VALUES('P1', 'M1', 10000)"));
        auto form = openWindow<TFrmMDItCL>();
        form->action(QStringLiteral("DeleteNoConfirm"))->setChecked(noConfirm);
        form->grid()->setCurrentIndex(cell(*form, 0, "clName"));
        // Built with this row's answer for the question, and records the text of every message
        // shown.
        MessageWatcher watcher(answerYes);

        form->action(QStringLiteral("AcMainDelete"))->trigger();
        regtest::settle();
        QCOMPARE(int(watcher.texts.size()), questions);
        // Sums the M1 row, all tCLsh rows and all tCPyl rows: 1 + 1 + 1 = 3 when nothing was
        // deleted, 0 when M1 went with its linked rows.
        const qint64 left = book->count(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM tCL WHERE clCode='M1') + (SELECT COUNT(*) FROM tCLsh) + "
            "(SELECT COUNT(*) FROM tCPyl)"));
        QCOMPARE(left, deleted ? 0 : 3);
    }

    void codeOvertypeFollowsTheRegister()
    {
        book->book().exec(QStringLiteral("INSERT INTO tCK(ckCode) VALUES('A')"));
        // One watcher spans both windows, so its count of 1 at the end shows the warehouse window
        // added no message.
        MessageWatcher watcher;
        {
            // Scoped so the material window is closed before the warehouse window opens.
            auto materials = openWindow<TFrmMDItCL>();
            materials->grid()->setCurrentIndex(cell(*materials, 0, "clCode"));
            // Typing over an existing material code is refused with one message naming 材料, and the
            // table stays in browse mode.
            QTest::keyClick(materials->grid(), Qt::Key_B);
            regtest::settle();
            QCOMPARE(int(watcher.texts.size()), 1);
            QVERIFY(watcher.texts.first().contains(QStringLiteral("材料")));
            QVERIFY(materials->table().isBrowsing());
        }
        auto warehouses = openWindow<TFrmMDItCK>();
        warehouses->grid()->setCurrentIndex(cell(*warehouses, 0, "ckCode"));
        // In the warehouse register the same key opens an editor instead, taking the focus off the
        // grid.
        QTest::keyClick(warehouses->grid(), Qt::Key_B);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != warehouses->grid());
        QTest::keyClick(editor, Qt::Key_Tab);
        warehouses->action(QStringLiteral("AcMainPost"))->trigger();
        regtest::settle();
        QCOMPARE(int(watcher.texts.size()), 1); // nothing more said
        // Key_B without Shift types a lower-case b, which replaced the code A once posted.
        QCOMPARE(book->book().scalar(QStringLiteral("SELECT ckCode FROM tCK")).toString(),
                 QStringLiteral("b"));
        // M1 is still in tCL: the refused overtype in the material window changed nothing.
        QCOMPARE(book->book()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM tCL WHERE clCode='M1'"))
                     .toInt(),
                 1);
    }

    void hiddenColumnComesBackHidden()
    {
        {
            auto form = openWindow<TFrmMDItCL>();
            QMenu *options = form->optionsMenu();
            // Emitting aboutToShow by hand fills the options menu with its hide actions without
            // opening the menu.
            Q_EMIT options->aboutToShow();
            QAction *hideUnit = form->action(QStringLiteral("PopHideColunit"));
            QVERIFY(hideUnit);
            QCOMPARE(hideUnit->text(), QStringLiteral("隐藏计量单位列"));
            QVERIFY(!form->action(QStringLiteral("PopHideColclCode"))); // the code stays
            hideUnit->setChecked(true);
            // The second window below is opened after this one is closed, and is expected to find
            // the unit column still hidden.
            form->close();
        }
        auto form = openWindow<TFrmMDItCL>();
        const int unit = form->grid()->gridModel()->columnOfField(QStringLiteral("unit"));
        QVERIFY(form->grid()->isColumnHidden(unit));
        // The hidden column keeps a width of 60 in the stored column layout.
        QCOMPARE(form->grid()->gridColumns().at(unit).width, 60);
    }
};

QTEST_MAIN(RegistersFramework)
#include "registers_framework.moc"
