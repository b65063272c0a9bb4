#pragma once

#include "store/decimal4.h"

#include <QString>
#include <optional>

namespace qelvar {

// An amount in Chinese capital figures (大写金额) as printed under document
// totals: 1234.5 → 壹仟贰佰叁拾肆元伍角整. The sign is ignored, fen are
// rounded half up (0.125 → 壹角叁分), and amounts above 9999999999999.99
// give "溢出". An amount that is zero, or rounds to zero fen, gives "零".
QString AmountInWords(Decimal4 amount);
// A double is taken at its shortest decimal text, so 0.125 is 0.125 and
// 1234.5 is 1234.5 whatever the binary neighbours are.
QString AmountInWords(double amount);
// The words printed on a document: as above, with 负 before the words of a
// negative amount (负壹仟贰佰叁拾肆元伍角陆分), so that a refund or a reversed
// voucher never reads as a positive amount. Zero and "溢出" carry no sign.
QString SignedAmountInWords(Decimal4 amount);
// From a typed number ("1234.50", "-20", "1,005,000", "1e13"); no value when
// the text is not a number.
std::optional<QString> AmountInWordsFromText(const QString &text);

} // namespace qelvar
