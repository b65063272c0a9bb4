#pragma once

#include "exchange/spreadsheetimport.h"

#include <QStringList>
#include <QTextStream>

namespace qelvar::cli {

// The options the spreadsheet import commands share:
//   --map "field=A,title=C,..."   worksheet column (letter or number) of each
//                                 grid column, named by field or title;
//                                 without it, columns are paired by their
//                                 titles in the row above the data
//   --from-row N                  worksheet row where the data begins (2)
//   --sheet NAME                  worksheet by name (the first one)
//   --user NAME                   who saves (管理员)
struct SheetImportOptions {
    QStringList positional;
    QString map;
    bool mapGiven = false;
    int fromRow = 2;
    QString sheet;
    QString user = QStringLiteral("管理员");
};

// A refused command line: one line to stderr, exit code 2.
class SheetImportUsageError : public std::runtime_error {
public:
    explicit SheetImportUsageError(const QString &message)
        : std::runtime_error(message.toStdString()), text(message)
    {
    }
    QString text;
};

// Throws SheetImportUsageError.
SheetImportOptions ParseSheetImportOptions(const QStringList &args);

// Opens the workbook, finds the sheet, matches the target's columns (by the
// map or by titles) and imports. Throws SheetImportUsageError for a map or
// sheet that does not fit, SpreadsheetError for a workbook that cannot be
// read.
ImportReport RunSheetImport(const QString &workbook, ImportTarget &target,
                            const SheetImportOptions &options);

// Prints the counts and the log path to `out`, and a stop reason to `err`;
// returns the exit code (1 when the import stopped early).
int PrintSheetImportReport(const ImportReport &report, QTextStream &out, QTextStream &err);

} // namespace qelvar::cli
