#pragma once

#include "documents/ui/documentwindow.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace qelvar {

class CargoLineSet;
class CargoSheet;
class TDBComboBoxPY;
class TVkDBGrid;
class TVkDropButton;

// The window of the seven cargo documents: the head with its three rows of
// fields under the purple title strip, the lines in an editable grid with
// footer sums, the variant quantity editor for a line's article, colour,
// size and model, the tools (export) and options (DelShowNext,
// AutoShowPrice) menus, printing through the preview, and the column widths
// and options kept per kind in the book's settings file. The document and
// its rules are the CargoSheet's.
class TFrmAncSheet : public DocumentWindow {
    Q_OBJECT
public:
    ~TFrmAncSheet() override;

    DocumentSheet &sheet() const override;
    CargoSheet &cargoSheet() const { return *m_sheet; }
    CargoLineSet &lineSet() const { return *m_lines; }
    TVkDBGrid *bodyGrid() const { return GrdBody; }
    QMenu *toolsMenu() const { return PopupTools; }
    QMenu *optionsMenu() const { return PopupOptions; }

    // The head controls, for the clerk's typing and for tests.
    QDateEdit *dateEdit() const { return DtpDateD; }
    TDBComboBoxPY *stockBox() const { return CbbStock; }
    TDBComboBoxPY *traderBox() const { return CbbTrader; }
    QLineEdit *proofEdit() const { return EdtProof; }
    TDBComboBoxPY *orderBox() const { return CbbDdCode; }
    TDBComboBoxPY *personBox() const { return CbbYgCode; }
    QPlainTextEdit *remarkEdit() const { return EdtRemark; }

    // The stored width of every body column: negative while hidden.
    std::vector<int> columnSettings() const;

public Q_SLOTS:
    void DoSheetPrint() override;
    // Opens the variant quantity editor for the lines (while editing).
    void DoShowMxEdit();
    // AcToolExpXls: the shown document's lines to a spreadsheet file.
    void AcToolExpXlsExecute();
    // AcToolImpXls: lines from a spreadsheet into the document being edited.
    void AcToolImpXlsExecute();

protected:
    TFrmAncSheet(Session &session, const QString &kindCode, TFrmModSheetFind *finder,
                 QWidget *parent);

    void showHead() override;
    void showBody() override;
    SheetHead headFromControls() const override;
    void focusField(SheetField field, int row) override;
    bool beforeSave() override;
    void beforeCancel() override;
    void removeShown() override;
    void DoSetEditable(bool editing) override;
    void DoLoadFormSettings() override;
    void DoSaveFormSettings() override;
    void updateOwnActions() override;
    // Makes every title of the grid a centred sort button.
    void DoSetColTitle(TVkDBGrid *grid);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createHead();
    void createBody();
    void fillLists();
    void selectLineColumn(const QString &field);
    void closeCellEditor(bool commit);
    void EvtGrdBodyOnColExit(const QModelIndex &current, const QModelIndex &previous);
    void EvtGridError(const QString &message);
    bool isVariantColumn(int column) const;

    std::unique_ptr<CargoSheet> m_sheet;
    CargoLineSet *m_lines = nullptr;

    QAction *AcToolExpXls = nullptr;
    QAction *AcToolImpXls = nullptr;
    QMenu *PopupTools = nullptr;
    QMenu *PopupOptions = nullptr;
    QMenu *PopupColumns = nullptr;
    QAction *PopOptDelShowNext = nullptr;
    QAction *PopOptAutoShowPrice = nullptr;
    TVkDropButton *BtnMainTools = nullptr;
    TVkDropButton *BtnMainOption = nullptr;

    QWidget *PnlHead = nullptr;
    QDateEdit *DtpDateD = nullptr;
    TDBComboBoxPY *CbbStock = nullptr;
    TDBComboBoxPY *CbbTrader = nullptr;
    QLineEdit *EdtProof = nullptr;
    TDBComboBoxPY *CbbDdCode = nullptr;
    TDBComboBoxPY *CbbYgCode = nullptr;
    QPlainTextEdit *EdtRemark = nullptr;
    TVkDBGrid *GrdBody = nullptr;
};

} // namespace qelvar
