/*
 * Checks the conversion of amounts to Chinese capital-number words through three entry points:
 * text, double and Decimal4. All three must give the same words for each example. The examples
 * cover zeros between groups, rounding of the fen, negative amounts, the largest amount accepted
 * and overflow. A separate test covers text that is not a number.
 */
#include "documents/amountinwords.h"

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

// amount is the text as a user types it, with commas allowed. words is the expected result in
// UTF-8.
struct WordsCase {
    const char *amount; // as typed
    const char *words;
};

class AmountWords : public ::testing::TestWithParam<WordsCase> {};

} // namespace

TEST_P(AmountWords, TextDoubleAndDecimalAgree)
{
    const WordsCase c = GetParam();
    const QString text = QString::fromLatin1(c.amount);
    const QString expected = QString::fromUtf8(c.words);
    EXPECT_EQ(AmountInWordsFromText(text), expected);
    QString plain = text;
    plain.remove(QLatin1Char(','));
    EXPECT_EQ(AmountInWords(plain.toDouble()), expected);
    // Decimal4 is checked only when it parses the text. Inputs it refuses are still checked
    // through the other two paths.
    if (const std::optional<Decimal4> d = Decimal4::parse(text)) {
        EXPECT_EQ(AmountInWords(*d), expected);
    }
}

// 10.5 reads as one ten yuan, zero, five jiao: a zero between units is spoken once. -20 gives the
// same words as 20, so the sign is dropped. 9999999999999.99 is the largest amount accepted; a
// fourteenth integer digit gives 溢出.
INSTANTIATE_TEST_SUITE_P(
    Examples, AmountWords,
    ::testing::Values(WordsCase{"0", "零"}, WordsCase{"0.05", "伍分"}, WordsCase{"1", "壹元整"},
                      WordsCase{"10.5", "壹拾元零伍角整"}, WordsCase{"100.05", "壹佰元零伍分"},
                      WordsCase{"1001", "壹仟零壹元整"},
                      WordsCase{"1234.5", "壹仟贰佰叁拾肆元伍角整"},
                      WordsCase{"100000", "壹拾万元整"}, WordsCase{"1,005,000", "壹佰万零伍仟元整"},
                      WordsCase{"100000000", "壹亿元整"},
                      WordsCase{"123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
                      WordsCase{"-20", "贰拾元整"},
                      // Fen are rounded half up.
                      WordsCase{"0.125", "壹角叁分"}, WordsCase{"0.1249", "壹角贰分"},
                      WordsCase{"0.004", "零"},
                      WordsCase{"9999999999999.99",
                                "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
                      WordsCase{"10000000000000", "溢出"},
                      // A whole 万 group of zeros between 亿 and 元.
                      WordsCase{"200000003", "贰亿零叁元整"}));

// Text that is not a number, including misplaced commas and a currency sign, gives no value. A
// number that is too large still gives 溢出.
TEST(AmountWordsText, RefusesWhatIsNoNumber)
{
    for (const char *bad : {"", "abc", "1,2", "1.2.3", "--1", "￥5"})
        EXPECT_FALSE(AmountInWordsFromText(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(AmountInWordsFromText(QStringLiteral("1e13")), QStringLiteral("溢出"));
    // Beyond a double's digits the typed text decides.
    EXPECT_EQ(AmountInWordsFromText(QStringLiteral("9999999999999.991")), QStringLiteral("溢出"));
}
