/*
 * Tests DataSet, the in-memory table that query results load into, and the functions that open
 * queries on the book. The query tests check that column types follow the declared SQL types, that
 * hints type and title computed columns, and that only one read statement is accepted. They also
 * check how four-place decimals and currency display. The remaining tests build sets by hand and
 * cover sorting by reading, filter texts, exact sums, editing and inserting through hooks, cursor
 * moves during a removal, read-only refusal, and bulk appendRecord reading exactly like addRecord.
 */
#include "../store/bookfixture.h"
#include "exchange/dataset.h"
#include "exchange/datasetloader.h"
#include "store/storeerror.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <vector>

using qelvar::ColType;
using qelvar::DataField;
using qelvar::DataSet;

namespace {

class QueryDataSetTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // tExp declares one column of each type whose mapping is tested.
        book->execScript({QStringLiteral("CREATE TABLE tExp (name VARCHAR(20), amt DECIMAL(13,4), "
                                         "price CURRENCY, qty INTEGER, made DATE, ok BOOLEAN, "
                                         "photo BLOB, rate DOUBLE)")});
        // amt and price are stored scaled by 10000: 123456 is 12.3456 and 125000 is 12.5; photo is
        // left NULL.
        insert("红色衬衫", 123456, 125000, 3, "2024-03-05", 1, 0.25);
        insert("蓝色", 10001, 5000, 7, "2024-12-31", 0, 1.5);
        insert("黑色", 20002, 995000, 11, "2023-01-02", 1, 2.0);
    }
    void insert(const char *name, qint64 amt, qint64 price, int qty, const char *made, int ok,
                double rate)
    {
        run(QStringLiteral("INSERT INTO tExp VALUES (?, ?, ?, ?, ?, ?, NULL, ?)"),
            {QString::fromUtf8(name), amt, price, qty, QString::fromLatin1(made), ok, rate});
    }
};

