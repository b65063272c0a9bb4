#include "barcode/code93.h"

#include "barcode/barcodeerror.h"
#include "barcode/code39.h"

#include <QList>

#include <array>

namespace qelvar {

namespace {

// Characters in value order 0-46; the last four are the shifts ($) (%) (/) (+).
constexpr std::string_view Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";

// Element widths (bar, space, bar, space, bar, space) in value order.
constexpr std::array<const char *, 47> Patterns = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114",
    "131211", "141111", "211113", "211212", "211311", "221112", "221211", "231111",
    "112113", "112212", "112311", "122112", "132111", "111123", "111222", "111321",
    "121122", "131121", "212112", "212211", "211122", "211221", "221121", "222111",
    "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};

constexpr const char *Start = "111141";
// The stop character and the terminating bar.
constexpr const char *Stop = "1111411";

// Check character: values weighted from the right, the weight running
// 1..limit and starting over.
int CheckValue(const QList<int> &values, int limit)
{
    int sum = 0;
    int weight = 1;
    for (auto i = values.size(); i-- > 0;) {
        sum += values[i] * weight;
        weight = weight == limit ? 1 : weight + 1;
    }
    return sum % 47;
}

} // namespace

LineCodes EncodeCode93(const QString &text)
{
    QList<int> values;
    for (QChar c : text) {
        const auto pos =
            c.unicode() < 128 ? Chars.find(static_cast<char>(c.unicode())) : std::string_view::npos;
        if (pos == std::string_view::npos)
            throw BarcodeError(
                QStringLiteral("%1:Code93 bad Data <%2>").arg(BarcodeClassName(), text));
        values.append(static_cast<int>(pos));
    }
    values.append(CheckValue(values, 20)); // C
    values.append(CheckValue(values, 15)); // K, counting C

    std::string widths = Start;
    for (int value : values)
        widths += Patterns[value];
    widths += Stop;
    return WidthsToLineCodes(widths);
}

LineCodes EncodeCode93Extended(const QString &text)
{
    // The full-ASCII table of Code 93 is that of Code 39 with the four shift
    // characters in place of "$", "%", "/" and "+". Those four only ever
    // start a pair in the Code 39 table, so each of them is a shift here.
    static const QString Code39Shifts = QStringLiteral("$%/+");
    static const QString Code93Shifts = QStringLiteral("[]{}");
    QString pairs = Code39FullAscii(text);
    for (QChar &c : pairs) {
        const auto shift = Code39Shifts.indexOf(c);
        if (shift >= 0)
            c = Code93Shifts.at(shift);
    }
    return EncodeCode93(pairs);
}

} // namespace qelvar
