#pragma once

#include "queries/queryrequest.h"
#include "queries/queryresult.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QDate;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qelvar {

class DataGrid;
class GridPrintLayout;
class PrintMacros;
class QueryRunner;
class Session;
class TVkCheckBox;
class TVkDropButton;
class TVkHelper;
class TVkQryGrid;
struct QueryList;
struct QueryWindowDef;

// The window every query is built on: the help panel, the tool bar ("查询"
// "打印" "导出" and the tools menu), a condition panel and a grouping panel
// that the family fills, and the read-only result grid with footer sums. The
// statements are the QueryRunner's; a family builds its controls, turns them
// into a QueryRequest in DoQuery and hands the result to setResult.
//
// A family may put widgets beside or under the result grid (the history
// panel of the balances, the charts of the progress windows) and append its
// own items to the tools menu after a divider.
class TFrmAncQry : public QWidget {
    Q_OBJECT
public:
    TFrmAncQry(Session &session, const QueryWindowDef &def, QWidget *parent = nullptr);
    ~TFrmAncQry() override;

    Session &session() const { return m_session; }
    const QueryWindowDef &def() const { return m_def; }
    // Made with the window: the grouping boxes and column widths of the
    // window's source are read once, here.
    QueryRunner &runner() const { return *m_runner; }

    // ---------------------------------------------------------------- rights
    // The query rights of this window (FQryIndex in RightsQuery).
    bool mayExecute() const;
    bool mayPrint() const;
    bool mayExport() const;

    // ---------------------------------------------------------------- parts
    TVkHelper *helpPanel() const { return MainInfo; }
    QWidget *toolBar() const { return PnlMainBar; }
    // The condition panel (its bold title at the left) and the area in it
    // that the family lays out its controls on.
    QWidget *conditionPanel() const { return PnlCondition; }
    QWidget *conditionArea() const { return PnlConArea; }
    QLabel *conditionTitle() const { return LblConTitle; }
    // The grouping panel and its area for the boxes; a family without
    // grouping hides the panel.
    QWidget *groupPanel() const { return PnlGroup; }
    QWidget *groupArea() const { return PnlGroupArea; }
    QLabel *groupTitle() const { return LblGroupTitle; }
    TVkQryGrid *resultGrid() const { return GrdMain; }
    // The tools drop-down menu: the five grid tools, then the family's items.
    QMenu *toolsMenu() const { return PopupTools; }
    TVkDropButton *toolsButton() const { return BtnMainTools; }
    // An action of the window by object name: "AcQuery", "AcPrint",
    // "AcExport", "AcHelp", "AcInfo", "AcToolSortA", "AcToolSortD",
    // "AcToolFilterIn", "AcToolFilterEx", "AcToolFilterUn", and whatever the
    // family added.
    QAction *action(const QString &name) const;
    QAction *queryAction() const { return AcQuery; }
    QAction *printAction() const { return AcPrint; }
    QAction *exportAction() const { return AcExport; }

    // Appends a divider or an action to the tools menu (the action is
    // re-parented to the window so that action() finds it).
    QAction *addToolsDivider();
    void addToolsAction(QAction *action);
    // Creates an action with this object name and caption, appended to the
    // tools menu.
    QAction *addToolsAction(const QString &name, const QString &caption,
                            const QIcon &icon = QIcon());

    // Puts `widget` at the right of the result grid (Qt::Horizontal) or under
    // it (Qt::Vertical); several widgets line up in the order they come. The
    // widget keeps its own size policy; hide it to give its room back.
    void addResultSideWidget(QWidget *widget, Qt::Orientation orientation);

    // ---------------------------------------------------------------- cross-tab
    // The cross-tab item of shCode, cmCode or xhCode; nullptr for another
    // field or when the family has no cross-tab items.
    QAction *crossTabAction(const QString &pivotField) const;

