/*
 * Checks the print-side pieces without a book. It covers macro substitution and HTML escaping, the
 * head macros and footer a cargo print builds, and the capital amount words with their sign,
 * rounding and overflow on both the voucher and cargo prints. It also covers column settings kept
 * per kind in an ini file.
 */
#include "documents/documentkind.h"
#include "documents/sheetsettings.h"
#include "printing/cargodocumentprint.h"
#include "printing/moneyvoucherprint.h"
#include "printing/printmacros.h"
#include "store/helpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qelvar;

TEST(PrintMacrosTest, SubstitutesOnceAndEscapesRichText)
{
    PrintMacros macros;
    macros.set(QStringLiteral("datRemark"), QStringLiteral("<b>&%[LoginUser]"));
    macros.set(QStringLiteral("LoginUser"), QStringLiteral("张三"));
    // Substitution is one pass: %[LoginUser] inside datRemark's value stays literal, and the unset
    // %[unset] becomes empty.
    EXPECT_EQ(macros.apply(QStringLiteral("备注：%[datRemark] %[unset]|")),
              QStringLiteral("备注：<b>&%[LoginUser] |"));
    // Only the substituted value is escaped; the template's own tags stay as they are.
    EXPECT_EQ(macros.applyToHtml(QStringLiteral("<p>%[datRemark]</p>")),
              QStringLiteral("<p>&lt;b&gt;&amp;%[LoginUser]</p>"));
    // &[page] and &[pages] take the page number and page count, here 2 and 3.
    EXPECT_EQ(PrintMacros::pageText(QStringLiteral("第 &[page] 页，共 &[pages] 页"), 2, 3),
              QStringLiteral("第 2 页，共 3 页"));
}

TEST(CargoDocumentPrintTest, HeadValuesArePaddedToOneColumn)
{
    SheetHead head;
    head.sheetID = 12;
    head.dateD = QDate(2026, 1, 5);
    // 一库 is two characters, which the padded check below expects at 24 ANSI bytes.
    head.stock = QStringLiteral("一库");
    head.proof = QStringLiteral("这是一个特别长的原单号码超过二十四字节");
    CargoLine line;
    line.actMoney = *Decimal4::parse(QStringLiteral("1234.5"));
    const CargoDocumentPrint print(DocumentKindOf(QStringLiteral("CPRK")), head,
                                   {line, CargoLine{}}, QStringLiteral("张三"));
    const PrintMacros &m = print.macros();
    EXPECT_EQ(m.value(QStringLiteral("sheetTitle")), QStringLiteral("产品入库单"));
    // The number is the kind code plus the id zero-padded to eight digits.
    EXPECT_EQ(m.value(QStringLiteral("datSheetID")), QStringLiteral("CPRK-00000012"));
    EXPECT_EQ(m.value(QStringLiteral("lblStock")), QStringLiteral("验收库："));
    EXPECT_EQ(AnsiByteLength(m.value(QStringLiteral("datStock"))), 24);
    // An unset ddCode is padded to the same 24 bytes.
    EXPECT_EQ(AnsiByteLength(m.value(QStringLiteral("datDdCode"))), 24);
    // A long value keeps its length and pushes the rest of its line right.
    EXPECT_EQ(m.value(QStringLiteral("datProof")), head.proof);
    EXPECT_EQ(m.value(QStringLiteral("CMoney")), QStringLiteral("壹仟贰佰叁拾肆元伍角整"));
    // The footer starts with the same 13-character number.
    EXPECT_EQ(print.pageFooter().left(13), QStringLiteral("CPRK-00000012"));
}

namespace {

// An amount as text and the capital words both prints must show for it.
struct WordsOnDocument {
    const char *amount;
    const char *words;
};

class AmountWordsOnDocuments : public ::testing::TestWithParam<WordsOnDocument> {};

} // namespace

// The voucher and a cargo document's total print the same words: 负 before a
// negative amount, nothing before zero or a positive one.
TEST_P(AmountWordsOnDocuments, CarryTheSign)
{
    // The amount is parsed and dereferenced unchecked, so each case must be valid decimal text.
    const Decimal4 amount = *Decimal4::parse(QString::fromLatin1(GetParam().amount));
    const QString words = QString::fromUtf8(GetParam().words);

    SheetHead voucher;
    voucher.sheetID = 3;
    voucher.actMoney = amount;
    const QStringList lines =
        MoneyVoucherPrint(DocumentKindOf(QStringLiteral("HKSQ")), voucher, QStringLiteral("张三"))
            .lines();
    EXPECT_EQ(lines.at(8), PadAnsiRight(QStringLiteral("大    写："), 10) + words);

    CargoLine line;
    line.actMoney = amount;
    // CPJH with an empty head; the single line's money becomes the total.
    const CargoDocumentPrint cargo(DocumentKindOf(QStringLiteral("CPJH")), SheetHead{}, {line},
                                   QStringLiteral("张三"));
    EXPECT_EQ(cargo.macros().value(QStringLiteral("CMoney")), words);
}

INSTANTIATE_TEST_SUITE_P(
    Signs, AmountWordsOnDocuments,
    ::testing::Values(WordsOnDocument{"-1234.56", "负壹仟贰佰叁拾肆元伍角陆分"},
                      WordsOnDocument{"-20", "负贰拾元整"},
                      WordsOnDocument{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
                      WordsOnDocument{"0", "零"},
                      // Less than half a fen: nothing to sign.
                      WordsOnDocument{"-0.004", "零"},
                      WordsOnDocument{"-10000000000000", "溢出"}));

TEST(SheetSettingsTest, AHiddenColumnKeepsItsWidth)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("book.ini"));
    const DocumentKind &kind = DocumentKindOf(QStringLiteral("CLRK"));
    SheetSettings settings = SheetSettings::load(ini, kind, 3);
    // With no ini file yet, each of the three columns starts at width 75.
    EXPECT_EQ(settings.columnWidths, (std::vector<int>{75, 75, 75}));
    // A negative width marks the column hidden while keeping its size.
    settings.columnWidths[1] = -80;
    settings.delShowNext = true;
    settings.save(ini, kind);

    const SheetSettings again = SheetSettings::load(ini, kind, 3);
    EXPECT_TRUE(SheetSettings::isHidden(again.columnWidths[1]));
    // shownWidth returns the size without the sign: -80 gives 80.
    EXPECT_EQ(SheetSettings::shownWidth(again.columnWidths[1]), 80);
    EXPECT_TRUE(again.delShowNext);
    // A flag that was never set reads back false.
    EXPECT_FALSE(again.autoShowPrice);
    // Settings are kept per kind.
    EXPECT_FALSE(SheetSettings::load(ini, DocumentKindOf(QStringLiteral("CLDB")), 3).delShowNext);
}
