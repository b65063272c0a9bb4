/*
 * Tests UpgradeBook and BookSchemaVersion on a book from BookFixture. The cases are: a current
 * book is left alone; a book turned back to the first layout is brought forward once; version-4
 * stock views are rebuilt with identical rows; a failure midway leaves the book as it was; and a
 * book marked with a newer version is refused at open. Whether an upgrade wrote anything is judged
 * by the connection's total_changes counter. Views are compared by their typed field list plus
 * their sorted rows, taken before and after.
 */
#include "bookfixture.h"

#include "exchange/dataset.h"
#include "exchange/datasetloader.h"
#include "store/migrations.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <algorithm>

using namespace qelvar;

namespace {

// One SELECT arm of a version-4 stock view: the line view it reads and whether that arm swaps the
// place columns or negates the quantity.
struct Branch {
    const char *lineView;
    bool swap;   // the transfer's destination is the place
    bool negate; // the movement goes out
};

// A signed stock movement list as version 4 made it: a union over the line
// views, every line carrying its register fields.
QString versionFourStockView(const char *name, bool material,
                             std::initializer_list<Branch> branches)
{
    // Columns the view declares, in order. Every arm built below must yield the same count in the
    // same order: 21 for material, 20 for products.
    const QString columns =
        material
            ? QStringLiteral("sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, "
                             "checkk, clCode, shCode, cmCode, xhCode, amt, setMoney, clName, "
                             "unit, price, attr1, attr2, attr3")
            : QStringLiteral("sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, "
                             "checkk, cpCode, shCode, cmCode, xhCode, qty, cpName, brand, "
                             "khCode, attr1, attr2, attr3");
    QStringList selects;
    for (const Branch &b : branches) {
        // Negation subtracts from 0, so an outgoing line lowers the summed stock. For material
        // both the quantity and the money are negated.
        const QString qty = material
                                ? (b.negate ? QStringLiteral("0 - amt, 0 - setMoney")
                                            : QStringLiteral("amt, setMoney"))
                                : (b.negate ? QStringLiteral("0 - qty") : QStringLiteral("qty"));
        // With swap set, trader is selected into the stock slot. So {"qCLDB", true, false} credits
        // a transfer's destination, while {"qCLDB", false, true} debits its source.
        selects << QStringLiteral("SELECT sheetName, sheetID, dateD, ddCode, ygCode, %1, proof, "
                                  "checkk, %2, shCode, cmCode, xhCode, %3, %4 FROM %5")
                       .arg(b.swap ? QStringLiteral("trader, stock")
                                   : QStringLiteral("stock, trader"),
                            material ? QStringLiteral("clCode") : QStringLiteral("cpCode"), qty,
                            material ? QStringLiteral("clName, unit, price, attr1, attr2, attr3")
                                     : QStringLiteral("cpName, brand, khCode, attr1, attr2, attr3"),
                            QLatin1String(b.lineView));
    }
    // UNION ALL keeps identical rows coming from different arms; UNION would merge them and change
    // the totals.
    return QStringLiteral("CREATE VIEW %1(%2) AS %3")
        .arg(QLatin1String(name), columns, selects.join(QStringLiteral(" UNION ALL ")));
}

// Fixture adding helpers that turn a fresh book back into an old layout and count writes.
class UpgradeTest : public BookFixture {
protected:
    // Turns the fresh book back into the first layout: no deletion mark on
    // wage rows, the stock lists never rebuilt, no version recorded.
    void makeFirstLayout()
    {
        // Removing the column and the two run records is what makes BookSchemaVersion report 1, as
        // the next test checks.
        book->execScript({QStringLiteral("ALTER TABLE gGZB DROP COLUMN staffDeletedd")});
        run(QStringLiteral("DELETE FROM sysRunRecords WHERE recName IN ('upDBKCquery', 'schemaVersion')"));
    }
    // total_changes() counts rows written on this connection since it opened. Equal values before
    // and after a call mean the call wrote nothing.
    qint64 changes() { return count(QStringLiteral("SELECT total_changes()")); }
};

} // namespace

