/*
 * Builds an ExportTable from a data grid's data set and columns, then writes it either to a given
 * path or through a save dialog. The dialog path remembers its folder, shows a busy cursor and,
 * past kProgressRows rows, a progress dialog that can be cancelled; at the end it says where the
 * file went. GridExportTable is the common first step and only reads the grid, its model and its
 * data set. ExportSqlToFile runs a read-only query into a DataSet, attaches it to a local
 * TVkQryGrid and reuses the dialog path. The dialog paths show a StoreError as a warning instead
 * of passing it on.
 */
#include "widgets/exportgrid.h"

#include "exchange/dataset.h"
#include "exchange/datasetloader.h"
#include "exchange/exporttable.h"
#include "store/storeerror.h"
#include "widgets/datagrid.h"
#include "widgets/gridmodel.h"
#include "widgets/msgbox.h"
#include "widgets/tvkhelper.h"
#include "widgets/tvkqrygrid.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace qelvar {

namespace {

// Lists longer than this show a progress dialog while they are written.
constexpr int kProgressRows = 5000;

// Sets the wait cursor for its scope and restores it on leaving, also when an exception passes
// through. Copying is deleted so each instance restores once.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QString windowTitleOf(const QWidget *widget)
{
    // OwnerForm takes a non-const widget, hence the cast; when it returns no form the title is
    // empty.
    QWidget *form = TVkHelper::OwnerForm(const_cast<QWidget *>(widget));
    return form ? form->windowTitle() : QString();
}

// The folder the last export went to, for the next save dialog.
QString &lastFolder()
{
    // Kept for the whole run of the program, and empty until a save dialog is first accepted.
    static QString folder;
    return folder;
}

// Tells where the file went, with a button that opens its folder in the
// desktop's file manager: the clerk rarely remembers which folder the save
// dialog was in.
void tellWhereItWent(const QString &file, QWidget *parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("导出完成"),
                    QStringLiteral("数据已导出到文件：\n%1").arg(QDir::toNativeSeparators(file)),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("exportDone"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *openFolder =
        box.addButton(QStringLiteral("打开所在文件夹"), QMessageBox::ActionRole);
    box.setDefaultButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    box.exec();
    // Only the folder button opens anything; if the desktop cannot open the folder, a warning
    // names it.
    if (box.clickedButton() == openFolder &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath())))
        MsgWarn(QStringLiteral("无法打开文件夹 %1。")
                    .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())),
                parent);
}

} // namespace

// Throws StoreError when the grid has no data set. With allFields, columns follow the data set's
// field order. A field the grid shows takes the grid's title, display format and width, with width
// 0 when that column is hidden. A field without a grid column keeps its own title, no format and
// width 0. Otherwise the grid's column order is kept, and columns that are hidden or name no field
// of the set are skipped.
ExportTable GridExportTable(const DataGrid &grid, bool allFields, const QString &title)
{
    const DataSet *set = grid.dataSet();
    if (!set)
        throw StoreError(QStringLiteral("这个表格没有数据，不能导出。"));
    const QList<GridColumn> columns = grid.gridColumns();
    // An empty title falls back to the window title of the form that owns the grid.
    const QString pageTitle = title.isEmpty() ? windowTitleOf(&grid) : title;
    QList<ExportColumn> out;
    if (allFields) {
        const QStringList excluded = ExportTable::stampAndPhotoFields();
        for (int f = 0; f < set->fieldCount(); ++f) {
            const DataField &field = set->field(f);
            // Names are compared against the excluded stamp and photo fields ignoring case.
            if (excluded.contains(field.name, Qt::CaseInsensitive))
                continue;
            ExportColumn c{f, field.title(), {}, 0};
            const int column = grid.gridModel()->columnOfField(field.name);
            if (column >= 0) {
                c.caption = grid.gridModel()->columnTitle(column);
                c.format = columns.at(column).displayFormat;
                c.width = columns.at(column).visible ? columns.at(column).width : 0;
            }
            out << c;
        }
    } else {
        for (int column = 0; column < columns.size(); ++column) {
            const int f = grid.gridModel()->fieldOf(column);
            if (f < 0 || !columns.at(column).visible)
                continue;
            out << ExportColumn{f, grid.gridModel()->columnTitle(column),
                                columns.at(column).displayFormat, columns.at(column).width};
        }
    }
    return ExportTable(*set, out, pageTitle);
}

