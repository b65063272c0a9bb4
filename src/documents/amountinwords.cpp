/*
 * Turns amounts into Chinese capital figures. Every entry point first reduces its input to plain
 * decimal text. wordsFromPlainText checks that text and splits it into integer and fraction
 * digits. wordsFromDigits caps the size, rounds to whole fen and passes the fen digits to
 * wordsFromFen, which builds the words place by place from the lowest. Only AmountInWordsFromText
 * falls back to parsing a double, when the text is numeric but not plain.
 */
#include "documents/amountinwords.h"

#include "store/helpers.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>

namespace qelvar {

namespace {

// Digit d is character d; the unit of place p (1 = 分) is character p + 10.
const QString kTable = QStringLiteral("零壹贰叁肆伍陆柒捌玖◇分角元拾佰仟万拾佰仟亿拾佰仟万");

bool isKeyPlace(int p)
{
    // At these places the unit is written even when the digit is zero.
    return p == 1 || p == 3 || p == 7 || p == 11; // 分 元 万 亿
}

// `fen` holds the amount in fen, most significant digit first, without
// leading zeros.
QString wordsFromFen(const QString &fen)
{
    // Example, 10.5 is fen "1050". At p=1 the digit is 0, which gives 整. At p=2 the 5 gives 伍角. At
    // p=3 the 0 is a key place above a non-zero digit, which gives 元零. At p=4 the 1 gives 壹拾. The
    // result is 壹拾元零伍角整.
    const int length = int(fen.size());
    QString result;
    for (int p = 1; p <= length; ++p) {
        const int d = fen.at(length - p).digitValue();
        // Tells whether the next lower place holds a zero.
        const bool priorZero = p > 1 && fen.at(length - p + 1).digitValue() == 0;
        const bool key = isKeyPlace(p);
        QString part;
        // A zero digit is written only at a place that is not a key place and whose lower place is
        // non-zero, so a run of zeros reads as one 零.
        if (!(d == 0 && (priorZero || key)))
            part += kTable.at(d);
        if (p == 1 && d == 0)
            part += QStringLiteral("整");
        else if (d > 0 || key)
            part += kTable.at(p + 10);
        if (d == 0 && !priorZero && p >= 2 && key)
            part += QStringLiteral("零");
        result.prepend(part);
    }
    // When the four places below 亿 are all zero, key place 7 still writes 万 straight after 亿. This
    // replace removes it.
    result.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    return result;
}

// From the digits of |x| before and after the decimal point.
QString wordsFromDigits(QString integer, const QString &fraction)
{
    // Leading zeros are dropped so that the length check counts only significant digits.
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    const QString maxInteger = QStringLiteral("9999999999999");
    // More than 13 integer digits means overflow.
    if (integer.size() > maxInteger.size())
        return QStringLiteral("溢出");
    // At the largest integer, a fraction that starts with 99 and has any further non-zero digit is
    // also treated as overflow.
    if (integer == maxInteger && fraction.startsWith(QStringLiteral("99")) &&
        fraction.mid(2).contains(QRegularExpression(QStringLiteral("[1-9]"))))
        return QStringLiteral("溢出");

    // The fraction is padded or cut to two digits: "5" becomes "50".
    const QString cents = (fraction + QStringLiteral("00")).left(2);
    qint64 fen = integer.toLongLong() * 100 + cents.toLongLong();
    // Only the third fractional digit decides the rounding. For 0.125, 12 fen becomes 13.
    if (fraction.size() > 2 && fraction.at(2).digitValue() >= 5)
        ++fen; // a half fen and more rounds up
    if (fen == 0)
        return QStringLiteral("零");
    return wordsFromFen(QString::number(fen));
}

std::optional<QString> wordsFromPlainText(QString text)
{
    // `plain` matches a sign, integer digits and an optional fraction, and captures only the
    // digits, so the sign is dropped. `grouped` matches thousands groups of three, whose commas
    // are removed first: "1,005,000" becomes "1005000".
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d*)(?:\\.(\\d*))?$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    text = text.trimmed();
    if (grouped.match(text).hasMatch())
        text.remove(QLatin1Char(','));
    const QRegularExpressionMatch m = plain.match(text);
    // Text with neither integer nor fraction digits, such as "." or "-", is not a number.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    return wordsFromDigits(m.captured(1), m.captured(2));
}

} // namespace

QString AmountInWords(Decimal4 amount)
{
    return *wordsFromPlainText(amount.toText());
}

QString SignedAmountInWords(Decimal4 amount)
{
    const QString words = AmountInWords(amount);
    // 负 is added only to a negative amount whose words are neither zero nor overflow.
    if (!amount.isNegative() || words == QStringLiteral("零") || words == QStringLiteral("溢出"))
        return words;
    return QStringLiteral("负") + words;
}

QString AmountInWords(double amount)
{
    // NaN, infinities and magnitudes above 1e15 stop here, so to_chars only formats values that
    // fit the buffer.
    if (std::isnan(amount))
        return QStringLiteral("溢出");
    if (std::isinf(amount) || std::fabs(amount) > 1e15)
        return QStringLiteral("溢出");
    std::array<char, 400> buffer{};
    // Fixed format without a precision gives the shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                         std::fabs(amount), std::chars_format::fixed);
    if (ec != std::errc())
        return QStringLiteral("溢出");
    return *wordsFromPlainText(QString::fromLatin1(buffer.data(), end - buffer.data()));
}

std::optional<QString> AmountInWordsFromText(const QString &text)
{
    // Plain or grouped text goes first. Otherwise a numeric form such as "1e13" goes through the
    // double path.
    if (std::optional<QString> words = wordsFromPlainText(text))
        return words;
    if (IsNumericText(text))
        return AmountInWords(text.trimmed().toDouble());
    return std::nullopt;
}

} // namespace qelvar
