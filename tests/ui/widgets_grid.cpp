/*
 * Exercises the data grids on shown windows with simulated clicks and keys. The tests cover the
 * right-click menu and its filters, sorting by title clicks, and editing with apostrophes refused
 * and Enter moving like Tab. They also cover the row buttons, the footer of column sums and the
 * layout that places it. Most tests build the four lines of makeLines, bind them with setDataSet
 * and then inspect both the grid and the data set, whose filter, sort and state the grid changes.
 * Position checks map between viewport, header and grid coordinates, so each grid is resized,
 * shown and exposed first.
 */
#include "exchange/dataset.h"
#include "registers/ui/keytitlestyle.h"
#include "session/ui/appfonts.h"
#include "store/appfolders.h"
#include "store/inifile.h"
#include "widgets/griddelegate.h"
#include "widgets/gridmodel.h"
#include "widgets/tvkdbgrid.h"
#include "widgets/tvkhelper.h"
#include "widgets/tvklabel.h"
#include "widgets/tvkqrygrid.h"

#include <QGlyphRun>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRawFont>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace qelvar;

namespace {

// Lines of a document: article, quantity, four-place amount, colour.
std::unique_ptr<DataSet> makeLines()
{
    auto set = std::make_unique<DataSet>();
    set->setFields(
        {DataField{QStringLiteral("cpCode"), ColType::Text, 20, QStringLiteral("产品")},
         DataField{QStringLiteral("qty"), ColType::Integer, 0, QStringLiteral("数量")},
         DataField{QStringLiteral("amt"), ColType::Decimal, 13, QStringLiteral("用量")},
         DataField{QStringLiteral("shCode"), ColType::Text, 10, QStringLiteral("色号")}});
    // Chosen so the sums are known: qty adds up to 100 + 50 + 100 + 7 = 257, and amt to 1.0001 +
    // 2.5 + 0.0003 + 10 = 13.5004. Two rows share qty 100 and the colour 红.
    set->addRecord({QStringLiteral("A01"), 100, QStringLiteral("1.0001"), QStringLiteral("红")});
    set->addRecord({QStringLiteral("A02"), 50, QStringLiteral("2.5"), QStringLiteral("蓝")});
    set->addRecord({QStringLiteral("A03"), 100, QStringLiteral("0.0003"), QStringLiteral("红")});
    set->addRecord({QStringLiteral("B01"), 7, QStringLiteral("10"), QStringLiteral("白")});
    set->open();
    return set;
}

QPoint cellCenter(const DataGrid &grid, int row, int column)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

// A point of the cell's background, away from its text.
QColor cellBackground(DataGrid &grid, int row, int column)
{
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    const QImage image = grid.viewport()->grab().toImage();
    // Reads a pixel 3 pixels in from the cell's top right corner, from a fresh grab of the
    // viewport, so the colour is the painted one and not a palette entry.
    return image.pixelColor(r.right() - 3, r.top() + 3);
}

// Counts the layouts of a grid's viewport. Past `limit` it hides the grid,
// which ends a layout that keeps setting itself off again, so the test
// reports the loop instead of hanging in it.
class LayoutCounter : public QObject {
public:
    // Watches only the viewport, whose Resize events each layout pass produces.
    LayoutCounter(DataGrid &grid, int limit) : m_grid(grid), m_limit(limit)
    {
        grid.viewport()->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Hiding the grid stops the viewport being resized further, so a loop ends and the
        // counter's test can fail with a message.
        if (event->type() == QEvent::Resize && ++count > m_limit && m_grid.isVisible())
            m_grid.hide();
        // Returns false so every event still reaches the viewport; the filter only counts.
        return false;
    }

private:
    DataGrid &m_grid;
    int m_limit;
};

} // namespace

class WidgetsGridTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("QELVAR_HOME", m_home.path().toUtf8());
    }

    void rightClickBuildsCaptionsAndFilters()
    {
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Column 1 is qty; row 0 holds 100, so the captions carry the field caption 数量 and the
        // value 100.
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cellCenter(grid, 0, 1));
        QTRY_VERIFY(grid.popupMenu()->isVisible());
        QStringList captions;
        for (QAction *a : grid.popupMenu()->actions())
            captions << a->text();
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("按数量升序排列"), QStringLiteral("按数量降序排列"),
                              QStringLiteral("只留“100”筛选"), QStringLiteral("剔除“100”筛选"),
                              QStringLiteral("取消筛选")}));
        grid.popupMenu()->hide();

        // Keeps the rows with qty 100, A01 and A03, so the footer sum drops from 257 to 200.
        grid.popFilterIn()->trigger();
        QCOMPARE(set->filterText(), QStringLiteral("qty = 100"));
        QCOMPARE(grid.model()->rowCount(), 2);
        QCOMPARE(grid.footerText(1), QStringLiteral("200"));

        // Removing the filter brings all four rows back.
        grid.popFilterUn()->trigger();
        QVERIFY(!set->isFiltered());
        QCOMPARE(grid.model()->rowCount(), 4);
    }

    void menuOpensOnlyOverCells_data()
    {
        // 0 clicks a cell, 1 the title row, 2 the indicator column, and 3 a point 5 pixels above
        // the viewport's bottom, below the last of four rows in a 400-pixel grid.
        QTest::addColumn<int>("where");
        QTest::addColumn<bool>("opens");
        QTest::newRow("cell") << 0 << true;
        QTest::newRow("title row") << 1 << false;
        QTest::newRow("indicator column") << 2 << false;
        QTest::newRow("below the last row") << 3 << false;
    }
    void menuOpensOnlyOverCells()
    {
        QFETCH(int, where);
        QFETCH(bool, opens);
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.resize(500, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(0, 0));
        switch (where) {
        case 0:
            QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cellCenter(grid, 1, 0));
            break;
        case 1:
            QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::RightButton, {},
                              QPoint(10, 5));
            break;
        case 2:
            QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
            break;
        default:
            QTest::mouseClick(grid.viewport(), Qt::RightButton, {},
                              QPoint(10, grid.viewport()->height() - 5));
        }
        // One pass of the event loop gives a menu opened from the click the chance to become
        // visible before the check.
        QCoreApplication::processEvents();
        QCOMPARE(grid.popupMenu()->isVisible(), opens);
        grid.popupMenu()->hide();
    }

    void singleRowFilterIsUndoneByTheNextClick()
    {
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(1, 3)); // 蓝
        // Filtering on 蓝 in column 3 leaves a single row.
        grid.filterBySelectedValue();
        QCOMPARE(grid.model()->rowCount(), 1);
        grid.setCurrentIndex(grid.model()->index(0, 3));
        // While the one-row filter stands, cell (0,0), which is not the current cell, is painted
        // with rowColor(true).
        QCOMPARE(cellBackground(grid, 0, 0), GridDelegate::rowColor(true));

        // The next click undoes the filter; the current row then shows rowColor(false) and its
        // current cell cellColor(false). other picks a column that is not the current one.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 0, 0));
        QVERIFY(!set->isFiltered());
        QCOMPARE(grid.model()->rowCount(), 4);
        const int row = grid.currentIndex().row();
        const int other = grid.currentIndex().column() == 0 ? 1 : 0;
        QCOMPARE(cellBackground(grid, row, other), GridDelegate::rowColor(false));
        QCOMPARE(cellBackground(grid, row, grid.currentIndex().column()),
                 GridDelegate::cellColor(false));
    }

    void apostropheIsRefused()
    {
        auto set = makeLines();
        TVkDBGrid grid;
        grid.setDataSet(set.get());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(0, 0));

        // An apostrophe opens no editor and leaves the set in Browse.
        QTest::keyClick(&grid, '\'');
        QVERIFY(!grid.viewport()->findChild<QLineEdit *>());
        QCOMPARE(set->state(), DataSet::State::Browse);

        QTest::keyClick(&grid, 'x');
        auto *editor = grid.viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Inside the editor apostrophes are dropped as typed: "'y'" adds only y to the x that
        // opened it.
        QTest::keyClicks(editor, QStringLiteral("'y'"));
        QCOMPARE(editor->text(), QStringLiteral("xy"));
        // Pasted apostrophes go as well.
        editor->insert(QStringLiteral("'z"));
        // insert stands in for a paste, and the signal is sent by hand so the grid's edit handling
        // runs on it.
        Q_EMIT editor->textEdited(editor->text());
        QCOMPARE(editor->text(), QStringLiteral("xyz"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(set->valueText(0, 0), QStringLiteral("xyz"));
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 1)); // Enter moved on like Tab
    }

    void enterMovesLikeTab()
    {
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        // Column 2 is hidden, so Enter on column 1 must jump to column 3.
        grid.setColumnHidden(2, true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(0, 1));
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 3)); // the hidden column is skipped
        QTest::keyClick(&grid, Qt::Key_Enter);
        // Enter on the last visible column goes to column 0 of the next row, and the data set's
        // current row follows the grid.
        QCOMPARE(grid.currentIndex(), grid.model()->index(1, 0));
        QCOMPARE(set->currentRow(), 1);
        // The read-only grid stops at the very last cell.
        grid.setCurrentIndex(grid.model()->index(3, 3));
        QTest::keyClick(&grid, Qt::Key_Return);
        QCOMPARE(grid.model()->rowCount(), 4);
    }

    void rowButtonsFollowTheState_data()
    {
        // The row buttons show only when neither the data set nor the grid is read-only.
        QTest::addColumn<bool>("setReadOnly");
        QTest::addColumn<bool>("gridReadOnly");
        QTest::addColumn<bool>("shown");
        QTest::newRow("editable") << false << false << true;
        QTest::newRow("read-only data") << true << false << false;
        QTest::newRow("read-only grid") << false << true << false;
    }
    void rowButtonsFollowTheState()
    {
        QFETCH(bool, setReadOnly);
        QFETCH(bool, gridReadOnly);
        QFETCH(bool, shown);
        auto set = makeLines();
        set->setReadOnly(setReadOnly);
        TVkDBGrid grid;
        grid.setDataSet(set.get());
        grid.setReadOnly(gridReadOnly);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(2, 1));
        QCOMPARE(!grid.rowerPanel()->isHidden(), shown);
        if (!shown)
            return;
        // Beside the current row, as wide as the indicator column.
        const QRect row = grid.visualRect(grid.model()->index(2, 1));
        // The panel sits at the top of the current row, taken in grid coordinates: the viewport's
        // offset plus the row's top.
        QCOMPARE(grid.rowerPanel()->y(), grid.viewport()->y() + row.top());
        QCOMPARE(grid.rowerPanel()->width(), grid.verticalHeader()->width());
        QCOMPARE(grid.rowerLeft()->toolTip(), QStringLiteral("新增一行"));
        QCOMPARE(grid.rowerRight()->toolTip(), QStringLiteral("删除该行"));

        // The left button appends a row as index 4 and puts the set in Insert. Both buttons then
        // change their meaning, and the footer is covered while the row is new. The right button
        // cancels, leaving four records and the cover hidden.
        grid.rowerLeft()->click();
        QCOMPARE(set->state(), DataSet::State::Insert);
        QCOMPARE(grid.currentIndex().row(), 4);
        QCOMPARE(grid.rowerLeft()->toolTip(), QStringLiteral("确认完成本行"));
        QCOMPARE(grid.rowerRight()->toolTip(), QStringLiteral("取消本行编辑"));
        QVERIFY(!grid.footerCover()->isHidden());
        grid.rowerRight()->click();
        QCOMPARE(set->state(), DataSet::State::Browse);
        QCOMPARE(set->recordCount(), 4);
        QVERIFY(grid.footerCover()->isHidden());
    }

    void appendTipReachesTheHelpPanels()
    {
        const QString caption = QStringLiteral("材料入库单");
        // Stores false for this form's caption under the helper's settings section, and with that
        // setting ShowHelp below leaves the helper hidden. The grid and helper are tied only by
        // sharing the form.
        IniWriteBool(GetIndexIniFile(), TVkHelper::settingSection(), caption, false);
        QWidget form;
        form.setWindowTitle(caption);
        auto *layout = new QVBoxLayout(&form);
        auto *helper = new TVkHelper(&form);
        auto *grid = new TVkDBGrid(&form);
        layout->addWidget(helper);
        layout->addWidget(grid);
        auto set = makeLines();
        grid->setDataSet(set.get());
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        helper->ShowHelp(QStringLiteral("录入材料入库单。"), false);
        QVERIFY(helper->isHidden());

        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Appending a row shows the helper with the grid's append tip even so.
        grid->rowerLeft()->click();
        QVERIFY(!helper->isHidden());
        QCOMPARE(helper->helpLabel()->ShowText(), TVkDBGrid::appendTip());
    }

    void downOnTheLastRowAppends()
    {
        auto set = makeLines();
        TVkDBGrid grid;
        grid.setDataSet(set.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(3, 1));
        // Down on the last row appends a row and keeps the column, 1.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(set->state(), DataSet::State::Insert);
        QCOMPARE(grid.currentIndex(), grid.model()->index(4, 1));
        // A second Down on the untouched new row adds nothing more.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.model()->rowCount(), 5);
        // Escape cancels the untouched new row, back to four.
        QTest::keyClick(&grid, Qt::Key_Escape);
        QCOMPARE(grid.model()->rowCount(), 4);
    }

    void footerSumsFollowTheColumns()
    {
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        QList<GridColumn> columns = grid.gridColumns();
        // Four columns of 150 pixels in a 320-pixel grid force a horizontal scroll bar.
        for (GridColumn &c : columns)
            c.width = 150;
        // Column 2 is amt; with four decimals its footer shows 13.5004. qty shows 257, and the
        // text column cpCode shows no sum.
        columns[2].displayFormat = QStringLiteral("0.0000");
        grid.setGridColumns(columns);
        grid.resize(320, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.footerText(1), QStringLiteral("257"));
        QCOMPARE(grid.footerText(2), QStringLiteral("13.5004"));
        QCOMPARE(grid.footerText(0), QString());

        // Between the rows and the horizontal scroll bar.
        const QRect footer = grid.footerRect();
        QCOMPARE(footer.top(), grid.viewport()->geometry().bottom() + 1);
        QVERIFY(grid.horizontalScrollBar()->isVisible());
        // The scroll bar's position is mapped through its parent widget, since it need not be a
        // direct child of the grid.
        QVERIFY(footer.bottom() < grid.horizontalScrollBar()
                                      ->parentWidget()
                                      ->mapTo(&grid, grid.horizontalScrollBar()->pos())
                                      .y());

        // Left edge of a column's title in grid coordinates, after any horizontal scrolling.
        const auto titleLeft = [&](int column) {
            return grid.horizontalHeader()
                ->mapTo(&grid, QPoint(grid.horizontalHeader()->sectionViewportPosition(column), 0))
                .x();
        };
        // Each footer cell must start where its title starts: before scrolling, after scrolling to
        // the end, and after column 0 is narrowed. It must also be exactly as wide as its column.
        QCOMPARE(grid.footerCellRect(2).left(), titleLeft(2));
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(grid.footerCellRect(2).left(), titleLeft(2));
        grid.setColumnWidth(0, 60);
        QCOMPARE(grid.footerCellRect(2).left(), titleLeft(2));
        QCOMPARE(grid.footerCellRect(2).width(), grid.columnWidth(2));
    }

    void lastRowStaysAboveTheFooter()
    {
        auto set = std::make_unique<DataSet>();
        set->setFields({DataField{QStringLiteral("n"), ColType::Integer}});
        // The sum of 0 to 99999 is 99999 × 100000 / 2 = 4999950000, more than a 32-bit int holds,
        // so the footer must add in a wider type.
        for (int i = 0; i < 100000; ++i)
            set->addRecord({i});
        set->open();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.resize(300, 247);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 100000);
        grid.scrollToBottom();
        QCoreApplication::processEvents();
        const QRect last = grid.visualRect(grid.model()->index(99999, 0));
        QVERIFY(last.isValid());
        // The last row's bottom must lie inside the viewport, not hidden behind the footer.
        QVERIFY(last.bottom() < grid.viewport()->height());
        // Row headers count from 1, so row 99999 shows 100000, and the indicator column must be
        // wide enough for its six digits.
        QCOMPARE(grid.model()->headerData(99999, Qt::Vertical, Qt::DisplayRole).toString(),
                 QStringLiteral("100000"));
        QVERIFY(grid.verticalHeader()->width() >
                grid.verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("100000")));
        QCOMPARE(grid.footerText(0), QStringLiteral("4999950000"));
    }

    void titleClicksSortAndReverse()
    {
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const auto clickTitle = [&](int column) {
            // 5 pixels into the title, in the header viewport's coordinates, which are the ones
            // sectionViewportPosition gives.
            const int x = grid.horizontalHeader()->sectionViewportPosition(column) + 5;
            QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(x, 5));
        };
        clickTitle(1);
        // The first click sorts ascending, putting qty 7 first. The second reverses, putting 100
        // first. A click on another title sorts by that column ascending and clears the first
        // column's marker.
        QCOMPARE(set->sortText(), QStringLiteral("qty ASC"));
        QCOMPARE(grid.gridModel()->sortMarker(1), GridModel::SortMarker::Ascending);
        QCOMPARE(set->valueText(0, 1), QStringLiteral("7"));
        clickTitle(1);
        QCOMPARE(set->sortText(), QStringLiteral("qty DESC"));
        QCOMPARE(set->valueText(0, 1), QStringLiteral("100"));
        clickTitle(3);
        QCOMPARE(set->sortText(), QStringLiteral("shCode ASC"));
        QCOMPARE(grid.gridModel()->sortMarker(1), GridModel::SortMarker::None);
    }

    // A title wider than its column is cut at its end, with "…", never at
    // both ends: the edges of its column stay clear of ink, for a plain title
    // and for a register's bold code title alike.
    void longTitlesEndInAnEllipsis_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("bold");
        QTest::newRow("class caption") << 3 << false;
        QTest::newRow("bold code title") << 0 << true;
    }
    void longTitlesEndInAnEllipsis()
    {
        QFETCH(int, column);
        QFETCH(bool, bold);
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        QHeaderView *titles = grid.horizontalHeader();
        if (bold) {
            auto *style = new KeyTitleStyle;
            style->setParent(titles);
            titles->setStyle(style);
        }
        QList<GridColumn> columns = grid.gridColumns();
        // Ten characters can't fit 60 pixels, so the title has to be elided.
        columns[column].title = QStringLiteral("一二三四五六七八九十");
        columns[column].width = 60;
        grid.setGridColumns(columns);
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QRect section(titles->sectionViewportPosition(column), 0,
                            titles->sectionSize(column), titles->height());
        QCOMPARE(section.width(), 60);
        const QImage titled = titles->viewport()->grab(section).toImage();
        // Redrawn with a single space, the section without its title serves as the baseline that
        // isolates the title's pixels.
        columns[column].title = QStringLiteral(" ");
        grid.setGridColumns(columns);
        const QImage untitled = titles->viewport()->grab(section).toImage();
        // Ink: what the title adds to the bare section.
        QList<int> inked;
        // Collects each x where any pixel differs between the two grabs, so inked holds the ink
        // columns from left to right.
        for (int x = 0; x < titled.width(); ++x)
            for (int y = 0; y < titled.height(); ++y)
                if (titled.pixel(x, y) != untitled.pixel(x, y)) {
                    inked << x;
                    break;
                }
        QVERIFY(!inked.isEmpty());
        // The ink must keep at least 4 pixels from the left edge and end at least 5 from the
        // right; for 60 pixels the last inked column may be 55 at most.
        QVERIFY2(inked.first() >= 4, qPrintable(QString::number(inked.first())));
        QVERIFY2(inked.last() <= section.width() - 5, qPrintable(QString::number(inked.last())));
    }

    // Characters beyond the basic plane, emoji typed into a name among them,
    // are drawn with a glyph of some installed font, not the empty box of a
    // missing one.
    void emojiHaveGlyphs()
    {
        // Installs the program's fonts before laying out, as the program does at startup.
        InstallAppFonts();
        TVkQryGrid grid;
        const QString text = QStringLiteral("扣子👗🧵✂🪡😀");
        QTextLayout layout(text, grid.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes()) {
                ++glyphs;
                // Glyph index 0 is a font's missing-glyph box; the message names the font that
                // lacked the character.
                QVERIFY2(glyph != 0, qPrintable(run.rawFont().familyName()));
            }
        // Seven characters, two Han and five emoji, must come out as exactly seven glyphs.
        QCOMPARE(glyphs, 7);
    }

    // A sum wider than its column widens the column; a column the clerk
    // narrows afterwards shows the sum cut at its end with an ellipsis,
    // never without its leading digits.
    void footerSumsAreNeverCutInFront()
    {
        auto set = std::make_unique<DataSet>();
        set->setFields({DataField{QStringLiteral("clCode"), ColType::Text, 20, QStringLiteral("材料")},
                        DataField{QStringLiteral("amt"), ColType::Decimal, 13, QStringLiteral("数量")}});
        set->addRecord({QStringLiteral("M1"), QStringLiteral("9999.9")});
        set->addRecord({QStringLiteral("M2"), QStringLiteral("2855.5")});
        set->open();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        // amt starts only 40 pixels wide with the format #.####, too narrow for its sum.
        grid.setGridColumns({GridColumn{QStringLiteral("clCode"), {}, 60},
                             GridColumn{QStringLiteral("amt"), {}, 40, true, QStringLiteral("#.####")}});
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCoreApplication::processEvents();
        // 9999.9 + 2855.5 = 12855.4; the column must have widened to show it whole, with room for
        // the footer padding.
        QCOMPARE(grid.footerText(1), QStringLiteral("12855.4"));
        QCOMPARE(grid.footerShownText(1), QStringLiteral("12855.4"));
        const QFontMetrics metrics(grid.font());
        QVERIFY(grid.footerCellRect(1).width() - DataGrid::kFooterPadding >=
                metrics.horizontalAdvance(QStringLiteral("12855.4")));

        // More rows, a larger sum: wider again.
        set->append();
        set->setText(0, QStringLiteral("M3"));
        set->setText(1, QStringLiteral("987654.3"));
        set->post();
        QCoreApplication::processEvents();
        // Adding 987654.3 gives 1000509.7, and the column widens again.
        QCOMPARE(grid.footerShownText(1), QStringLiteral("1000509.7"));

        grid.setColumnWidth(1, 30);
        const QString shown = grid.footerShownText(1);
        // At 30 pixels the sum ends in an ellipsis, and what shows before it must be a leading
        // part of 1000509.7.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(QStringLiteral("1000509.7").startsWith(shown.chopped(1)));
    }

    // A grid with a footer settles after a resize, whatever the size: most
    // interesting are the heights where the rows fit only without the
    // footer's row, and the widths where the columns fit only without a
    // vertical scroll bar.
    void resizingSettles_data()
    {
        QTest::addColumn<bool>("stretchLast");
        QTest::addColumn<bool>("hideColumn");
        QTest::newRow("plain") << false << false;
        QTest::newRow("last column stretched") << true << false;
        QTest::newRow("hidden column") << false << true;
    }
    void resizingSettles()
    {
        QFETCH(bool, stretchLast);
        QFETCH(bool, hideColumn);
        auto set = makeLines();
        TVkQryGrid grid;
        grid.setDataSet(set.get());
        grid.horizontalHeader()->setStretchLastSection(stretchLast);
        grid.setColumnHidden(2, hideColumn);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int columns = 0;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            columns += grid.isColumnHidden(c) ? 0 : grid.columnWidth(c);
        const int rows = grid.model()->rowCount() * grid.defaultRowHeight();
        const int frame = 2 * grid.frameWidth();
        const int titles = grid.horizontalHeader()->height();
        const int indicator = grid.verticalHeader()->width();
        const int bar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
        // Three widths: one pixel short of the columns fitting without a vertical bar, half a bar
        // over, and a whole bar plus one over. The heights run from 2 pixels short of the rows
        // fitting to 2 past room for the rows, a footer row and a bar.
        for (int width : {columns + indicator + frame - 1, columns + indicator + frame + bar / 2,
                          columns + indicator + frame + bar + 1})
            for (int height = rows + titles + frame - 2;
                 height <= rows + titles + frame + grid.defaultRowHeight() + bar + 2; ++height) {
                grid.resize(width, height);
                // Counting starts after the resize; 40 passes of the event loop give it ample
                // time, and more than 20 viewport resizes count as a loop.
                LayoutCounter layouts(grid, 20);
                for (int i = 0; i < 40; ++i)
                    QCoreApplication::processEvents();
                QVERIFY2(layouts.count <= 20, qPrintable(QStringLiteral("%1×%2 never settles")
                                                             .arg(width)
                                                             .arg(height)));
                // Settled: nothing more happens.
                const int settled = layouts.count;
                for (int i = 0; i < 10; ++i)
                    QCoreApplication::processEvents();
                QCOMPARE(layouts.count, settled);
                // And the footer lies under the last row that shows.
                QCOMPARE(grid.footerRect().top(), grid.viewport()->geometry().bottom() + 1);
            }
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(WidgetsGridTest)
#include "widgets_grid.moc"
