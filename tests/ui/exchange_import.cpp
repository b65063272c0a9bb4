// The spreadsheet import: the wizard's pages and sample, the matching of
// columns by clicking and by equal titles, the summary and the import it
// starts, a file that cannot be read, and the two callers -- the register
// window's tools menu (rows saved into the book, the list showing them, its
// columns as they were) and a document being edited (lines cached in the
// body until the document is saved). Workbooks are written with
// libxlsxwriter. With QELVAR_SCREENSHOT_DIR set to a folder the three pages
// of the wizard are saved there as PNG (for looking at the rendering under
// Xvfb).

#include "documents_testsupport.h"

#include "documents/ui/tfrmmdidclrk.h"
#include "exchange/dataset.h"
#include "exchange/spreadsheet.h"
#include "exchange/ui/importspreadsheet.h"
#include "exchange/ui/tfrmmodguideimexcel.h"
#include "registers/ui/tfrmmditcl.h"
#include "widgets/tdbcomboboxpy.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <xlsxwriter.h>

using namespace qelvar;
using doctest::footer;

namespace {

struct SheetData {
    QString name;
    QList<QVariantList> rows; // QString or number cells; an invalid one is left empty
};

// Writes an .xlsx workbook with the given sheets.
bool writeWorkbook(const QString &path, const QList<SheetData> &sheets)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    for (const SheetData &s : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, s.name.toUtf8().constData());
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                if (v.typeId() == QMetaType::QString)
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           v.toString().toUtf8().constData(), nullptr);
                else if (v.isValid())
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(),
                                           nullptr);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Goods whose titles are in another order than the target's columns, and a
// second sheet with nothing in its first ten rows.
QList<SheetData> goodsBook()
{
    return {
        {S("货品"),
         {
             {S("名称"), S("编号"), S("备注"), S("数量")},
             {S("衬衫"), S("A01"), QVariant(), 3},
             {S("裤子"), S("A02"), S("加长"), 2.5},
             {S("外套"), S("A03"), QVariant(), 1},
         }},
        {S("空表"), {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {QVariant(), S("第12行")}}},
    };
}

// A target that keeps the rows it gets: two texts, a quantity, a calculated
// column and a text the workbook has no column for.
class RecordingTarget : public ImportTarget {
public:
    std::vector<ImportColumn> columns() const override
    {
        return {
            {QStringLiteral("code"), S("编号"), ColType::Text, 10},
            {QStringLiteral("name"), S("名称"), ColType::Text, 20},
            {QStringLiteral("qty"), S("数量"), ColType::Decimal, 13},
            {QStringLiteral("total"), S("合计"), ColType::Currency, 19, false},
            {QStringLiteral("model"), S("规格A"), ColType::Text, 10},
        };
    }
    void saveRow(const QVariantList &values) override
    {
        rows << values;
        if (afterSave)
            afterSave();
    }

    QList<QVariantList> rows;
    std::function<void()> afterSave;
};

QVector<int> matchedColumns(const TFrmModGuideImExcel &wizard)
{
    QVector<int> out;
    for (const ImportColumn &c : wizard.columns())
        out << c.sheetColumn;
    return out;
}

void clickSampleCell(SampleGrid *grid, int row, int column)
{
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void goToMatching(TFrmModGuideImExcel &wizard)
{
    wizard.nextButton()->click();
    wizard.nextButton()->click();
}

// A step of a modal script: in the wizard, go to the matching page, pair
// the columns by their titles and press "完成" (which asks the summary).
ModalScript::Step pairAndFinish()
{
    return [](QWidget *w) {
        auto *wizard = qobject_cast<TFrmModGuideImExcel *>(w);
        if (!wizard)
            return false;
        QTimer::singleShot(0, wizard, [wizard] {
            goToMatching(*wizard);
            wizard->pairButton()->click();
            wizard->nextButton()->click();
        });
        return true;
    };
}

struct ColumnShape {
    QString field, title;
    int width;
    bool visible;
    bool operator==(const ColumnShape &) const = default;
};

QList<ColumnShape> shapeOf(const DataGrid *grid)
{
    QList<ColumnShape> out;
    for (const GridColumn &c : grid->gridColumns())
        out << ColumnShape{c.field, c.title, c.width, c.visible};
    return out;
}

} // namespace