TEST_F(QueryDataSetTest, TypesFieldsByTheirDeclaration)
{
    // ORDER BY qty puts 红色衬衫 (qty 3) in row 0.
    const auto set = qelvar::OpenQueryDataSet(
        *book, QStringLiteral(
                   "SELECT name AS 品名, amt, price, qty, made, ok, photo, rate, qty * 2 AS twice, "
                   "rate * 2 AS dbl FROM tExp ORDER BY qty"));
    // Computed columns are typed by their values: qty * 2 as Integer and rate * 2 as Double.
    const QList<ColType> expected{
        ColType::Text,    ColType::Decimal, ColType::Currency, ColType::Integer, ColType::Date,
        ColType::Boolean, ColType::Binary,  ColType::Double,   ColType::Integer, ColType::Double};
    ASSERT_EQ(set->fieldCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(set->field(i).type, expected.at(i)) << i;
    EXPECT_EQ(set->field(0).name, QStringLiteral("品名"));
    // The size comes from VARCHAR(20).
    EXPECT_EQ(set->field(0).size, 20);
    EXPECT_EQ(set->recordCount(), 3);
    // Decimal shows four places (123456 gives 12.3456); Currency shows two (125000 gives 12.50).
    EXPECT_EQ(set->displayText(0, 1), QStringLiteral("12.3456"));
    EXPECT_EQ(set->displayText(0, 2), QStringLiteral("12.50"));
    // A boolean's valueText is "True".
    EXPECT_EQ(set->valueText(0, 5), QStringLiteral("True"));
    EXPECT_TRUE(set->isNull(0, 6));
}

TEST_F(QueryDataSetTest, HintsNameComputedMoney)
{
    qelvar::FieldHints hints;
    // The hint gives the computed column total the type Currency and the title 金额.
    hints.insert(QStringLiteral("total"),
                 qelvar::FieldHint{ColType::Currency, 0, QStringLiteral("金额"), {}});
    const auto set = qelvar::OpenReadOnlyQuery(
        *book, QStringLiteral("SELECT SUM(price) AS total FROM tExp WHERE qty > ?"), {QVariant(5)},
        hints);
    EXPECT_EQ(set->field(0).type, ColType::Currency);
    EXPECT_EQ(set->field(0).title(), QStringLiteral("金额"));
    EXPECT_EQ(set->displayText(0, 0), QStringLiteral("100.00"));
    EXPECT_TRUE(set->isReadOnly());
}

TEST_F(QueryDataSetTest, ReadsThroughTheBooksOwnTables)
{
    // The book's own line table: amt 25000 and actPrice 12345 take their types from the book's
    // declarations.
    run(QStringLiteral("INSERT INTO dCLRKmx (sheetID, clCode, amt, actPrice, actMoney) VALUES (?, "
                       "?, ?, ?, ?)"),
        {1, QStringLiteral("拉链"), 25000, 12345, 30863});
    const auto set = qelvar::OpenReadOnlyQuery(
        *book, QStringLiteral("SELECT clCode AS 材料, amt AS 数量, actPrice AS 单价 FROM dCLRKmx"));
    EXPECT_EQ(set->field(1).type, ColType::Decimal);
    EXPECT_EQ(set->field(2).type, ColType::Currency);
    // valueText keeps the needed places (2.5 and 1.2345), unlike the two-place currency display.
    EXPECT_EQ(set->valueText(0, 1), QStringLiteral("2.5"));
    EXPECT_EQ(set->valueText(0, 2), QStringLiteral("1.2345"));
}

class ReadOnlyRefusalTest : public QueryDataSetTest,
                            public ::testing::WithParamInterface<const char *> {};

TEST_P(ReadOnlyRefusalTest, RefusesAnythingButOneQuery)
{
    EXPECT_THROW(qelvar::OpenReadOnlyQuery(*book, QString::fromUtf8(GetParam())),
                 qelvar::StoreError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tExp")), 3);
}

INSTANTIATE_TEST_SUITE_P(Statements, ReadOnlyRefusalTest,
                         ::testing::Values("DELETE FROM tExp", "SELECT 1; DELETE FROM tExp",
                                           "UPDATE tExp SET qty = 0", "PRAGMA user_version",
                                           "WITH x AS (SELECT 1) DELETE FROM tExp",
                                           "SELEC name FROM tExp"));

TEST_F(QueryDataSetTest, AcceptsQueriesWithCommonTables)
{
    // A WITH query ending in a semicolon is accepted; qty 7 and 11 give two rows.
    const auto set = qelvar::OpenReadOnlyQuery(
        *book,
        QStringLiteral(
            "WITH big AS (SELECT * FROM tExp WHERE qty > 5) SELECT name FROM big ORDER BY name;"));
    EXPECT_EQ(set->recordCount(), 2);
}

// An in-memory list for sorting, filtering, sums and editing.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fields as name, type and size; qty and made have no size.
        set.setFields({DataField{QStringLiteral("name"), ColType::Text, 20},
                       DataField{QStringLiteral("amt"), ColType::Decimal, 13},
                       DataField{QStringLiteral("qty"), ColType::Integer},
                       DataField{QStringLiteral("made"), ColType::Date}});
        // Three records give amt as qint64 10001 (1.0001); the fourth gives "0.0003" as text. 黑色
        // has a NULL qty and 蓝色 a NULL made.
        set.addRecord({QStringLiteral("红色"), QVariant::fromValue<qint64>(10001), 3,
                       QStringLiteral("2024-03-05")});
        set.addRecord({QStringLiteral("黑色"), QVariant::fromValue<qint64>(10001), QVariant(),
                       QStringLiteral("2024-01-01")});
        set.addRecord({QStringLiteral("蓝色"), QVariant::fromValue<qint64>(10001), 1, QVariant()});
        set.addRecord(
            {QStringLiteral("白色"), QStringLiteral("0.0003"), 2, QStringLiteral("2023-12-31")});
        // Records added before open become visible at open.
        set.open();
    }
    // Names in the current view order, so they reflect sort and filter.
    QStringList names()
    {
        QStringList n;
        for (int row = 0; row < set.recordCount(); ++row)
            n << set.valueText(row, 0);
        return n;
    }

    DataSet set;
};

