// The material requirement of a large order against one plain aggregate
// statement over as many rows as the computation produces contributions.
// The ratio says how far the whole computation -- reading lines, bills and
// pairings, the cross products, pricing and rewriting the order's list in a
// transaction -- is from the cheapest thing the book can do with that much
// data.

#include "registers/materialrequirement.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace qelvar;

namespace {

// The "lines" counter in BM_MaterialRequirement is fixed at 2000, which stays true only while
// kProducts × colours × sizes × models remains 50 × 4 × 5 × 2.
constexpr int kProducts = 50;
constexpr int kMaterials = 100;
constexpr int kBillMaterials = 10;
const QStringList kColours = {QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("白"),
                              QStringLiteral("黑")};
const QStringList kSizes = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"),
                            QStringLiteral("XL"), QStringLiteral("XXL")};
const QStringList kModels = {QStringLiteral("A"), QStringLiteral("B")};

// 50 products of 4 colours × 5 sizes × 2 models, each with a bill of 10 of
// 100 materials (4 colours, sizes S and L). Colours pair by name, 红 split
// 2/3 红 + 1/3 白; sizes S and M go to S, the rest to L, M split half and
// half; models stay unpaired. Order O holds every variant of every product:
// 50 × 40 = 2,000 lines.
class BenchBook {
public:
    // A function-local static, so the book is built once, on the first call, and both benchmarks
    // then share one file and one scratch table. Each benchmark calls instance() before its timed
    // loop, so that setup never falls inside a measured iteration.
    static BenchBook &instance()
    {
        static BenchBook b;
        return b;
    }
    Book &book() { return *m_book; }
    qsizetype parts() const { return m_parts; }

private:
    // The seed rows are committed before MaterialRequirement reads them. The scratch table is
    // created and filled only afterwards, in its own transaction, from the parts that computation
    // returns.
    BenchBook()
    {
        const QString path = m_dir.filePath(QStringLiteral("bench.qbk"));
        CreateBookFile(path, QStringLiteral("bench"));
        m_book = Book::open(path);
        Book &b = *m_book;
        // Every seed insert, from the order header to the last order line, goes in under this one
        // transaction and becomes visible at tx.commit().
        Transaction tx(b);
        b.exec(QStringLiteral("INSERT INTO tDD(ddCode) VALUES('O')"));
        for (int m = 0; m < kMaterials; ++m) {
            // Zero-padded to three digits, M000 to M099, so the codes sort as text in numeric
            // order.
            const QString cl = QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0'));
            // Prices rise by 100 per material: M000 gets 10000 and M099 gets 19900.
            b.exec(QStringLiteral("INSERT INTO tCL(clCode, price) VALUES(?, ?)"),
                   {cl, qint64(10000 + m * 100)});
            for (const QString &c : kColours)
                b.exec(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES(?, ?)"), {cl, c});
            for (const char *s : {"S", "L"})
                b.exec(QStringLiteral("INSERT INTO tCLcm(clCode, cmCode) VALUES(?, ?)"),
                       {cl, QString::fromLatin1(s)});
        }
        const qint64 amt = 15000; // 1.5 per piece
        for (int p = 0; p < kProducts; ++p) {
            const QString cp = QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
            b.exec(QStringLiteral("INSERT INTO tCP(cpCode) VALUES(?)"), {cp});
            for (const QString &c : kColours)
                b.exec(QStringLiteral("INSERT INTO tCPsh(cpCode, shCode) VALUES(?, ?)"), {cp, c});
            for (const QString &s : kSizes)
                b.exec(QStringLiteral("INSERT INTO tCPcm(cpCode, cmCode) VALUES(?, ?)"), {cp, s});
            for (const QString &x : kModels)
                b.exec(QStringLiteral("INSERT INTO tCPxh(cpCode, xhCode) VALUES(?, ?)"), {cp, x});
            for (int k = 0; k < kBillMaterials; ++k) {
                // Because 13 and 100 share no factor, the ten values of k give ten different
                // materials per product. For example, P01 takes M007, M020, M033, … M098, M011,
                // M024.
                const QString cl = QStringLiteral("M%1").arg((p * 7 + k * 13) % kMaterials, 3, 10,
                                                             QLatin1Char('0'));
                b.exec(QStringLiteral("INSERT INTO tCPyl(cpCode, clCode, amt, price, costMoney) "
                                      "VALUES(?, ?, ?, 0, 0)"),
                       {cp, cl, amt});
                const QString pairSh = QStringLiteral("INSERT INTO tDPsh(cpCode, clCode, cpSH, "
                                                      "clSH, amt, aRate) VALUES(?, ?, ?, ?, ?, ?)");
                const QString pairCm = QStringLiteral("INSERT INTO tDPcm(cpCode, clCode, cpCM, "
                                                      "clCM, amt, aRate) VALUES(?, ?, ?, ?, ?, ?)");
                for (const QString &c : kColours) {
                    if (c == QStringLiteral("红")) {
                        // The two red rows carry 10000 and 5000, which add up to the bill's 15000,
                        // just as their rates 2/3 and 1/3 add up to 1.
                        b.exec(pairSh, {cp, cl, c, c, qint64(10000), 2.0 / 3});
                        b.exec(pairSh, {cp, cl, c, QStringLiteral("白"), qint64(5000), 1.0 / 3});
                    } else {
                        b.exec(pairSh, {cp, cl, c, c, amt, 1.0});
                    }
                }
                for (const QString &s : kSizes) {
                    if (s == QStringLiteral("M")) {
                        // M is split into two rows of 7500 at rate 0.5 each, again totalling the
                        // bill's 15000.
                        b.exec(pairCm, {cp, cl, s, QStringLiteral("S"), qint64(7500), 0.5});
                        b.exec(pairCm, {cp, cl, s, QStringLiteral("L"), qint64(7500), 0.5});
                    } else {
                        // S maps to S, and L, XL and XXL map to L; only these two sizes exist for
                        // materials.
                        b.exec(pairCm,
                               {cp, cl, s, s == QStringLiteral("S") ? s : QStringLiteral("L"), amt,
                                1.0});
                    }
                }
            }
            // Declared inside the product loop, so each product's 40 variants get quantities 10,
            // 11, … 16, 10, … as n runs from 0 to 39.
            int n = 0;
            for (const QString &c : kColours)
                for (const QString &s : kSizes)
                    for (const QString &x : kModels)
                        b.exec(QStringLiteral("INSERT INTO tDDmx(ddCode, cpCode, shCode, cmCode, "
                                              "xhCode, qty) VALUES('O', ?, ?, ?, ?, ?)"),
                               {cp, c, s, x, 10 + (n++ % 7)});
        }
        tx.commit();

        // The scratch rows of the plain statement: one per contribution,
        // with the values the computation produces.
        const std::vector<RequirementPart> parts =
            MaterialRequirement(b, QStringLiteral("O")).parts();
        // Computed once, outside any timing, only to learn the contributions to copy; this count
        // is the scratch_rows counter both benchmarks report.
        m_parts = qsizetype(parts.size());
        // A temporary table belongs to this connection only, so the baseline rows never land in
        // the book's own tables.
        b.execScript({QStringLiteral("CREATE TEMP TABLE benchScratch(clCode TEXT, shCode TEXT, "
                                     "cmCode TEXT, xhCode TEXT, resultAmt REAL)")});
        Transaction fill(b);
        QSqlQuery insert(b.db());
        // Prepared once and executed once per part, with the five values bound in the table's
        // column order.
        insert.prepare(QStringLiteral("INSERT INTO benchScratch VALUES(?, ?, ?, ?, ?)"));
        for (const RequirementPart &p : parts) {
            insert.addBindValue(p.clCode);
            insert.addBindValue(p.shCode);
            insert.addBindValue(p.cmCode);
            insert.addBindValue(p.xhCode);
            insert.addBindValue(p.resultAmt);
            insert.exec();
        }
        fill.commit();
    }

    // Declared before m_book: members are destroyed in reverse order, so the book is closed before
    // the temporary folder and its file are removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Book> m_book;
    qsizetype m_parts = 0;
};

// Measured on the steady clock, so changes to the wall clock cannot make an interval negative or
// too long.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One plain aggregate over the scratch rows, read to the end.
double plainAggregateSeconds(Book &book)
{
    const auto start = std::chrono::steady_clock::now();
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT clCode, shCode, cmCode, xhCode, SUM(resultAmt) "
                                 "FROM benchScratch GROUP BY clCode, shCode, cmCode, xhCode"));
    int rows = 0;
    while (q.next())
        ++rows;
    // Counting the rows forces every result row to be fetched; DoNotOptimize keeps that loop from
    // being dropped.
    benchmark::DoNotOptimize(rows);
    return secondsSince(start);
}

