#pragma once

#include <QString>
#include <QStringList>

namespace qelvar {

// One column of a data grid: the field it shows and how. Money and four-place
// quantities are shown with the column's pattern, else their field's (see
// DataField::effectiveFormat); their footer sums are added up exactly.
struct GridColumn {
    QString field;
    QString title = {}; // empty: the field's caption
    int width = 80;     // pixels
    bool visible = true;
    QString displayFormat = {}; // Decimal4 pattern, e.g. "0.00"
    bool footerSum = true;      // numeric columns show their sum in the footer
    bool readOnly = false;
    QStringList pickList = {}; // values offered by the cell's drop-down
    QString footerFormat = {}; // pattern of the footer sum; empty: displayFormat
    QString footerCaption = {}; // a fixed word in the footer instead of a sum
};

} // namespace qelvar