TEST_F(UpgradeTest, CurrentBookIsLeftUntouched)
{
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    const qint64 before = changes();
    // A zero result goes with no rows written, checked right after.
    EXPECT_EQ(UpgradeBook(*book), 0);
    EXPECT_EQ(changes(), before);
}

TEST_F(UpgradeTest, FirstLayoutIsBroughtForwardOnce)
{
    makeFirstLayout();
    EXPECT_EQ(BookSchemaVersion(*book), 1);
    // From the first layout two steps are reported. The checks below are their effects: the wage
    // column is back, the upDBKCquery record exists exactly once, and the version is current.
    EXPECT_EQ(UpgradeBook(*book), 2);
    EXPECT_TRUE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeletedd"), *book));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysRunRecords WHERE recName='upDBKCquery'")), 1);
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    EXPECT_TRUE(TableExists(QStringLiteral("qUCLKC"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("qUCPKC"), *book));

    // A second run must report nothing to do and write nothing, so the steps are not repeated.
    const qint64 before = changes();
    EXPECT_EQ(UpgradeBook(*book), 0);
    EXPECT_EQ(changes(), before);
}

TEST_F(UpgradeTest, StockListsOfVersionFourAreRedefinedWithTheSameRows)
{
    // Registered and unregistered articles, receipts, transfers both ways,
    // issues, deliveries, a line without a colour and one without a quantity.
    run(QStringLiteral("INSERT INTO tCL(clCode, clName, unit, price, attr1) VALUES('M1', '棉布', "
                       "'米', 125000, '面料')"));
    run(QStringLiteral("INSERT INTO tCP(cpCode, cpName, brand, khCode) VALUES('P1', '衬衫', '甲', "
                       "'K1')"));
    // Each row is kind, sheetID, date, stock and trader for one document head, inserted into
    // d<kind>.
    const char *const heads[][5] = {
        {"CLRK", "1", "2024-05-01", "A", "S1"}, {"CLDB", "1", "2024-05-02", "A", "B"},
        {"CLTC", "1", "2024-05-03", "B", "W1"}, {"CPTC", "1", "2024-05-04", "D1", "W1"},
        {"CPRK", "1", "2024-05-05", "P", "W1"}, {"CPDB", "1", "2024-05-06", "P", "Q"},
        {"CPJH", "1", "2024-05-07", "P", "K1"}};
    for (const auto &h : heads)
        run(QStringLiteral("INSERT INTO d%1(sheetID, dateD, stock, trader, proof, checkk) "
                           "VALUES(?, ?, ?, ?, 'V', 1)")
                .arg(QLatin1String(h[0])),
            {QString::fromLatin1(h[1]), QString::fromLatin1(h[2]), QString::fromLatin1(h[3]),
             QString::fromLatin1(h[4])});
    // Three lines per material document: a registered coloured line, an unregistered article with
    // empty colour, and a line whose quantity and money are NULL.
    for (const char *kind : {"CLRK", "CLDB", "CLTC"})
        run(QStringLiteral("INSERT INTO d%1mx(sheetID, clCode, shCode, amt, actMoney) VALUES "
                           "(1, 'M1', '红', 100000, 50000), (1, 'M2', '', 20000, 1), "
                           "(1, 'M1', '蓝', NULL, NULL)")
                .arg(QLatin1String(kind)));
    // Products get a registered line and one for an unregistered article.
    for (const char *kind : {"CPTC", "CPRK", "CPDB", "CPJH"})
        run(QStringLiteral("INSERT INTO d%1mx(sheetID, cpCode, shCode, qty) VALUES "
                           "(1, 'P1', '红', 7), (1, 'P2', '', 2)")
                .arg(QLatin1String(kind)));

    // Replaces the current stock views with their version-4 forms. qUCJKC reads production
    // transfers with places swapped and product receipts both swapped and negated.
    book->execScript(
        {QStringLiteral("DROP VIEW qUCLKC"),
         versionFourStockView("qUCLKC", true,
                              {{"qCLRK", false, false},
                               {"qCLDB", false, true},
                               {"qCLDB", true, false},
                               {"qCLTC", false, true}}),
         QStringLiteral("DROP VIEW qUCPKC"),
         versionFourStockView("qUCPKC", false,
                              {{"qCPRK", false, false},
                               {"qCPDB", false, true},
                               {"qCPDB", true, false},
                               {"qCPJH", false, true}}),
         QStringLiteral("DROP VIEW qUCJKC"),
         versionFourStockView("qUCJKC", false, {{"qCPTC", true, false}, {"qCPRK", true, true}})});
    // Recording version 4 leaves only the steps after it for the upgrade.
    run(QStringLiteral("UPDATE sysRunRecords SET recValue='4' WHERE recName='schemaVersion'"));

    const QStringList views = {"qUCLKC", "qUCPKC", "qUCJKC"};
    // Every view's fields as the data sets type them, and its rows.
    const auto contents = [&](const QString &view) {
        // Field name, type and size go first, so a change in how the view types a column fails the
        // comparison even when the values match.
        const auto set = OpenQueryDataSet(*book, QStringLiteral("SELECT * FROM ") + view, {});
        QStringList out;
        for (const DataField &f : set->fields())
            out << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
        QStringList rows;
        for (int r = 0; r < set->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < set->fieldCount(); ++c)
                cells << (set->isNull(r, c) ? QStringLiteral("NULL") : set->valueText(r, c));
            rows << cells.join(QLatin1Char('|'));
        }
        // Rows are sorted because a view's row order is not fixed.
        std::sort(rows.begin(), rows.end());
        return out + rows;
    };
    std::vector<QStringList> before;
    for (const QString &v : views) {
        // Requiring more than three rows keeps the comparison from passing on nearly empty views.
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM ") + v), 3) << v.toStdString();
        before.push_back(contents(v));
    }

    // Exactly one step separates version 4 from the current version.
    EXPECT_EQ(UpgradeBook(*book), 1);
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    for (qsizetype i = 0; i < views.size(); ++i) {
        EXPECT_EQ(contents(views[i]), before[size_t(i)]) << views[i].toStdString();
        // The stored view text must now equal what the schema produces for a fresh book.
        EXPECT_EQ(
            book->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {views[i]})
                .toString(),
            schema::viewStatement(views[i]));
    }
    EXPECT_EQ(UpgradeBook(*book), 0);
}

