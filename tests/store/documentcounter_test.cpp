/*
 * Checks the per-kind document number counters stored in sysMaxID against a book set up by
 * BookFixture. The repair check raises a counter that lags behind the highest document number.
 * draw hands out the next number for a kind, and giveBack lowers the counter only for the number
 * most recently drawn. A last test runs two QELVAR_DRAWER helper processes on the same book file
 * at once and checks that together they used each number exactly once.
 */
#include "bookfixture.h"

#include "store/documentcounter.h"
#include "store/storeerror.h"

#include <QProcess>
#include <set>

using namespace qelvar;

using DocumentCounterTest = BookFixture;

namespace {

// counter is the stored maxID for CLRK before repair, and expected is its value after repair.
struct RepairCase {
    qint64 counter;
    qint64 highestDocument; // 0: no documents
    qint64 expected;
};

class CounterRepair : public BookFixture, public ::testing::WithParamInterface<RepairCase> {};

} // namespace

TEST_P(CounterRepair, RaisesLaggingCountersOnly)
{
    const RepairCase c = GetParam();
    run(QStringLiteral("UPDATE sysMaxID SET maxID=? WHERE sheetName='CLRK'"), {c.counter});
    if (c.highestDocument > 0) {
        // Two documents are inserted, so the repair must use the highest sheetID rather than
        // whichever row it meets first.
        run(QStringLiteral("INSERT INTO dCLRK(sheetID, dateD, checkk) VALUES(?, '2026-01-02', 0)"), {1});
        run(QStringLiteral("INSERT INTO dCLRK(sheetID, dateD, checkk) VALUES(?, '2026-01-03', 0)"),
            {c.highestDocument});
    }
    // DoCheckRepairMaxID only ever raises a counter. {120, 125} becomes 125, while {130, 125}
    // stays at 130. The returned list names a kind only when its counter changed.
    const QStringList raised = DoCheckRepairMaxID(*book);
    EXPECT_EQ(count(QStringLiteral("SELECT maxID FROM sysMaxID WHERE sheetName='CLRK'")), c.expected);
    EXPECT_EQ(raised.contains(QStringLiteral("CLRK")), c.expected != c.counter);
    // Other kinds, without documents, stay as they were.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(maxID) FROM sysMaxID WHERE sheetName<>'CLRK'")), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CounterRepair,
                         ::testing::Values(RepairCase{120, 125, 125}, RepairCase{130, 125, 130},
                                           RepairCase{125, 125, 125}, RepairCase{7, 0, 7},
                                           RepairCase{0, 3, 3}));

// Each kind counts on its own, so HKSQ starts at 1 after CPJH has reached 2.
TEST_F(DocumentCounterTest, DrawAndGiveBack)
{
    EXPECT_EQ(DocumentCounter::draw(*book, QStringLiteral("CPJH")), 1);
    EXPECT_EQ(DocumentCounter::draw(*book, QStringLiteral("CPJH")), 2);
    EXPECT_EQ(DocumentCounter::draw(*book, QStringLiteral("HKSQ")), 1);
    // Giving back a number someone else has drawn past does nothing.
    EXPECT_FALSE(DocumentCounter::giveBack(*book, QStringLiteral("CPJH"), 1));
    // This succeeds because 2 is CPJH's current counter. The counter drops to 1, so giving 2 back
    // again fails and the next draw repeats 2.
    EXPECT_TRUE(DocumentCounter::giveBack(*book, QStringLiteral("CPJH"), 2));
    EXPECT_FALSE(DocumentCounter::giveBack(*book, QStringLiteral("CPJH"), 2));
    EXPECT_EQ(DocumentCounter::draw(*book, QStringLiteral("CPJH")), 2);
    // A sheet name with no counter row throws StoreError.
    EXPECT_THROW(DocumentCounter::draw(*book, QStringLiteral("XXXX")), StoreError);
}

TEST_F(DocumentCounterTest, TwoProcessesNeverShareANumber)
{
    const int perProcess = 500;
    QProcess a, b;
    // Both helpers start before either is waited on, so their draws from the same book file run
    // concurrently.
    for (QProcess *p : {&a, &b})
        p->start(QStringLiteral(QELVAR_DRAWER),
                 {path, QStringLiteral("CLRK"), QString::number(perProcess)});
    std::multiset<qint64> seen;
    for (QProcess *p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                seen.insert(line.toLongLong());
    }
    // The multiset counts every line and the set counts distinct values. With both equal to 1000,
    // no number was handed out twice. A minimum of 1 and a maximum of 1000 then mean exactly 1 to
    // 1000 were used.
    EXPECT_EQ(seen.size(), 2u * perProcess);
    EXPECT_EQ(std::set<qint64>(seen.begin(), seen.end()).size(), 2u * perProcess);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 2 * perProcess);
}