TEST_F(DataSetTest, SortsChineseByReadingAndNullsFirst)
{
    // By reading, the order is 白 (bai), 黑 (hei), 红 (hong), 蓝 (lan).
    set.setSortText(QStringLiteral("name"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("白色"), QStringLiteral("黑色"),
                                    QStringLiteral("红色"), QStringLiteral("蓝色")}));
    // qty 3, 2, 1, then NULL last.
    set.setSortText(QStringLiteral("qty DESC"));
    EXPECT_EQ(names().first(), QStringLiteral("红色"));
    EXPECT_EQ(names().last(), QStringLiteral("黑色")); // NULL is the smallest
    // The NULL date comes first, then 2023-12-31, 2024-01-01 and 2024-03-05.
    set.setSortText(QStringLiteral("made ASC, name DESC"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("蓝色"), QStringLiteral("白色"),
                                    QStringLiteral("黑色"), QStringLiteral("红色")}));
    // An unknown field throws, and the previous sort text stays.
    EXPECT_THROW(set.setSortText(QStringLiteral("nosuch")), qelvar::StoreError);
    EXPECT_EQ(set.sortText(), QStringLiteral("made ASC, name DESC"));
}

struct FilterCase {
    const char *text;
    int rows;
};

// Makes gtest print a case by its filter text.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.text;
}

class DataSetFilterTest : public DataSetTest, public ::testing::WithParamInterface<FilterCase> {};

// Turning filtering off brings all four records back.
TEST_P(DataSetFilterTest, KeepsMatchingRecords)
{
    set.setFilterText(QString::fromUtf8(GetParam().text));
    set.setFiltered(true);
    EXPECT_EQ(set.recordCount(), GetParam().rows);
    set.setFiltered(false);
    EXPECT_EQ(set.recordCount(), 4);
}

// The counts show that a NULL qty matches qty = 0 and a NULL date matches made = '' and falls
// below any date. They also show that '1.0001' compares as a number and that a field name in
// brackets is accepted.
INSTANTIATE_TEST_SUITE_P(Texts, DataSetFilterTest,
                         ::testing::Values(FilterCase{"amt = 1.0001", 3}, FilterCase{"amt > 1", 3},
                                           FilterCase{"qty >= 2 AND amt = '1.0001'", 1},
                                           FilterCase{"qty = 0", 1},
                                           FilterCase{"made < '2024-01-01'", 2},
                                           FilterCase{"[name] <> '红色' and qty <= 2", 3},
                                           FilterCase{"made = ''", 1}));

TEST_F(DataSetTest, RefusesFilterTextsThatDoNotRead)
{
    // Refused: an unknown field, a missing operator, an unclosed quote, a non-number for an
    // integer, and OR.
    for (const char *bad :
         {"nosuch = 1", "qty 1", "name = 'open", "qty = abc", "qty = 1 OR qty = 2"})
        EXPECT_THROW(set.setFilterText(QString::fromUtf8(bad)), qelvar::StoreError) << bad;
}

TEST_F(DataSetTest, SumsFourPlaceQuantitiesExactly)
{
    // 3 × 10001 + 3 = 30006, shown as 3.0006.
    EXPECT_EQ(set.sum(1).toLongLong(), 30006);
    EXPECT_EQ(set.sumText(1, QStringLiteral("0.0000")), QStringLiteral("3.0006"));
    // The qty sum skips the NULL: 3 + 1 + 2 = 6.
    EXPECT_EQ(set.sumText(2), QStringLiteral("6"));
    // A text column has no sum.
    EXPECT_FALSE(set.sum(0).isValid());
    set.setFilterText(QStringLiteral("qty > 1"));
    set.setFiltered(true);
    // qty > 1 keeps 红色 (3) and 白色 (2): 10001 + 3 = 10004.
    EXPECT_EQ(set.sumText(1, QStringLiteral("0.0000")), QStringLiteral("1.0004"));
}

