#include "barcode/code128.h"

#include "barcode/barcodeerror.h"

#include <array>

namespace qelvar {

namespace {

// Element widths (bar, space, bar, space, bar, space) of values 0-105 and
// the stop character with its final bar, as ISO/IEC 15417 publishes them.
constexpr std::array<const char *, 107> Patterns = {
    "212222", "222122", "222221",  "121223", "121322", "131222", "122213", "122312", // 0
    "132212", "221213", "221312",  "231212", "112232", "122132", "122231", "113222", // 8
    "123122", "123221", "223211",  "221132", "221231", "213212", "223112", "312131", // 16
    "311222", "321122", "321221",  "312212", "322112", "322211", "212123", "212321", // 24
    "232121", "111323", "131123",  "131321", "112313", "132113", "132311", "211313", // 32
    "231113", "231311", "112133",  "112331", "132131", "113123", "113321", "133121", // 40
    "313121", "211331", "231131",  "213113", "213311", "213131", "311123", "311321", // 48
    "331121", "312113", "312311",  "332111", "314111", "221411", "431111", "111224", // 56
    "111422", "121124", "121421",  "141122", "141221", "112214", "112412", "122114", // 64
    "122411", "142112", "142211",  "241211", "221114", "413111", "241112", "134111", // 72
    "111242", "121142", "121241",  "114212", "124112", "124211", "411212", "421112", // 80
    "421211", "212141", "214121",  "412121", "111143", "111341", "131141", "114113", // 88
    "114311", "411113", "411311",  "113141", "114131", "311141", "411131", "211412", // 96
    "211214", "211232", "2331112",                                                   // 104
};

constexpr int Fnc1 = 102;
constexpr int StartA = 103;
constexpr int StartB = 104;
constexpr int StartC = 105;
constexpr int Stop = 106;

enum class Subset { A, B, C };

Subset SubsetOf(TBarcodeType typ)
{
    switch (typ) {
    case bcCode128A:
    case bcCodeEAN128A:
        return Subset::A;
    case bcCode128B:
    case bcCodeEAN128B:
        return Subset::B;
    case bcCode128C:
    case bcCodeEAN128C:
        return Subset::C;
    default:
        throw BarcodeError(BarcodeClassName() + QStringLiteral(": wrong BarcodeType in Code_128"));
    }
}

// Value of one character in subset A or B. Set A's printable part is
// space to "_" (values 0-63); set B runs from space to DEL (0-95). The
// control characters that set A could carry are not offered: they are
// encoded as blanks like every other character outside the subset.
int CharValue(Subset subset, QChar c)
{
    const char16_t u = c.unicode();
    const char16_t last = subset == Subset::A ? 0x5F : 0x7F;
    if (u < 0x20 || u > last)
        return 0;
    return u - 0x20;
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QList<int> Code128Values(TBarcodeType typ, const QString &text)
{
    const Subset subset = SubsetOf(typ);
    const bool ean = typ == bcCodeEAN128A || typ == bcCodeEAN128B || typ == bcCodeEAN128C;

    QList<int> values;
    values.append(subset == Subset::A ? StartA : subset == Subset::B ? StartB : StartC);
    if (ean)
        values.append(Fnc1);

    if (subset == Subset::C) {
        const QString digits = text.size() % 2 ? QLatin1Char('0') + text : text;
        for (qsizetype i = 0; i < digits.size(); i += 2) {
            const QChar hi = digits.at(i);
            const QChar lo = digits.at(i + 1);
            values.append(
                IsDigit(hi) && IsDigit(lo) ? (hi.unicode() - '0') * 10 + (lo.unicode() - '0') : 0);
        }
    } else {
        for (QChar c : text)
            values.append(CharValue(subset, c));
    }

    // The start character counts with weight 1 as well as the first symbol
    // character after it, so both sum with their plain value.
    int sum = values.front();
    for (qsizetype i = 1; i < values.size(); ++i)
        sum += values[i] * static_cast<int>(i);
    values.append(sum % 103);
    values.append(Stop);
    return values;
}

LineCodes EncodeCode128(TBarcodeType typ, const QString &text)
{
    std::string widths;
    for (int value : Code128Values(typ, text))
        widths += Patterns[value];
    return WidthsToLineCodes(widths);
}

} // namespace qelvar
