#pragma once

#include "exchange/spreadsheetimport.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qelvar {

// Asks for the spreadsheet file to import: the parent for the dialog and the
// folder it starts in. Returns the chosen file, empty when cancelled.
using ImportFileChooser = std::function<QString(QWidget *parent, const QString &folder)>;

// Replaces the open dialog (an empty chooser puts the dialog back) and
// returns the chooser it replaces. Scripts and tests hand the file in this
// way.
ImportFileChooser SetImportFileChooser(ImportFileChooser chooser);

// The folder the next open dialog starts in: where the last imported file
// was, else the documents folder.
QString LastImportFolder();

// The result message of an import: the rows saved, and when some were
// refused, how many and where the log lists them; an import that stopped
// early says why.
QString ImportResultText(const ImportReport &report);

// Imports rows of a spreadsheet into `target` with the import wizard:
// asks for the file ("导入电子表格"), runs the wizard over it and tells the
// result. `caller` is the window the dialogs belong to, `focusPanel` gets
// the focus afterwards. `resultNote` is added to the result message (a
// document says that its lines still have to be saved). Returns the report
// when rows were imported (the wizard ended with its import), nothing when
// the clerk cancelled or the file could not be read.
std::optional<ImportReport> ImportSpreadsheetToGrid(ImportTarget &target, QWidget *focusPanel,
                                                    QWidget *caller,
                                                    const QString &resultNote = {});

} // namespace qelvar
