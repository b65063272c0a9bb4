// The material register's detail panel: the three variant lists, the value
// picker and the duplicate message, and the session's material list after
// closing. With QELVAR_SCREENSHOT set to a file name the window with its
// panel open is saved there (for looking at the rendering under Xvfb).

#include "registers_testsupport.h"

#include "registers/ui/tfrmmditcl.h"
#include "registers/ui/tfrmmodpickcsm.h"
#include "registers/variantlisttable.h"
#include "store/book.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkdbgrid.h"
#include "widgets/tvkhelper.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace qelvar;
using regtest::MessageWatcher;

// Each test function gets a book holding two materials, their colour and size lists, and one
// product colour; cleanup drops it.
class RegistersMaterial : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<regtest::BookSession> book;

    std::unique_ptr<TFrmMDItCL> openWindow()
    {
        auto form = std::make_unique<TFrmMDItCL>(*book->session);
        form->show();
        // Waits only for the window to be exposed, enough for the visibility checks on its panel
        // and button.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form.get());
        return form;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
    }
    void init()
    {
        book = std::make_unique<regtest::BookSession>();
        Book &b = book->book();
        // Prices are stored scaled by 10000: 12500 is shown as 1.25 and 356000 as 35.60.
        b.exec(QStringLiteral(
            "INSERT INTO tCL(clCode, clName, unit, price, attr1, upMan, upTime) VALUES "
            "('6088拉链', '金属拉链', '条', 12500, '辅料', '管理员', '2024-05-06 09:10:11'), "
            "('A100面料', '纯棉平纹', '米', 356000, '面料', '管理员', '2024-05-06 09:12:00')"));
        // 6088拉链 gets two colours and one size; A100面料 gets none, which the panel test relies on
        // when it switches rows.
        b.exec(QStringLiteral(
            "INSERT INTO tCLsh(clCode, shCode) VALUES ('6088拉链', '红'), ('6088拉链', '黑')"));
        b.exec(QStringLiteral("INSERT INTO tCLcm(clCode, cmCode) VALUES ('6088拉链', '20cm')"));
        // A product colour, not a material one: the picker offers it as a value already used in
        // the book.
        b.exec(QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES ('P1', '白')"));
    }
    void cleanup() { book.reset(); }

    void detailPanelShowsTheMaterialsLists()
    {
        auto form = openWindow();
        // The panel starts hidden while its button is visible; status field 1 shows the upMan of
        // the current material.
        QVERIFY(!form->detailPanel()->isVisible());
        QVERIFY(form->detailButton()->isVisible());
        QCOMPARE(form->statusText(1), QStringLiteral("管理员"));

        form->detailButton()->click(); // kept open
        QVERIFY(form->detailPanel()->isVisible());
        // After the click the detail tag is 1 and the lists hold 6088拉链's values: two colours, one
        // size, no models.
        QCOMPARE(form->detailTag(), 1);
        QCOMPARE(form->variantList(VariantDim::Colour)->values(),
                 (QStringList{QStringLiteral("红"), QStringLiteral("黑")}));
        QCOMPARE(form->variantList(VariantDim::Size)->values(),
                 QStringList{QStringLiteral("20cm")});
        QVERIFY(form->variantList(VariantDim::Model)->values().isEmpty());

        // Kept open, the lists follow the list's current material.
        form->table().dataSet().setCurrentRow(1);
        QVERIFY(form->detailPanel()->isVisible());
        QVERIFY(form->variantList(VariantDim::Colour)->values().isEmpty());
        // Back to the first material so the later checks read 6088拉链's row.
        form->table().dataSet().setCurrentRow(0);

        // The window as the user sees it: captions, tool bar, lists.
        const QHeaderView *titles = form->grid()->horizontalHeader();
        QStringList captions;
        for (int c = 0; c < titles->count(); ++c)
            captions << form->grid()
                            ->gridModel()
                            ->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                            .toString();
        // Every grid column in order, read from the model's header data, including the three
        // category columns and 注销.
        QCOMPARE(captions, (QStringList{QStringLiteral("材料"), QStringLiteral("详细名称"),
                                        QStringLiteral("计量单位"), QStringLiteral("市价"),
                                        QStringLiteral("类别一"), QStringLiteral("类别二"),
                                        QStringLiteral("类别三"), QStringLiteral("注销")}));
        // Column 3 is the price: 12500 / 10000 is shown as 1.25.
        QCOMPARE(form->grid()
                     ->gridModel()
                     ->data(form->grid()->gridModel()->index(0, 3), Qt::DisplayRole)
                     .toString(),
                 QStringLiteral("1.25"));
        QVERIFY(form->findChild<QLabel *>() != nullptr);
        QStringList hints;
        // Hint labels are looked up only inside the detail panel.
        for (QLabel *label : form->detailPanel()->findChildren<QLabel *>())
            hints << label->text();
        QVERIFY(hints.contains(QStringLiteral("不分色则不填")));
        QVERIFY(hints.contains(QStringLiteral("不分型号不填")));
        QVERIFY(hints.contains(QStringLiteral("备注：")));

        // Only when QELVAR_SCREENSHOT names a file is the window resized, given 300 ms to settle,
        // and grabbed to that file.
        const QString shot = qEnvironmentVariable("QELVAR_SCREENSHOT");
        if (!shot.isEmpty()) {
            form->resize(760, 520);
            regtest::settle(300);
            QVERIFY(form->grab().save(shot));
        }
    }

    void colourPickedTwiceIsRefused()
    {
        auto form = openWindow();
        form->detailButton()->click();
        VariantListTable *colours = form->variantList(VariantDim::Colour);
        MessageWatcher watcher;
        // The picker gets the current colour list as its target and the colours used anywhere in
        // the book (白, 红, 黑) as its values.
        TFrmModPickCSM picker(VariantDim::Colour, *colours,
                              VariantList::UsedValues(book->book(), VariantDim::Colour),
                              form.get());
        QTableWidget *values = picker.valueGrid();
        // Six values fit in a row, so three values give one row; 白 is first and cell 5 is empty.
        QCOMPARE(values->columnCount(), 6);
        QCOMPARE(values->rowCount(), 1);
        QCOMPARE(values->item(0, 0)->text(), QStringLiteral("白")); // from a product
        QCOMPARE(values->item(0, 1)->text(), QStringLiteral("红"));
        QVERIFY(values->item(0, 5)->text().isEmpty());

        // 白 is added (2 to 3), 红 is already in the list and is refused with one message, and an
        // empty cell adds nothing.
        picker.pickCell(0, 0);
        picker.pickCell(0, 1); // 红 is there already
        picker.pickCell(0, 4); // an empty cell adds nothing
        regtest::settle();
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("禁止重复登记！")});
        // Three colours both in the list and in tCLsh for 6088拉链: the pick is stored as it is
        // made.
        QCOMPARE(colours->values().size(), 3);
        QCOMPARE(book->count(QStringLiteral("SELECT COUNT(*) FROM tCLsh WHERE clCode='6088拉链'")),
                 3);
    }

    void emptyBookOffersNoPicker()
    {
        // With tCLxh emptied the book has no model values to offer, so pickValues(Model) returns
        // false.
        book->book().exec(QStringLiteral("DELETE FROM tCLxh"));
        auto form = openWindow();
        form->detailButton()->click();
        QVERIFY(!form->pickValues(VariantDim::Model));
    }

    void closingRefreshesTheSessionsMaterials()
    {
        // Loaded when the session opened, before these materials came.
        QCOMPARE(int(book->session->materials().size()), 0);
        auto form = openWindow();
        form->action(QStringLiteral("AcMainAppend"))->trigger();
        // Sets the code by field index; columnExit then posts the row and reports Saved.
        QVERIFY(form->table().setText(form->def().fieldIndex(QStringLiteral("clCode")),
                                      QStringLiteral("新材料")));
        QCOMPARE(form->table().columnExit(), RegisterTable::PostResult::Saved);
        form->close();
        // Closing the window reloads the session's list: the 2 materials from init plus 新材料 make
        // 3.
        QCOMPARE(int(book->session->materials().size()), 3);
    }
};

QTEST_MAIN(RegistersMaterial)
#include "registers_material.moc"
