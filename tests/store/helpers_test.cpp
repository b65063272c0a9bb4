/*
 * Checks standalone helpers. These are GBK byte counting, padding and conversion, a floating-point
 * text check, weighted colour blending, the machine tag taken from a host name, and the build
 * text. The error log is also checked: WriteErrLog appends one timestamped UTF-8 line per call, to
 * a given file or to Errlog.txt under the home that QELVAR_HOME names. HomeOverride changes that
 * variable for a single scope.
 */
#include "store/appfolders.h"
#include "store/errlog.h"
#include "store/helpers.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <vector>

using namespace qelvar;

namespace {

// ---- GBK byte counting -------------------------------------------------------

struct AnsiCase {
    // width is the target width in GBK bytes, and bytes is the expected byte length of the
    // unpadded text.
    const char *text;
    int width;
    const char *padded;
    int bytes;
    bool doubleByte;
};

class HelpersAnsi : public testing::TestWithParam<AnsiCase> {};

TEST_P(HelpersAnsi, CountsGbkBytes)
{
    const AnsiCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(AnsiByteLength(text), c.bytes) << c.text;
    // PadAnsiRight appends spaces up to width bytes and never cuts. "衬衫衬衫" is 8 bytes, so it stays
    // unchanged at width 6, and a negative width adds nothing. The emoji counts as one byte, so
    // one space brings it to width 2.
    EXPECT_EQ(PadAnsiRight(text, c.width).toStdString(), c.padded) << c.text;
    EXPECT_EQ(HasDoubleByteChar(text), c.doubleByte) << c.text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Helpers, HelpersAnsi, testing::Values(
    AnsiCase{"衬衫", 6, "衬衫  ", 4, true},
    AnsiCase{"ABC", 5, "ABC  ", 3, false},
    AnsiCase{"A衬", 3, "A衬", 3, true},
    AnsiCase{"衬衫衬衫", 6, "衬衫衬衫", 8, true},
    AnsiCase{"2024-01-05", 24, "2024-01-05              ", 10, false},
    AnsiCase{"订单DD-01", 12, "订单DD-01   ", 9, true},
    AnsiCase{"，", 3, "， ", 2, true},
    AnsiCase{"", 2, "  ", 0, false},
    AnsiCase{"x", -1, "x", 1, false},
    // GBK has no emoji: it becomes one '?' byte, like the system conversion
    AnsiCase{"😀", 2, "😀 ", 1, false}));
// clang-format on

TEST(HelpersAnsiBytes, AreTheGbkCodePage)
{
    // The literal is split so that 'A' is not read as part of the preceding hex escape.
    EXPECT_EQ(ToGbk(QStringLiteral("衬衫A")), QByteArray("\xB3\xC4\xC9\xC0"
                                                         "A"));
    EXPECT_EQ(ToGbk(QStringLiteral("a😀b")), QByteArray("a?b"));
}

// ---- numbers in text ---------------------------------------------------------

struct NumericCase {
    const char *text;
    bool numeric;
};

class HelpersNumeric : public testing::TestWithParam<NumericCase> {};

// IsNumericText accepts decimal and exponent forms with surrounding blanks. It rejects thousands
// commas, hex, inf and nan, and "1e999", which overflows a double. "1e-400" is accepted although
// it underflows.
TEST_P(HelpersNumeric, AcceptsFloatingPointTextOnly)
{
    EXPECT_EQ(IsNumericText(QString::fromUtf8(GetParam().text)), GetParam().numeric)
        << '"' << GetParam().text << '"';
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Helpers, HelpersNumeric, testing::Values(
    NumericCase{"12", true},
    NumericCase{"-3.25", true},
    NumericCase{"+2.", true},
    NumericCase{".5", true},
    NumericCase{"1e3", true},
    NumericCase{"2.5E-2", true},
    NumericCase{" 12.5 ", true},
    NumericCase{"1e-400", true},
    NumericCase{"", false},
    NumericCase{"  ", false},
    NumericCase{".", false},
    NumericCase{"-", false},
    NumericCase{"1,2", false},
    NumericCase{"1,234", false},
    NumericCase{"abc", false},
    NumericCase{"12a", false},
    NumericCase{"1e", false},
    NumericCase{"e3", false},
    NumericCase{"1.2.3", false},
    NumericCase{"- 1", false},
    NumericCase{"0x10", false},
    NumericCase{"inf", false},
    NumericCase{"nan", false},
    NumericCase{"1e999", false},
    NumericCase{"=1+2", false}));
// clang-format on

// ---- colours -------------------------------------------------------------------

TEST(HelpersBlendColor, MixesEachChannelWithIntegerDivision)
{
    // the selected row of a checked document
    EXPECT_EQ(BlendColor(QColor(95, 173, 37), QColor(255, 221, 221), 1, 1), QColor(175, 197, 129));
    // Each channel is (first × w1 + second × w2) / (w1 + w2). For example, (95 + 255) / 2 = 175
    // for red.
    EXPECT_EQ(BlendColor(QColor(208, 240, 185), QColor(255, 221, 221), 1, 1),
              QColor(231, 230, 203));
    // 255 / 4 = 63.75 is cut, not rounded
    EXPECT_EQ(BlendColor(QColor(0, 0, 0), QColor(255, 255, 255), 3, 1), QColor(63, 63, 63));
    EXPECT_EQ(BlendColor(QColor(10, 20, 30), QColor(200, 200, 200), 1, 0), QColor(10, 20, 30));
    // When the second weight is zero, or both weights are zero, the first colour comes back
    // unchanged.
    EXPECT_EQ(BlendColor(QColor(10, 20, 30), QColor(200, 200, 200), 0, 0), QColor(10, 20, 30));
}

// ---- machine tag and build ---------------------------------------------------

TEST(HelpersMachineTag, KeepsTheLastTenLettersAndDigits)
{
    // A name that leaves no ASCII letters or digits gets a 27-character alphanumeric fallback. The
    // cases below compare against it, so each call must return the same fallback.
    const QString fallback = MachineTagFromName(QString());
    EXPECT_EQ(fallback.size(), 27);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")).match(fallback).hasMatch());

    const std::vector<std::pair<const char *, QString>> cases{
        {"PC01", QStringLiteral("PC01")},
        // the separator is removed before counting, so ten characters remain
        {"WORKSTATION-01", QStringLiteral("KSTATION01")},
        {"pc_1.local", QStringLiteral("pc1local")},
        {"财务-PC", QStringLiteral("PC")},
        {"财务室", fallback},
        {"--", fallback},
    };
    for (const auto &[name, tag] : cases)
        EXPECT_EQ(MachineTagFromName(QString::fromUtf8(name)), tag) << name;

    // The real host's tag must be either one to ten letters and digits or the fallback.
    const QString here = GetMachineTag();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{1,10}$")).match(here).hasMatch() ||
                here == fallback)
        << here.toStdString();
}

