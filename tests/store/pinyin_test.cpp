/*
 * Tests PinyinInitials under each flag bit and for a set of sample characters. It also checks the
 * reading table covers every hanzi of the GB2312 area, exercises FilterByPinyinInitials, and runs
 * the command-line program's pinyin subcommand. Bit 0 gives whole syllables, bit 1 gives '?' for
 * double-byte characters without a reading, and bit 2 keeps other single-byte and full-width
 * characters.
 */
#include "store/helpers.h"
#include "store/pinyin.h"
#include "store/pinyintable.h"

#include <QProcess>
#include <gtest/gtest.h>

using qelvar::PinyinInitials;

namespace {

struct Case {
    const char *text;
    int flags;
    const char *expected;
};

// Lets gtest label a failing parameter by its text and flags instead of raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.text << " / " << c.flags;
}

class PinyinInitialsTest : public ::testing::TestWithParam<Case> {};

TEST_P(PinyinInitialsTest, GivesTheLetters)
{
    const Case &c = GetParam();
    EXPECT_EQ(PinyinInitials(QString::fromUtf8(c.text), c.flags), QString::fromUtf8(c.expected));
}

// 100 is 64 + 32 + 4, so bits 2, 5 and 6 are set and only bit 2 has an effect. The numbered signs
// read 1,10 1,20 1,20 1,10 1,10 1,12, which joined gives 110120120110110112. The Greek letters
// give a, b, th, o and ps.
INSTANTIATE_TEST_SUITE_P(Cases, PinyinInitialsTest,
                         ::testing::Values(
                             // The drop-down lists' flags (100: only bit 2 counts).
                             Case{"6088拉链", 100, "6088LL"}, Case{"红色", 100, "HS"},
                             Case{"Ａ号", 100, "AH"}, Case{"①号", 100, "1H"},
                             Case{"A.B-01", 100, "A.B-01"},
                             // Bit 0: whole syllables.
                             Case{"红色", 1, "HongSe"}, Case{"绿", 1, "Lv"},
                             // Bit 1: a double-byte character without reading gives '?'.
                             Case{"红、色", 0, "HS"}, Case{"红、色", 2, "H?S"},
                             // Bit 2: single-byte and full-width characters other than letters
                             // and digits.
                             Case{"红 ?!", 0, "H"}, Case{"红 ?!", 4, "H ?!"},
                             Case{"Ｘｙ！", 0, "Xy"}, Case{"Ｘｙ！", 4, "Xy!"},
                             // Numbered signs and Greek letters.
                             Case{"ⅰⅹ⒈⒛⑴⒇①⑩㈠㈩ⅠⅫ", 0, "110120120110110112"},
                             Case{"αΒθΩψ", 0, "abthops"},
                             // Other bits are ignored; a negative value gives nothing.
                             Case{"红色", 8 | 1, "HongSe"}, Case{"红色", -1, ""}));

// One character with the expected upper-case hex of its GBK bytes and its whole syllable.
struct Sample {
    const char *character;
    const char *gbk;
    const char *syllable;
};

void PrintTo(const Sample &s, std::ostream *os)
{
    *os << s.character;
}

class PinyinSampleTest : public ::testing::TestWithParam<Sample> {};

// The sample rows: the character's GBK code and its reading.
TEST_P(PinyinSampleTest, ReadsTheSampleRow)
{
    const Sample &s = GetParam();
    const QString character = QString::fromUtf8(s.character);
    // The encoding is checked first so that a wrong syllable can be told apart from a wrong code.
    EXPECT_EQ(qelvar::ToGbk(character).toHex().toUpper(), QByteArray(s.gbk));
    EXPECT_EQ(PinyinInitials(character, qelvar::PinyinWholeSyllable),
              QString::fromUtf8(s.syllable));
}

INSTANTIATE_TEST_SUITE_P(Rows, PinyinSampleTest,
                         ::testing::Values(Sample{"红", "BAEC", "Hong"},
                                           Sample{"蓝", "C0B6", "Lan"}, Sample{"白", "B0D7", "Bai"},
                                           Sample{"黑", "BADA", "Hei"}, Sample{"拉", "C0AD", "La"},
                                           Sample{"链", "C1B4", "Lian"},
                                           Sample{"纽", "C5A6", "Niu"}, Sample{"扣", "BFDB", "Kou"},
                                           Sample{"布", "B2BC", "Bu"}, Sample{"里", "C0EF", "Li"},
                                           Sample{"衬", "B3C4", "Chen"},
                                           Sample{"产", "B2FA", "Chan"},
                                           Sample{"品", "C6B7", "Pin"}));

// Walks the GB2312 hanzi area, lead bytes 0xB0 to 0xF7 and trail bytes 0xA1 to 0xFE. Each cell
// sits at (lead - kFirstLead) * kColumns + (trail - kFirstTrail), and 0 there means no reading.
TEST(PinyinTable, EveryHanziOfGb2312HasAReading)
{
    using namespace qelvar::pinyintable;
    int missing = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA) // unassigned end of level 1
                continue;
            if (kReadings[(lead - kFirstLead) * kColumns + (trail - kFirstTrail)] == 0)
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    // Symbols have none, and no entry points past the syllable list.
    EXPECT_EQ(kReadings[(0xA1 - kFirstLead) * kColumns + (0xA2 - kFirstTrail)], 0);
    // Every entry, symbols included, must stay within kSyllableCount, so no lookup can run past
    // the syllable list.
    for (int i = 0; i < kRows * kColumns; ++i)
        ASSERT_LE(int(kReadings[i]), kSyllableCount);
}

TEST(PinyinFilter, NarrowsByInitials)
{
    const QStringList all{QStringLiteral("红色"), QStringLiteral("黑色"), QStringLiteral("蓝色"),
                          QStringLiteral("6088拉链"), QStringLiteral("abc")};
    const auto filter = [&](const char *typed) {
        return qelvar::FilterByPinyinInitials(all, QString::fromUtf8(typed));
    };
    EXPECT_EQ(filter("h"), (QStringList{QStringLiteral("红色"), QStringLiteral("黑色")}));
    EXPECT_EQ(filter("hs"), (QStringList{QStringLiteral("红色"), QStringLiteral("黑色")}));
    EXPECT_EQ(filter("ls"), QStringList{QStringLiteral("蓝色")});
    // Matching is not only at the start: the initials of 6088拉链 are 6088LL, and 88L is found
    // inside them.
    EXPECT_EQ(filter("88l"), QStringList{QStringLiteral("6088拉链")});
    // No entry matches: the complete list again.
    EXPECT_EQ(filter("x"), all);
    // Typed letters are upper-cased, the entries' own letters are not.
    EXPECT_EQ(filter("abc"), all);
    // Chinese typed in finds no initials.
    EXPECT_EQ(filter("红"), all);
}

// QELVAR_CLI is the program's path, given to the test at build time. Its output is trimmed to drop
// the line end.
TEST(PinyinCommand, PrintsTheInitials)
{
    QProcess cli;
    cli.start(QStringLiteral(QELVAR_CLI), {QStringLiteral("pinyin"), QStringLiteral("6088拉链")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(), QStringLiteral("6088LL"));

    // The same QProcess is started again once the first run has finished.
    cli.start(QStringLiteral(QELVAR_CLI), {QStringLiteral("pinyin"), QStringLiteral("红色"),
                                           QStringLiteral("--flags"), QStringLiteral("1")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(), QStringLiteral("HongSe"));
}

} // namespace
