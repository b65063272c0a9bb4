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

    // The footer shows a sum the way the column's cells show a value: the
    // same optional places ("#.####" shows 87.7 as "87.7" in both), only a
    // whole part that is always there, so a zero sum reads "0", not blank.
    QString footerFormat() const
    {
        QString f = format;
        const qsizetype point = f.indexOf(QLatin1Char('.'));
        for (qsizetype i = 0; i < (point < 0 ? f.size() : point); ++i)
            if (f.at(i) == QLatin1Char('#'))
                f[i] = QLatin1Char('0');
        return f;
    }
};

} // namespace qelvar