// No title is passed, so the page title comes from the owning form; errors go to the caller.
QString ExportGridToPath(const DataGrid &grid, bool allFields, const QString &name,
                         ExportFormat format, const ExportProgress &progress)
{
    return ExportToFile(GridExportTable(grid, allFields), name, format, progress);
}

QString ExportGridToFile(DataGrid *grid, bool allFields, QWidget *dialogParent)
{
    if (!grid)
        return {};
    // This parent also owns the progress dialog and the message boxes.
    QWidget *parent = dialogParent ? dialogParent : grid;
    QFileDialog dialog(parent, QStringLiteral("导出数据到文件"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters{
        QStringLiteral("Excel 工作簿 (*.xlsx *.xls)"), QStringLiteral("CSV 逗号分隔文件 (*.csv)"),
        QStringLiteral("网页文件 (*.html *.htm)"), QStringLiteral("XML 数据文件 (*.xml)")};
    dialog.setNameFilters(filters);
    dialog.setDirectory(lastFolder().isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : lastFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString name = dialog.selectedFiles().constFirst();
    // The format is the position of the chosen filter in `filters`, cast to ExportFormat, so the
    // two lists must stay in the same order. A filter not in the list gives -1, which is raised to
    // 0, the first format.
    const auto format = static_cast<ExportFormat>(
        std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    // The folder is remembered as soon as the dialog is accepted, even if the export then fails.
    lastFolder() = QFileInfo(name).absolutePath();

    try {
        const ExportTable table = GridExportTable(*grid, allFields);
        std::unique_ptr<QProgressDialog> progressDialog;
        ExportProgress progress;
        // More than 5000 rows get a window-modal progress dialog, which shows only if the export
        // lasts over 300 ms. Its callback returns false once Cancel has been pressed.
        if (table.rowCount() > kProgressRows) {
            progressDialog = std::make_unique<QProgressDialog>(QStringLiteral("正在导出数据……"),
                                                               QStringLiteral("取消"), 0,
                                                               table.rowCount(), parent);
            progressDialog->setWindowModality(Qt::WindowModal);
            progressDialog->setMinimumDuration(300);
            progress = [&](int done, int) {
                progressDialog->setValue(done);
                return !progressDialog->wasCanceled();
            };
        }
        // The inner scope ends the busy cursor before the message box appears.
        QString written;
        {
            const BusyCursor busy;
            written = ExportToFile(table, name, format, progress);
        }
        // The message names the path ExportToFile returns, which can differ from the chosen name
        // by its extension.
        tellWhereItWent(written, parent);
        return written;
    } catch (const StoreError &e) {
        MsgWarn(e.message(), parent);
        return {};
    }
}

QString ExportSqlToFile(Book &book, const QString &sql, QWidget *parent, const QVariantList &binds)
{
    std::unique_ptr<DataSet> set;
    try {
        const BusyCursor busy;
        // The busy cursor covers only running the query; a failure is shown and nothing is
        // exported.
        set = OpenReadOnlyQuery(book, sql, binds);
    } catch (const StoreError &e) {
        MsgWarn(e.message(), parent);
        return {};
    }
    // The grid is never shown; `set` is declared before it, so the data set is destroyed after the
    // grid that points at it.
    TVkQryGrid grid;
    grid.setDataSet(set.get());
    if (parent)
        grid.setWindowTitle(parent->window()->windowTitle());
    return ExportGridToFile(&grid, true, parent);
}

} // namespace qelvar
