#include "bookfixture.h"

#include "store/textcheck.h"
#include "store/textfit.h"

using namespace qelvar;

TEST(Utf8Validity, TellsValidFromBrokenBytes)
{
    const struct {
        const char *hex;
        bool valid;
    } cases[] = {
        {"", true},
        {"4d3031", true},       // M01
        {"e68b89e993be", true}, // 拉链
        {"f09f9880", true},     // an emoji
        {"e68b89e9", false},    // cut inside 链
        {"eda0bd", false},      // half an emoji, encoded alone
        {"80", false},          // a continuation without its lead
        {"c0af", false},        // an overlong "/"
        {"f4908080", false},    // above U+10FFFF
        {"ff", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidUtf8(QByteArray::fromHex(c.hex)), c.valid) << c.hex;
}

TEST(TextCut, KeepsWholeCharacters)
{
    const struct {
        QString text;
        int length;
        QString cut;
    } cases[] = {
        {QStringLiteral("一二三四五六"), 5, QStringLiteral("一二三四五")},
        {QStringLiteral("abcd\U0001F600"), 5, QStringLiteral("abcd")},
        {QStringLiteral("abcd\U0001F600"), 6, QStringLiteral("abcd\U0001F600")},
        {QStringLiteral("\U0001F1E8\U0001F1F3x"), 3, QString()}, // a flag is one character
        {QStringLiteral("ab"), 0, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutText(c.text, c.length), c.cut) << c.text.toStdString();
}

class InvalidTextCheckTest : public BookFixture {};

// Text written with broken bytes (by an older cut, or another program) is
// reported by the book check, naming the table and the column.
TEST_F(InvalidTextCheckTest, BookCheckReportsTextThatIsNotUtf8)
{
    run(QStringLiteral("INSERT INTO tCL (clCode, clName) VALUES (?, CAST(X'E68B89E9' AS TEXT))"),
        {QStringLiteral("M01")});
    run(QStringLiteral("INSERT INTO tCL (clCode, clName) VALUES (?, ?)"),
        {QStringLiteral("M02"), QStringLiteral("拉链\U0001F600")});
    book.reset();
    const QStringList findings = CheckBookFile(path);
    ASSERT_EQ(findings.size(), 1) << findings.join(u'\n').toStdString();
    EXPECT_TRUE(findings.front().contains(QStringLiteral("tCL")));
    EXPECT_TRUE(findings.front().contains(QStringLiteral("clName")));
    EXPECT_TRUE(findings.front().contains(QStringLiteral("UTF-8")));
}