TEST_F(UpgradeTest, FailureRollsEverythingBack)
{
    makeFirstLayout();
    // Without qUCLKC the rebuild step fails, because recreateView refuses a missing view rather
    // than creating it.
    book->execScript({QStringLiteral("DROP VIEW qUCLKC")});
    try {
        UpgradeBook(*book);
        FAIL() << "upgrade without qUCLKC succeeded";
    } catch (const StoreError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("升级数据失败，请重新启动程序。"));
    }
    // makeFirstLayout removed the book's only two run records. Finding none now, together with the
    // checks below, shows the upgrade's writes were all undone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sysRunRecords")), 0);
    EXPECT_FALSE(FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeletedd"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("qUCPKC"), *book));
    EXPECT_EQ(BookSchemaVersion(*book), 1);
}

TEST_F(UpgradeTest, BookOfNewerProgramIsRefused)
{
    run(QStringLiteral("UPDATE sysRunRecords SET recValue=? WHERE recName='schemaVersion'"),
        {QString::number(schema::currentVersion() + 1)});
    // Closing the fixture's connection lets Book::open run its normal checks on the file at path.
    book.reset();
    try {
        Book::open(path);
        FAIL() << "newer book opened";
    } catch (const StoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("较新版本"))) << e.what();
    }
}
