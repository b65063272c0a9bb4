/*
 * Drives the cargo document sheet through DocumentFixture. cargo() opens a sheet of a kind, CLRK
 * unless one is named, and saveCargo stores a document with its lines; count, counter and run
 * query the book directly. The tests follow the sheet's states, Empty, Creating, Browsing and
 * Editing, through browsing, new, save, edit, check, delete and cancel, and check what reaches the
 * head table dX and the line table dXmx of kind X. Quantities, prices and amounts are Decimal4
 * values stored as integers scaled by 10000, so 2 is stored as 20000.
 */
#include "documentfixture.h"

#include "documents/sheeterror.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <set>

using namespace qelvar;

using CargoSheetTest = DocumentFixture;

// Saves three documents numbered first < second < third. open(0) shows the empty window that
// browsing starts from.
TEST_F(CargoSheetTest, BrowsingRunsFromEitherEndIntoTheEmptyWindow)
{
    auto sheet = cargo();
    const qint64 first = saveCargo(*sheet, {line("M1", "1", "1")});
    const qint64 second = saveCargo(*sheet, {line("M1", "2", "1")});
    const qint64 third = saveCargo(*sheet, {line("M1", "3", "1")});
    sheet->open(0);

    // From the empty window "前翻" shows the last document, "后翻" the first.
    EXPECT_EQ(sheet->prior(), third);
    // next from the empty window starts at the lowest number, walks upward one document at a time
    // and loads each document's lines.
    sheet->open(0);
    EXPECT_EQ(sheet->next(), first);
    EXPECT_EQ(sheet->next(), second);
    EXPECT_EQ(sheet->next(), third);
    ASSERT_EQ(sheet->lines().size(), 1u);
    EXPECT_EQ(sheet->lines()[0].quantity, Decimal4::fromInt(3));

    // Past the highest number: the empty window, and "后翻" stays off until
    // "前翻" is used.
    EXPECT_EQ(sheet->next(), 0);
    EXPECT_EQ(sheet->state(), SheetState::Empty);
    EXPECT_TRUE(sheet->lines().empty());
    EXPECT_FALSE(sheet->canNext());
    EXPECT_TRUE(sheet->canPrior());
    EXPECT_EQ(sheet->prior(), third);
    EXPECT_TRUE(sheet->canNext());

    // At the lowest number prior returns 0 instead of wrapping around.
    sheet->open(first);
    EXPECT_EQ(sheet->prior(), 0);
    EXPECT_FALSE(sheet->canPrior());
    // Opening a number that does not exist throws SheetError and leaves the window empty.
    EXPECT_THROW(sheet->open(99), SheetError);
    EXPECT_EQ(sheet->state(), SheetState::Empty);
}

