// Symbols rendered by qelvar-cli must read back through a real decoder
// (zbarimg from zbar-tools) as the text they were made from.

#include "barcodecli.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelvar::barcodetest;

namespace {

// Builds the string of every code unit from "from" to "to" inclusive, in order. It is empty when
// "from" is greater than "to". Printable(0x20, 0x5f) gives the 64 characters from space to
// underscore.
QString Printable(char16_t from, char16_t to)
{
    QString text;
    for (char16_t c = from; c <= to; ++c)
        text += QChar(c);
    return text;
}

// Space through tilde, 95 characters. It is both the text sent and the text expected for Code 128B
// and the two extended symbologies.
const QString AllAscii = Printable(0x20, 0x7e);
// The 43 Code 39 data characters: 10 digits, 26 letters and seven symbols. Code 93 rows use the
// same set.
const QString Code39Set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// zbar reads Code 39 without its full-ASCII pairs; turning them back into
// ASCII here (by the rules of the full-ASCII table, not its rows) lets the
// extended symbol be compared with its text.
QString FromCode39Pairs(const QString &raw)
{
    // Built up one output character per plain character or per shift-and-letter pair.
    QString text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar shift = raw.at(i);
        // A non-shift character is copied as it is. So is a shift that ends the string, because it
        // has no letter after it to pair with.
        if (!QStringLiteral("$%/+").contains(shift) || i + 1 == raw.size()) {
            text += shift;
            continue;
        }
        // The pre-increment consumes the letter, so the loop resumes after the pair. n is the
        // letter's offset from 'A': "+A" gives n 0 and so 'a', and "/Z" takes its own branch to
        // ':'.
        const char letter = raw.at(++i).toLatin1();
        const int n = letter - 'A';
        char16_t c = '?';
        // The "%" pairs fall through to the last branches in runs of five letters. For example,
        // "%F" gives n 5 and ';' + 0 = ';', "%K" gives '[', and "%P" gives '{'.
        if (shift == QLatin1Char('$'))
            c = static_cast<char16_t>(1 + n); // $A-$Z: SOH-SUB
        else if (shift == QLatin1Char('+'))
            c = static_cast<char16_t>('a' + n);
        else if (shift == QLatin1Char('/'))
            c = letter == 'Z' ? u':' : static_cast<char16_t>('!' + n); // /A-/O: ! to /
        else if (letter <= 'E')
            c = static_cast<char16_t>(27 + n); // %A-%E: ESC-US
        else if (letter <= 'J')
            c = static_cast<char16_t>(';' + n - 5);
        else if (letter <= 'O')
            c = static_cast<char16_t>('[' + n - 10);
        else if (letter <= 'T')
            c = static_cast<char16_t>('{' + n - 15);
        else
            c = letter == 'U' ? u'\0' : letter == 'V' ? u'@' : letter == 'W' ? u'`' : u'\x7f';
        // Every branch above assigns c, so each pair adds exactly one character.
        text += QChar(c);
    }
    return text;
}

// One row of the suite. Its label also names the generated test, so labels must be unique and
// usable as test names.
struct DecodeCase {
    const char *label;
    QStringList args;       // after "barcode", without the output
    QString expected;       // what the reader must report
    QStringList zbarConfig; // symbologies zbar keeps off by default
    bool fullAscii39 = false;
};

// Builds "--type T --text text" followed by any extra options. The test appends the PNG output
// option later, so rows never name a file.
QStringList Args(const char *type, const QString &text, QStringList more = {})
{
    return QStringList{QStringLiteral("--type"), QString::fromLatin1(type),
                       QStringLiteral("--text"), text} +
           more;
}

// Positional shortcut, so rows may leave out the zbar settings and the full-ASCII flag.
DecodeCase Case(const char *label, const QStringList &args, const QString &expected,
                const QStringList &zbarConfig = {}, bool fullAscii39 = false)
{
    return DecodeCase{label, args, expected, zbarConfig, fullAscii39};
}

// The fixture holds no state; each test reads its row through GetParam.
class DecoderTest : public ::testing::TestWithParam<DecodeCase> {};

} // namespace

// Renders the row's symbol to a PNG, decodes it with zbarimg and compares the result with the
// expected text.
TEST_P(DecoderTest, ReaderGetsTheText)
{
    // A missing decoder skips every row instead of failing it.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";

    const DecodeCase &c = GetParam();
    // The temporary directory and the PNG inside it are removed when the test ends.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("symbol.png"));
    const CliRun run = RunBarcodeCli(c.args + QStringList{QStringLiteral("--png"), png});
    // ASSERT stops here, so the decoder never runs on a file that was not written. The CLI's error
    // output is shown with the failure.
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    QProcess reader;
    // --raw prints only the decoded data, without the symbology name in front of it. -q suppresses
    // the scan statistics.
    QStringList readerArgs = {QStringLiteral("--raw"), QStringLiteral("-q")};
    // Each setting becomes one option, for example "-Supca.enable", which turns on a symbology
    // zbar leaves off by default.
    for (const QString &config : c.zbarConfig)
        readerArgs << QStringLiteral("-S") + config;
    // The image path must come after the options that apply to it.
    reader.start(zbarimg, readerArgs << png);
    // A decoder that is still running after 60 seconds fails the row.
    ASSERT_TRUE(reader.waitForFinished(60000));
    // Latin-1 turns each output byte into one character. Expected texts therefore hold only ASCII,
    // as the Chinese row shows: it expects a blank.
    QString read = QString::fromLatin1(reader.readAllStandardOutput());
    // zbarimg ends its output with a newline, and only that one trailing newline is removed.
    if (read.endsWith(QLatin1Char('\n')))
        read.chop(1);
    // Only the Code 39 Extended row sets this. The other rows compare the raw output.
    if (c.fullAscii39)
        read = FromCode39Pairs(read);
    // Both sides are compared as std::string so a failure prints readable text.
    EXPECT_EQ(read.toStdString(), c.expected.toStdString());
}