TEST_F(DataSetTest, EditsAndCancelsARecord)
{
    set.setCurrentRow(0);
    // A successful setText moves the set to Edit.
    ASSERT_TRUE(set.setText(1, QStringLiteral("2.5")));
    EXPECT_EQ(set.state(), DataSet::State::Edit);
    // Text that does not convert is refused with false; February 30 counts as such.
    EXPECT_FALSE(set.setText(2, QStringLiteral("abc")));
    EXPECT_FALSE(set.setText(3, QStringLiteral("2024-02-30")));
    set.cancel();
    EXPECT_EQ(set.state(), DataSet::State::Browse);
    // cancel restores the value from before the edit.
    EXPECT_EQ(set.valueText(0, 1), QStringLiteral("1.0001"));
}

TEST_F(DataSetTest, PostsThroughItsHookOrStaysInEditing)
{
    int posted = 0;
    bool refuse = true;
    // The hook runs before each post and refuses it by throwing.
    set.setBeforePost([&](DataSet &, int, bool inserting) {
        EXPECT_TRUE(inserting);
        if (refuse)
            throw qelvar::StoreError(QStringLiteral("编码重复"));
        ++posted;
    });
    set.append();
    EXPECT_EQ(set.state(), DataSet::State::Insert);
    // The new record is appended at row 4.
    EXPECT_EQ(set.currentRow(), 4);
    set.setText(0, QStringLiteral("新"));
    EXPECT_THROW(set.post(), qelvar::StoreError);
    // A refused post keeps the record in Insert.
    EXPECT_EQ(set.state(), DataSet::State::Insert);
    // Moving away saves first; a refusal keeps the record current.
    EXPECT_THROW(set.setCurrentRow(0), qelvar::StoreError);
    EXPECT_EQ(set.currentRow(), 4);
    refuse = false;
    // Once the hook accepts, moving away posts the record.
    set.setCurrentRow(0);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(set.recordCount(), 5);
    EXPECT_EQ(set.state(), DataSet::State::Browse);
}

TEST_F(DataSetTest, DropsAnUntouchedNewRecord)
{
    // Leaving a new record that was never touched drops it instead of posting it.
    set.append();
    set.setCurrentRow(1);
    EXPECT_EQ(set.recordCount(), 4);
    EXPECT_EQ(set.state(), DataSet::State::Browse);
}

TEST_F(DataSetTest, DeletesThroughItsHook)
{
    // The hook refuses to delete 红色.
    set.setBeforeDelete([](DataSet &s, int row) {
        if (s.valueText(row, 0) == QStringLiteral("红色"))
            throw qelvar::StoreError(QStringLiteral("已被使用，不能删除"));
    });
    set.setCurrentRow(0);
    EXPECT_THROW(set.deleteCurrent(), qelvar::StoreError);
    set.setCurrentRow(2);
    // Deletes 蓝色 at row 2. The current row stays 2, which is now 白色.
    set.deleteCurrent();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("红色"), QStringLiteral("黑色"),
                                    QStringLiteral("白色")}));
    EXPECT_EQ(set.currentRow(), 2);
}

// A view takes in a removed row by moving its own cursor; that must neither
// save nor drop a record while the row is going.
TEST_F(DataSetTest, CursorMovesDuringARemovalAreIgnored)
{
    // The slot moves the cursor while a row is leaving.
    QObject::connect(&set, &DataSet::rowAboutToBeRemoved, &set,
                     [this](int row) { set.setCurrentRow(row > 0 ? row - 1 : 0); });
    set.setCurrentRow(3);
    set.append(); // untouched: leaving it would drop it
    // cancel removes the appended record; the slot's move to row 3 must not post it.
    set.cancel();
    EXPECT_EQ(set.recordCount(), 4);
    // The cursor returns to row 3, where it was before append.
    EXPECT_EQ(set.currentRow(), 3);
    set.setCurrentRow(1);
    // Deleting 黑色 at row 1 triggers the slot's move to 0, which is ignored, so row 1, now 蓝色,
    // stays current.
    set.deleteCurrent();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("红色"), QStringLiteral("蓝色"),
                                    QStringLiteral("白色")}));
    EXPECT_EQ(set.currentRow(), 1);
}

