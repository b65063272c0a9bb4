/*
 * Checks the fixed-point decimal type, which keeps four decimal places in a signed 64-bit raw
 * integer: "12" is raw 120000. Most tests are parameterised tables. Each row's text goes through
 * the helper D, and the result is compared with the expected value's raw integer. The tables cover
 * arithmetic, half-to-even rounding at the fifth place and when rounding to fewer places, overflow
 * and division-by-zero errors, ordering, text output, parsing, conversion from double, and display
 * patterns.
 */
#include "store/decimal4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using qelvar::Decimal4;
using qelvar::DecimalError;

namespace {

// Parses the text and records a test failure when it isn't a decimal. It still returns a
// default-constructed Decimal4, so the calling test keeps running and reports its own mismatch as
// well.
Decimal4 D(const char *text)
{
    const std::optional<Decimal4> d = Decimal4::parse(QString::fromUtf8(text));
    EXPECT_TRUE(d.has_value()) << "not a decimal: " << text;
    return d.value_or(Decimal4());
}

// These are the two ends of the raw range. As text they are 922337203685477.5807 and
// -922337203685477.5808, as the parse and text cases below show.
const Decimal4 kMax = Decimal4::fromRaw(std::numeric_limits<std::int64_t>::max());
const Decimal4 kMin = Decimal4::fromRaw(std::numeric_limits<std::int64_t>::min());

// ---- arithmetic ---------------------------------------------------------

struct ArithmeticCase {
    // Operand and expected result are written as decimal text and parsed by D. op is one of '+',
    // '-', '*' or '/'.
    const char *a;
    char op;
    const char *b;
    const char *expected;
};

class Decimal4Arithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(Decimal4Arithmetic, GivesExactOrEvenRoundedResult)
{
    const ArithmeticCase &c = GetParam();
    const Decimal4 a = D(c.a);
    const Decimal4 b = D(c.b);
    Decimal4 result;
    switch (c.op) {
    case '+':
        result = a + b;
        break;
    case '-':
        result = a - b;
        break;
    case '*':
        result = a * b;
        break;
    case '/':
        result = a / b;
        break;
    }
    // Compares raw integers, so the check needs no tolerance. On a mismatch the message shows the
    // expression and the result's shortest text.
    EXPECT_EQ(result.raw(), D(c.expected).raw())
        << c.a << ' ' << c.op << ' ' << c.b << " gave " << result.toText().toStdString();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal4, Decimal4Arithmetic, testing::Values(
    // the document line rules: price × quantity and amount ÷ quantity
    ArithmeticCase{"3", '*', "0.3333", "0.9999"},
    ArithmeticCase{"1", '/', "3", "0.3333"},
    ArithmeticCase{"2", '/', "3", "0.6667"},
    ArithmeticCase{"-2", '/', "3", "-0.6667"},
    ArithmeticCase{"2", '/', "-3", "-0.6667"},
    ArithmeticCase{"12.3456", '*', "1.1111", "13.7172"},
    ArithmeticCase{"-12.3456", '*', "1.1111", "-13.7172"},
    // ties at the fifth place go to the even fourth
    ArithmeticCase{"0.0001", '*', "0.5", "0"},
    ArithmeticCase{"0.0003", '*', "0.5", "0.0002"},
    ArithmeticCase{"-0.0003", '*', "0.5", "-0.0002"},
    ArithmeticCase{"-0.0001", '*', "0.5", "0"},
    ArithmeticCase{"0.0005", '/', "2", "0.0002"},
    ArithmeticCase{"0.0007", '/', "2", "0.0004"},
    ArithmeticCase{"1", '/', "20000", "0"},
    ArithmeticCase{"3", '/', "20000", "0.0002"},
    // just above a tie rounds up
    ArithmeticCase{"0.0001", '*', "0.5001", "0.0001"},
    // sums and differences are exact
    ArithmeticCase{"0.1", '+', "0.2", "0.3"},
    ArithmeticCase{"1", '-', "0.0001", "0.9999"},
    ArithmeticCase{"-5.5", '-', "4.5", "-10"},
    ArithmeticCase{"100000000000", '*', "9000", "900000000000000"}));
// clang-format on

TEST(Decimal4IntegerFactor, IsExactAndDividesEvenly)
{
    // These use the integer-factor overloads. The std::int64_t casts on divisors pick the integer
    // divisor. The result is still rounded half to even: 0.0005 / 2 is raw 5 / 2 = 2.5, which
    // becomes 2.
    EXPECT_EQ(D("0.3333") * 3, D("0.9999"));
    EXPECT_EQ(D("-1.25") * 4, D("-5"));
    EXPECT_EQ(D("1") / std::int64_t(3), D("0.3333"));
    EXPECT_EQ(D("0.0005") / std::int64_t(2), D("0.0002"));
    EXPECT_EQ(D("0.0007") / std::int64_t(-2), D("-0.0004"));
    // fromInt scales by 10^4, so -7 becomes raw -70000.
    EXPECT_EQ(Decimal4::fromInt(-7).raw(), -70000);
}

TEST(Decimal4Errors, OverflowThrows)
{
    EXPECT_THROW(kMax + D("0.0001"), DecimalError);
    EXPECT_THROW(kMin - D("0.0001"), DecimalError);
    // Negating kMin fails because two's complement has no positive counterpart for the minimum raw
    // value.
    EXPECT_THROW(-kMin, DecimalError);
    EXPECT_THROW(kMax * 2, DecimalError);
    EXPECT_THROW(D("1000000000") * D("1000000000"), DecimalError);
    EXPECT_THROW(kMax / D("0.5"), DecimalError);
    EXPECT_THROW(Decimal4::fromInt(1'000'000'000'000'000), DecimalError);
    EXPECT_THROW(kMax.roundTo(0), DecimalError);
    // the edges themselves are fine
    EXPECT_EQ((kMax - D("0.0001") + D("0.0001")).raw(), kMax.raw());
    // Multiplying the minimum by one must give the minimum back rather than report overflow.
    EXPECT_EQ((kMin * D("1")).raw(), kMin.raw());
}

TEST(Decimal4Errors, DivisionByZeroThrows)
{
    EXPECT_THROW(D("1") / D("0"), DecimalError);
    EXPECT_THROW(D("0") / D("0"), DecimalError);
    EXPECT_THROW(D("1") / std::int64_t(0), DecimalError);
    // 0.00001 is raw 0.1, which rounds to 0 when parsed. The division therefore has a zero divisor
    // and throws, rather than dividing by a tiny number.
    EXPECT_THROW(D("1") / D("0.00001"), DecimalError); // parses to zero
}

TEST(Decimal4Compare, OrdersByValue)
{
    std::vector<Decimal4> values{D("1.5"), D("-1"), D("0.0001"), D("-1.0001"), D("0")};
    // std::sort relies on operator< ordering by value across signs. For example, -1.0001 must come
    // before -1.
    std::sort(values.begin(), values.end());
    const std::vector<Decimal4> expected{D("-1.0001"), D("-1"), D("0"), D("0.0001"), D("1.5")};
    EXPECT_EQ(values, expected);
    // Trailing zeros don't matter: both texts parse to raw 15000.
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_NE(D("1.5"), D("-1.5"));
}

// ---- rounding to fewer places -------------------------------------------

struct RoundCase {
    // places is the number of decimal places kept; 4 leaves the stored value unchanged.
    const char *value;
    int places;
    const char *expected;
};

class Decimal4Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Decimal4Rounding, RoundsHalfToEven)
{
    const RoundCase &c = GetParam();
    EXPECT_EQ(D(c.value).toString(c.places).toStdString(), c.expected);
    // toString(places) and roundTo(places) must round alike. For 2.345 at 2 places the raw value
    // 23450 becomes 234.50 hundredths, an exact tie, so it goes to the even 234. 2.355 gives
    // 235.5, which goes to 236. -0.004 becomes "0.00" with no minus sign. 999.995 carries into a
    // new digit, giving 1000.00.
    EXPECT_EQ(D(c.value).roundTo(c.places), D(c.expected)) << c.value << " to " << c.places;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal4, Decimal4Rounding, testing::Values(
    RoundCase{"2.345", 2, "2.34"},
    RoundCase{"2.355", 2, "2.36"},
    RoundCase{"2.3451", 2, "2.35"},
    RoundCase{"-2.345", 2, "-2.34"},
    RoundCase{"-2.355", 2, "-2.36"},
    RoundCase{"0.005", 2, "0.00"},
    RoundCase{"0.015", 2, "0.02"},
    RoundCase{"-0.004", 2, "0.00"},
    RoundCase{"2.5", 0, "2"},
    RoundCase{"3.5", 0, "4"},
    RoundCase{"-2.5", 0, "-2"},
    RoundCase{"12345.6789", 0, "12346"},
    RoundCase{"1.2335", 3, "1.234"},
    RoundCase{"1.2345", 3, "1.234"},
    RoundCase{"1.2", 4, "1.2000"},
    RoundCase{"999.995", 2, "1000.00"}));
// clang-format on

TEST(Decimal4Text, ShortestTextAndExtraPlaces)
{
    // toText drops trailing zeros and the decimal point when nothing follows it. toString pads
    // with zeros, even beyond the four stored places.
    EXPECT_EQ(D("12.50").toText(), QStringLiteral("12.5"));
    EXPECT_EQ(D("-3").toText(), QStringLiteral("-3"));
    EXPECT_EQ(D("0").toText(), QStringLiteral("0"));
    EXPECT_EQ(D("-0.0001").toText(), QStringLiteral("-0.0001"));
    EXPECT_EQ(D("1.2").toString(6), QStringLiteral("1.200000"));
    // The minimum prints with all its digits, though its magnitude has no positive raw
    // counterpart.
    EXPECT_EQ(kMin.toText(), QStringLiteral("-922337203685477.5808"));
}

// ---- parsing --------------------------------------------------------------

struct ParseCase {
    const char *text;
    // std::nullopt means the text must be rejected; otherwise this is the raw value it must give.
    std::optional<std::int64_t> raw;
};

class Decimal4Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Decimal4Parse, AcceptsPlainNumbersOnly)
{
    const ParseCase &c = GetParam();
    const std::optional<Decimal4> d = Decimal4::parse(QString::fromUtf8(c.text));
    // An ASSERT ends the test on a mismatch, so *c.raw below is never read when raw is empty.
    ASSERT_EQ(d.has_value(), c.raw.has_value()) << '"' << c.text << '"';
    if (d) {
        EXPECT_EQ(d->raw(), *c.raw) << '"' << c.text << '"';
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal4, Decimal4Parse, testing::Values(
    ParseCase{"12", 120000},
    ParseCase{"-3.5", -35000},
    ParseCase{"+7", 70000},
    ParseCase{" 1,234.56 ", 12345600},
    ParseCase{"1,234,567", 12345670000},
    ParseCase{".5", 5000},
    ParseCase{"5.", 50000},
    ParseCase{"-0", 0},
    ParseCase{"000000000000000000001.5", 15000},
    // beyond the fourth place: half to even, anything past the half decides
    ParseCase{"0.12345", 1234},
    ParseCase{"0.12355", 1236},
    ParseCase{"0.123450001", 1235},
    ParseCase{"-0.12345", -1234},
    ParseCase{"0.99995", 10000},
    ParseCase{"0.00014999999999999999999", 1},
    ParseCase{"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
    ParseCase{"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
    ParseCase{"922337203685477.5808", std::nullopt},
    ParseCase{"1000000000000000", std::nullopt},
    ParseCase{"", std::nullopt},
    ParseCase{"  ", std::nullopt},
    ParseCase{".", std::nullopt},
    ParseCase{"-", std::nullopt},
    ParseCase{"- 5", std::nullopt},
    ParseCase{"abc", std::nullopt},
    ParseCase{"12a", std::nullopt},
    ParseCase{"1e3", std::nullopt},
    ParseCase{"1.2.3", std::nullopt},
    ParseCase{"1 2", std::nullopt},
    ParseCase{"1,2", std::nullopt},
    ParseCase{",123", std::nullopt},
    ParseCase{"1234,567", std::nullopt},
    ParseCase{"12,34,567", std::nullopt},
    ParseCase{"1.234,5", std::nullopt},
    ParseCase{"１２", std::nullopt}));
// clang-format on

TEST(Decimal4FromDouble, RoundsTheDecimalTextOfTheDouble)
{
    // fromDouble rounds the double's decimal text, not its exact binary value. So 1.00005 counts
    // as a tie at 1000.5 raw and goes to the even 1000... raw 10000, and 1.00015 goes to 10002.
    EXPECT_EQ(Decimal4::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Decimal4::fromDouble(123456.7891).raw(), 1234567891);
    EXPECT_EQ(Decimal4::fromDouble(-0.3333).raw(), -3333);
    // ties as written, whichever side of the tie the binary value lies
    EXPECT_EQ(Decimal4::fromDouble(1.00005).raw(), 10000);
    EXPECT_EQ(Decimal4::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Decimal4::fromDouble(-0.00005).raw(), 0);
    // The smallest subnormal double rounds to zero instead of failing.
    EXPECT_EQ(Decimal4::fromDouble(5e-324).raw(), 0);
    EXPECT_DOUBLE_EQ(D("0.3333").toDouble(), 0.3333);
    EXPECT_DOUBLE_EQ(D("-1234.5").toDouble(), -1234.5);

    // 10^15 needs raw 10^19, beyond the range. NaN and infinities also throw DecimalError.
    EXPECT_THROW(Decimal4::fromDouble(1e15), DecimalError);
    EXPECT_THROW(Decimal4::fromDouble(std::nan("")), DecimalError);
    EXPECT_THROW(Decimal4::fromDouble(-std::numeric_limits<double>::infinity()), DecimalError);
}

// ---- display patterns -----------------------------------------------------

struct FormatCase {
    const char *value;
    const char *pattern;
    const char *expected;
};

class Decimal4Format : public testing::TestWithParam<FormatCase> {};

// Rounding in format follows the same half-to-even rule as toString.
TEST_P(Decimal4Format, FollowsPattern)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(D(c.value).format(QString::fromUtf8(c.pattern)).toStdString(), c.expected)
        << c.value << " with " << c.pattern;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Decimal4, Decimal4Format, testing::Values(
    FormatCase{"1234.5", "0.00", "1234.50"},
    FormatCase{"2.345", "0.00", "2.34"},
    FormatCase{"2.355", "0.00", "2.36"},
    FormatCase{"-0.004", "0.00", "0.00"},
    FormatCase{"-0.006", "0.00", "-0.01"},
    FormatCase{"0.5", "0.00", "0.50"},
    FormatCase{"1.2345", "0.000", "1.234"},
    FormatCase{"1.2355", "0.000", "1.236"},
    FormatCase{"2.5", "0", "2"},
    FormatCase{"3.5", "0", "4"},
    FormatCase{"-3.5", "0", "-4"},
    FormatCase{"5", "000", "005"},
    FormatCase{"0", "#", ""},
    FormatCase{"7.5", "#", "8"},
    FormatCase{"1234", "#", "1234"},
    FormatCase{"0.5", "#.##", ".5"},
    FormatCase{"12", "#.##", "12"},
    FormatCase{"12.345", "#.##", "12.34"},
    FormatCase{"12.3", "#.##", "12.3"},
    FormatCase{"0", "#.##", ""},
    FormatCase{"0.004", "#.##", ""},
    FormatCase{"-0.25", "#.##", "-.25"},
    FormatCase{"1.5", "#.####", "1.5"},
    FormatCase{"0.3333", "#.####", ".3333"},
    FormatCase{"1234567.891", "#,##0.00", "1,234,567.89"},
    FormatCase{"-1234.5", "#,##0.00", "-1,234.50"},
    FormatCase{"123", "#,##0.00", "123.00"},
    FormatCase{"0", "#,##0.00", "0.00"},
    FormatCase{"999.995", "#,##0.00", "1,000.00"},
    FormatCase{"922337203685477.5807", "#,##0.000000", "922,337,203,685,477.580700"},
    // rates already carry the factor 100; "0%" rounds and appends the sign
    FormatCase{"12.5", "0%", "12%"},
    FormatCase{"13.5", "0%", "14%"},
    FormatCase{"100", "0%", "100%"},
    FormatCase{"0", "0%", "0%"},
    FormatCase{"3.2", "￥0.00元", "￥3.20元"},
    FormatCase{"-3.2", "￥0.00元", "-￥3.20元"}));
// clang-format on

} // namespace
