#pragma once

#include "exchange/spreadsheetimport.h"

#include <QDialog>
#include <QTableWidget>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;

namespace qelvar {

class Spreadsheet;

// The sample of the import wizard: worksheet rows 1..10 under the column
// letters, the row numbers down the left. The rows above the data (the
// title row, say) are drawn grey like the fixed rows of a spreadsheet, and
// the worksheet column matched to the selected field is drawn green.
// Columns are counted as in the worksheet, from 1; 0 means none.
class SampleGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SampleGrid(QWidget *parent = nullptr);

    // The worksheet row where the data begins: rows above it are headings.
    void setFixedRows(int rows);
    int fixedRows() const { return m_fixedRows; }
    bool isHeadingRow(int tableRow) const { return tableRow < m_fixedRows - 1; }

    void setSelectedColumn(int column);
    int selectedColumn() const { return m_selectedColumn; }

    // Scrolls so that the worksheet column shows: as the last visible column
    // when it lies beyond the first screenful, else back to the first.
    void showSheetColumn(int column);

Q_SIGNALS:
    // A cell or the letter of a worksheet column was clicked.
    void sheetColumnClicked(int column);

private:
    int m_fixedRows = 2;
    int m_selectedColumn = 0;
};

// "EXCEL导入向导": three pages lead the clerk from a spreadsheet file to
// rows in a register or in a document's lines.
//
//   1. the worksheet that holds the data;
//   2. the worksheet row where the data begins (rows above it are titles);
//   3. which worksheet column goes into each column of the list, by clicking
//      the sample or by pairing equal titles.
//
// "完成" sums the pairing up, and on Yes the rows go into the target through
// ImportRows with a progress dialog that can stop the import after the row
// at hand; rows saved by then stay saved. The wizard then ends with OK and
// report() tells how it went. Cancelling imports nothing.
class TFrmModGuideImExcel : public QDialog {
    Q_OBJECT
public:
    enum Page { PageSheet = 0, PageDataFrom = 1, PageMatch = 2 };

    TFrmModGuideImExcel(const QString &file, ImportTarget &target, QWidget *parent = nullptr);
    ~TFrmModGuideImExcel() override;

    // Reads the workbook, lists its worksheets and samples the first. A file
    // that cannot be read is reported in a message box: false, and there is
    // nothing to import.
    bool FormShow();

    int currentPage() const;
    // The caption on the page's tab ("第一步：选择工作表" ...).
    QString pageCaption() const;
    const std::vector<ImportColumn> &columns() const { return m_columns; }
    const ImportReport &report() const { return m_report; }
    int FPostRows() const { return m_report.saved; }
    int FFailRows() const { return m_report.refused; }

    // The summary asked before importing.
    QString confirmationText() const;

    // The controls, for the clerk's clicks and for tests.
    QListWidget *sheetList() const { return LBoxSheets; }
    QSpinBox *dataFromBox() const { return SetDataFrom; }
    QListWidget *fieldList() const { return LBoxFields; }
    SampleGrid *sampleGrid() const { return sgrdE; }
    QLabel *selectedFieldLabel() const { return LblSelectedField; }
    QLabel *columnNameLabel() const { return LblColName; }
    QLabel *columnTitleLabel() const { return LblColTitle; }
    QLabel *sampleLabel() const { return LblSample; }
    QPushButton *priorButton() const { return BtnPrior; }
    QPushButton *nextButton() const { return BtnNext; }
    QPushButton *cancelButton() const { return BtnCancel; }
    QPushButton *pairButton() const { return BtnPairByName; }

public Q_SLOTS:
    void BtnPriorClick();
    void BtnNextClick();
    // "<-同名自动配对->".
    void BtnPairByNameClick();
    // Matches the selected field with a worksheet column (page 3 only).
    void SampleColumnClick(int column);
    void DoSelectField(int index);
    // Forgets the match of the selected field.
    void DoUnmatchField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPages();
    void createSample();
    void createBottomBar();
    void showPage(int page);
    void DoSampleSheet(int sheet);
    void DoChangeDataFrom(int row);
    void DoRefreshFieldItem(int index);
    void DoShowMatch();
    // The title of a worksheet column: the row above the data, or row 1
    // when the data begins at row 1.
    QString sheetColumnTitle(int column) const;
    bool confirmKeyColumn();
    void DoImport();

    QString FFile;
    ImportTarget &m_target;
    std::unique_ptr<Spreadsheet> m_book;
    std::vector<ImportColumn> m_columns;
    int m_sheet = -1;
    int m_sampleColumns = 0;
    ImportReport m_report;

    // One tab that carries the current page's caption over the pages.
    QTabWidget *PageTab = nullptr;
    QStackedWidget *PageControl = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QListWidget *LBoxSheets = nullptr;
    QSpinBox *SetDataFrom = nullptr;
    QListWidget *LBoxFields = nullptr;
    QLabel *LblSelectedField = nullptr;
    QPushButton *BtnPairByName = nullptr;
    QGroupBox *GrpColumn = nullptr;
    QLabel *LblColName = nullptr;
    QLabel *LblColTitle = nullptr;
    QLabel *LblSample = nullptr;
    SampleGrid *sgrdE = nullptr;
    QWidget *PnlBottom = nullptr;
    QPushButton *BtnPrior = nullptr;
    QPushButton *BtnNext = nullptr;
    QPushButton *BtnCancel = nullptr;
};

} // namespace qelvar
