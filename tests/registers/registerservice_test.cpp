/*
 * Tests RegisterService and RegisterTable on a fresh book. The areas covered are how values are
 * normalised before saving, how a saved row is stamped with its saver and time, how deleting a
 * material cascades through its dependent tables so that a failure leaves every row in place, and
 * how register rights gate each action. Normalisation is called directly with a fixed clock. The
 * other tests go through a RegisterTable opened by the fixture and check the outcome with SQL
 * against the book.
 */
#include "registerfixture.h"

#include "registers/productorderdefs.h"
#include "session/rights.h"

#include <QSqlQuery>

using namespace qelvar;

namespace {

// ---------------------------------------------------------------- normalisation

struct NormaliseCase {
    const char *name;
    ColType type;
    int size;
    QVariant input;
    QVariant expected; // "NOW" stands for the save time
};

// Fixed save time handed to Normalise, so a DateTime filled at save time has a known text to
// compare against.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

class NormaliseTest : public ::testing::TestWithParam<NormaliseCase> {};

// Text is cut by whole characters, not UTF-16 units. In "abcd" plus an emoji, the emoji takes two
// units, six in all. At size 5 a cut after unit 5 would split it, so it is dropped whole and
// "abcd" remains. At size 6 it fits and is kept. An accented letter goes with its combining
// accent.
TEST_P(NormaliseTest, FillsOrCutsEachTypeAsTheFrameworkDoes)
{
    const NormaliseCase &c = GetParam();
    // A one-field register built from the case's type and size; size is the limit a Text value is
    // cut to.
    std::vector<RegisterField> fields{RegisterField{QStringLiteral("f"), c.type, c.size, {}}};
    QVariantList values{c.input};
    RegisterService::Normalise(fields, values, kNow);
    QVariant expected = c.expected;
    // The marker becomes the fixed clock's text, because a filled DateTime is stored as a
    // yyyy-MM-dd HH:mm:ss string, not as a QDateTime.
    if (expected == QVariant(QStringLiteral("NOW")))
        expected = QStringLiteral("2024-03-05 14:07:09");
    // Validity is compared first, so an empty value that must stay empty is told apart from one
    // filled with zero or false.
    EXPECT_EQ(values.at(0).isValid(), expected.isValid());
    EXPECT_EQ(values.at(0), expected);
}

// Empty values split by type. Boolean becomes false. Integer, Currency and Decimal become an int64
// zero. DateTime becomes the save time. Text, Double, Date and Binary stay empty. Text is trimmed,
// including the ideographic space, and loses its control and line-separator characters before it
// is cut. Memo is neither cleaned nor cut.
INSTANTIATE_TEST_SUITE_P(
    Types, NormaliseTest,
    ::testing::Values(
        NormaliseCase{"LongTextCut", ColType::Text, 5, QStringLiteral("一二三四五六七"),
                      QStringLiteral("一二三四五")},
        NormaliseCase{"TextAtSizeKept", ColType::Text, 5, QStringLiteral("一二三四五"),
                      QStringLiteral("一二三四五")},
        NormaliseCase{"EmptyTextStays", ColType::Text, 5, QVariant(), QVariant()},
        NormaliseCase{"MemoNeverCut", ColType::Memo, 0, QString(300, QLatin1Char('x')),
                      QString(300, QLatin1Char('x'))},
        NormaliseCase{"EmptyDateTimeIsNow", ColType::DateTime, 0, QVariant(),
                      QStringLiteral("NOW")},
        NormaliseCase{"DateTimeKept", ColType::DateTime, 0, QStringLiteral("2020-01-02 03:04:05"),
                      QStringLiteral("2020-01-02 03:04:05")},
        NormaliseCase{"EmptyBooleanFalse", ColType::Boolean, 0, QVariant(), false},
        NormaliseCase{"TrueKept", ColType::Boolean, 0, true, true},
        NormaliseCase{"EmptyIntegerZero", ColType::Integer, 0, QVariant(),
                      QVariant::fromValue<qint64>(0)},
        NormaliseCase{"EmptyMoneyZero", ColType::Currency, 0, QVariant(),
                      QVariant::fromValue<qint64>(0)},
        NormaliseCase{"MoneyKept", ColType::Currency, 0, QVariant::fromValue<qint64>(125000),
                      QVariant::fromValue<qint64>(125000)},
        NormaliseCase{"EmptyDecimalZero", ColType::Decimal, 8, QVariant(),
                      QVariant::fromValue<qint64>(0)},
        NormaliseCase{"EmptyDoubleStays", ColType::Double, 0, QVariant(), QVariant()},
        NormaliseCase{"EmptyDateStays", ColType::Date, 0, QVariant(), QVariant()},
        NormaliseCase{"EmptyBlobStays", ColType::Binary, 0, QVariant(), QVariant()},
        // A code pasted from a spreadsheet cell, control
        // characters, blanks around: the text it looks like.
        NormaliseCase{"PastedLineBreakGoes", ColType::Text, 20, QStringLiteral("P04\r\n"),
                      QStringLiteral("P04")},
        NormaliseCase{"ControlCharactersGo", ColType::Text, 20, QStringLiteral("拉\t链\x01\u2028"),
                      QStringLiteral("拉链")},
        NormaliseCase{"BlanksTrimmed", ColType::Text, 20, QStringLiteral(" \u3000M01 "),
                      QStringLiteral("M01")},
        NormaliseCase{"MemoKeepsItsLines", ColType::Memo, 0, QStringLiteral("第一行\r\n第二行"),
                      QStringLiteral("第一行\r\n第二行")},
        // Cut by whole characters, never inside one.
        NormaliseCase{"EmojiNotSplit", ColType::Text, 5, QStringLiteral("abcd\U0001F600"),
                      QStringLiteral("abcd")},
        NormaliseCase{"RareCjkNotSplit", ColType::Text, 3, QStringLiteral("一二\U00020000"),
                      QStringLiteral("一二")},
        NormaliseCase{"AccentStaysWithItsLetter", ColType::Text, 4, QStringLiteral("abce\u0301"),
                      QStringLiteral("abc")},
        NormaliseCase{"WholeEmojiKept", ColType::Text, 6, QStringLiteral("abcd\U0001F600"),
                      QStringLiteral("abcd\U0001F600")}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- saving on a book

class RegisterSaveTest : public RegisterFixture {};

TEST_F(RegisterSaveTest, LongSupplierNameIsStoredCutAndTheRowStamped)
{
    auto table =
        openTable(RegisterCatalog::suppliers(), RegisterRights::all(), QStringLiteral("张会计"));
    // Twenty-five characters against a supplier name that is stored as its first twenty.
    const QString name25 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十ABCDE");
    ASSERT_EQ(name25.size(), 25);
    addRow(*table, {{"csCode", QStringLiteral("S01")}, {"csName", name25}});

    QSqlQuery q =
        run(QStringLiteral("SELECT csName, upMan, upTime, stopp FROM tCS WHERE csCode='S01'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), name25.left(20));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("张会计"));
    const QDateTime stamped =
        QDateTime::fromString(q.value(2).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(stamped.isValid()) << q.value(2).toString().toStdString();
    // The stamp is taken when the row is saved, so it is checked to within a minute of now rather
    // than exactly.
    EXPECT_LE(std::abs(stamped.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(q.value(3).toInt(), 0); // empty boolean stored false
    // The list shows what was stored.
    const DataSet &set = table->dataSet();
    // After saving, the list's current row holds the stored values, so it shows the cut name, not
    // the typed one.
    EXPECT_EQ(set.value(set.currentRow(), col(*table, "csName")).toString(), name25.left(20));
    EXPECT_EQ(table->currentSaver(), QStringLiteral("张会计"));
}

// A code pasted with its line break is the code it looks like: typing it
// again is a duplicate, told in the program's own words.
TEST_F(RegisterSaveTest, PastedCodeIsStoredCleanAndTypedAgainIsADuplicate)
{
    auto table = openTable(ProductOrderDefs::products(
        {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三")}));
    // The trailing CR LF, the leading tab and the trailing blank are all removed before the row is
    // stored.
    addRow(*table, {{"cpCode", QStringLiteral("P04\r\n")}, {"cpName", QStringLiteral("\t衬衫 ")}});
    QSqlQuery q = run(QStringLiteral("SELECT cpCode, cpName FROM tCP"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("P04"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("衬衫"));

    ASSERT_TRUE(table->append());
    ASSERT_TRUE(table->setText(col(*table, "cpCode"), QStringLiteral("P04")));
    // The duplicate check sees the cleaned code, so typing P04 again clashes with the stored one.
    // post fails, keeps the row pending and sets the message naming the register and the code.
    EXPECT_EQ(table->post(), RegisterTable::PostResult::Failed);
    EXPECT_EQ(table->lastMessage(), QStringLiteral("产品“P04”重复：账册中已经有这个编号。"));
    // Cancelling is what removes the pending row, and the count shows the failed insert wrote
    // nothing.
    table->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCP")), 1);
}

// A name cut inside an emoji left half a character, stored as bytes that
// are no UTF-8; the cut now keeps whole characters.
TEST_F(RegisterSaveTest, TextCutToItsColumnStaysValidUtf8)
{
    auto table = openTable(materials());
    const QString name = QString(29, QLatin1Char('a')) + QStringLiteral("\U0001F600");
    addRow(*table, {{"clCode", QStringLiteral("M01")}, {"clName", name}});
    // The raw bytes, read as hex, are exactly 29 'a' bytes. The emoji that would cross the column
    // limit is dropped whole, with no half surrogate left behind.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT hex(CAST(clName AS BLOB)) FROM tCL")).toString(),
              QString::fromLatin1(QByteArray(29, 'a').toHex().toUpper()));
    // CheckBookFile returns a list of problems found in the book file. An empty list is a pass,
    // and the list is printed on failure.
    EXPECT_TRUE(CheckBookFile(path).isEmpty()) << CheckBookFile(path).join(u'\n').toStdString();
}

TEST_F(RegisterSaveTest, EmptyBaseSalaryIsZeroWhileEmptyDatesStayEmpty)
{
    auto table = openTable(RegisterCatalog::employees());
    // Only the key and the workshop are given, so every other field reaches the save empty.
    addRow(*table, {{"ygCode", QStringLiteral("王芳")}, {"cjCode", QStringLiteral("一车间")}});

    QSqlQuery q = run(QStringLiteral("SELECT baseSalary, salary1, sex, birthday, inDate, remark, "
                                     "photo FROM tYG WHERE ygCode=?"),
                      {QStringLiteral("王芳")});
    ASSERT_TRUE(q.next());
    // The two money fields come back as stored zeros, not NULL, and the boolean sex field as 0.
    // Birthday, entry date, remark and photo stay NULL.
    EXPECT_FALSE(q.value(0).isNull());
    EXPECT_EQ(q.value(0).toLongLong(), 0);
    EXPECT_EQ(q.value(1).toLongLong(), 0);
    EXPECT_EQ(q.value(2).toInt(), 0);
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_TRUE(q.value(6).isNull());
}

TEST_F(RegisterSaveTest, EditStampsTheSaverAgainAndKeepsOtherRows)
{
    auto admin =
        openTable(RegisterCatalog::warehouses(), RegisterRights::all(), QStringLiteral("管理员"));
    addRow(*admin, {{"ckCode", QStringLiteral("A")}, {"ckName", QStringLiteral("材料库")}});
    addRow(*admin, {{"ckCode", QStringLiteral("B")}, {"ckName", QStringLiteral("成品库")}});

    // A second table on the same book for another user. When it opens, it reads the two rows the
    // first one saved.
    auto clerk =
        openTable(RegisterCatalog::warehouses(), RegisterRights::all(), QStringLiteral("李四"));
    // locate gives the list row holding a key, or -1 when the key is absent.
    clerk->dataSet().setCurrentRow(clerk->locate(QStringLiteral("A")));
    ASSERT_TRUE(clerk->setText(col(*clerk, "isMatt"), QStringLiteral("1")));
    ASSERT_EQ(clerk->post(), RegisterTable::PostResult::Saved);

    // Editing restamps only the edited row: A now names the second user while B keeps the first.
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT upMan FROM tCK WHERE ckCode='A'")).toString(),
              QStringLiteral("李四"));
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT isMatt FROM tCK WHERE ckCode='A'")).toInt(), 1);
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT upMan FROM tCK WHERE ckCode='B'")).toString(),
              QStringLiteral("管理员"));
}

// ---------------------------------------------------------------- cascades

class MaterialDeleteTest : public RegisterFixture {
protected:
    void SetUp() override
    {
        // The base SetUp creates the book, so it must run before any INSERT below.
        RegisterFixture::SetUp();
        // Two materials, each with one row in the register and one in each of the seven dependent
        // tables, so rowsOf gives 8 per code before any delete.
        for (const char *code : {"M1", "M2"}) {
            const QString c = QLatin1String(code);
            run(QStringLiteral("INSERT INTO tCL(clCode, clName) VALUES(?, ?)"), {c, c});
            run(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES(?, '红')"), {c});
            run(QStringLiteral("INSERT INTO tCLcm(clCode, cmCode) VALUES(?, 'XL')"), {c});
            run(QStringLiteral("INSERT INTO tCLxh(clCode, xhCode) VALUES(?, 'A')"), {c});
            run(QStringLiteral("INSERT INTO tCPyl(cpCode, clCode, amt) VALUES('P1', ?, 10000)"),
                {c});
            run(QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, clSH, amt, aRate) "
                               "VALUES('P1', ?, '红', '红', 10000, 1)"),
                {c});
            run(QStringLiteral("INSERT INTO tDPcm(cpCode, clCode, cpCM, clCM, amt, aRate) "
                               "VALUES('P1', ?, 'XL', 'XL', 10000, 1)"),
                {c});
            run(QStringLiteral("INSERT INTO tDPxh(cpCode, clCode, cpXH, clXH, amt, aRate) "
                               "VALUES('P1', ?, 'A', 'A', 10000, 1)"),
                {c});
        }
    }

    // Rows naming the material in the register and every dependent table.
    qint64 rowsOf(const QString &code)
    {
        qint64 total = 0;
        // The register table plus the seven tables CascadeDeleteStatements lists for clCode.
        for (const char *t : {"tCL", "tCLsh", "tCLcm", "tCLxh", "tCPyl", "tDPsh", "tDPcm", "tDPxh"})
            total += count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE clCode=?").arg(QLatin1String(t)),
                {code});
        return total;
    }
};

TEST_F(MaterialDeleteTest, RemovesVariantsPairingsAndBillRowsWithoutAsking)
{
    auto table = openTable(materials());
    // With no-confirm on, remove must not call the question. The callback only records whether it
    // was called, and it would decline.
    table->setDeleteNoConfirm(true);
    bool asked = false;
    table->setDeleteQuestion([&](const QString &) {
        asked = true;
        return false;
    });
    table->dataSet().setCurrentRow(table->locate(QStringLiteral("M1")));

    ASSERT_TRUE(table->remove());
    EXPECT_FALSE(asked);
    EXPECT_EQ(rowsOf(QStringLiteral("M1")), 0);
    // The other material keeps all eight rows, so each cascade statement is bound to the deleted
    // code alone.
    EXPECT_EQ(rowsOf(QStringLiteral("M2")), 8);
    EXPECT_EQ(table->locate(QStringLiteral("M1")), -1);
}

TEST_F(MaterialDeleteTest, AFailureLeavesEveryRowInPlace)
{
    auto table = openTable(materials());
    table->setDeleteNoConfirm(true);
    // The register row itself refuses to go, after the cascades have run.
    run(QStringLiteral(
        "CREATE TEMP TRIGGER keepM1 BEFORE DELETE ON tCL BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    table->dataSet().setCurrentRow(table->locate(QStringLiteral("M1")));

    // The trigger aborts the last delete and the error surfaces as StoreError. All eight M1 rows
    // are back and the list still holds the row, so the cascade deletes are undone along with it.
    EXPECT_THROW(table->remove(), StoreError);
    EXPECT_EQ(rowsOf(QStringLiteral("M1")), 8);
    EXPECT_GE(table->locate(QStringLiteral("M1")), 0);
}

TEST_F(MaterialDeleteTest, DeclinedQuestionDeletesNothing)
{
    auto table = openTable(materials());
    QString askedFor;
    // The question gets the current row's key. A false answer makes remove return false with
    // nothing deleted.
    table->setDeleteQuestion([&](const QString &key) {
        askedFor = key;
        return false;
    });
    table->dataSet().setCurrentRow(table->locate(QStringLiteral("M2")));

    EXPECT_FALSE(table->remove());
    EXPECT_EQ(askedFor, QStringLiteral("M2"));
    EXPECT_EQ(rowsOf(QStringLiteral("M2")), 8);
}

TEST(CascadeStatements, OnlyMaterialsProductsAndOrdersHaveDependents)
{
    // Materials have seven dependent tables, products start with tCPsh, orders have exactly tDDmx
    // then tDDyl, and a warehouse key has none.
    EXPECT_EQ(CascadeDeleteStatements(QStringLiteral("clCode")).size(), 7);
    EXPECT_EQ(CascadeDeleteStatements(QStringLiteral("cpCode")).first(),
              QStringLiteral("DELETE FROM tCPsh WHERE cpCode=?"));
    EXPECT_EQ(CascadeDeleteStatements(QStringLiteral("ddCode")),
              (QStringList{QStringLiteral("DELETE FROM tDDmx WHERE ddCode=?"),
                           QStringLiteral("DELETE FROM tDDyl WHERE ddCode=?")}));
    EXPECT_TRUE(CascadeDeleteStatements(QStringLiteral("ckCode")).isEmpty());
}

// ---------------------------------------------------------------- rights

struct RightsCase {
    const char *name;
    RegisterRights rights;
    // exportt is the expected answer both for export and for sorting, since the test ties sorting
    // to the same right.
    bool append, edit, remove, exportt;
};

class RightsGateTest : public RegisterFixture, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsGateTest, EachStepNeedsItsOwnRight)
{
    const RightsCase &c = GetParam();
    // Two rows, so a delete shows as the count dropping from 2 to 1.
    run(QStringLiteral("INSERT INTO tCK(ckCode, ckName) VALUES('A', '甲'), ('B', '乙')"));
    auto table = openTable(RegisterCatalog::warehouses(), c.rights);

    EXPECT_EQ(table->canExport(), c.exportt);
    EXPECT_EQ(table->canSort(), c.exportt);
    EXPECT_TRUE(table->canFilter()); // filtering needs no right
    EXPECT_EQ(table->canDelete(), c.remove);

    // Editing: the gate either opens or the list stays untouched.
    EXPECT_EQ(table->setText(col(*table, "ckName"), QStringLiteral("改")), c.edit);
    if (c.edit) {
        ASSERT_EQ(table->post(), RegisterTable::PostResult::Saved);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK WHERE ckName='改'")), c.edit ? 1 : 0);

    // Even a grid that bypasses the gate cannot type into a locked list.
    if (!c.edit) {
        EXPECT_THROW(table->dataSet().setText(col(*table, "ckName"), QStringLiteral("改")),
                     StoreError);
    }

    // remove deletes the current row only with the delete right and otherwise returns false.
    EXPECT_EQ(table->remove(), c.remove);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), c.remove ? 1 : 2);

    EXPECT_EQ(table->append(), c.append);
    EXPECT_EQ(table->isInserting(), c.append);
    // A row appended behind the gate's back is dropped without the right.
    table->cancel();
    // Checked only where editing is allowed but adding is not. An append made directly on the
    // DataSet is undone, so the table never reports inserting.
    if (!c.append && c.edit) {
        table->dataSet().append();
        EXPECT_FALSE(table->isInserting());
    }
}

// RegisterRights flags go in the order read, add, edit, remove, export, as the session mapping
// test shows; read is on in every case.
INSTANTIATE_TEST_SUITE_P(
    Flags, RightsGateTest,
    ::testing::Values(RightsCase{"All", RegisterRights::all(), true, true, true, true},
                      RightsCase{"ReadOnly", RegisterRights{true, false, false, false, false},
                                 false, false, false, false},
                      RightsCase{"AddOnly", RegisterRights{true, true, false, false, false}, true,
                                 false, false, false},
                      RightsCase{"EditOnly", RegisterRights{true, false, true, false, false}, false,
                                 true, false, false},
                      RightsCase{"DeleteOnly", RegisterRights{true, false, false, true, false},
                                 false, false, true, false},
                      RightsCase{"ExportOnly", RegisterRights{true, false, false, false, true},
                                 false, false, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RegisterSaveTest, ServiceRefusesWritesWithoutTheRight)
{
    // The service checks rights itself, without RegisterTable. An insert without the add right
    // throws RightsError and tCK stays empty.
    RegisterService service(
        *book, RegisterCatalog::warehouses(),
        RegisterContext{QStringLiteral("李四"), RegisterRights{true, false, false, false, false}});
    QVariantList values{QStringLiteral("X")};
    EXPECT_THROW(service.insert(values), RightsError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 0);
}

TEST_F(RegisterSaveTest, ExemptRegisterAnswersToNoRegisterRights)
{
    // The process breakdown is opened under the piece-work rights instead.
    RegisterDef def = RegisterCatalog::warehouses();
    // rightsExempt makes the register ignore the RegisterRights given. Even default-constructed
    // rights then allow adding, exporting and deleting.
    def.rightsExempt = true;
    auto table = openTable(def, RegisterRights{});
    EXPECT_TRUE(table->canAppend());
    addRow(*table, {{"ckCode", QStringLiteral("A")}});
    EXPECT_TRUE(table->canExport());
    EXPECT_TRUE(table->remove());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCK")), 0);
}

TEST_F(RegisterSaveTest, SessionRightsRowMapsOntoTheRegister)
{
    Rights rights;
    // A session rights row uses the same five-flag order. A register with no row set, here InfoCK,
    // reads as not readable.
    rights.RightsInfo[InfoCL] = {true, false, true, false, true};
    const RegisterRights r = RegisterRights::fromSession(rights, InfoCL);
    EXPECT_TRUE(r.read);
    EXPECT_FALSE(r.add);
    EXPECT_TRUE(r.edit);
    EXPECT_FALSE(r.remove);
    EXPECT_TRUE(r.exportt);
    EXPECT_FALSE(RegisterRights::fromSession(rights, InfoCK).read);
}

} // namespace