// Seven runs are sorted and runs[3] is taken, so one slow run, such as a cold first one, does not
// move the baseline.
double medianPlainAggregateSeconds(Book &book)
{
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i)
        runs.push_back(plainAggregateSeconds(book));
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void BM_PlainAggregate(benchmark::State &state)
{
    BenchBook &b = BenchBook::instance();
    // The framework times the whole body here; the seconds the call returns are discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(plainAggregateSeconds(b.book()));
    state.counters["scratch_rows"] = double(b.parts());
}

void BM_MaterialRequirement(benchmark::State &state)
{
    BenchBook &b = BenchBook::instance();
    // The baseline is measured once, before the loop, so it adds nothing to the computation's own
    // timing.
    const double baseline = medianPlainAggregateSeconds(b.book());
    double total = 0;
    std::size_t stored = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // stored holds the list size from the last iteration; every run rewrites the same order,
        // so it is reported as list_rows.
        stored = MaterialRequirement(b.book(), QStringLiteral("O")).recompute().size();
        total += secondsSince(start);
    }
    // This is the mean of the loop's own steady-clock timings, one per iteration, and excludes the
    // baseline measurement.
    const double perRun = total / double(state.iterations());
    state.counters["lines"] = 2000;
    state.counters["scratch_rows"] = double(b.parts());
    state.counters["list_rows"] = double(stored);
    state.counters["aggregate_ms"] = baseline * 1e3;
    // For example, 120 ms per run against a 4 ms aggregate gives a ratio of 30.
    state.counters["ratio_to_aggregate"] = perRun / baseline;
}

} // namespace

BENCHMARK(BM_PlainAggregate)->Unit(benchmark::kMillisecond);
// The reported time and the choice of iteration count use wall-clock time, not the process's CPU
// time.
BENCHMARK(BM_MaterialRequirement)->Unit(benchmark::kMillisecond)->UseRealTime();