// Some rows expect a different text than they send. Code128C_Odd sends "12345" and expects
// "012345", because an odd number of digits gets a leading zero to make whole pairs.
// Code39_Checksum expects its check character "W" appended.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, DecoderTest,
    ::testing::Values(
        Case("Code128A_WholeSet", Args("Code128A", Printable(0x20, 0x5f)), Printable(0x20, 0x5f)),
        // Characters set A cannot carry become blanks.
        Case("Code128A_Blanks", Args("Code128A", QStringLiteral("A\tb")), QStringLiteral("A  ")),
        Case("Code128B_AllPrintable", Args("Code128B", AllAscii), AllAscii),
        Case("Code128B_Ticket", Args("Code128B", QStringLiteral("C001|15|20")),
             QStringLiteral("C001|15|20")),
        Case("Code128B_TicketModule3",
             Args("Code128B", QStringLiteral("C001|15|20"),
                  {QStringLiteral("--modul"), QStringLiteral("3")}),
             QStringLiteral("C001|15|20")),
        Case("Code128B_TicketTurned",
             Args("Code128B", QStringLiteral("C001|15|20"),
                  {QStringLiteral("--angle"), QStringLiteral("90")}),
             QStringLiteral("C001|15|20")),
        Case("Code128B_TicketWithText",
             Args("Code128B", QStringLiteral("C001|15|20"),
                  {QStringLiteral("--show"), QStringLiteral("both"), QStringLiteral("--position"),
                   QStringLiteral("bottom-center")}),
             QStringLiteral("C001|15|20")),
        Case("Code128B_Chinese", Args("Code128B", QStringLiteral("A中B")), QStringLiteral("A B")),
        Case("Code128C", Args("Code128C", QStringLiteral("0123456789")),
             QStringLiteral("0123456789")),
        Case("Code128C_Odd", Args("Code128C", QStringLiteral("12345")), QStringLiteral("012345")),
        Case("EAN128C", Args("EAN128C", QStringLiteral("0101234567890128")),
             QStringLiteral("0101234567890128")),
        Case("Code39_WholeSet", Args("Code39", Code39Set), Code39Set),
        // zbar reports the modulo-43 check character: C O D E 3 9 sum 75, 75 mod 43 = 32 "W".
        Case("Code39_Checksum",
             Args("Code39", QStringLiteral("CODE39"), {QStringLiteral("--checksum")}),
             QStringLiteral("CODE39W")),
        Case("Code39_Ratio3",
             Args("Code39", QStringLiteral("RATIO3"),
                  {QStringLiteral("--ratio"), QStringLiteral("3")}),
             QStringLiteral("RATIO3")),
        Case("Code39Extended_AllPrintable", Args("Code39 Extended", AllAscii), AllAscii, {}, true),
        Case("Code93_WholeSet", Args("Code93", Code39Set), Code39Set),
        Case("Code93Extended_AllPrintable", Args("Code93 Extended", AllAscii), AllAscii),
        Case("Interleaved", Args("2_5_interleaved", QStringLiteral("1234567890")),
             QStringLiteral("1234567890")),
        // The unpaired last digit is dropped; zbar wants six digits unless told.
        Case("Interleaved_Odd", Args("2_5_interleaved", QStringLiteral("12345")),
             QStringLiteral("1234"), {QStringLiteral("i25.min-length=4")}),
        Case("Interleaved_Ratio3",
             Args("2_5_interleaved", QStringLiteral("00112233"),
                  {QStringLiteral("--ratio"), QStringLiteral("3")}),
             QStringLiteral("00112233")),
        // zbar reports the start and stop characters A and B.
        Case("Codabar", Args("Codebar", QStringLiteral("0123456789-$:/.+")),
             QStringLiteral("A0123456789-$:/.+B")),
        Case("EAN8", Args("EAN8", QStringLiteral("96385074")), QStringLiteral("96385074")),
        Case("EAN8_Checksum",
             Args("EAN8", QStringLiteral("9638507"), {QStringLiteral("--checksum")}),
             QStringLiteral("96385074")),
        Case("EAN13", Args("EAN13", QStringLiteral("4006381333931")),
             QStringLiteral("4006381333931")),
        Case("EAN13_Checksum",
             Args("EAN13", QStringLiteral("400638133393"), {QStringLiteral("--checksum")}),
             QStringLiteral("4006381333931")),
        Case("EAN13_UpsideDown",
             Args("EAN13", QStringLiteral("4006381333931"),
                  {QStringLiteral("--angle"), QStringLiteral("180")}),
             QStringLiteral("4006381333931")),
        Case("UPC_A", Args("UPC_A", QStringLiteral("036000291452")), QStringLiteral("036000291452"),
             {QStringLiteral("upca.enable")}),
        Case("UPC_A_Checksum",
             Args("UPC_A", QStringLiteral("03600029145"), {QStringLiteral("--checksum")}),
             QStringLiteral("036000291452"), {QStringLiteral("upca.enable")}),
        // zbar prints UPC-E as number system, six digits and check digit.
        Case("UPC_E0", Args("UPC_E0", QStringLiteral("425261"), {QStringLiteral("--checksum")}),
             QStringLiteral("04252614"), {QStringLiteral("upce.enable")}),
        Case("UPC_E0_Printed", Args("UPC_E0", QStringLiteral("01234565")),
             QStringLiteral("01234565"), {QStringLiteral("upce.enable")})),
    [](const ::testing::TestParamInfo<DecodeCase> &info) { return std::string(info.param.label); });