TEST(HelpersBuild, TextHasThreeDigits)
{
    // The build text is kBuildNumber padded to three digits.
    EXPECT_EQ(BuildText(), QStringLiteral("071"));
    EXPECT_EQ(BuildText().toInt(), kBuildNumber);
}

// ---- error log -----------------------------------------------------------------

QStringList logLines(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    EXPECT_EQ(lines.takeLast(), QString()) << "the log must end with a line break";
    return lines;
}

TEST(HelpersErrLog, AppendsDatedUtf8Lines)
{
    QTemporaryDir dir;
    // The logs folder does not exist yet, so WriteErrLog has to create it.
    const QString file = dir.filePath(QStringLiteral("logs/Errlog.txt"));
    // The stamp has whole seconds only, so the lower bound starts one second early to allow for
    // truncation.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    WriteErrLog(file, QStringLiteral("保存订单明细失败"));
    WriteErrLog(file, QStringLiteral("INSERT INTO tDDdtl\nVALUES (1)"));
    const QDateTime after = QDateTime::currentDateTime();

    const QStringList lines = logLines(file);
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2} \\d{1,2}:\\d{2}:\\d{2}) (.*)$"));
    const QStringList texts{QStringLiteral("保存订单明细失败"),
                            QStringLiteral("INSERT INTO tDDdtl VALUES (1)")};
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = shape.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(2), texts[i]);
        const QDateTime stamp =
            QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd H:mm:ss"));
        EXPECT_TRUE(stamp >= before && stamp <= after) << m.captured(1).toStdString();
    }
}

// Points QELVAR_HOME elsewhere until the end of the scope.
class HomeOverride {
public:
    // Remembers whether the variable was set and its old value, so the destructor can restore it
    // or unset it. Copying is deleted, so only one object ever restores the variable.
    explicit HomeOverride(const QString &home)
        : m_had(qEnvironmentVariableIsSet("QELVAR_HOME")), m_old(qgetenv("QELVAR_HOME"))
    {
        qputenv("QELVAR_HOME", home.toUtf8());
    }
    ~HomeOverride()
    {
        if (m_had)
            qputenv("QELVAR_HOME", m_old);
        else
            qunsetenv("QELVAR_HOME");
    }
    HomeOverride(const HomeOverride &) = delete;
    HomeOverride &operator=(const HomeOverride &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

TEST(HelpersErrLog, DefaultLogIsInTheHomeAndKeepsOldEntries)
{
    QTemporaryDir dir;
    const HomeOverride home(dir.path());
    {
        // The old line is written through GetErrLogFile's path and later read back as
        // home/Errlog.txt, so this also checks where that path points.
        QFile f(GetErrLogFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("旧的一行\n");
    }
    WriteErrLog(QStringLiteral("新的一行"));
    const QStringList lines = logLines(dir.filePath(QStringLiteral("Errlog.txt")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("旧的一行"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 新的一行"))) << lines[1].toStdString();
}

TEST(HelpersErrLog, UnwritableLogThrows)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A path whose folder is a regular file cannot be created, and WriteErrLog reports this as
    // StoreError.
    EXPECT_THROW(WriteErrLog(blocker + QStringLiteral("/Errlog.txt"), QStringLiteral("x")),
                 StoreError);
    EXPECT_THROW(WriteErrLog(dir.path(), QStringLiteral("x")), StoreError); // a folder, not a file
}

} // namespace
