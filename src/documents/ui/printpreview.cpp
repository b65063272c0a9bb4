/*
 * Sets up an A4 high-resolution printer with fixed millimetre margins and opens the preview dialog
 * on it. `paint` draws into whichever printer the dialog hands over; a StoreError it throws is
 * held and shown only after the dialog closes.
 */
#include "documents/ui/printpreview.h"

#include "printing/printfonts.h"
#include "store/storeerror.h"
#include "widgets/msgbox.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace qelvar {

void ShowPrintPreview(QWidget *parent, const QString &title,
                      const std::function<void(QPrinter &printer)> &paint)
{
    // The print fonts are ensured before any page is painted.
    EnsurePrintFonts();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter);

    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览 - %1").arg(title));
    preview.resize(900, 700);
    QString failure;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter *target) {
                         try {
                             paint(*target);
                         } catch (const StoreError &e) {
                             failure = e.message();
                         }
                     });
    preview.exec();
    // The warning waits until exec returns, so it never opens in the middle of painting.
    if (!failure.isEmpty())
        MsgWarn(failure, parent);
}

} // namespace qelvar
