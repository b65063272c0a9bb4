/*
 * Runs one spreadsheet import from a grid. It picks a file through a replaceable chooser or a
 * standard open dialog, remembers that file's folder, runs the TFrmModGuideImExcel wizard over it
 * and shows the report as an information or warning message. The chooser and the last folder are
 * function-local statics shared by every call, so a chooser set with SetImportFileChooser stays in
 * force until it is replaced. ImportSpreadsheetToGrid hands the focus back to the given panel on
 * every way out, cancelled or not.
 */
#include "exchange/ui/importspreadsheet.h"

#include "exchange/ui/tfrmmodguideimexcel.h"
#include "widgets/msgbox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace qelvar {

namespace {

// The folder the last import came from, for the next open dialog.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Being a function-local static, the chooser exists on first use. An empty std::function means the
// standard dialog is used.
ImportFileChooser &fileChooser()
{
    static ImportFileChooser chooser;
    return chooser;
}

QString chooseWithDialog(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("导入电子表格"), folder,
                                        QStringLiteral("电子表格文件 (*.xlsx *.xls *.ods *.csv);;"
                                                       "Excel 工作簿 (*.xlsx *.xls);;"
                                                       "OpenDocument 电子表格 (*.ods);;"
                                                       "CSV 逗号分隔文件 (*.csv);;"
                                                       "所有文件 (*)"));
}

} // namespace

ImportFileChooser SetImportFileChooser(ImportFileChooser chooser)
{
    // Moving out of the static leaves it valid, and the next line overwrites it. Returning the
    // previous chooser lets a test put it back afterwards.
    ImportFileChooser old = std::move(fileChooser());
    fileChooser() = std::move(chooser);
    return old;
}

QString LastImportFolder()
{
    // If the remembered folder has since been removed, the dialog starts in the documents folder
    // instead of a missing place.
    if (!lastFolder().isEmpty() && QDir(lastFolder()).exists())
        return lastFolder();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ImportResultText(const ImportReport &report)
{
    QString text;
    // Example: saved 12 and refused 0 gives only the count line. Saved 10 and refused 2 adds the
    // refused count and the log path.
    if (report.refused == 0) {
        text = QStringLiteral("导入完成，共导入 %1 行数据。").arg(report.saved);
    } else {
        text = QStringLiteral("导入完成，共导入 %1 行数据。\n有 %2 行数据不能导入。")
                   .arg(report.saved)
                   .arg(report.refused) +
               QStringLiteral("\n\n不能导入的行及其原因记在日志文件中：\n") + report.logPath;
    }
    // A stop on request wins: stopReason is only shown when the import was not stopped by the
    // clerk.
    if (report.stopped)
        text += QStringLiteral("\n\n导入已按要求中途停止，后面的行没有导入。");
    else if (!report.stopReason.isEmpty())
        text += QStringLiteral("\n\n导入没有全部完成：") + report.stopReason;
    return text;
}

std::optional<ImportReport> ImportSpreadsheetToGrid(ImportTarget &target, QWidget *focusPanel,
                                                    QWidget *caller, const QString &resultNote)
{
    const auto giveFocusBack = [focusPanel] {
        if (focusPanel)
            focusPanel->setFocus();
    };
    const QString folder = LastImportFolder();
    const QString file =
        fileChooser() ? fileChooser()(caller, folder) : chooseWithDialog(caller, folder);
    if (file.isEmpty()) {
        giveFocusBack();
        return std::nullopt;
    }
    // The folder is remembered before the wizard runs, so even a file the wizard cannot open sets
    // where the next dialog starts.
    lastFolder() = QFileInfo(file).absolutePath();
    // This redraws the window under the closed file dialog before the wizard blocks to open the
    // file.
    if (caller)
        caller->repaint();

    std::optional<ImportReport> result;
    {
        // The wizard lives in its own scope, so it is destroyed before the result message appears.
        TFrmModGuideImExcel wizard(file, target, caller);
        // FormShow opens the file and reports its own failures. exec only returns Accepted after
        // DoImport has finished and called accept, so result is set only when ImportRows ran to
        // its end.
        if (wizard.FormShow() && wizard.exec() == QDialog::Accepted)
            result = wizard.report();
    }
    if (result) {
        QString text = ImportResultText(*result);
        // The note is only added when at least one row was saved.
        if (!resultNote.isEmpty() && result->saved > 0)
            text += QStringLiteral("\n\n") + resultNote;
        // Any refused row or early end turns the message into a warning.
        if (result->refused > 0 || result->stopped || !result->stopReason.isEmpty())
            MsgWarn(text, caller);
        else
            MsgInfo(text, caller);
    }
    giveFocusBack();
    return result;
}

} // namespace qelvar
