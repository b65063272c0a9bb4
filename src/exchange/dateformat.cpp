#include "exchange/dateformat.h"

#include <algorithm>

namespace qelvar {

bool IsBuiltinDateFormat(int id)
{
    // 14-22 and 45-47 everywhere; 27-36 and 50-58 are the dates and times of
    // the Chinese, Japanese and Korean versions.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

bool IsDateFormatCode(const QString &code)
{
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            if (c == u'"')
                quoted = false;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it stands (or is padding)
        } else if (c == u'[') {
            ++bracket;
            // Elapsed times [h], [mm], [ss] are times.
            const QString inner = code.mid(i + 1, 2).toLower();
            if (inner.startsWith(u'h') || inner.startsWith(u'm') || inner.startsWith(u's'))
                return true;
        } else if (c == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0) {
            switch (c.toLower().unicode()) {
            case u'y':
            case u'm':
            case u'd':
            case u'h':
            case u's':
                return true;
            case u';':
                // Only the first (positive) section decides.
                return false;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace qelvar
