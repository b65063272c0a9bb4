#pragma once

#include "store/schema.h"

#include <QString>

namespace qelvar {

// One field of a DataSet: what it is called, how its values are kept and how
// they are shown. Currency and Decimal fields hold INTEGER ten-thousandths,
// exactly as the account book stores them (see Decimal4), so sums and
// filters on them are exact.
struct DataField {
    QString name;
    ColType type = ColType::Text;
    int size = 0;               // characters of a text, digits of a decimal
    QString caption = {};       // title shown for the field; empty means the name
    QString displayFormat = {}; // Decimal4 pattern ("0.00"); empty: the type's default

    QString title() const { return caption.isEmpty() ? name : caption; }
    // Kept as ten-thousandths.
    bool isScaled() const { return type == ColType::Currency || type == ColType::Decimal; }
    bool isInteger() const { return type == ColType::Integer || type == ColType::AutoNumber; }
    // Compared and summed as numbers.
    bool isNumeric() const { return isScaled() || isInteger() || type == ColType::Double; }
    bool isText() const
    {
        return type == ColType::Text || type == ColType::Memo || type == ColType::Date ||
               type == ColType::DateTime;
    }
    // The pattern numbers are shown with when the field names none: money to
    // the cent, four-place quantities without trailing zeros.
    QString effectiveFormat() const
    {
        if (!displayFormat.isEmpty())
            return displayFormat;
        if (type == ColType::Currency)
            return QStringLiteral("0.00");
        if (type == ColType::Decimal)
            return QStringLiteral("0.####");
        return {};
    }
};

} // namespace qelvar