    // ---------------------------------------------------------------- grouping
    // Builds the grouping boxes of runner().fields() on the grouping area:
    // `perRow` to a row at `step` px from `left`, each `boxWidth` wide and
    // unticked, with the class captions the fields carry. The panel grows to
    // fit the rows. A tick marks the result stale. Returns the boxes in panel
    // order; calling it again replaces them.
    QList<TVkCheckBox *> buildGroupBoxes(int perRow, int step = 90, int boxWidth = 70,
                                         int left = 20);
    QList<TVkCheckBox *> groupBoxes() const { return m_groupBoxes; }
    // The fields of the ticked boxes, in panel order.
    QStringList checkedGroupFields() const;
    TVkCheckBox *groupBox(const QString &field) const;

    // ---------------------------------------------------------------- result
    // The shown result; an empty, closed one before the first query.
    QueryResult &result() { return m_result; }
    const QueryResult &result() const { return m_result; }
    // True when a result is open (even with no rows).
    bool hasResult() const;
    // Shows a result: titles centred with an ellipsis, the widths, display
    // patterns and footer sums the columns carry. Clears FCanQry.
    void setResult(QueryResult &&result);
    // Closes the shown result: the grid is empty.
    void clearResult();

    // FCanQry: a condition or grouping changed since the last query.
    bool canQry() const { return m_canQry; }
    void setCanQry(bool canQry);
    // Any change of a condition: the shown result is stale.
    void markStale() { setCanQry(true); }
    // Connects the change signal of a condition control (combo box, date
    // edit, line edit, check box, radio button, button group) to markStale.
    void watchCondition(QObject *control);

    // Recomputes the enabled states of the actions; also runs when idle.
    void updateActions();

    // ---------------------------------------------------------------- output
    // The query printout: the header block (title, date line, the two
    // label/value pairs) over `grid`, fitted to the page width in "宋体",
    // the page footer the window caption and the page number, in the print
    // preview. The macros are sheetTitle, conDateB, conDateE, LblStock,
    // conStock, LblTrader and conTrader; a label is printed with exactly one
    // "：" at its end.
    void printGrid(DataGrid *grid, const PrintMacros &macros);
    // The printout printGrid previews, for painting elsewhere (a PDF).
    GridPrintLayout printLayout(DataGrid *grid, const PrintMacros &macros) const;
    // The page footer's text after the caption; &[page] and &[pages] are
    // the page number and count.
    void setPageFooterText(const QString &text) { m_pageFooter = text; }
    QString pageFooterText() const { return m_pageFooter; }
    // The header macros of a query printout with the labels brought to one
    // "：" (blanks inside a label are kept: "厂    商：").
    static PrintMacros queryPrintMacros(const QString &title, const QString &dateB,
                                        const QString &dateE, const QString &lblStock,
                                        const QString &conStock, const QString &lblTrader,
                                        const QString &conTrader);
    // The grid's rows through the export dialog; the file written or empty.
    QString exportGrid(DataGrid *grid);

    // Shows a failed query in the error box; the grid stays empty.
    void reportQueryError(const std::exception &error);

    // The main window's guide panel steps aside for the result.
    void hideGuidePanel();

public Q_SLOTS:
    // The actions call these; the base does nothing.
    virtual void DoQuery() {}
    virtual void DoPrint() {}
    virtual void DoExport() {}
    virtual void DoHelp() {}
    // Re-runs the current conditions as a cross-tab on shCode, cmCode or
    // xhCode, when its item is enabled.
    void DoCrossTab(const QString &pivotField);

Q_SIGNALS:
    // A query (or cross-tab) has been shown.
    void resultShown();

protected:
    // The family's own enabling, called at the end of updateActions.
    virtual void updateOwnActions() {}
    // Appends a divider and the cross-tab items "按色号交叉统计" (AcCrossSH),
    // "按尺码交叉统计" (AcCrossCM) and "按型号交叉统计" (AcCrossXH) to the tools
    // menu. An item is enabled while the shown result is current and has
    // the column of its field; it calls runCrossTab.
    void addCrossTabItems();
    // Runs the family's current conditions with `pivotField` as the pivot.
    virtual void runCrossTab(const QString &pivotField) { Q_UNUSED(pivotField); }

