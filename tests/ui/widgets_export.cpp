/*
 * Checks how grids and query results are written to files. The tests check which columns an export
 * of a register grid takes, and that exporting leaves the grid's own columns as they were, even
 * when the export throws. A last test runs a whole export of a statement through the save dialog.
 * It answers the modal dialogs from a timer and puts a catcher in place of the desktop's file
 * handler, so it runs with no one at the screen and opens no real folder.
 */
#include "exchange/dataset.h"
#include "exchange/exporterror.h"
#include "exchange/exporttable.h"
#include "store/book.h"
#include "store/bookfiles.h"
#include "widgets/exportgrid.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkqrygrid.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace qelvar;

namespace {

// A register list: code, name, quantity, remark, and the fields the export
// leaves out.
std::unique_ptr<DataSet> makeRegister()
{
    auto set = std::make_unique<DataSet>();
    // Seven fields: only clCode, amt and remark get grid columns below. clName has none but
    // carries the caption 名称, and photo, upMan and upTime are the fields the export is expected to
    // drop.
    set->setFields({DataField{QStringLiteral("clCode"), ColType::Text, 20},
                    DataField{QStringLiteral("clName"), ColType::Text, 40, QStringLiteral("名称")},
                    DataField{QStringLiteral("amt"), ColType::Decimal, 13},
                    DataField{QStringLiteral("remark"), ColType::Memo},
                    DataField{QStringLiteral("photo"), ColType::Binary},
                    DataField{QStringLiteral("upMan"), ColType::Text, 10},
                    DataField{QStringLiteral("upTime"), ColType::DateTime}});
    set->addRecord({QStringLiteral("LL01"), QStringLiteral("拉链"), QStringLiteral("2.5"),
                    QStringLiteral("备注"), QByteArray("jpg"), QStringLiteral("admin"),
                    QStringLiteral("2024-01-01 10:00:00")});
    set->open();
    return set;
}

QList<GridColumn> registerColumns()
{
    // The fourth value is visibility: amt is shown with the format 0.00, and remark is a hidden
    // column.
    return {
        GridColumn{QStringLiteral("clCode"), QStringLiteral("材料编号"), 90},
        GridColumn{QStringLiteral("amt"), QStringLiteral("数量"), 70, true, QStringLiteral("0.00")},
        GridColumn{QStringLiteral("remark"), QStringLiteral("备注"), 100, false}};
}

QStringList captions(const ExportTable &table)
{
    QStringList out;
    for (const ExportColumn &c : table.columns())
        out << c.caption;
    return out;
}

// Compares field, width and visibility position by position; titles and formats are left out of
// the comparison.
bool sameLayout(const QList<GridColumn> &a, const QList<GridColumn> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].field != b[i].field || a[i].width != b[i].width || a[i].visible != b[i].visible)
            return false;
    }
    return true;
}

} // namespace

// Stands in for the desktop's file manager: notes the folders it is asked to
// open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // setUrlHandler calls its handler by method name, so open has to be a slot.
    void open(const QUrl &url) { opened << url; }
};

class WidgetsExportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
    }

    void allFieldsLeavesOutPhotoAndStamps()
    {
        auto set = makeRegister();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.setGridColumns(registerColumns());
        // true takes hidden columns and column-less fields too; captions follow the order of the
        // set's fields, so 名称 sits between 材料编号 and 数量.
        const ExportTable all = GridExportTable(grid, true);
        // Hidden columns too; fields without a column under their caption.
        QCOMPARE(captions(all), (QStringList{QStringLiteral("材料编号"), QStringLiteral("名称"),
                                             QStringLiteral("数量"), QStringLiteral("备注")}));
        // Index 2 is the 数量 column, which carries the grid column's display format into the
        // export.
        QCOMPARE(all.formatOf(2), QStringLiteral("0.00"));
        // false takes visible columns only: remark is hidden and clName has no column.
        const ExportTable shown = GridExportTable(grid, false);
        QCOMPARE(captions(shown),
                 (QStringList{QStringLiteral("材料编号"), QStringLiteral("数量")}));
    }

    void gridColumnsStayAsTheyWere()
    {
        auto set = makeRegister();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.setGridColumns(registerColumns());
        const QList<GridColumn> before = grid.gridColumns();
        QTemporaryDir dir;
        // The name is passed without an extension; the return value is the path of the file
        // actually written.
        const QString written =
            ExportGridToPath(grid, true, dir.filePath(QStringLiteral("材料")), ExportFormat::Csv);
        QVERIFY(QFile::exists(written));
        QVERIFY(sameLayout(grid.gridColumns(), before));
        // Writing into a folder that does not exist must throw ExportError, and the grid's columns
        // must be unchanged after the failure as well as after the success.
        QVERIFY_THROWS_EXCEPTION(
            ExportError, ExportGridToPath(grid, true, dir.filePath(QStringLiteral("no/such/材料")),
                                          ExportFormat::Excel));
        QVERIFY(sameLayout(grid.gridColumns(), before));
    }

    void exportsAStatementThroughTheSaveDialog()
    {
        QTemporaryDir dir;
        const QString bookPath = dir.filePath(QStringLiteral("export.qbk"));
        CreateBookFile(bookPath, QStringLiteral("导出"));
        auto book = Book::open(bookPath);
        // The expected file further down shows amt 25000 as 2.5 and actPrice 12345 as 1.2345,
        // divided by 10000 on the way out; actMoney is not selected.
        book->exec(QStringLiteral("INSERT INTO dCLRKmx (sheetID, clCode, amt, actPrice, actMoney) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {1, QStringLiteral("拉链"), 25000, 12345, 30863});
        const QString target = dir.filePath(QStringLiteral("单据明细"));
        bool answered = false;
        QString warning;
        QString done;
        UrlCatcher fileManager;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManager, "open");
        // The dialog is modal: answer it once it shows.
        QTimer timer;
        // ExportSqlToFile blocks in modal dialogs, so this callback, run every 20 ms from inside
        // their event loops, does what the clerk would.
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                // The notice of the file written: open its folder.
                if (box && box->isVisible() && box->objectName() == QLatin1String("exportDone")) {
                    done = box->text();
                    for (QAbstractButton *b : box->buttons())
                        if (b->text() == QStringLiteral("打开所在文件夹"))
                            QTest::mouseClick(b, Qt::LeftButton);
                    continue;
                }
                // Any other message box would wait for ever: note it and close it.
                if (box && box->isVisible()) {
                    warning = box->text();
                    box->done(0);
                    continue;
                }
                auto *dialog = qobject_cast<QFileDialog *>(w);
                // answered stops the save dialog from being filled in again if it is still visible
                // on a later tick.
                if (!dialog || !dialog->isVisible() || answered)
                    continue;
                // What a clerk does: choose the type, type the name, save.
                dialog->selectNameFilter(dialog->nameFilters().at(1)); // CSV
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                // A failing check here leaves only this callback; answered then stays false and
                // the check after the export fails.
                QVERIFY(name);
                name->setText(target);
                answered = true;
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
        timer.start();
        // The last argument binds sheetID to 1, the sheet inserted above.
        const QString written =
            ExportSqlToFile(*book,
                            QStringLiteral("SELECT clCode AS 材料, amt AS 数量, actPrice AS 单价 "
                                           "FROM dCLRKmx WHERE sheetID = ?"),
                            nullptr, {1});
        timer.stop();
        // Removed before any check, because a failing check returns at once and would leave this
        // handler in place.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        QVERIFY(answered);
        // The .csv extension comes from the CSV filter chosen in the dialog.
        QCOMPARE(written, target + QStringLiteral(".csv"));
        // The clerk is told where the file went and can open its folder.
        QVERIFY2(done.contains(QDir::toNativeSeparators(written)), qPrintable(done));
        QCOMPARE(fileManager.opened,
                 QList<QUrl>{QUrl::fromLocalFile(QFileInfo(written).absolutePath())});
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file starts with the UTF-8 byte order mark and ends each row with CR LF.
        QCOMPARE(file.readAll(),
                 QByteArray("\xEF\xBB\xBF") +
                     QStringLiteral("材料,数量,单价\r\n拉链,2.5,1.2345\r\n").toUtf8());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(WidgetsExportTest)
#include "widgets_export.moc"
