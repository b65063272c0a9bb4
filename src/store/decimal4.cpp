/*
 * Implements Decimal4, a fixed-point number kept as a 64-bit count of units of 10^-kPlaces, with
 * parsing, rounding, text output and checked arithmetic. Each arithmetic operation widens to a
 * 128-bit intermediate, rounds half-even where digits are lost, and narrows back through a range
 * check that throws DecimalError instead of wrapping. Text comes in through parse, which
 * fromDouble also reuses, and goes out through toString, toText or format, which share the same
 * digit-building helpers.
 */
#include "store/decimal4.h"

#include <QList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace qelvar {

namespace {

using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void throwOverflow()
{
    throw DecimalError(QStringLiteral("数值超出可以计算的范围"));
}

[[noreturn]] void throwDivisionByZero()
{
    throw DecimalError(QStringLiteral("除数不能为零"));
}

// Computes 10^n by repeated multiplication; n of zero or less gives 1.
Wide pow10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// n ÷ d rounded to the nearest integer, ties to the even neighbour.
Wide divRoundHalfEven(Wide n, Wide d)
{
    // Making d positive means the truncating / and % give a q toward zero and an r with n's sign,
    // which the tie test below relies on.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    const Wide r = n % d;
    if (r == 0)
        return q;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        q += n < 0 ? -1 : 1;
    return q;
}

// Every result funnels through here, so an overflow throws rather than wrapping silently.
std::int64_t narrow(Wide v)
{
    if (v > kMax || v < kMin)
        throwOverflow();
    return static_cast<std::int64_t>(v);
}

QString digitsOf(Wide v) // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + static_cast<char16_t>(v % 10)));
        v /= 10;
    }
    return s;
}

// `scaled` counts units of 10^-places; writes it with exactly `places` decimals.
QString fixedText(Wide scaled, int places)
{
    // Example: scaled -12345 with 4 places gives "-1.2345"; scaled 5 gives "0.0005", because the
    // fraction is zero-padded to `places`.
    const bool negative = scaled < 0;
    const Wide a = negative ? -scaled : scaled;
    const Wide unit = pow10(places);
    QString text = digitsOf(a / unit);
    if (places > 0)
        text += u'.' + digitsOf(a % unit).rightJustified(places, u'0');
    if (negative)
        text.prepend(u'-');
    return text;
}

// Number text already checked to be [sign] digits [. digits] with at least
// one digit and no grouping; rounds the decimals beyond the fourth.
std::optional<std::int64_t> rawFromPlainDigits(bool negative, QStringView intDigits,
                                               QStringView fracDigits)
{
    // Leading zeros are stripped first so that "000123" is not refused by the digit limit; a
    // 15-digit part may still overflow, and the range check at the end catches that.
    int first = 0;
    while (first < intDigits.size() && intDigits[first] == u'0')
        ++first;
    intDigits = intDigits.mid(first);
    // The largest whole part that fits has 15 digits.
    if (intDigits.size() > 15)
        return std::nullopt;

    Wide value = 0;
    for (QChar c : intDigits)
        value = value * 10 + (c.unicode() - u'0');
    // Exactly kPlaces fraction digits are appended, padded with zeros: "1.5" becomes 15000 when
    // there are four places.
    for (int i = 0; i < Decimal4::kPlaces; ++i)
        value = value * 10 + (i < fracDigits.size() ? fracDigits[i].unicode() - u'0' : 0);

    // Digits past kPlaces round half-even. A next digit above 5, or a 5 followed by any nonzero
    // digit, rounds up. An exact 5 rounds to even: "0.00005" stays 0 and "0.00015" becomes 2.
    if (fracDigits.size() > Decimal4::kPlaces) {
        const int next = fracDigits[Decimal4::kPlaces].unicode() - u'0';
        bool beyond = false;
        for (qsizetype i = Decimal4::kPlaces + 1; i < fracDigits.size() && !beyond; ++i)
            beyond = fracDigits[i] != u'0';
        if (next > 5 || (next == 5 && (beyond || value % 2 != 0)))
            ++value;
    }
    // The sign is applied after rounding, so positive and negative text round symmetrically.
    if (negative)
        value = -value;
    if (value > kMax || value < kMin)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Removes well-formed thousands grouping from the whole part; false when the
// commas are not every three digits.
bool ungroup(QStringView intPart, QString &out)
{
    // Without commas the one group may have any length, even none, which lets ".5" through. With
    // commas, "1,234,567" passes, while "12,34" and ",123" fail.
    const QList<QStringView> groups = intPart.split(u',');
    out.clear();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView g = groups[i];
        if (!allDigits(g))
            return false;
        if (groups.size() > 1 && (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3))
            return false;
        out += g;
    }
    return true;
}

