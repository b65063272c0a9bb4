#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qelvar {

// The one way dates and times are shown and typed in this program, whatever
// the operating system's regional settings say (which the program leaves
// alone): "yyyy-MM-dd" and "H:mm:ss".
inline QString DateFormat()
{
    return QStringLiteral("yyyy-MM-dd");
}
inline QString TimeFormat()
{
    return QStringLiteral("H:mm:ss");
}
inline QString DateTimeFormat()
{
    return DateFormat() + QLatin1Char(' ') + TimeFormat();
}

inline QString FormatDate(const QDate &date)
{
    return date.toString(DateFormat());
}
inline QString FormatTime(const QTime &time)
{
    return time.toString(TimeFormat());
}
inline QString FormatDateTime(const QDateTime &dt)
{
    return dt.toString(DateTimeFormat());
}

} // namespace qelvar
