// A 10,000-row material workbook imported into a fresh book through the
// register import (reading the workbook, the cell rules, the register's
// insert with stamps and normalisation, a savepoint per row, batches), against
// a plain batched INSERT of the same rows with one prepared statement. The
// ratio says what the import's rules and its per-row safety cost over the
// cheapest way the book can take the rows.

#include "exchange/spreadsheet.h"
#include "exchange/spreadsheetimport.h"
#include "registers/registercatalog.h"
#include "registers/registerimport.h"
#include "registers/registerservice.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <chrono>
#include <memory>

using namespace qelvar;

namespace {

// The number of data rows written to the workbook, below one title row. The plain insert reads
// back the same count.
constexpr int kRows = 10000;

// Elapsed time uses steady_clock, so changes to the system clock during a run do not skew the
// result.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The workbook, written once: 材料, 详细名称, 计量单位, 市价, three classes,
// 备注 and 注销, with a title row.
class BenchWorkbook {
public:
    // The instance is built on first use and lives until the process exits. This means the
    // workbook is written once and shared by every iteration, and its temporary directory outlives
    // all the books made in it.
    static BenchWorkbook &instance()
    {
        static BenchWorkbook w;
        return w;
    }
    const QString &path() const { return m_path; }
    const QTemporaryDir &dir() const { return m_dir; }

private:
    // m_path is built from m_dir in the initialiser list. This works only because m_dir is
    // declared before m_path, and members are initialised in declaration order.
    BenchWorkbook() : m_path(m_dir.filePath(QStringLiteral("materials.xlsx")))
    {
        lxw_workbook *wb = workbook_new(QFile::encodeName(m_path).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "材料");
        const char *titles[] = {"材料",   "详细名称", "计量单位", "市价", "类别一",
                                "类别二", "类别三",   "备注",     "注销"};
        // The nine titles are in the same column order that the data loop writes.
        for (lxw_col_t c = 0; c < 9; ++c)
            worksheet_write_string(ws, 0, c, titles[c], nullptr);
        const char *units[] = {"米", "个", "条", "公斤"};
        for (int i = 0; i < kRows; ++i) {
            const lxw_row_t r = lxw_row_t(i + 1);
            // For example, i = 42 gives the code CL000042 and the name "42号面料 5色", since 42 % 37 =
            // 5.
            const QByteArray code = QStringLiteral("CL%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
            const QByteArray name = QStringLiteral("%1号面料 %2色").arg(i).arg(i % 37).toUtf8();
            worksheet_write_string(ws, r, 0, code.constData(), nullptr);
            worksheet_write_string(ws, r, 1, name.constData(), nullptr);
            worksheet_write_string(ws, r, 2, units[i % 4], nullptr);
            // For example, i = 5123 gives 123 / 100 + 0.25 = 1.48. Prices range from 0.25 to
            // 50.24.
            worksheet_write_number(ws, r, 3, (i % 5000) / 100.0 + 0.25, nullptr);
            worksheet_write_string(ws, r, 4, i % 2 ? "面料" : "辅料", nullptr);
            worksheet_write_string(ws, r, 5, "国产", nullptr);
            worksheet_write_string(ws, r, 6, "常用", nullptr);
            // Only every tenth row gets the remark 样品, and only every fiftieth row is marked True.
            worksheet_write_string(ws, r, 7, i % 10 ? "" : "样品", nullptr);
            worksheet_write_string(ws, r, 8, i % 50 ? "False" : "True", nullptr);
        }
        // libxlsxwriter writes the file only when the workbook is closed.
        workbook_close(wb);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// Each call gets its own number, so every iteration imports into a brand-new file in the shared
// directory.
std::unique_ptr<Book> freshBook(const QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("import%1.qbk").arg(n));
    CreateBookFile(path, QStringLiteral("导入"));
    return Book::open(path);
}

// The three class names are the same strings as the workbook's class column titles.
RegisterDef materials()
{
    return RegisterCatalog::materials(
        {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三")});
}

// The same rows straight into tCL: one prepared statement, one transaction,
// values already typed.
double plainInsertSeconds(Book &book, const Spreadsheet &sheet)
{
    // The measured time includes the final commit.
    const auto start = std::chrono::steady_clock::now();
    Transaction tx(book);
    QSqlQuery insert(book.db());
    insert.prepare(QStringLiteral("INSERT INTO tCL(clCode, clName, unit, price, attr1, attr2, "
                                  "attr3, remark, stopp, upMan, upTime) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Rows and columns are read here counting from 1, so row 1 is the title and rows 2 to kRows+1
    // are the data.
    for (int r = 2; r <= kRows + 1; ++r) {
        for (int c = 1; c <= 9; ++c) {
            const SheetCell cell = sheet.cell(0, r, c);
            // The price is stored as whole ten-thousandths: 1.48 × 10000 is rounded to 14800,
            // where truncation could give 14799. The bind order must match the column list, with
            // the nine sheet columns first and then upMan and upTime.
            if (c == 4)
                insert.addBindValue(qint64(std::llround(cell.number * 10000)));
            else if (c == 9)
                insert.addBindValue(cell.text == QLatin1String("True") ? 1 : 0);
            else
                insert.addBindValue(cell.text);
        }
        insert.addBindValue(QStringLiteral("bench"));
        insert.addBindValue(QStringLiteral("2025-01-01 00:00:00"));
        insert.exec();
    }
    tx.commit();
    return secondsSince(start);
}

void BM_RegisterImport(benchmark::State &state)
{
    BenchWorkbook &w = BenchWorkbook::instance();
    int n = 0;
    double openTotal = 0;
    double importTotal = 0;
    double plainTotal = 0;
    int saved = 0;
    for (auto _ : state) {
        // Creating the books is kept out of the benchmark's own time.
        state.PauseTiming();
        auto book = freshBook(w.dir(), ++n);
        auto plainBook = freshBook(w.dir(), ++n);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        // Opening the workbook is timed separately and reported as read_ms.
        const std::unique_ptr<Spreadsheet> sheet = Spreadsheet::Open(w.path());
        openTotal += secondsSince(start);

        start = std::chrono::steady_clock::now();
        const RegisterService service(*book, materials(),
                                      {QStringLiteral("bench"), RegisterRights::all()});
        RegisterImportTarget target(service);
        std::vector<ImportColumn> columns = target.columns();
        MatchColumnsByTitle(*sheet, 0, 2, SampleColumnCount(*sheet, 0), columns);
        ImportOptions options;
        options.logPath = w.dir().filePath(QStringLiteral("import.log"));
        saved = ImportRows(*sheet, target, columns, options).saved;
        importTotal += secondsSince(start);

        // The plain insert and the closing of both books run with timing paused, so the
        // benchmark's time covers only reading and importing; the plain insert is measured by its
        // own clock.
        state.PauseTiming();
        plainTotal += plainInsertSeconds(*plainBook, *sheet);
        book.reset();
        plainBook.reset();
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    state.counters["rows"] = saved;
    state.counters["read_ms"] = openTotal / iterations * 1e3;
    state.counters["import_ms"] = importTotal / iterations * 1e3;
    // Throughput counts reading and importing together. For example, 10,000 rows in 0.5 s on
    // average gives 20,000 rows per second.
    state.counters["rows_per_s"] = saved / ((openTotal + importTotal) / iterations);
    state.counters["plain_insert_ms"] = plainTotal / iterations * 1e3;
    // The ratio leaves out the workbook reading, so it compares the import alone with the plain
    // insert.
    state.counters["ratio_to_plain_insert"] = importTotal / plainTotal;
}

} // namespace

// Three fixed iterations, each with two fresh books and a 10,000-row import.
BENCHMARK(BM_RegisterImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
