// The symbologies against the published standards: one known symbol each,
// written out module by module from the standards' tables and examples,
// the edge cases the component promises, and every error message.

#include "barcode/barcodeerror.h"
#include "barcode/code128.h"
#include "barcode/linecodes.h"
#include "barcode/msi.h"
#include "barcode/tasbarcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace qelvar;

namespace {

// Line codes as modules at ratio 2 and module 1, where every standard width
// is exact: "1" a bar module, "0" a space module, "h" a module of a short bar.
std::string Modules(const LineCodes &codes)
{
    std::string modules;
    for (char c : codes) {
        if (c >= '0' && c <= '3')
            modules.append(c - '0' + 1, '0');
        else if (c >= '5' && c <= '8')
            modules.append(c - '4', '1');
        else if (c >= 'A' && c <= 'D')
            modules.append(c - 'A' + 1, 'h');
        else
            modules.append(1, '?');
    }
    return modules;
}

LineCodes Encode(TBarcodeType typ, const QString &text, bool checksum = false)
{
    TAsBarcode barcode;
    barcode.SetTyp(typ);
    barcode.SetText(text);
    barcode.SetChecksum(checksum);
    return barcode.Encode();
}

struct KnownSymbol {
    const char *label;
    TBarcodeType typ;
    const char *text;
    bool checksum;
    // Either modules ("1"/"0"/"h") or line codes, as the standard is written.
    std::string modules;
    std::string lineCodes;
};

std::string Join(std::initializer_list<const char *> parts)
{
    std::string joined;
    for (const char *part : parts)
        joined += part;
    return joined;
}

class KnownSymbolTest : public ::testing::TestWithParam<KnownSymbol> {};

} // namespace

