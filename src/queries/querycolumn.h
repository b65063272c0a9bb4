#pragma once

#include <QString>

namespace qelvar {

// How one result column is shown: the grids, the printout, the export and
// the command line all take it from here.
struct QueryColumn {
    QString field;       // the data set's field
    QString caption;     // column title (and the key of the JSON output)
    int width = 60;      // pixels
    QString format = {}; // Decimal4 display pattern of numbers ("0.00", "0%")
    int scale = -1;      // decimal places of a stored fixed-point value; -1 none
    bool footerSum = false;

    // The footer shows every digit the pattern may show: "#" becomes "0".
    QString footerFormat() const
    {
        QString f = format;
        f.replace(QLatin1Char('#'), QLatin1Char('0'));
        return f;
    }
};

} // namespace qelvar