class ExchangeImport : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    QTemporaryDir files;
    QString goodsPath;
    std::unique_ptr<regtest::BookSession> book;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(files.isValid());
        qputenv("QELVAR_HOME", home.path().toUtf8());
        goodsPath = files.filePath(QStringLiteral("goods.xlsx"));
        QVERIFY(writeWorkbook(goodsPath, goodsBook()));
    }
    void cleanup()
    {
        SetImportFileChooser({});
        book.reset();
    }

    void pagesAndSample()
    {
        RecordingTarget target;
        TFrmModGuideImExcel wizard(goodsPath, target);
        QVERIFY(wizard.FormShow());
        QCOMPARE(wizard.windowTitle(), S("EXCEL导入向导"));
        QCOMPARE(wizard.sheetList()->count(), 2);
        QCOMPARE(wizard.sheetList()->item(1)->text(), S("空表"));

        // Page 1: no way back; the sample covers columns A..D.
        QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageSheet));
        QCOMPARE(wizard.pageCaption(), S("第一步：选择工作表"));
        QVERIFY(!wizard.priorButton()->isEnabled());
        QCOMPARE(wizard.nextButton()->text(), S("下一步"));
        SampleGrid *sample = wizard.sampleGrid();
        QCOMPARE(sample->columnCount(), 4);
        QCOMPARE(sample->rowCount(), 10);
        QCOMPARE(sample->horizontalHeaderItem(3)->text(), QStringLiteral("D"));
        QCOMPARE(sample->item(0, 0)->text(), S("名称"));
        QCOMPARE(sample->item(2, 3)->text(), QStringLiteral("2.5"));
        QVERIFY(wizard.sampleLabel()->text().contains(S("货品")));

        // A sheet with nothing in its first ten rows samples 50 columns.
        wizard.sheetList()->setCurrentRow(1);
        QCOMPARE(sample->columnCount(), 50);
        QVERIFY(wizard.sampleLabel()->text().contains(S("空表")));
        wizard.sheetList()->setCurrentRow(0);
        QCOMPARE(sample->columnCount(), 4);

        const QString shots = qEnvironmentVariable("QELVAR_SCREENSHOT_DIR");
        auto shoot = [&](const char *name) {
            if (shots.isEmpty())
                return;
            regtest::settle(200);
            QVERIFY(wizard.grab().save(QDir(shots).filePath(QLatin1String(name))));
        };
        if (!shots.isEmpty()) {
            wizard.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        }
        shoot("import_page1.png");

        // Page 2: the data row sets the sample's fixed rows.
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageDataFrom));
        QCOMPARE(wizard.pageCaption(), S("第二步：确定数据区"));
        QVERIFY(wizard.priorButton()->isEnabled());
        QCOMPARE(wizard.dataFromBox()->value(), 2);
        QCOMPARE(sample->fixedRows(), 2);
        wizard.dataFromBox()->setValue(4);
        QCOMPARE(sample->fixedRows(), 4);
        QVERIFY(sample->isHeadingRow(2));
        QVERIFY(!sample->isHeadingRow(3));
        shoot("import_page2.png");
        wizard.dataFromBox()->setValue(2);
        QCOMPARE(sample->fixedRows(), 2);

        // Back to page 1 and on again: the choice of row is kept.
        wizard.priorButton()->click();
        QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageSheet));
        QVERIFY(!wizard.priorButton()->isEnabled());
        wizard.dataFromBox()->setValue(3);
        wizard.nextButton()->click();
        QCOMPARE(sample->fixedRows(), 3);
        wizard.dataFromBox()->setValue(2);

        // Page 3: "完成", the first field selected and unmatched.
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageMatch));
        QCOMPARE(wizard.nextButton()->text(), S("完成"));
        QCOMPARE(wizard.fieldList()->currentRow(), 0);
        QCOMPARE(wizard.selectedFieldLabel()->text(), S("编号>>>"));
        QCOMPARE(wizard.columnNameLabel()->text(), QStringLiteral("?"));
        wizard.pairButton()->click();
        wizard.fieldList()->setCurrentRow(2);
        shoot("import_page3.png");
        QCOMPARE(wizard.pageCaption(), S("第三步：匹配列名"));
        wizard.priorButton()->click();
        QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageDataFrom));
        QCOMPARE(wizard.nextButton()->text(), S("下一步"));
        QCOMPARE(sample->selectedColumn(), 0);
    }

    void pairByNames_data()
    {
        QTest::addColumn<int>("dataFrom");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QVector<int>>("matched");
        // Fields: 编号 名称 数量 合计(calculated) 规格A.
        QTest::newRow("no title row") << 1 << true << QVector<int>{0, 0, 0, 0, 0};
        QTest::newRow("titles in row 1") << 2 << false << QVector<int>{2, 1, 4, 0, 0};
        QTest::newRow("row 2 is no title row") << 3 << false << QVector<int>{0, 0, 0, 0, 0};
    }
    void pairByNames()
    {
        QFETCH(int, dataFrom);
        QFETCH(bool, refused);
        QFETCH(QVector<int>, matched);
        RecordingTarget target;
        TFrmModGuideImExcel wizard(goodsPath, target);
        QVERIFY(wizard.FormShow());
        wizard.nextButton()->click();
        wizard.dataFromBox()->setValue(dataFrom);
        wizard.nextButton()->click();
        regtest::MessageWatcher watcher;
        wizard.pairButton()->click();
        regtest::settle(50);
        QCOMPARE(watcher.texts.size(), refused ? 1 : 0);
        if (refused)
            QVERIFY(watcher.texts.first().contains(S("第1行")));
        QCOMPARE(matchedColumns(wizard), matched);
        // The selected (first) field shows its column.
        QCOMPARE(wizard.columnNameLabel()->text(),
                 matched[0] ? Spreadsheet::ColumnLetter(matched[0]) : QStringLiteral("?"));
        QCOMPARE(wizard.sampleGrid()->selectedColumn(), matched[0]);
    }

    void clickingTheSampleMatchesTheSelectedField()
    {
        RecordingTarget target;
        TFrmModGuideImExcel wizard(goodsPath, target);
        QVERIFY(wizard.FormShow());
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        SampleGrid *sample = wizard.sampleGrid();

        // Off the matching page a click matches nothing, even with a field
        // selected there before.
        goToMatching(wizard);
        wizard.fieldList()->setCurrentRow(1);
        wizard.priorButton()->click();
        clickSampleCell(sample, 3, 0);
        QCOMPARE(matchedColumns(wizard), (QVector<int>{0, 0, 0, 0, 0}));
        QCOMPARE(sample->selectedColumn(), 0);

        wizard.nextButton()->click();
        QCOMPARE(wizard.fieldList()->currentRow(), 0);
        wizard.fieldList()->setCurrentRow(1); // 名称
        QCOMPARE(wizard.selectedFieldLabel()->text(), S("名称>>>"));
        clickSampleCell(sample, 3, 0);
        QCOMPARE(wizard.columns()[1].sheetColumn, 1);
        QCOMPARE(wizard.columnNameLabel()->text(), QStringLiteral("A"));
        QCOMPARE(wizard.columnTitleLabel()->text(), S("名称"));
        QCOMPARE(sample->selectedColumn(), 1);

        // The column letter can be clicked too; the title follows the data row.
        wizard.fieldList()->setCurrentRow(2); // 数量
        QCOMPARE(wizard.columnNameLabel()->text(), QStringLiteral("?"));
        QCOMPARE(sample->selectedColumn(), 0);
        QHeaderView *letters = sample->horizontalHeader();
        QTest::mouseClick(letters->viewport(), Qt::LeftButton, {},
                          QPoint(letters->sectionViewportPosition(3) + 5, 5));
        QCOMPARE(wizard.columns()[2].sheetColumn, 4);
        QCOMPARE(wizard.columnTitleLabel()->text(), S("数量"));

        // Coming back to a matched field shows its column again.
        wizard.fieldList()->setCurrentRow(1);
        QCOMPARE(wizard.columnNameLabel()->text(), QStringLiteral("A"));
        QCOMPARE(sample->selectedColumn(), 1);

        // Delete forgets the match; a calculated column takes none.
        QTest::keyClick(wizard.fieldList(), Qt::Key_Delete);
        QCOMPARE(wizard.columns()[1].sheetColumn, 0);
        QCOMPARE(wizard.columnNameLabel()->text(), QStringLiteral("?"));
        wizard.fieldList()->setCurrentRow(3); // 合计
        clickSampleCell(sample, 3, 2);
        QCOMPARE(wizard.columns()[3].sheetColumn, 0);
        QCOMPARE(matchedColumns(wizard), (QVector<int>{0, 0, 4, 0, 0}));
    }

    void finishAsksAndImports()
    {
        RecordingTarget target;
        TFrmModGuideImExcel wizard(goodsPath, target);
        QVERIFY(wizard.FormShow());
        goToMatching(wizard);

        // Without the first column there is nothing to tell where the data ends.
        {
            ModalScript script;
            script.message();
            wizard.nextButton()->click();
            QVERIFY(script.done());
            QVERIFY(script.texts.first().contains(S("编号")));
            QCOMPARE(wizard.currentPage(), int(TFrmModGuideImExcel::PageMatch));
            QCOMPARE(wizard.result(), int(QDialog::Rejected));
        }

        wizard.pairButton()->click();
        const QString summary = wizard.confirmationText();
        const QStringList lines = summary.split(QLatin1Char('\n'));
        // Titles padded to 19 half-width places: "-" after an odd width, then dashes.
        QCOMPARE(lines[1], S("编号————————B列 :编号"));
        QCOMPARE(lines[2], S("名称————————A列 :名称"));
        QCOMPARE(lines[3], S("数量————————D列 :数量"));
        QVERIFY(lines[4].startsWith(S("合计————————（")));
        QVERIFY(lines[4].contains(S("不导入")));
        QCOMPARE(lines[5], S("规格A-———————（未指定，将导入空格）"));
        QVERIFY(summary.endsWith(ImportLogPath()));

        // No: nothing imported, the wizard stays.
        {
            ModalScript script;
            script.message(QMessageBox::No);
            wizard.nextButton()->click();
            QVERIFY(script.done());
            QCOMPARE(script.texts.first(), summary);
            QVERIFY(target.rows.isEmpty());
            QCOMPARE(wizard.result(), int(QDialog::Rejected));
        }
        // Yes: the three rows, and the wizard ends with OK.
        ModalScript script;
        script.message(QMessageBox::Yes);
        wizard.nextButton()->click();
        QVERIFY(script.done());
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(wizard.FPostRows(), 3);
        QCOMPARE(wizard.FFailRows(), 0);
        QCOMPARE(target.rows.size(), 3);
        QCOMPARE(target.rows[1][0].toString(), S("A02"));
        QCOMPARE(target.rows[1][1].toString(), S("裤子"));
        QCOMPARE(target.rows[1][2].toLongLong(), 25000); // 2.5 in ten-thousandths
        QVERIFY(!target.rows[1][3].isValid());
        QCOMPARE(target.rows[1][4].toString(), QString());
    }

    void stoppingKeepsTheRowsSaved()
    {
        RecordingTarget target;
        // The clerk presses "停止导入" while the first row is being saved.
        target.afterSave = [] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w))
                    progress->cancel();
        };
        QWidget panel;
        SetImportFileChooser([&](QWidget *, const QString &) { return goodsPath; });
        ModalScript script;
        script.then(pairAndFinish()).message(QMessageBox::Yes).message();
        const std::optional<ImportReport> report = ImportSpreadsheetToGrid(target, &panel, nullptr);
        QVERIFY(script.done());
        QVERIFY(report);
        QVERIFY(report->stopped);
        QCOMPARE(report->saved, 1);
        QCOMPARE(target.rows.size(), 1);
        QCOMPARE(target.rows[0][0].toString(), S("A01"));
        const QString result = script.texts.last();
        QVERIFY2(result.contains(S("共导入 1 行")), qPrintable(result));
        QVERIFY2(result.contains(S("中途停止")), qPrintable(result));
    }

    void fileThatCannotBeRead()
    {
        const QString bogus = files.filePath(QStringLiteral("notes.xlsx"));
        {
            QFile f(bogus);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no workbook\n");
        }
        RecordingTarget target;
        QWidget panel;
        SetImportFileChooser([&](QWidget *, const QString &) { return bogus; });
        regtest::MessageWatcher watcher;
        const std::optional<ImportReport> report = ImportSpreadsheetToGrid(target, &panel, nullptr);
        regtest::settle(50);
        QVERIFY(!report);
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY(!watcher.texts.first().isEmpty());
        QVERIFY(target.rows.isEmpty());

        // Cancelling the open dialog does nothing at all.
        SetImportFileChooser([](QWidget *, const QString &) { return QString(); });
        QVERIFY(!ImportSpreadsheetToGrid(target, &panel, nullptr));
        regtest::settle(50);
        QCOMPARE(watcher.texts.size(), 1);
    }

    void registerImportThroughTheToolsMenu()
    {
        book = std::make_unique<regtest::BookSession>();
        book->book().exec(S("INSERT INTO tCL(clCode, clName, upMan, upTime) "
                            "VALUES ('A100', '纯棉平纹', '管理员', '2024-05-06 09:12:00')"));
        const QString path = files.filePath(QStringLiteral("materials.xlsx"));
        QVERIFY(writeWorkbook(path, {{S("材料"),
                                      {
                                          {S("材料"), S("详细名称"), S("计量单位"), S("市价")},
                                          {S("A1"), S("全棉府绸"), S("米"), 12.5},
                                          {S("A2"), S("树脂拉链"), S("条"), 0.8},
                                          {S("A100"), S("重复的编号"), S("米"), 3},
                                          {QVariant(), S("编号空了：到此为止")},
                                          {S("Z9"), S("不会导入")},
                                      }}}));

        TFrmMDItCL form(*book->session);
        doctest::showWindow(form);
        TVkDBGrid *grid = form.grid();
        // A hidden column and a changed width must come back as they were.
        QList<GridColumn> columns = grid->gridColumns();
        columns[2].visible = false;
        columns[1].width = 123;
        grid->setGridColumns(columns);
        const QList<ColumnShape> before = shapeOf(grid);

        QAction *import = form.action(QStringLiteral("AcToolImpXls"));
        QVERIFY(import);
        QVERIFY(form.toolsMenu()->actions().contains(import));
        form.updateActions();
        QVERIFY(import->isEnabled());
        // Not while a record of the list is pending.
        form.action(QStringLiteral("AcMainAppend"))->trigger();
        form.updateActions();
        QVERIFY(!import->isEnabled());
        form.action(QStringLiteral("AcMainCancel"))->trigger();
        form.updateActions();
        QVERIFY(import->isEnabled());

        SetImportFileChooser([&](QWidget *, const QString &) { return path; });
        ModalScript script;
        script.then(pairAndFinish())
            .message(QMessageBox::Yes) // the summary
            .message();                // the result
        import->trigger();
        QVERIFY(script.done());
        const QString result = script.texts.last();
        QVERIFY2(result.contains(S("共导入 2 行")), qPrintable(result));
        QVERIFY2(result.contains(S("有 1 行")), qPrintable(result));
        QVERIFY(result.contains(ImportLogPath()));

        QCOMPARE(book->count(S("SELECT COUNT(*) FROM tCL")), 3);
        QCOMPARE(book->count(S("SELECT price FROM tCL WHERE clCode='A1'")), 125000);
        QCOMPARE(book->count(S("SELECT COUNT(*) FROM tCL WHERE clCode='A2' AND clName='树脂拉链' "
                               "AND unit='条' AND upMan='管理员'")),
                 1);
        QCOMPARE(book->count(S("SELECT COUNT(*) FROM tCL WHERE clName='重复的编号'")), 0);
        QFile log(ImportLogPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(S("A100")));

        // The list shows the new rows, in columns exactly as before.
        QCOMPARE(grid->gridModel()->rowCount(), 3);
        QVERIFY(form.table().locate(QStringLiteral("A1")) >= 0);
        QVERIFY(form.table().locate(QStringLiteral("A2")) >= 0);
        QCOMPARE(shapeOf(grid), before);
        QVERIFY(import->isEnabled());
    }

    void documentLinesWaitForTheSave()
    {
        book = std::make_unique<regtest::BookSession>();
        doctest::seedRegisters(book->book());
        const QString path = files.filePath(QStringLiteral("lines.xlsx"));
        QVERIFY(writeWorkbook(path, {{S("入库"),
                                      {
                                          {S("材料"), S("色号"), S("尺码"), S("数量"), S("单价")},
                                          {S("M1"), S("红"), S("S"), 2, 1.5},
                                          {S("M2"), QVariant(), QVariant(), 0, 1},
                                          {S("M2"), QVariant(), QVariant(), 3, 0.5},
                                      }}}));

        TFrmMDIdCLRK form(*book->session);
        doctest::showWindow(form);
        QAction *import = form.action(QStringLiteral("AcToolImpXls"));
        QVERIFY(import);
        QVERIFY(form.toolsMenu()->actions().contains(import));
        QVERIFY(!import->isEnabled()); // only while a document is made or changed

        form.action(QStringLiteral("AcMainNew"))->trigger();
        form.stockBox()->setEditText(QStringLiteral("A"));
        form.traderBox()->setEditText(QStringLiteral("S01"));
        form.orderBox()->setEditText(QStringLiteral("D1"));
        QVERIFY(import->isEnabled());

        SetImportFileChooser([&](QWidget *, const QString &) { return path; });
        ModalScript script;
        script.then(pairAndFinish()).message(QMessageBox::Yes).message();
        import->trigger();
        QVERIFY(script.done());
        const QString result = script.texts.last();
        QVERIFY2(result.contains(S("共导入 2 行")), qPrintable(result));
        QVERIFY2(result.contains(S("有 1 行")), qPrintable(result));
        QVERIFY(result.contains(S("保存单据")));

        // The lines are in the body, refused zero quantity left out ...
        TVkDBGrid *grid = form.bodyGrid();
        QCOMPARE(grid->gridModel()->rowCount(), 2);
        QCOMPARE(form.cargoSheet().lines().size(), size_t(2));
        QCOMPARE(form.cargoSheet().lines()[0].shCode, S("红"));
        QCOMPARE(footer(grid, QStringLiteral("amt")), QStringLiteral("5"));
        QCOMPARE(footer(grid, QStringLiteral("actMoney")), QStringLiteral("4.50"));
        // ... and nothing is in the book before the document is saved.
        QCOMPARE(book->count(S("SELECT COUNT(*) FROM dCLRKmx")), 0);
        QCOMPARE(book->count(S("SELECT COUNT(*) FROM dCLRK")), 0);

        form.action(QStringLiteral("AcMainSave"))->trigger();
        QCOMPARE(form.cargoSheet().state(), SheetState::Browsing);
        QCOMPARE(book->count(S("SELECT COUNT(*) FROM dCLRKmx")), 2);
        QCOMPARE(book->count(S("SELECT SUM(actMoney) FROM dCLRKmx")), 45000);
        QVERIFY(!import->isEnabled());
    }
};

QTEST_MAIN(ExchangeImport)
#include "exchange_import.moc"