TEST_F(DataSetTest, ReadOnlySetRefusesChanges)
{
    set.setReadOnly(true);
    set.setCurrentRow(0);
    // Every change throws: append, setValue and deleteCurrent.
    EXPECT_THROW(set.append(), qelvar::StoreError);
    EXPECT_THROW(set.setValue(0, QStringLiteral("x")), qelvar::StoreError);
    EXPECT_THROW(set.deleteCurrent(), qelvar::StoreError);
    EXPECT_EQ(set.recordCount(), 4);
}

// A result loaded in bulk must read exactly as one added record by record.
TEST(DataSetBulkTest, AppendedRecordsMatchAddedOnes)
{
    // One field of each column type.
    const QList<DataField> fields{DataField{QStringLiteral("name"), ColType::Text, 20},
                                  DataField{QStringLiteral("memo"), ColType::Memo},
                                  DataField{QStringLiteral("made"), ColType::Date},
                                  DataField{QStringLiteral("at"), ColType::DateTime},
                                  DataField{QStringLiteral("qty"), ColType::Integer},
                                  DataField{QStringLiteral("id"), ColType::AutoNumber},
                                  DataField{QStringLiteral("price"), ColType::Currency},
                                  DataField{QStringLiteral("amt"), ColType::Decimal},
                                  DataField{QStringLiteral("rate"), ColType::Double},
                                  DataField{QStringLiteral("ok"), ColType::Boolean},
                                  DataField{QStringLiteral("photo"), ColType::Binary}};
    const auto n = [](qint64 v) { return QVariant::fromValue<qint64>(v); };
    // Five records: stored kinds, all NULLs, a short record, and two of other kinds that must
    // convert.
    const QList<QVariantList> records{
        // Each value already of its field's stored kind.
        {QStringLiteral("红色"), QStringLiteral("备注"), QStringLiteral("2024-03-05"),
         QStringLiteral("2024-03-05 08:30:00"), n(3), n(1), n(125000), n(10001), 0.25, true,
         QByteArray("\x01\x02", 2)},
        // NULLs everywhere, and one record short of values.
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant()},
        {QStringLiteral("蓝色"), QString(), QString()},
        // Values of other kinds, converted as addRecord converts them.
        {QStringLiteral("黑色"), 7, QDate(2023, 1, 2), QDate(2023, 1, 2), 5, 2.0,
         QStringLiteral("12.5"), 1.5, QStringLiteral(" 2.5 "), n(0), QStringLiteral("raw")},
        {QStringLiteral("白色"), QVariant(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)),
         QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1)), QStringLiteral("11"), true, n(-5),
         QStringLiteral("-0.0003"), n(4), QStringLiteral("是"), QVariant()}};

    DataSet byRecord;
    byRecord.setFields(fields);
    for (const QVariantList &r : records)
        byRecord.addRecord(r);
    byRecord.open();

    DataSet bulk;
    bulk.setFields(fields);
    // Reserving room changes nothing that the comparison can see.
    bulk.reserveRecords(int(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantList &r = records.at(i);
        // Even rows pass a contiguous array and odd rows an array of pointers; both forms must
        // give the same records.
        if (i % 2 == 0) {
            bulk.appendRecord(r.constData(), r.size());
        } else {
            std::vector<const QVariant *> pointers;
            for (const QVariant &v : r)
                pointers.push_back(&v);
            bulk.appendRecord(pointers.data(), qsizetype(pointers.size()));
        }
    }
    int opened = 0;
    // Counts view resets; a bulk open must emit just one.
    QObject::connect(&bulk, &DataSet::viewChanged, [&] { ++opened; });
    bulk.open();
    EXPECT_EQ(opened, 1);

    // For every cell, same compares the null flag, variant type, value and display text, along
    // with the counts, cursor and state.
    const auto same = [&](const char *step) {
        ASSERT_EQ(bulk.recordCount(), byRecord.recordCount()) << step;
        EXPECT_EQ(bulk.totalRecordCount(), byRecord.totalRecordCount()) << step;
        EXPECT_EQ(bulk.currentRow(), byRecord.currentRow()) << step;
        EXPECT_EQ(bulk.state(), byRecord.state()) << step;
        for (int row = 0; row < bulk.recordCount(); ++row) {
            for (int c = 0; c < bulk.fieldCount(); ++c) {
                const QVariant mine = bulk.value(row, c);
                const QVariant theirs = byRecord.value(row, c);
                EXPECT_EQ(bulk.isNull(row, c), byRecord.isNull(row, c)) << step << row << c;
                EXPECT_EQ(mine.typeId(), theirs.typeId()) << step << row << c;
                EXPECT_EQ(mine, theirs) << step << row << c;
                EXPECT_EQ(bulk.displayText(row, c), byRecord.displayText(row, c))
                    << step << row << c;
            }
        }
    };
    same("opened");
    ASSERT_EQ(bulk.recordCount(), 5);
    // An int 7 given to a memo field becomes the text "7".
    EXPECT_EQ(bulk.value(3, 1), QVariant(QStringLiteral("7")));
    // "是" given to a boolean field reads as true.
    EXPECT_EQ(bulk.value(4, 9), QVariant(true));
    // A record short of values is padded with NULLs.
    EXPECT_TRUE(bulk.isNull(2, 5));

    // Sorts on mixed types and on ties must also agree.
    for (const char *sort : {"rate DESC", "made, name DESC", "ok, price"}) {
        bulk.setSortText(QString::fromLatin1(sort));
        byRecord.setSortText(QString::fromLatin1(sort));
        same(sort);
    }
    bulk.setFilterText(QStringLiteral("qty > 3"));
    byRecord.setFilterText(QStringLiteral("qty > 3"));
    bulk.setFiltered(true);
    byRecord.setFiltered(true);
    same("filtered");
    // qty > 3 keeps 黑色 (5) and 白色 (11).
    EXPECT_EQ(bulk.recordCount(), 2);
}

