/*
 * Tests money documents: receipts (HKSQ) and payments (HKZF). It checks which head fields save
 * requires, how zero and negative amounts are stored, and how check, uncheck, remove and cancel
 * change a sheet's state and its number counter. Sheets act as 李四 with all rights, and fill sets
 * the trader and amount on the current head.
 */
#include "documentfixture.h"

#include "documents/sheeterror.h"

#include <QSqlQuery>

using namespace qelvar;

namespace {

class MoneySheetTest : public DocumentFixture {
protected:
    std::unique_ptr<MoneySheet> money(const char *code)
    {
        return std::make_unique<MoneySheet>(*book, kind(code), QStringLiteral("李四"),
                                            SheetRights::all());
    }

    void fill(MoneySheet &sheet, const char *trader, std::optional<Decimal4> amount)
    {
        // The head is copied, changed and set back whole.
        SheetHead head = sheet.head();
        head.trader = QString::fromLatin1(trader);
        // std::nullopt stands for an amount that was never entered, which is different from zero.
        head.actMoney = amount;
        sheet.setHead(head);
    }
};

} // namespace

TEST_F(MoneySheetTest, TraderAndAmountAreRequiredZeroAndNegativeAreNot)
{
    auto sheet = money("HKSQ");
    sheet->newSheet();

    // An empty trader is refused with a SheetError that names the Trader field; its message starts
    // with the field's caption.
    fill(*sheet, "", Decimal4::fromInt(5));
    try {
        sheet->save();
        FAIL() << "saved without a customer";
    } catch (const SheetError &e) {
        EXPECT_EQ(e.field(), SheetField::Trader);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("客  户")));
    }
    // A missing amount is refused with the Amount field.
    fill(*sheet, "C1", std::nullopt);
    try {
        sheet->save();
        FAIL() << "saved without an amount";
    } catch (const SheetError &e) {
        EXPECT_EQ(e.field(), SheetField::Amount);
    }
    // Both refusals leave the sheet in Creating and write no row.
    EXPECT_EQ(sheet->state(), SheetState::Creating);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dHKSQ")), 0);

    // Zero is a valid amount.
    fill(*sheet, "C1", Decimal4());
    ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    sheet->newSheet();
    fill(*sheet, "C1", *Decimal4::parse(QStringLiteral("-12.5")));
    ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    // After the save, the head keeps the negative amount exactly.
    EXPECT_EQ(sheet->head().actMoney, Decimal4::parse(QStringLiteral("-12.5")));

    QSqlQuery q = run(QStringLiteral("SELECT sheetID, actMoney, ddCode, proof, checker, checkk, "
                                     "upMan FROM dHKSQ ORDER BY sheetID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toLongLong(), 0);
    // ddCode and proof are written as non-NULL even though they were never set.
    EXPECT_FALSE(q.value(2).isNull());
    EXPECT_FALSE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), QString());
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("李四"));
    ASSERT_TRUE(q.next());
    // -12.5 is stored scaled by 10000, as -125000.
    EXPECT_EQ(q.value(1).toLongLong(), -125000);
}

TEST_F(MoneySheetTest, CheckedReceiptIsLockedAndDeleteLeavesTheWindowEmpty)
{
    auto sheet = money("HKZF");
    EXPECT_EQ(sheet->kind().amountCaption(), QStringLiteral("付款额："));
    EXPECT_EQ(money("HKSQ")->kind().amountCaption(), QStringLiteral("收款额："));

    // Saves payments 1 and 2, with amounts 100 and 101.
    for (int i = 0; i < 2; ++i) {
        sheet->newSheet();
        fill(*sheet, "S01", Decimal4::fromInt(100 + i));
        ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    }
    sheet->open(1);
    // Checking locks the sheet: no edit and no delete, but printing is still allowed.
    sheet->check();
    EXPECT_FALSE(sheet->canEdit());
    EXPECT_FALSE(sheet->canDelete());
    EXPECT_TRUE(sheet->canPrint());
    EXPECT_THROW(sheet->remove(), SheetError);
    sheet->uncheck();

    // After uncheck, remove returns 0 and leaves the sheet Empty, with payment 2 still in the
    // table.
    EXPECT_EQ(sheet->remove(), 0);
    EXPECT_EQ(sheet->state(), SheetState::Empty);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dHKZF")), 1);

    // New then cancel gives the number back here too.
    sheet->newSheet();
    // The next number is 3, not the freed 1.
    EXPECT_EQ(sheet->sheetID(), 3);
    sheet->cancel();
    // Cancel hands number 3 back, so the counter returns to 2.
    EXPECT_EQ(counter("HKZF"), 2);
}