// Puts a comma before each position where the remaining count is a multiple of three: "1234567"
// becomes "1,234,567".
QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

bool isNumberChar(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

} // namespace

Decimal4 Decimal4::fromInt(std::int64_t value)
{
    return Decimal4(narrow(Wide(value) * kScale));
}

Decimal4 Decimal4::fromDouble(double value)
{
    // This bound rejects huge magnitudes before formatting; parse then does the exact range check.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        throwOverflow();
    // The shortest text that reads back as the same double, in fixed notation;
    // the smallest subnormal needs some 330 characters.
    std::array<char, 512> buffer{};
    // The shortest round-trip text turns 0.1 into "0.1" rather than its binary expansion, so
    // rounding happens on the decimal digits the double stands for.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed);
    if (ec != std::errc())
        throwOverflow();
    const std::optional<Decimal4> d =
        parse(QString::fromLatin1(buffer.data(), end - buffer.data()));
    if (!d)
        throwOverflow();
    return *d;
}

// Accepts an optional sign, grouping only in the whole part, and an empty side of the point ("1."
// or ".5"), but not both sides empty. Anything else, or an out-of-range value, gives nullopt.
std::optional<Decimal4> Decimal4::parse(const QString &text)
{
    QStringView s = QStringView(text).trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf(u'.');
    const QStringView intPart = point < 0 ? s : s.left(point);
    const QStringView fracPart = point < 0 ? QStringView() : s.mid(point + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    if (!allDigits(fracPart))
        return std::nullopt;
    QString intDigits;
    if (!ungroup(intPart, intDigits))
        return std::nullopt;
    const std::optional<std::int64_t> raw = rawFromPlainDigits(negative, intDigits, fracPart);
    if (!raw)
        return std::nullopt;
    return Decimal4(*raw);
}

Decimal4 Decimal4::roundTo(int places) const
{
    if (places >= kPlaces)
        return *this;
    // Negative places round to whole units. Example with four places: 1.25 to one place gives raw
    // 12500 ÷ 1000 = 12.5, a tie to even 12, so the result is 1.2.
    const Wide unit = pow10(kPlaces - std::max(places, 0));
    return Decimal4(narrow(divRoundHalfEven(m_raw, unit) * unit));
}

QString Decimal4::toString(int places) const
{
    places = std::max(places, 0);
    // More places than kPlaces pads by scaling up; fewer rounds half-even.
    Wide scaled = places >= kPlaces ? Wide(m_raw) * pow10(places - kPlaces)
                                    : divRoundHalfEven(m_raw, pow10(kPlaces - places));
    return fixedText(scaled, places);
}

QString Decimal4::toText() const
{
    QString text = fixedText(m_raw, kPlaces);
    // Trailing zeros and then a bare point are removed: "1.5000" becomes "1.5", and "0.0000"
    // becomes "0".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Decimal4::format(const QString &pattern) const
{
    // Only the first run of '#', '0', ',' and '.' is the number; text before and after it is kept
    // as prefix and suffix. A pattern without such a run comes back unchanged.
    qsizetype begin = 0;
    while (begin < pattern.size() && !isNumberChar(pattern[begin]))
        ++begin;
    if (begin == pattern.size())
        return pattern;
    qsizetype end = begin;
    while (end < pattern.size() && isNumberChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(begin);
    const QString suffix = pattern.mid(end);
    const QStringView number = QStringView(pattern).mid(begin, end - begin);

    const qsizetype point = number.indexOf(u'.');
    const QStringView intPattern = point < 0 ? number : number.left(point);
    const QStringView fracPattern = point < 0 ? QStringView() : number.mid(point + 1);
    const bool grouping = intPattern.contains(u',');
    const int minInt = int(intPattern.count(u'0'));
    int maxFrac = 0;
    int minFrac = 0;
    // Each '#' or '0' after the point adds an allowed decimal; the last '0' sets how many must
    // always be shown. "0.0#" on 2.5 keeps "50" and trims it to "5".
    for (QChar c : fracPattern) {
        if (c == u'0' || c == u'#')
            ++maxFrac;
        if (c == u'0')
            minFrac = maxFrac;
    }

    const Wide scaled = maxFrac >= kPlaces ? Wide(m_raw) * pow10(maxFrac - kPlaces)
                                           : divRoundHalfEven(m_raw, pow10(kPlaces - maxFrac));
    const bool negative = scaled < 0;
    const Wide a = negative ? -scaled : scaled;
    const Wide unit = pow10(maxFrac);

    QString frac = maxFrac > 0 ? digitsOf(a % unit).rightJustified(maxFrac, u'0') : QString();
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);

    const Wide whole = a / unit;
    // A zero whole part with no '0' in the integer pattern prints nothing: "#.00" on 0.5 gives
    // ".50".
    QString digits =
        (whole == 0 && minInt == 0) ? QString() : digitsOf(whole).rightJustified(minInt, u'0');
    if (grouping)
        digits = groupThousands(digits);

    // The minus comes before the prefix: "¥#,##0.00" on -1234.5 gives "-¥1,234.50".
    QString text = (negative ? QStringLiteral("-") : QString()) + prefix + digits;
    if (!frac.isEmpty())
        text += u'.' + frac;
    return text + suffix;
}

Decimal4 Decimal4::operator-() const
{
    // Negating the smallest raw value does not fit in 64 bits, so it throws.
    return Decimal4(narrow(-Wide(m_raw)));
}

Decimal4 Decimal4::operator+(Decimal4 other) const
{
    return Decimal4(narrow(Wide(m_raw) + other.m_raw));
}

Decimal4 Decimal4::operator-(Decimal4 other) const
{
    return Decimal4(narrow(Wide(m_raw) - other.m_raw));
}

Decimal4 Decimal4::operator*(Decimal4 other) const
{
    // The product of two raw values carries the scale twice, so it is divided by kScale once with
    // half-even rounding.
    return Decimal4(narrow(divRoundHalfEven(Wide(m_raw) * other.m_raw, kScale)));
}

Decimal4 Decimal4::operator*(std::int64_t factor) const
{
    return Decimal4(narrow(Wide(m_raw) * factor));
}

Decimal4 Decimal4::operator/(Decimal4 other) const
{
    if (other.m_raw == 0)
        throwDivisionByZero();
    // The numerator is scaled up first so the quotient keeps kPlaces decimals: raw 10000 ÷ raw
    // 30000 gives 3333, that is 0.3333.
    return Decimal4(narrow(divRoundHalfEven(Wide(m_raw) * kScale, other.m_raw)));
}

Decimal4 Decimal4::operator/(std::int64_t divisor) const
{
    if (divisor == 0)
        throwDivisionByZero();
    // An integer divisor leaves the scale unchanged, so raw is divided directly.
    return Decimal4(narrow(divRoundHalfEven(m_raw, divisor)));
}

} // namespace qelvar