TEST(DataSetBulkTest, RefusedValueAddsNothing)
{
    DataSet set;
    set.setFields({DataField{QStringLiteral("name"), ColType::Text},
                   DataField{QStringLiteral("qty"), ColType::Integer},
                   DataField{QStringLiteral("amt"), ColType::Decimal}});
    const QVariantList bad{QStringLiteral("红色"), QStringLiteral("abc"),
                           QVariant::fromValue<qint64>(1)};
    // "abc" does not convert to an integer, so the whole record is refused, with no partial row.
    EXPECT_THROW(set.appendRecord(bad.constData(), bad.size()), qelvar::StoreError);
    const QVariantList good{QStringLiteral("蓝色"), QVariant::fromValue<qint64>(2),
                            QVariant::fromValue<qint64>(30000)};
    set.appendRecord(good.constData(), good.size());
    set.open();
    ASSERT_EQ(set.recordCount(), 1);
    EXPECT_EQ(set.valueText(0, 0), QStringLiteral("蓝色"));
    EXPECT_EQ(set.valueText(0, 1), QStringLiteral("2"));
    // The amt 30000 reads back as 3.
    EXPECT_EQ(set.valueText(0, 2), QStringLiteral("3"));
}

// On an open set the record is shown at once, as addRecord shows it.
TEST_F(DataSetTest, AppendingToAnOpenSetShowsTheRecord)
{
    std::vector<int> inserted;
    // The set is already open from SetUp, so appendRecord emits rowInserted at once, with index 4.
    QObject::connect(&set, &DataSet::rowInserted, [&](int row) { inserted.push_back(row); });
    const QVariantList r{QStringLiteral("绿色"), QVariant::fromValue<qint64>(5), 9};
    set.appendRecord(r.constData(), r.size());
    EXPECT_EQ(inserted, std::vector<int>{4});
    ASSERT_EQ(set.recordCount(), 5);
    EXPECT_EQ(set.valueText(4, 0), QStringLiteral("绿色"));
    // The missing fourth value reads as NULL.
    EXPECT_TRUE(set.isNull(4, 3));
}

} // namespace