    // ---------------------------------------------------------------- conditions
    // The pieces of a condition panel, as every family builds them.
    // A label of fixed width.
    static QLabel *newConditionLabel(const QString &text, int width, QWidget *parent);
    // A date picker (yyyy-MM-dd, with the calendar drop-down).
    static QDateEdit *newConditionDate(const QDate &date, const QString &name, int width,
                                       QWidget *parent);
    // A fixed list: "----全部----" first and chosen, then the items of `list`
    // (none when the list is empty).
    QComboBox *newConditionList(const QString &name, const QueryList &list, int width,
                                QWidget *parent);
    // The article box "ConCargo" with the window's article hint: all of it as
    // the tool tip, its first sentence as the placeholder.
    QLineEdit *newArticleEdit(int width, QWidget *parent);
    // The checked-state radio buttons of def().checkedChoices() on `box`
    // through `layout`, named ConCheck0, ConCheck1, ... or by `names`; the
    // first is checked. The group's ids are the choices' indexes.
    QButtonGroup *addCheckedButtons(QWidget *box, QBoxLayout *layout,
                                    const QStringList &names = {});
    // The documents the checked button of such a group asks for: checked
    // ones for the second button, unchecked ones for the third, else all.
    static CheckedState checkedStateOf(const QButtonGroup *group);
    // The help panel's text: the window's own help and the general query
    // help.
    virtual QString windowHelpText() const;
    // Runs `query` with the wait cursor; a QueryError or StoreError is
    // reported and leaves the grid empty. True when the result is shown.
    bool runAndShow(const std::function<QueryResult()> &query);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createToolBar(QVBoxLayout *layout);
    void createPanels(QVBoxLayout *layout);
    void AcInfoExecute();
    void applyResultColumns();
    void placeInWorkArea();

    Session &m_session;
    const QueryWindowDef &m_def;
    std::unique_ptr<QueryRunner> m_runner;
    QueryResult m_result;
    bool m_canQry = false;
    bool m_shownOnce = false;
    QString m_pageFooter;
    QList<TVkCheckBox *> m_groupBoxes;

    TVkHelper *MainInfo = nullptr;
    QWidget *PnlMainBar = nullptr;
    TVkDropButton *BtnMainTools = nullptr;
    QToolButton *BtnMainHelp = nullptr;
    QToolButton *BtnMainInfo = nullptr;
    QMenu *PopupTools = nullptr;
    QWidget *PnlCondition = nullptr;
    QLabel *LblConTitle = nullptr;
    QWidget *PnlConArea = nullptr;
    QWidget *PnlGroup = nullptr;
    QLabel *LblGroupTitle = nullptr;
    QWidget *PnlGroupArea = nullptr;
    QWidget *PnlResult = nullptr;
    QHBoxLayout *m_resultRow = nullptr;
    QVBoxLayout *m_resultColumn = nullptr;
    TVkQryGrid *GrdMain = nullptr;
    QTimer *m_idle = nullptr;
    QPointer<QWidget> m_placingIn; // the work area while the window is being placed

    QAction *AcQuery = nullptr;
    QAction *AcPrint = nullptr;
    QAction *AcExport = nullptr;
    QAction *AcHelp = nullptr;
    QAction *AcInfo = nullptr;
    QAction *AcToolSortA = nullptr;
    QAction *AcToolSortD = nullptr;
    QAction *AcToolFilterIn = nullptr;
    QAction *AcToolFilterEx = nullptr;
    QAction *AcToolFilterUn = nullptr;
    QAction *AcCrossSH = nullptr;
    QAction *AcCrossCM = nullptr;
    QAction *AcCrossXH = nullptr;
};

// The definition of a query window by name (see FindQueryWindow); throws
// QueryError when the program has none.
const QueryWindowDef &QueryWindowDefOf(const char *name);

} // namespace qelvar
