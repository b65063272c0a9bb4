/*
 * Computes the GS1 modulo-10 check digit and appends it only for csmModulo10.
 */
#include "barcode/checkdigit.h"

namespace qelvar {

int Modulo10CheckDigit(const QString &text)
{
    int sum = 0;
    int weight = 3;
    for (auto i = text.size(); i-- > 0;) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        sum += (c.unicode() - '0') * weight;
        weight = 4 - weight;
    }
    // For "123": 3·3 + 2·1 + 1·3 = 14, giving 6. The outer % 10 turns a sum ending in 0 into 0,
    // not 10.
    return (10 - sum % 10) % 10;
}

QString AppendCheckDigit(const QString &text, TCheckSumMethod method)
{
    if (method != csmModulo10)
        return text;
    return text + QLatin1Char(static_cast<char>('0' + Modulo10CheckDigit(text)));
}

} // namespace qelvar
