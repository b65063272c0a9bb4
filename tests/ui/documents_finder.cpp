// The finder shared by the document windows and the history condition
// dialog: a double click opens the document, dates and captions carry from
// one kind to the next, "打开" follows the result, a stock filter does not
// reach a money search, and the history dialog wants one ticked box.

#include "documents_testsupport.h"
#include "support/showncontrast.h"

#include "documents/ui/documentwindows.h"
#include "documents/ui/tfrmmdidclrk.h"
#include "documents/ui/tfrmmdidcprk.h"
#include "documents/ui/tfrmmdidhksq.h"
#include "documents/ui/tfrmmodhistorycon.h"
#include "documents/ui/tfrmmodsheetfind.h"
#include "session/ui/tfrmmain.h"
#include "store/bookfiles.h"
#include "widgets/tvkcheckbox.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace qelvar;

namespace {

// Collects the header captions of the visible columns only, in model column order, so the
// comparison below ignores columns the finder hides for a kind.
QStringList columnTitles(const QTableView *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Closes the finder the way the clerk would, after `look` has seen it.
ModalScript::Step inFinder(std::function<void(TFrmModSheetFind *)> look)
{
    // The step claims a widget only when it is the finder; for any other widget it returns false
    // and leaves it alone.
    return [look](QWidget *w) {
        auto *finder = qobject_cast<TFrmModSheetFind *>(w);
        if (!finder)
            return false;
        // `look` runs from a zero-delay timer, so it runs once the event loop that shows the
        // finder processes events; because the finder is the timer's context object, the call is
        // dropped if the finder is destroyed first.
        QTimer::singleShot(0, finder, [finder, look] { look(finder); });
        return true;
    };
}

} // namespace

// init runs before each test function and cleanup after it, so each test gets its own BookSession
// with freshly seeded registers, and QELVAR_HOME points at one temporary folder for the whole run.
class DocumentsFinder : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Set in initTestCase, before any test creates a session that could read it.
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        book = std::make_unique<regtest::BookSession>();
        doctest::seedRegisters(book->book());
    }
    void cleanup() { book.reset(); }

    void doubleClickOpensTheDocument()
    {
        const QDate today = QDate::currentDate();
        // Two CLRK documents dated today: one unchecked with quantity 1 at 2, and one checked with
        // quantity 4 at 2.5. The totals are 1 + 4 = 5.00 and 1×2 + 4×2.5 = 2 + 10 = 12.00.
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"), today, {{"M2", "", "", "1", "2"}});
        const qint64 second = doctest::saveCargo(book->book(), QStringLiteral("CLRK"), today,
                                                 {{"M2", "", "", "4", "2.5"}}, true);
        TFrmMDIdCLRK form(*book->session);
        doctest::showWindow(form);

        int rows = -1;
        QString totals;
        ModalScript script;
        script.then(inFinder([&](TFrmModSheetFind *finder) {
            QTableView *grid = finder->grid();
            rows = grid->model()->rowCount();
            totals = finder->totalsText();
            // Row 1 must hold the second, checked document, since the sheet opened by the double
            // click is compared with `second`.
            const QModelIndex target = grid->model()->index(1, 2);
            // The single click makes the cell current before the double click opens it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(target).center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(target).center());
        }));
        // Triggering open shows the finder; the scripted step counts the rows, reads the totals
        // and double-clicks inside it.
        form.action(QStringLiteral("AcMainOpen"))->trigger();
        QVERIFY(script.done());
        QCOMPARE(rows, 2);
        QCOMPARE(totals, QStringLiteral("共 2 张单据，数量合计 5.00，金额合计 12.00"));
        QCOMPARE(form.sheet().sheetID(), second);
        QCOMPARE(form.sheet().state(), SheetState::Browsing);
        // The opened document keeps its checked flag and is only browsed, not edited.
        QVERIFY(form.sheet().head().checkk);
    }

    // The selected row reads as well as the others, a checked one too: its
    // text stands out from the row's colour by 4.5:1 at least, as drawn.
    void selectedRowsAreLegible_data()
    {
        // Three of the four combinations are covered; no row tests an unchecked document with the
        // grid unfocused.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("focused");
        QTest::newRow("checked, grid focused") << true << true;
        QTest::newRow("checked, grid not focused") << true << false;
        QTest::newRow("unchecked, grid focused") << false << true;
    }
    void selectedRowsAreLegible()
    {
        QFETCH(bool, checked);
        QFETCH(bool, focused);
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"), QDate::currentDate(),
                           {{"M2", "", "", "12", "2"}}, checked);
        TFrmModSheetFind finder(book->book());
        finder.setKind(DocumentKindOf(QStringLiteral("CLRK")));
        doctest::showWindow(finder);
        // The window must be active before focus can move, which the focus comparison below waits
        // on.
        QVERIFY(QTest::qWaitForWindowActive(&finder));
        finder.BtnFindClick();
        QTableView *grid = finder.grid();
        QCOMPARE(grid->model()->rowCount(), 1);
        grid->selectRow(0);
        if (focused)
            grid->setFocus();
        else
            finder.dateFrom()->setFocus();
        // Focus changes may arrive through events, so the comparison is retried until it holds or
        // times out.
        QTRY_COMPARE(grid->hasFocus(), focused);
        // The contrast is measured on pixels as painted, not on the palette.
        const QImage shot = grid->viewport()->grab().toImage();
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QModelIndex at = grid->model()->index(0, column);
            if (grid->isColumnHidden(column) || at.data().toString().isEmpty())
                continue;
            // The rectangle shrinks by one pixel on each side, so border pixels shared with
            // neighbouring cells stay out of the measured area.
            const double contrast =
                shown::contrast(shot, grid->visualRect(at).adjusted(1, 1, -1, -1));
            // On failure the message names the cell text and the ratio that was measured.
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2")
                                                     .arg(at.data().toString())
                                                     .arg(contrast)));
        }
    }

    void datesAndCaptionsCarryOverBetweenKinds()
    {
        // One finder is handed to both windows with setFinder, so dates and captions set while
        // searching materials are still there for products.
        TFrmModSheetFind finder(book->book());
        const QDate from(2024, 3, 1);
        {
            TFrmMDIdCLRK materials(*book->session);
            materials.setFinder(&finder);
            doctest::showWindow(materials);
            ModalScript script;
            script.then(inFinder([from](TFrmModSheetFind *f) {
                f->dateFrom()->setDate(from);
                f->BtnFindClick();
                f->reject();
            }));
            materials.action(QStringLiteral("AcMainOpen"))->trigger();
            QVERIFY(script.done());
        }
        TFrmMDIdCPRK products(*book->session);
        products.setFinder(&finder);
        doctest::showWindow(products);
        QDate shownFrom;
        QStringList titles;
        ModalScript script;
        script.then(inFinder([&](TFrmModSheetFind *f) {
            shownFrom = f->dateFrom()->date();
            titles = columnTitles(f->grid());
            f->reject();
        }));
        products.action(QStringLiteral("AcMainOpen"))->trigger();
        QVERIFY(script.done());
        // The start date chosen for materials is still shown when the finder opens for products.
        QCOMPARE(shownFrom, from);
        QCOMPARE(titles, (QStringList{QStringLiteral("单号"), QStringLiteral("日期"),
                                      QStringLiteral("订单"), QStringLiteral("原单号"),
                                      QStringLiteral("验收库"), QStringLiteral("生产车间"),
                                      QStringLiteral("数量"), QStringLiteral("金额")}));
    }

    void openFollowsTheResult_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<bool>("open");
        // A document one day old is found and one ten days old is not, so the finder's default
        // start date must lie after ten days ago and no later than yesterday.
        QTest::newRow("in range") << 1 << true;
        QTest::newRow("before range") << 10 << false;
    }
    void openFollowsTheResult()
    {
        QFETCH(int, daysBack);
        QFETCH(bool, open);
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"),
                           QDate::currentDate().addDays(-daysBack), {{"M2", "", "", "1", "1"}});
        TFrmModSheetFind finder(book->book());
        finder.setKind(DocumentKindOf(QStringLiteral("CLRK")));
        // The search runs without the finder being shown.
        finder.BtnFindClick();
        QCOMPARE(finder.grid()->model()->rowCount(), open ? 1 : 0);
        // The open button is enabled exactly when the search returned a row.
        QCOMPARE(finder.openButton()->isEnabled(), open);
    }

    void stockFilterStaysOutOfMoneySearches()
    {
        const QDate today = QDate::currentDate();
        doctest::saveCargo(book->book(), QStringLiteral("CLRK"), today, {{"M2", "", "", "1", "1"}});
        TFrmModSheetFind finder(book->book());
        finder.setKind(DocumentKindOf(QStringLiteral("CLRK")));
        finder.BtnFindClick();
        QTableView *grid = finder.grid();
        int stockColumn = -1;
        // The stock column is found by its caption; if several columns had that caption, the last
        // one would win.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("进料库"))
                stockColumn = c;
        QVERIFY(stockColumn >= 0);
        // The filter action is triggered with the first row's stock cell current.
        grid->setCurrentIndex(grid->model()->index(0, stockColumn));
        finder.popupMenu()->findChild<QAction *>(QStringLiteral("PopFilterIn"))->trigger();
        QVERIFY(finder.lastFilterButton()->isEnabled());
        QCOMPARE(finder.finder().rememberedFilter().size(), size_t(1));

        // Switching to HKSQ and repeating the last filter drops the stock condition instead of
        // applying it, and disables the button.
        finder.setKind(DocumentKindOf(QStringLiteral("HKSQ")));
        finder.BtnFindLastClick();
        QVERIFY(finder.finder().rememberedFilter().empty());
        QVERIFY(!finder.lastFilterButton()->isEnabled());
    }

    void installedWindowsShareOneFinder()
    {
        const QString file = book->dir.filePath(QStringLiteral("main.qbk"));
        CreateBookFile(file, QStringLiteral("主窗口"));
        TFrmMain main;
        // The windows are installed before a book is connected, and the same finder must serve
        // every kind.
        InstallDocumentWindows(main);
        main.session().connectBook(file);
        main.session().setLogin(QStringLiteral("主窗口"), file, QStringLiteral("管理员"));
        main.OpenDatabaseToWork();
        main.show();

        // Triggers a menu action and returns the widget of the active sub-window as a
        // DocumentWindow, or null if it is some other widget.
        const auto open = [&main](const char *action) {
            QAction *a = main.action(QLatin1String(action));
            a->trigger();
            auto *form =
                qobject_cast<DocumentWindow *>(main.mdiArea()->activeSubWindow()->widget());
            return form;
        };
        DocumentWindow *materials = open("AcDatCLRK");
        QVERIFY(qobject_cast<TFrmMDIdCLRK *>(materials));
        DocumentWindow *receipts = open("AcDatHKSQ");
        QVERIFY(qobject_cast<TFrmMDIdHKSQ *>(receipts));
        QCOMPARE(receipts->finder(), materials->finder());
        // The shared finder is parented to the main window, so no document window owns it.
        QCOMPARE(receipts->finder()->parent(), static_cast<QObject *>(&main));
        // A second trigger of the same kind returns the window already open, so the count of
        // children stays at 2.
        QCOMPARE(open("AcDatCLRK"), materials); // one window per kind
        QCOMPARE(main.childCount(), 2);

        // A new login reads another book: the finder of this one goes.
        QPointer<TFrmModSheetFind> finder = materials->finder();
        main.mdiArea()->closeAllSubWindows();
        main.CloseDatabaseToEnd();
        // The wait processes events while it polls, so a deferred deletion still counts.
        QTRY_VERIFY(finder.isNull());
    }

    void historyDialogWantsOneBox()
    {
        TFrmModHistoryCon dialog;
        dialog.setCargo(QStringLiteral("产品"), QStringLiteral("cpCode"));
        QCOMPARE(dialog.box(QStringLiteral("ChkCargo"))->text(), QStringLiteral("产品"));
        // The date box starts thirty days before today.
        QCOMPARE(dialog.CbbDateQC->date(), QDate::currentDate().addDays(-30));
        dialog.show();

        ModalScript script;
        // With no box ticked, OK must show one message, and the dialog must stay open without
        // being accepted.
        script.message();
        dialog.okButton()->click();
        QVERIFY(script.done());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        dialog.box(QStringLiteral("ChkCargo"))->setChecked(true);
        // The cargo box is ticked before the date box, yet the fields come back with dateD first,
        // so checkedBoxes follows the dialog's own order and not the order of ticking.
        dialog.box(QStringLiteral("ChkDate"))->setChecked(true);
        dialog.okButton()->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QStringList fields;
        for (const HistoryBox *b : dialog.condition().checkedBoxes())
            fields << b->field;
        QCOMPARE(fields, (QStringList{QStringLiteral("dateD"), QStringLiteral("cpCode")}));
    }
};

QTEST_MAIN(DocumentsFinder)
#include "documents_finder.moc"