TEST_P(KnownSymbolTest, MatchesTheStandard)
{
    const KnownSymbol &symbol = GetParam();
    const LineCodes codes = Encode(symbol.typ, QString::fromUtf8(symbol.text), symbol.checksum);
    if (!symbol.lineCodes.empty()) {
        EXPECT_EQ(codes, symbol.lineCodes);
    }
    if (!symbol.modules.empty()) {
        EXPECT_EQ(Modules(codes), symbol.modules);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, KnownSymbolTest,
    ::testing::Values(
        // Code 128: start B, "A", check 34, stop.
        KnownSymbol{"Code128B",
                    bcCode128B,
                    "A",
                    false,
                    Join({"11010010000", "10100011000", "10001011000", "1100011101011"}),
                    {}},
        // Start A, "A" "B" "C", check 0 (309 mod 103), stop.
        KnownSymbol{"Code128A",
                    bcCode128A,
                    "ABC",
                    false,
                    Join({"11010000100", "10100011000", "10001011000", "10001000110", "11011001100",
                          "1100011101011"}),
                    {}},
        // "123" as 01 23, check 49.
        KnownSymbol{
            "Code128C",
            bcCode128C,
            "123",
            false,
            Join({"11010011100", "11001101100", "11101101110", "11010001110", "1100011101011"}),
            {}},
        // Start C, FNC1, 12 34, check (105 + 102 + 2*12 + 3*34) mod 103 = 24.
        KnownSymbol{"EAN128C",
                    bcCodeEAN128C,
                    "1234",
                    false,
                    Join({"11010011100", "11110101110", "10110011100", "10001011000", "11101001100",
                          "1100011101011"}),
                    {}},
        // Code 93 "TEST93" with its check characters "+" and "6".
        KnownSymbol{"Code93",
                    bcCode93,
                    "TEST93",
                    false,
                    Join({"101011110", "110100110", "110010010", "110101100", "110100110",
                          "100001010", "101000010", "101110110", "100100010", "1010111101"}),
                    {}},
        // Full ASCII "a" is (+)A: shift "}" = 46, then A = 10; C = 10*1 + 46*2
        // = 102 mod 47 = 8 ("8"), K = 8 + 20 + 138 = 166 mod 47 = 25 ("P").
        KnownSymbol{
            "Code93Extended",
            bcCode93Extended,
            "a",
            false,
            Join({"101011110", "100110010", "110101000", "100010010", "100010110", "1010111101"}),
            {}},
        // Code 39 "*AB*" with the modulo-43 check "L" (10 + 11 = 21).
        KnownSymbol{"Code39",
                    bcCode39,
                    "AB",
                    true,
                    {},
                    Join({"5150606050", "6050515060", "5060515060", "5060505160", "515060605"})},
        // Code 39 full ASCII "a" is "+A".
        KnownSymbol{"Code39Extended",
                    bcCode39Extended,
                    "a",
                    false,
                    {},
                    Join({"5150606050", "5150515150", "6050515060", "515060605"})},
        // Interleaved 2 of 5 "12": bars of 1 (WNNNW), spaces of 2 (NWNNW).
        KnownSymbol{"Interleaved",
                    bcCode_2_5_interleaved,
                    "12",
                    false,
                    {},
                    "5050"
                    "6051505061"
                    "605"},
        KnownSymbol{"Industrial",
                    bcCode_2_5_industrial,
                    "1",
                    false,
                    {},
                    "606050"
                    "6050505060"
                    "605060"},
        KnownSymbol{"Matrix",
                    bcCode_2_5_matrix,
                    "1",
                    false,
                    {},
                    "705050"
                    "605060"
                    "70505"},
        // MSI "1234567" with check digit 4.
        KnownSymbol{"MSI",
                    bcCodeMSI,
                    "1234567",
                    false,
                    {},
                    Join({"60", "51515160", "51516051", "51516060", "51605151", "51605160",
                          "51606051", "51606060", "51605151", "515"})},
        // POSTNET ZIP 12345 with its check digit 5.
        KnownSymbol{"PostNet",
                    bcCodePostNet,
                    "123455",
                    false,
                    {},
                    Join({"51", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
                          "A151A151A1", "A151A151A1", "5"})},
        // Codabar A40156B.
        KnownSymbol{"Codabar",
                    bcCodeCodabar,
                    "40156",
                    false,
                    {},
                    Join({"50615150", "50605150", "50505160", "50506150", "60505150", "51505060",
                          "5151506"})},
        // C and D, the other two start/stop characters, as data.
        KnownSymbol{"CodabarCD",
                    bcCodeCodabar,
                    "CD",
                    false,
                    {},
                    Join({"50615150", "50515160", "50516150", "5151506"})},
        KnownSymbol{"EAN8",
                    bcCodeEAN8,
                    "96385074",
                    false,
                    Join({"101", "0001011", "0101111", "0111101", "0110111", "01010", "1001110",
                          "1110010", "1000100", "1011100", "101"}),
                    {}},
        // 4006381333931: first digit 4 gives the parities OEOOEE.
        KnownSymbol{
            "EAN13",
            bcCodeEAN13,
            "4006381333931",
            false,
            Join({"101", "0001101", "0100111", "0101111", "0111101", "0001001", "0110011", "01010",
                  "1000010", "1000010", "1000010", "1110100", "1000010", "1100110", "101"}),
            {}},
        KnownSymbol{
            "UPC_A",
            bcCodeUPC_A,
            "036000291452",
            false,
            Join({"101", "0001101", "0111101", "0101111", "0001101", "0001101", "0001101", "01010",
                  "1101100", "1110100", "1100110", "1011100", "1001110", "1101100", "101"}),
            {}},
        // UPC-E 0 425261 4 (UPC-A 04210000526 4): check 4 gives EOEEOO.
        KnownSymbol{"UPC_E0",
                    bcCodeUPC_E0,
                    "4252614",
                    false,
                    Join({"101", "0011101", "0010011", "0111001", "0011011", "0101111", "0011001",
                          "010101"}),
                    {}},
        // Number system 1: UPC-A 14210000526 has check 1, whose parities
        // EEOEOO number system 1 turns into OOEOEE.
        KnownSymbol{"UPC_E1",
                    bcCodeUPC_E1,
                    "4252611",
                    false,
                    Join({"101", "0100011", "0010011", "0111001", "0010011", "0000101", "0110011",
                          "010101"}),
                    {}},
        // Two-digit add-on 12: 12 mod 4 = 0, both odd.
        KnownSymbol{
            "Supp2", bcCodeUPC_Supp2, "12", false, Join({"1011", "0011001", "01", "0010011"}), {}},
        // Five-digit add-on 52495: check 1 gives EOEOO.
        KnownSymbol{"Supp5",
                    bcCodeUPC_Supp5,
                    "52495",
                    false,
                    Join({"1011", "0111001", "01", "0010011", "01", "0011101", "01", "0001011",
                          "01", "0110001"}),
                    {}}),
    [](const ::testing::TestParamInfo<KnownSymbol> &info) {
        return std::string(info.param.label);
    });

TEST(Code128Test, CheckCharacterOfTheEdgeCases)
{
    // Start B (104) plus "A" (33 at weight 1): sum 137, check 34.
    EXPECT_EQ(Code128Values(bcCode128B, QStringLiteral("A")), (QList<int>{104, 33, 34, 106}));
    // "123" is sent as 0123: values 1 and 23; 105 + 1 + 46 = 152, check 49.
    EXPECT_EQ(Code128Values(bcCode128C, QStringLiteral("123")), (QList<int>{105, 1, 23, 49, 106}));
    // EAN-128: FNC1 takes weight 1, the data starts at weight 2.
    EXPECT_EQ(Code128Values(bcCodeEAN128B, QStringLiteral("A")),
              (QList<int>{104, 102, 33, (104 + 102 + 66) % 103, 106}));
}

TEST(Code128Test, CharactersOutsideTheSubsetBecomeBlanks)
{
    // A Chinese character, and in set A lower case and control characters.
    EXPECT_EQ(Encode(bcCode128B, QStringLiteral("A中B")),
              Encode(bcCode128B, QStringLiteral("A B")));
    EXPECT_EQ(Code128Values(bcCode128B, QStringLiteral("中")).at(1), 0);
    EXPECT_EQ(Encode(bcCode128A, QStringLiteral("a\tb")),
              Encode(bcCode128A, QStringLiteral("   ")));
    // DEL is the last character of set B, but not of set A.
    EXPECT_EQ(Code128Values(bcCode128B, QStringLiteral("\x7f")).at(1), 95);
    EXPECT_EQ(Code128Values(bcCode128A, QStringLiteral("_\x7f")).mid(1, 2), (QList<int>{63, 0}));
}

TEST(Code128Test, EveryCharacterOfSetBHasItsOwnElevenModulePattern)
{
    std::set<std::string> patterns;
    for (char16_t c = 0x20; c <= 0x7f; ++c) {
        const std::string modules = Modules(Encode(bcCode128B, QString(QChar(c))));
        // start 11, character 11, check 11, stop 13
        ASSERT_EQ(modules.size(), 46u) << int(c);
        patterns.insert(modules.substr(11, 11));
    }
    EXPECT_EQ(patterns.size(), 96u);
}

TEST(Code128Test, EveryCheckValueHasAWellFormedPattern)
{
    // Two characters reach every check value 0-102, among them the function
    // characters that never appear as data here. Each must be a distinct
    // eleven-module pattern of three bars with an even number of bar modules.
    std::set<std::string> patterns;
    for (char16_t first : {u' ', u'!'}) {
        for (char16_t second = 0x20; second <= 0x7f; ++second) {
            const QString text = QString(QChar(first)) + QChar(second);
            const std::string modules = Modules(Encode(bcCode128B, text));
            ASSERT_EQ(modules.size(), 57u);
            const std::string check = modules.substr(33, 11);
            EXPECT_EQ(check.front(), '1');
            EXPECT_EQ(check.back(), '0');
            EXPECT_EQ(std::count(check.begin(), check.end(), '1') % 2, 0) << check;
            int bars = 0;
            for (std::size_t i = 0; i < check.size(); ++i)
                bars += check[i] == '1' && (i == 0 || check[i - 1] == '0');
            EXPECT_EQ(bars, 3) << check;
            patterns.insert(check);
        }
    }
    EXPECT_EQ(patterns.size(), 103u);
}

TEST(EncodingTest, NumericTextIsTrimmedAndChecked)
{
    TAsBarcode barcode;
    barcode.SetTyp(bcCodeEAN13);
    barcode.SetText(QStringLiteral(" 4006381333931 "));
    barcode.Encode();
    EXPECT_EQ(barcode.Text(), QStringLiteral("4006381333931"));

    // A non-numeric symbology keeps its blanks.
    barcode.SetTyp(bcCode128B);
    barcode.SetText(QStringLiteral(" A "));
    barcode.Encode();
    EXPECT_EQ(barcode.Text(), QStringLiteral(" A "));
}

TEST(EncodingTest, CheckDigitsAndReplacedTexts)
{
    // EAN-13 of twelve digits with the check digit ends in 1.
    EXPECT_EQ(Encode(bcCodeEAN13, QStringLiteral("400638133393"), true),
              Encode(bcCodeEAN13, QStringLiteral("4006381333931")));
    EXPECT_EQ(Encode(bcCodeEAN8, QStringLiteral("9638507"), true),
              Encode(bcCodeEAN8, QStringLiteral("96385074")));
    EXPECT_EQ(Encode(bcCodeEAN128C, QStringLiteral("0101234567890"), true),
              Encode(bcCodeEAN128C, QStringLiteral("01012345678904")));
    // Short EAN texts are padded with leading zeros.
    EXPECT_EQ(Encode(bcCodeEAN8, QStringLiteral("5074")),
              Encode(bcCodeEAN8, QStringLiteral("00005074")));

    struct Case {
        TBarcodeType typ;
        const char *text;
        const char *kept;
        bool checksum;
    };
    const std::vector<Case> cases = {
        {bcCodeUPC_A, "03600029145", "036000291452", true},
        {bcCodeUPC_A, "36000291452", "036000291452", false},
        {bcCodeUPC_E0, "425261", "4252614", true},
        {bcCodeUPC_E0, "04252614", "4252614", false}, // the printed eight-digit form
        {bcCodeUPC_Supp2, "5", "05", false},
        {bcCodeUPC_Supp5, "52495", "524951", true},
        {bcCodeUPC_Supp5, "2495", "02495", false},
        // EAN and EAN-128 keep their text; the check digit is only encoded.
        {bcCodeEAN13, "400638133393", "400638133393", true},
        {bcCodeEAN128C, "0101234567890", "0101234567890", true},
    };
    for (const Case &c : cases) {
        TAsBarcode barcode;
        barcode.SetTyp(c.typ);
        barcode.SetText(QString::fromLatin1(c.text));
        barcode.SetChecksum(c.checksum);
        const LineCodes first = barcode.Encode();
        EXPECT_EQ(barcode.Text(), QString::fromLatin1(c.kept)) << c.text;
        // Drawing again encodes the kept text to the same symbol.
        EXPECT_EQ(barcode.Encode(), first) << c.text;
        EXPECT_EQ(barcode.Text(), QString::fromLatin1(c.kept)) << c.text;
    }
}

TEST(EncodingTest, CheckSumMethodNoneAddsNothing)
{
    TAsBarcode barcode;
    barcode.SetTyp(bcCodeEAN13);
    barcode.SetText(QStringLiteral("4006381333931"));
    const LineCodes plain = barcode.Encode();
    barcode.SetChecksum(true);
    barcode.SetCheckSumMethod(csmNone);
    EXPECT_EQ(barcode.Encode(), plain);
}

TEST(EncodingTest, LengthAndCharacterRules)
{
    // Interleaved 2 of 5 drops the unpaired last digit.
    EXPECT_EQ(Encode(bcCode_2_5_interleaved, QStringLiteral("12345")),
              Encode(bcCode_2_5_interleaved, QStringLiteral("1234")));
    // Code 39 skips what it cannot carry; the extended form drops what is
    // beyond ASCII.
    EXPECT_EQ(Encode(bcCode39, QStringLiteral("a-b")), Encode(bcCode39, QStringLiteral("-")));
    EXPECT_EQ(Encode(bcCode39Extended, QStringLiteral("A中")),
              Encode(bcCode39, QStringLiteral("A")));
    EXPECT_EQ(Encode(bcCode93Extended, QStringLiteral("A中")),
              Encode(bcCode93, QStringLiteral("A")));
    // Code 93 writes its shift characters as [ ] { }: (+)A is "a".
    EXPECT_EQ(Encode(bcCode93, QStringLiteral("}A")),
              Encode(bcCode93Extended, QStringLiteral("a")));
    // The extended symbologies leave the text as it was.
    TAsBarcode barcode;
    barcode.SetTyp(bcCode39Extended);
    barcode.SetText(QStringLiteral("abc"));
    barcode.Encode();
    EXPECT_EQ(barcode.Text(), QStringLiteral("abc"));
}

TEST(EncodingTest, MsiCheckDigitDoublesFromTheRight)
{
    EXPECT_EQ(MsiCheckDigit(QStringLiteral("1234567")), 4);
    EXPECT_EQ(MsiCheckDigit(QStringLiteral("80523")), 4);
    EXPECT_EQ(MsiCheckDigit(QStringLiteral("1234")), 4);
}

namespace {

struct ErrorCase {
    const char *label;
    TBarcodeType typ;
    const char *text;
    const char *message;
    bool assertion;
};

class EncodingErrorTest : public ::testing::TestWithParam<ErrorCase> {};

} // namespace

TEST_P(EncodingErrorTest, RaisesItsMessage)
{
    const ErrorCase &c = GetParam();
    try {
        Encode(c.typ, QString::fromUtf8(c.text));
        FAIL() << "no error";
    } catch (const BarcodeAssertion &e) {
        EXPECT_TRUE(c.assertion);
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    } catch (const BarcodeError &e) {
        EXPECT_FALSE(c.assertion);
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EncodingErrorTest,
    ::testing::Values(
        ErrorCase{"NotNumeric", bcCodeEAN13, "40063813339x1", "Barcode must be numeric", false},
        ErrorCase{"NotNumericInside", bcCode_2_5_interleaved, "12 34", "Barcode must be numeric",
                  false},
        ErrorCase{"WrongType", static_cast<TBarcodeType>(23), "1", "TAsBarcode: wrong BarcodeType",
                  false},
        ErrorCase{"Code93BadData", bcCode93, "AbC", "TAsBarcode:Code93 bad Data <AbC>", false},
        ErrorCase{"CodabarBadData", bcCodeCodabar, "12E4", "TAsBarcode:Codabar bad Data <12E4>",
                  false},
        ErrorCase{"Ean8Length", bcCodeEAN8, "123456789", "Invalid Text len (EAN8)", true},
        ErrorCase{"Ean13Length", bcCodeEAN13, "12345678901234", "Invalid Text len (EAN13)", true}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.label); });

TEST(EncodingErrorTest, InternalMessages)
{
    EXPECT_THROW(
        {
            try {
                EncodeCode128(bcCode39, QStringLiteral("A"));
            } catch (const BarcodeError &e) {
                EXPECT_EQ(e.message(), QStringLiteral("TAsBarcode: wrong BarcodeType in Code_128"));
                throw;
            }
        },
        BarcodeError);
    for (char code : {'4', '9', 'E', 'a', ' '}) {
        try {
            ParseLineCode(code);
            ADD_FAILURE() << "accepted " << code;
        } catch (const BarcodeError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("TAsBarcode: internal Error"));
        }
    }
}
