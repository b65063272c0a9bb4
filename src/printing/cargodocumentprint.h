#pragma once

#include "documents/cargoline.h"
#include "documents/sheethead.h"
#include "printing/gridprintlayout.h"
#include "printing/printmacros.h"

#include <vector>

class QPagedPaintDevice;

namespace qelvar {

class CargoSheet;
struct DocumentKind;

// The printout of a cargo document (DoSheetPrint): the body grid fitted to
// the page width between a header block (title, number, head fields) and a
// footer block (the total in capital figures, signature places), with the
// document number and the page number in every page footer.
class CargoDocumentPrint {
public:
    CargoDocumentPrint(const DocumentKind &kind, SheetHead head, std::vector<CargoLine> lines,
                       QString loginUser);
    // The document a window shows; throws SheetError without a saved
    // document on display and SheetRightsError without the print right.
    static CargoDocumentPrint fromSheet(const CargoSheet &sheet);

    // The body columns as the window keeps them (SheetSettings widths, a
    // negative width for a hidden column); hidden columns are not printed.
    void setColumnWidths(const std::vector<int> &stored);

    const PrintMacros &macros() const { return m_macros; }
    // The blocks before and after the grid, with the macros in place.
    static const QString &textBeforeTemplate();
    static const QString &textAfterTemplate();
    QString pageFooter() const;

    GridPrintLayout layout() const;
    // Paints every page; returns the number of pages.
    int print(QPagedPaintDevice &device) const;
    void printToPdf(const QString &path) const;

private:
    const DocumentKind &m_kind;
    SheetHead m_head;
    std::vector<CargoLine> m_lines;
    std::vector<int> m_widths;
    PrintMacros m_macros;
};

} // namespace qelvar
