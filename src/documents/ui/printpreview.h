#pragma once

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace qelvar {

// Shows a printout in the print preview, from which the clerk prints it or
// saves it as PDF. `paint` draws every page on the preview's printer and may
// throw StoreError, which is reported once the preview has closed.
void ShowPrintPreview(QWidget *parent, const QString &title,
                      const std::function<void(QPrinter &printer)> &paint);

} // namespace qelvar