TEST_F(CargoSheetTest, NewThenCancelGivesTheNumberBackAndWritesNothing)
{
    auto sheet = cargo();
    // newSheet takes the next number from the kind's counter at once, so the counter reads 1
    // before anything is saved. It also dates the head today.
    sheet->newSheet();
    EXPECT_EQ(sheet->state(), SheetState::Creating);
    EXPECT_EQ(sheet->sheetID(), 1);
    EXPECT_EQ(sheet->head().dateD, QDate::currentDate());
    EXPECT_EQ(counter("CLRK"), 1);
    sheet->appendLine(line("M1", "2", "3"));
    // cancel on a new document hands the number back, so the counter returns to 0. The cached line
    // is dropped without touching dCLRK or dCLRKmx.
    sheet->cancel();

    EXPECT_EQ(sheet->state(), SheetState::Empty);
    EXPECT_EQ(sheet->sheetID(), 0);
    EXPECT_TRUE(sheet->lines().empty());
    EXPECT_EQ(counter("CLRK"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 0);

    // The same number serves the next document.
    sheet->newSheet();
    EXPECT_EQ(sheet->sheetID(), 1);
}

namespace {

// One line to append: its quantity and either a typed price or a typed amount, and whichever is
// set decides the basis. refused names the field the sheet must reject; expectPrice and
// expectMoney are the texts after completion.
struct LineCase {
    const char *name;
    const char *kind;
    const char *article;
    const char *quantity;
    const char *price;  // typed price (basis Price) or nullptr
    const char *money;  // typed amount (basis Money) or nullptr
    SheetField refused; // None: accepted
    const char *expectPrice;
    const char *expectMoney;
};

class LinePosting : public DocumentFixture, public ::testing::WithParamInterface<LineCase> {};

} // namespace

// A refused line throws SheetError naming the field, and the sheet keeps no line. An accepted line
// has its missing price or amount derived from the other value and the quantity.
TEST_P(LinePosting, ChecksAndCompletesTheLine)
{
    const LineCase c = GetParam();
    auto sheet = cargo(c.kind);
    sheet->newSheet();
    CargoLine l;
    l.article = QString::fromLatin1(c.article);
    l.quantity = *Decimal4::parse(QString::fromLatin1(c.quantity));
    if (c.price)
        l.actPrice = *Decimal4::parse(QString::fromLatin1(c.price));
    if (c.money)
        l.actMoney = *Decimal4::parse(QString::fromLatin1(c.money));
    // Money basis divides the amount by the quantity to get the price; Price basis multiplies the
    // price by the quantity to get the amount.
    const LineBasis basis = c.money ? LineBasis::Money : LineBasis::Price;

    if (c.refused != SheetField::None) {
        try {
            sheet->appendLine(l, basis);
            FAIL() << "line accepted";
        } catch (const SheetError &e) {
            EXPECT_EQ(e.field(), c.refused);
            EXPECT_EQ(e.row(), 0);
        }
        EXPECT_TRUE(sheet->lines().empty());
        return;
    }
    sheet->appendLine(l, basis);
    ASSERT_EQ(sheet->lines().size(), 1u);
    EXPECT_EQ(sheet->lines()[0].actPrice.toText(), QString::fromLatin1(c.expectPrice));
    EXPECT_EQ(sheet->lines()[0].actMoney.toText(), QString::fromLatin1(c.expectMoney));
}

// CLRK accepts the fraction 0.3 (2 × 0.3 = 0.6) while CPJH refuses 1.5, and both refuse zero. 3 ×
// 0.3333 = 0.9999, and 1 / 3 = 0.33333 rounds to 0.3333. For CPRK, 10 / -4 = -2.5, so a negative
// quantity is accepted there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePosting,
    ::testing::Values(
        LineCase{"MaterialFraction", "CLRK", "M1", "0.3", "2", nullptr, SheetField::None, "2",
                 "0.6"},
        LineCase{"MaterialZero", "CLRK", "M1", "0", "2", nullptr, SheetField::Quantity, "", ""},
        // Below the fourth place a quantity is zero.
        LineCase{"MaterialBelowPlaces", "CLRK", "M1", "0.00004", "2", nullptr, SheetField::Quantity,
                 "", ""},
        LineCase{"ProductZero", "CPJH", "P1", "0", "2", nullptr, SheetField::Quantity, "", ""},
        LineCase{"ProductPartPiece", "CPJH", "P1", "1.5", "2", nullptr, SheetField::Quantity, "",
                 ""},
        LineCase{"NoArticle", "CLRK", "  ", "1", "2", nullptr, SheetField::Article, "", ""},
        LineCase{"PriceTimesQuantity", "CLRK", "M1", "3", "0.3333", nullptr, SheetField::None,
                 "0.3333", "0.9999"},
        LineCase{"MoneyOverQuantity", "CLRK", "M1", "3", nullptr, "1", SheetField::None, "0.3333",
                 "1"},
        // A tie goes to the even fourth place: 0.5 × 0.0001 = 0.00005 → 0.
        LineCase{"TieToEven", "CLRK", "M1", "0.5", "0.0001", nullptr, SheetField::None, "0.0001",
                 "0"},
        LineCase{"ProductMoney", "CPRK", "P1", "-4", nullptr, "10", SheetField::None, "-2.5",
                 "10"}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// The line helpers recompute one column when another is left. With quantity 0 a changed amount
// leaves the price alone; then 3 × 1.5 = 4.5; then 2 / 3 = 0.66666 rounds to 0.6667.
TEST_F(CargoSheetTest, LineArithmeticOnLeavingAColumn)
{
    CargoLine l = line("M1", "0", "1.5");
    l.actMoney = Decimal4::fromInt(7);
    DoFieldMoneyChange(l); // no quantity yet: the price stays
    EXPECT_EQ(l.actPrice.toText(), QStringLiteral("1.5"));
    l.quantity = Decimal4::fromInt(3);
    DoFieldQtyPriceChange(l);
    EXPECT_EQ(l.actMoney.toText(), QStringLiteral("4.5"));
    l.actMoney = Decimal4::fromInt(2);
    DoFieldMoneyChange(l);
    EXPECT_EQ(l.actPrice.toText(), QStringLiteral("0.6667"));
}

TEST_F(CargoSheetTest, SaveStoresEmptyTextsStampsAndTheCutRemark)
{
    auto sheet = cargo();
    sheet->newSheet();
    // 25 characters; only the first 20 are kept.
    sheet->appendLine(line("M1", "2", "1.25", "一二三四五六七八九十abcdefghij12345"));
    // save asks each question through the callback and goes on only while the answer is true. Here
    // the single question is NoOrder, and its text names the material.
    std::vector<SaveQuestion> asked;
    const SaveOutcome outcome = sheet->save([&](SaveQuestion q, const QString &text) {
        asked.push_back(q);
        EXPECT_TRUE(text.contains(QStringLiteral("材料"))) << text.toStdString();
        return true;
    });
    ASSERT_EQ(outcome, SaveOutcome::Saved);
    EXPECT_EQ(asked, std::vector<SaveQuestion>{SaveQuestion::NoOrder});
    EXPECT_EQ(sheet->state(), SheetState::Browsing);

    // Empty texts are stored as '' rather than NULL, checker is empty and checkk is 0 until a
    // check, and upMan and upTime record the fixture's user and the save time.
    QSqlQuery q = run(QStringLiteral("SELECT ddCode IS NULL, ddCode, ygCode IS NULL, checker, "
                                     "checkk, upMan, upTime FROM dCLRK"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toString(), QString());
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_EQ(q.value(3).toString(), QString());
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("张三"));
    const QDateTime stamped =
        QDateTime::fromString(q.value(6).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(stamped.isValid());
    EXPECT_LE(stamped.secsTo(QDateTime::currentDateTime()), 60);

    // amt 20000, actPrice 12500 and actMoney 25000 are 2, 1.25 and 2 × 1.25 = 2.5, each scaled by
    // 10000.
    q = run(QStringLiteral("SELECT rowmark, amt, actPrice, actMoney, shCode IS NULL FROM dCLRKmx"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("一二三四五六七八九十abcdefghij"));
    EXPECT_EQ(q.value(1).toLongLong(), 20000);
    EXPECT_EQ(q.value(2).toLongLong(), 12500);
    EXPECT_EQ(q.value(3).toLongLong(), 25000);
    EXPECT_EQ(q.value(4).toInt(), 0);
}

TEST_F(CargoSheetTest, AnsweringNoWritesNothingAndKeepsEditing)
{
    auto sheet = cargo("CPRK");
    sheet->newSheet();
    SheetHead head = sheet->head();
    head.dateD = QDate::currentDate().addDays(1);
    sheet->setHead(head);
    sheet->appendLine(line("P1", "5", "1"));

    // Answering no to FutureDate stops the first save with DeclinedDate. The second save accepts
    // the date and so reaches the NoOrder question, whose text for CPRK names products.
    EXPECT_EQ(
        sheet->save([](SaveQuestion q, const QString &) { return q != SaveQuestion::FutureDate; }),
        SaveOutcome::DeclinedDate);
    QString orderQuestion;
    EXPECT_EQ(sheet->save([&](SaveQuestion q, const QString &text) {
        if (q == SaveQuestion::NoOrder)
            orderQuestion = text;
        return q != SaveQuestion::NoOrder;
    }),
              SaveOutcome::DeclinedOrder);
    EXPECT_TRUE(orderQuestion.contains(QStringLiteral("产品"))) << orderQuestion.toStdString();
    // A declined save leaves the sheet creating the same new document, with its line kept.
    EXPECT_EQ(sheet->state(), SheetState::Creating);
    EXPECT_EQ(sheet->lines().size(), 1u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCPRK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCPRKmx")), 0);
}

TEST_F(CargoSheetTest, EditingKeepsLineKeysAndWritesOnlyAtSave)
{
    auto sheet = cargo();
    const qint64 number =
        saveCargo(*sheet, {line("M1", "1", "1"), line("M2", "2", "1"), line("M3", "3", "1")});
    // id is the stored line's key. A line changed with postLine keeps this key through the save.
    const qint64 keptId = sheet->lines()[0].id;
    sheet->edit();
    CargoLine changed = sheet->lines()[0];
    changed.quantity = Decimal4::fromInt(10);
    sheet->postLine(0, changed);
    sheet->removeLine(1);
    sheet->appendLine(line("M4", "4", "0.5"));
    // Nothing reaches the book before Save.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(amt) FROM dCLRKmx")), 60000);

    ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    // Saving an edit keeps the document's number, and M2's removal reaches the book only at this
    // point.
    EXPECT_EQ(sheet->sheetID(), number);
    ASSERT_EQ(sheet->lines().size(), 3u);
    EXPECT_EQ(sheet->lines()[0].id, keptId);
    EXPECT_EQ(sheet->lines()[0].actMoney, Decimal4::fromInt(10));
    // The lines now hold quantities 10, 3 and 4 at prices 1, 1 and 0.5: 10 + 3 + 4 = 17 and 10 + 3
    // + 2 = 15.
    EXPECT_EQ(sheet->totalQuantity(), Decimal4::fromInt(17));
    EXPECT_EQ(sheet->totalMoney(), Decimal4::fromInt(15));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE clCode='M2'")), 0);

    // The variant editor replaces every line of its article at once.
    sheet->edit();
    // The two new lines take the place of M4's single line, so three lines become four.
    sheet->replaceArticleLines(QStringLiteral("M4"), {line("", "1", "1"), line("", "2", "1")});
    EXPECT_EQ(sheet->lines().size(), 4u);
    // A replacement containing a zero quantity is refused as a whole, and the lines stay as they
    // were.
    EXPECT_THROW(sheet->replaceArticleLines(QStringLiteral("M1"), {line("", "0", "1")}),
                 SheetError);
    EXPECT_EQ(sheet->lines().size(), 4u);
    // cancel on an edit returns to Browsing with the saved three lines, dropping the replacement.
    sheet->cancel();
    EXPECT_EQ(sheet->state(), SheetState::Browsing);
    EXPECT_EQ(sheet->lines().size(), 3u);
}

TEST_F(CargoSheetTest, ExportListsTheShownDocumentUnderTheKindsCaptions)
{
    auto sheet = cargo();
    saveCargo(*sheet, {line("M1", "1", "1")});
    const qint64 number = saveCargo(*sheet, {line("M2", "2.5", "1"), line("M1", "1", "1")});
    // exportStatement gives SQL plus binds. Its columns are named by the kind's captions, and only
    // the shown document's two lines come back: M1 first, then M2 with quantity 2.5.
    const SheetStatement statement = sheet->exportStatement();
    QSqlQuery q = book->exec(statement.sql, statement.binds);
    ASSERT_TRUE(q.next());
    const QSqlRecord record = q.record();
    EXPECT_EQ(record.fieldName(1), QStringLiteral("进料库"));
    EXPECT_EQ(record.fieldName(2), QStringLiteral("厂  商"));
    EXPECT_EQ(record.fieldName(3), QStringLiteral("材料"));
    // Column 0 holds the document number as the kind formats it.
    EXPECT_EQ(q.value(0).toString(), sheet->kind().formatNumber(number));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("M1"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 2.5);
    EXPECT_FALSE(q.next());
}

TEST_F(CargoSheetTest, CheckedDocumentIsLockedUntilWithdrawn)
{
    auto sheet = cargo();
    saveCargo(*sheet, {line("M1", "1", "1")});
    EXPECT_TRUE(sheet->canCheck());
    // check records the user as checker and locks the document: edit and remove throw, while
    // printing stays allowed.
    sheet->check();
    EXPECT_TRUE(sheet->head().checkk);
    EXPECT_EQ(sheet->head().checker, QStringLiteral("张三"));
    EXPECT_FALSE(sheet->canEdit());
    EXPECT_FALSE(sheet->canDelete());
    EXPECT_FALSE(sheet->canCheck());
    EXPECT_TRUE(sheet->canUncheck());
    EXPECT_TRUE(sheet->canPrint());
    EXPECT_THROW(sheet->edit(), SheetError);
    EXPECT_THROW(sheet->remove(false), SheetError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 1);

    // uncheck writes the checker back as '' and checkk as 0 in the book, and editing is allowed
    // again.
    sheet->uncheck();
    EXPECT_FALSE(sheet->head().checkk);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE checker='' AND checkk=0")), 1);
    EXPECT_TRUE(sheet->canEdit());
    EXPECT_TRUE(sheet->canDelete());
}

TEST_F(CargoSheetTest, ACheckByAnotherUserWinsOverAnEdit)
{
    // Two sheets work on the same book: mine is editing the document when theirs checks it.
    auto mine = cargo();
    const qint64 number = saveCargo(*mine, {line("M1", "1", "1")});
    mine->edit();
    mine->postLine(0, line("M1", "9", "1"));

    auto theirs = cargo();
    theirs->open(number);
    theirs->check();

    // The save is refused because the book now shows a check. Mine stays Editing, and the stored
    // quantity is still 1 (10000).
    EXPECT_THROW(mine->save(), SheetError);
    EXPECT_EQ(mine->state(), SheetState::Editing);
    EXPECT_EQ(count(QStringLiteral("SELECT amt FROM dCLRKmx")), 10000);
}

TEST_F(CargoSheetTest, RightsAreEnforcedByTheSheet)
{
    // All rights except add.
    SheetRights rights = SheetRights::all();
    rights.add = false;
    auto full = cargo();
    const qint64 number = saveCargo(*full, {line("M1", "1", "1")});

    auto sheet = cargo("CLRK", rights);
    // canNew follows the rights in every state, and newSheet throws SheetRightsError rather than
    // SheetError.
    EXPECT_FALSE(sheet->canNew());
    sheet->open(number);
    EXPECT_FALSE(sheet->canNew());
    EXPECT_THROW(sheet->newSheet(), SheetRightsError);

    // With read alone, checking, editing, removing and exporting all throw, and the document stays
    // unchecked.
    rights = SheetRights{};
    rights.read = true;
    sheet->setRights(rights);
    EXPECT_FALSE(sheet->canCheck());
    EXPECT_FALSE(sheet->canEdit());
    EXPECT_THROW(sheet->check(), SheetRightsError);
    EXPECT_THROW(sheet->edit(), SheetRightsError);
    EXPECT_THROW(sheet->remove(false), SheetRightsError);
    EXPECT_THROW(sheet->exportStatement(), SheetRightsError);
    EXPECT_EQ(count(QStringLiteral("SELECT checkk FROM dCLRK")), 0);

    // Without any rights even browsing throws.
    sheet->setRights(SheetRights{});
    EXPECT_THROW(sheet->next(), SheetRightsError);
}

TEST_F(CargoSheetTest, DeleteShowsTheNextOrTheEmptyWindow)
{
    auto sheet = cargo();
    const qint64 a = saveCargo(*sheet, {line("M1", "1", "1")});
    const qint64 b = saveCargo(*sheet, {line("M1", "1", "1")});
    const qint64 c = saveCargo(*sheet, {line("M1", "1", "1")});
    sheet->open(a);
    // remove(true) moves to the next number and returns it. remove(false) returns 0 and empties
    // the window. At the last document remove(true) has nothing to show and returns 0.
    EXPECT_EQ(sheet->remove(true), b);
    EXPECT_EQ(sheet->remove(false), 0);
    EXPECT_EQ(sheet->state(), SheetState::Empty);
    sheet->open(c);
    EXPECT_EQ(sheet->remove(true), 0); // nothing after the last one
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 0);
    EXPECT_EQ(counter("CLRK"), 3); // deleted numbers are not given back
}

TEST_F(CargoSheetTest, AFailedDeleteRollsBackLinesAndHead)
{
    auto sheet = cargo();
    const qint64 number = saveCargo(*sheet, {line("M1", "1", "1"), line("M2", "1", "1")});
    // The trigger aborts the head's delete, so the line deletes must be rolled back with it: both
    // lines and the head remain, and the sheet stays on the document.
    run(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON dCLRK "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(sheet->remove(false), SheetError);
    EXPECT_EQ(sheet->state(), SheetState::Browsing);
    EXPECT_EQ(sheet->sheetID(), number);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE sheetID=?"), {number}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 1);
}

TEST_F(CargoSheetTest, AFailedLineWriteLeavesNothingBehind)
{
    // Only a line whose rowmark is 'bad' fails to insert, so a good line written before it in the
    // same save must be undone.
    run(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON dCLRKmx WHEN NEW.rowmark='bad' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto sheet = cargo();

    // A new document: neither head nor lines, the lines still cached.
    sheet->newSheet();
    sheet->appendLine(line("M1", "1", "1"));
    sheet->appendLine(line("M2", "1", "1", "bad"));
    EXPECT_THROW(sheet->save(), SheetError);
    EXPECT_EQ(sheet->state(), SheetState::Creating);
    EXPECT_EQ(sheet->lines().size(), 2u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 0);
    // Corrected, the same document saves.
    CargoLine fixed = sheet->lines()[1];
    fixed.rowmark = QStringLiteral("ok");
    sheet->postLine(1, fixed);
    ASSERT_EQ(sheet->save(), SaveOutcome::Saved);
    const qint64 number = sheet->sheetID();

    // An existing document: the head change is rolled back with the lines.
    sheet->edit();
    SheetHead head = sheet->head();
    head.remark = QStringLiteral("changed");
    sheet->setHead(head);
    // The edit removes a saved line and adds a bad one. The failed save leaves both the stored
    // lines and the stored remark as they were, while the sheet keeps its unsaved changes.
    sheet->removeLine(0);
    sheet->appendLine(line("M3", "1", "1", "bad"));
    EXPECT_THROW(sheet->save(), SheetError);
    EXPECT_EQ(sheet->state(), SheetState::Editing);
    EXPECT_EQ(sheet->head().remark, QStringLiteral("changed"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE remark='changed'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE sheetID=?"), {number}), 2);
}

TEST_F(CargoSheetTest, AMissingBodyTableFailsTheSaveAsAWhole)
{
    // Without the CPJH line table the save fails and no head is kept, and cancel still returns the
    // reserved number to the counter.
    run(QStringLiteral("DROP TABLE dCPJHmx"));
    auto sheet = cargo("CPJH");
    sheet->newSheet();
    sheet->appendLine(line("P1", "1", "1"));
    EXPECT_THROW(sheet->save(), SheetError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCPJH")), 0);
    sheet->cancel();
    EXPECT_EQ(counter("CPJH"), 0);
}

TEST_F(CargoSheetTest, TwoProcessesSaving200DocumentsEachLoseNothing)
{
    const int perProcess = 200;
    QProcess a, b;
    // Two QELVAR_DOCMAKER processes save into the same book file at once, and each prints one
    // saved number per line.
    a.start(QStringLiteral(QELVAR_DOCMAKER),
            {path, QStringLiteral("a"), QString::number(perProcess)});
    b.start(QStringLiteral(QELVAR_DOCMAKER),
            {path, QStringLiteral("b"), QString::number(perProcess)});
    std::multiset<qint64> numbers;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &l : p->readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                numbers.insert(l.toLongLong());
    }
    // The multiset keeps duplicates, so equal sizes for the multiset and the set show that all 400
    // numbers are distinct.
    EXPECT_EQ(numbers.size(), 2u * perProcess);
    EXPECT_EQ(std::set<qint64>(numbers.begin(), numbers.end()).size(), 2u * perProcess);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT sheetID) FROM dCLRK")), 2 * perProcess);
    // Every document has its own three lines: the remarks name the head's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx")), 3 * 2 * perProcess);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx b JOIN dCLRK h ON h.sheetID=b.sheetID "
                             "WHERE b.rowmark LIKE h.remark || '-%'")),
        3 * 2 * perProcess);
}
