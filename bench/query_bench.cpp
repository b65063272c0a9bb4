// The query windows on a large book, each against a plain SUM over the same
// rows -- the same source and the same condition, without grouping -- run in
// the same process. The ratio says what grouping, cross-tab folding and
// building the shown table cost on top of reading the rows at all.
//
// The book is QELVAR_BENCH_BOOK (made by qelvar_benchbook) or, without it, a
// book of QELVAR_BENCH_LINES lines (default 200,000) made here first. The
// benchmark dates are those of the generated book's last year.

#include "largebook.h"

#include "queries/queryrequest.h"
#include "queries/queryresult.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "store/book.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace qelvar;

namespace {

class QueryBenchBook {
public:
    static QueryBenchBook &instance()
    {
        static QueryBenchBook b;
        return b;
    }
    Book &book() { return *m_book; }
    qint64 lines() const { return m_lines; }
    const LargeBookSize &size() const { return m_size; }

private:
    QueryBenchBook()
    {
        QString path = qEnvironmentVariable("QELVAR_BENCH_BOOK");
        if (path.isEmpty()) {
            m_size.lines = qEnvironmentVariableIntValue("QELVAR_BENCH_LINES");
            if (m_size.lines <= 0)
                m_size.lines = 200000;
            path = m_dir.filePath(QStringLiteral("bench.qbk"));
            GenerateLargeBook(path, m_size);
        }
        BookOpenOptions options;
        options.registerSession = false;
        m_book = Book::open(path, options);
        m_lines = 0;
        for (const char *k : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"})
            m_lines +=
                m_book->scalar(QStringLiteral("SELECT COUNT(*) FROM d%1mx").arg(QLatin1String(k)))
                    .toLongLong();
    }

    QTemporaryDir m_dir;
    LargeBookSize m_size;
    std::unique_ptr<Book> m_book;
    qint64 m_lines = 0;
};

// Wall time and the process's CPU time: the machine the benchmarks run on
// may be busy with other work, which stretches the first but not the second.
struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = cpuSeconds();

    static double cpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuSecondsSince() const { return cpuSeconds() - cpu; }
};

struct Timing {
    double wall;
    double cpu;
};

// The cheapest way to read the same rows: one SUM, no grouping.
Timing plainSum(Book &book, const QString &sql, const QVariantList &binds)
{
    const Clock clock;
    QSqlQuery q = book.exec(sql, binds);
    q.next();
    benchmark::DoNotOptimize(q.value(0));
    return {clock.wallSeconds(), clock.cpuSecondsSince()};
}

double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs the window's query against its plain SUM; both are run the same
// number of times, alternating, and compared by their medians.
void runQuery(benchmark::State &state, const char *window, const QueryRequest &request,
              const QString &plainSql, const QVariantList &plainBinds)
{
    QueryBenchBook &b = QueryBenchBook::instance();
    const QueryWindowDef *def = FindQueryWindow(QLatin1String(window));
    const QueryRunner runner(b.book(), *def);
    plainSum(b.book(), plainSql, plainBinds); // warm the cache
    std::vector<double> plainWall, plainCpu, queryWall, queryCpu;
    int rows = 0;
    for (auto _ : state) {
        const Timing p = plainSum(b.book(), plainSql, plainBinds);
        plainWall.push_back(p.wall);
        plainCpu.push_back(p.cpu);
        const Clock clock;
        const QueryResult result = runner.run(request);
        rows = result.rowCount();
        queryWall.push_back(clock.wallSeconds());
        queryCpu.push_back(clock.cpuSecondsSince());
        state.SetIterationTime(queryWall.back());
    }
    state.counters["lines"] = double(b.lines());
    state.counters["result_rows"] = rows;
    state.counters["plain_cpu_ms"] = median(plainCpu) * 1e3;
    state.counters["query_cpu_ms"] = median(queryCpu) * 1e3;
    state.counters["ratio_cpu"] = median(queryCpu) / median(plainCpu);
    state.counters["ratio_wall"] = median(queryWall) / median(plainWall);
    state.counters["peak_rss_mb"] = peakMegabytes();
}

QDate lastDay()
{
    return QueryBenchBook::instance().size().end;
}

QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

void BM_MaterialStockByStoreAndArticle(benchmark::State &state)
{
    QueryRequest r;
    r.date = lastDay().addMonths(-6);
    r.groups = {QStringLiteral("stock"), QStringLiteral("clCode")};
    runQuery(state, "qUCLKC", r, QStringLiteral("SELECT SUM(amt) FROM qUCLKC WHERE (dateD <= ?)"),
             {iso(r.date)});
}

void BM_MaterialStockColourCrossTab(benchmark::State &state)
{
    QueryRequest r;
    r.date = lastDay().addMonths(-6);
    r.groups = {QStringLiteral("stock"), QStringLiteral("clCode"), QStringLiteral("shCode")};
    r.pivot = QStringLiteral("shCode");
    runQuery(state, "qUCLKC", r, QStringLiteral("SELECT SUM(amt) FROM qUCLKC WHERE (dateD <= ?)"),
             {iso(r.date)});
}

void BM_MaterialReceiptsOfAYear(benchmark::State &state)
{
    QueryRequest r;
    r.to = lastDay();
    r.from = r.to.addYears(-1).addDays(1);
    r.groups = {QStringLiteral("trader"), QStringLiteral("clCode")};
    runQuery(state, "qCLRK", r,
             QStringLiteral("SELECT SUM(amt) FROM qCLRK WHERE (dateD BETWEEN ? AND ?)"),
             {iso(r.from), iso(r.to)});
}

void BM_ReceivablesOnADate(benchmark::State &state)
{
    QueryRequest r;
    r.date = lastDay().addMonths(-6);
    runQuery(state, "qUYSHK", r, QStringLiteral("SELECT SUM(money) FROM qUYSHK WHERE (dateD <= ?)"),
             {iso(r.date)});
}

void BM_ProductProgressOfRunningOrders(benchmark::State &state)
{
    runQuery(state, "poproCP", QueryRequest{},
             QStringLiteral("SELECT SUM(ddqty + tcqty + rkqty + jhqty) FROM poproCP "
                            "WHERE ((stopp = 0) OR (stopp IS NULL))"),
             {});
}

} // namespace

BENCHMARK(BM_MaterialStockByStoreAndArticle)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialStockColourCrossTab)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialReceiptsOfAYear)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceivablesOnADate)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductProgressOfRunningOrders)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
