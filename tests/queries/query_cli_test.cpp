/*
 * Tests the command-line tool as a separate process against the core library. The suite builds one
 * demonstration book with the "demo" command; each test then opens its own handle on that book.
 * For the query and trace commands, the tool's CSV and JSON output is compared with what
 * QueryRunner, HistoryTrace and QueryOutput produce in-process from the same request. Other tests
 * check exit codes and one-line error messages for bad arguments, and what the demonstration book
 * holds. All dates are counted back from a day fixed once, so the command lines and the in-process
 * requests describe the same range.
 */
#include "exchange/dataset.h"
#include "queries/historytrace.h"
#include "queries/queryoutput.h"
#include "queries/queryrunner.h"
#include "queries/querywindowdef.h"
#include "session/booklist.h"
#include "store/appfolders.h"
#include "store/book.h"
#include "store/decimal4.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

// Exit code, standard output and standard error of one run, the two streams decoded as UTF-8.
struct Cli {
    int code;
    QString out;
    QString err;
};

// Waits up to two minutes. A run that does not exit normally reports -1, so it can never match the
// codes 0, 1 or 2 that the tests expect.
Cli cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One demonstration book for the whole suite: it is only read.
class QueryCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both objects live on the heap for the whole suite and are deleted in TearDownTestSuite.
        dir = new QTemporaryDir;
        path = new QString(dir->filePath(QStringLiteral("demo.qbk")));
        const Cli r = cli({QStringLiteral("demo"), *path});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete path;
        delete dir;
    }
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(*path));
        // Each test opens its own Book on the shared file, after checking that the suite set-up
        // created it.
        book = Book::open(*path);
    }

    // An ISO date counted back from today, the same day the in-process requests use.
    static QString date(int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate); }

    // Every cell of the JSON array against the core's value: numbers as
    // numbers with their exact value, texts as texts, NULL as null.
    static void expectSameValues(const QString &json, const QueryResult &r)
    {
        QJsonParseError error;
        // Each element of the array is one row, as an object keyed by column caption, so every
        // cell is found under the caption it is shown with.
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.left(200).toStdString();
        const QJsonArray rows = doc.array();
        ASSERT_EQ(rows.size(), r.rowCount());
        for (int row = 0; row < r.rowCount(); ++row) {
            const QJsonObject o = rows.at(row).toObject();
            ASSERT_EQ(o.size(), r.columnCount());
            for (int c = 0; c < r.columnCount(); ++c) {
                const QJsonValue v = o.value(r.columns().at(c).caption);
                const DataSet &set = r.data();
                const int f = set.fieldIndex(r.columns().at(c).field);
                const QVariant want = set.value(row, f);
                const std::string where = QStringLiteral("row %1 %2")
                                              .arg(row)
                                              .arg(r.columns().at(c).caption)
                                              .toStdString();
                // An invalid QVariant is NULL and must come out as JSON null.
                if (!want.isValid()) {
                    EXPECT_TRUE(v.isNull()) << where;
                } else if (set.field(f).isScaled()) {
                    ASSERT_TRUE(v.isDouble()) << where;
                    EXPECT_EQ(Decimal4::fromDouble(v.toDouble()),
                              Decimal4::fromRaw(want.toLongLong()))
                        << where;
                } else if (set.field(f).isInteger()) {
                    // Integers must come out as JSON numbers with exactly the stored value.
                    ASSERT_TRUE(v.isDouble()) << where;
                    EXPECT_EQ(v.toInteger(), want.toLongLong()) << where;
                } else if (set.field(f).type == ColType::Double) {
                    EXPECT_EQ(v.toDouble(), want.toDouble()) << where;
                } else {
                    EXPECT_EQ(v.toString(), want.toString()) << where;
                }
            }
        }
    }

    // Shared by every test; created by SetUpTestSuite.
    static QTemporaryDir *dir;
    static QString *path;
    static const QDate today;
    std::unique_ptr<Book> book;
};

QTemporaryDir *QueryCliTest::dir = nullptr;
QString *QueryCliTest::path = nullptr;
// Fixed once at start-up, so a run that crosses midnight still gives the same dates to the tool
// and to the core.
const QDate QueryCliTest::today = QDate::currentDate();

struct CliCase {
    const char *name;
    const char *query;
    QStringList args; // after FILE NAME; dates filled in below
    QueryRequest request;
};

} // namespace

TEST_F(QueryCliTest, OutputIsTheCoreResult)
{
    // Every request covers the 120 days up to today and is dated today, the same as the range
    // arguments below.
    const auto req = [&](std::function<void(QueryRequest &)> set) {
        QueryRequest r;
        r.from = today.addDays(-120);
        r.to = today;
        r.date = today;
        set(r);
        return r;
    };
    const QStringList range = {QStringLiteral("--from"), date(120), QStringLiteral("--to"), date(0),
                               QStringLiteral("--date"), date(0)};
    // Each case pairs command-line arguments with the request they should produce: a comma list
    // after --group becomes groups, --pivot becomes pivot, and "--checked yes" becomes
    // CheckedState::Checked.
    const std::vector<CliCase> cases = {
        {"stock", "qUCLKC", {"--group", "stock,clCode"}, req([](QueryRequest &r) {
             r.groups = {"stock", "clCode"};
         })},
        {"stock_by_colour",
         "qUCLKC",
         {"--group", "clCode,shCode,stock", "--pivot", "shCode"},
         req([](QueryRequest &r) {
             r.groups = {"clCode", "shCode", "stock"};
             r.pivot = "shCode";
         })},
        {"receipts_checked",
         "qCLRK",
         {"--group", "trader,clCode", "--checked", "yes"},
         req([](QueryRequest &r) {
             r.groups = {"trader", "clCode"};
             r.checked = CheckedState::Checked;
         })},
        {"deliveries_by_size",
         "qCPJH",
         {"--group", "trader,cpCode", "--pivot", "cmCode"},
         req([](QueryRequest &r) {
             r.groups = {"trader", "cpCode"};
             r.pivot = "cmCode";
         })},
        {"article_pattern",
         "qCPTC",
         {"--group", "cpCode,shCode", "--article", "T1%"},
         req([](QueryRequest &r) {
             r.groups = {"cpCode", "shCode"};
             r.article = "T1%";
         })},
        {"hostile_article",
         "qCLRK",
         {"--article", "'; DROP TABLE tCK; --"},
         req([](QueryRequest &r) { r.article = "'; DROP TABLE tCK; --"; })},
        {"receivable", "qUYSHK", {}, req([](QueryRequest &) {})},
        {"payable_checked", "qUYFHK", {"--checked", "yes"}, req([](QueryRequest &r) {
             r.checked = CheckedState::Checked;
         })},
        {"receipts_money", "dHKSQ", {"--group", "trader"}, req([](QueryRequest &r) {
             r.groups = {"trader"};
         })},
        {"product_progress", "poproCP", {"--group", "color"}, req([](QueryRequest &r) {
             r.groups = {"color"};
         })},
        {"material_progress", "poproCL", {"--order", "DD2404"}, req([](QueryRequest &r) {
             r.order = "DD2404";
         })},
    };
    for (const CliCase &c : cases) {
        const QueryWindowDef *def = FindQueryWindow(QLatin1String(c.query));
        ASSERT_NE(def, nullptr) << c.name;
        const QueryResult core = QueryRunner(*book, *def).run(c.request);
        // An empty core result would make the comparisons prove little, so every case must return
        // rows.
        EXPECT_GT(core.rowCount(), 0) << c.name;
        const QStringList base =
            QStringList{QStringLiteral("query"), *path, QLatin1String(c.query)} + range + c.args;
        const Cli csv = cli(base);
        ASSERT_EQ(csv.code, 0) << c.name << ": " << csv.err.toStdString();
        // The CSV text must equal the core's formatting exactly, character for character.
        EXPECT_EQ(csv.out, QueryOutput::Csv(core)) << c.name;
        const Cli json =
            cli(base + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
        ASSERT_EQ(json.code, 0) << c.name << ": " << json.err.toStdString();
        EXPECT_EQ(json.out, QueryOutput::Json(core)) << c.name;
        // Beyond equal text, each value is also checked by its type.
        expectSameValues(json.out, core);
    }
    // The case with statement-shaped article text left the table in place.
    EXPECT_TRUE(TableExists(QStringLiteral("tCK"), *book));
}

TEST_F(QueryCliTest, TraceIsTheCoreTrace)
{
    TraceRequest stock;
    // A trace of one article in one place, starting 100 days back.
    stock.place = QStringLiteral("成品库");
    stock.article = QStringLiteral("T101");
    stock.since = today.addDays(-100);
    const TraceResult s =
        HistoryTrace(*book, *FindQueryWindow(QStringLiteral("qUCPKC"))).run(stock);
    EXPECT_GT(s.rows.rowCount(), 0);
    Cli r = cli({QStringLiteral("trace"), *path, QStringLiteral("qUCPKC"),
                 QStringLiteral("--place"), stock.place, QStringLiteral("--article"), stock.article,
                 QStringLiteral("--since"), date(100)});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QueryOutput::TraceCsv(s));
    // The output must contain this document type name.
    EXPECT_TRUE(r.out.contains(QStringLiteral("产品入库"))) << r.out.toStdString();

    TraceRequest money;
    money.place = QStringLiteral("美华服饰");
    money.since = today.addDays(-60);
    // The trace fields are given on the command line through --group.
    money.fields = {QStringLiteral("dateD"), QStringLiteral("sheetName")};
    const TraceResult m =
        HistoryTrace(*book, *FindQueryWindow(QStringLiteral("qUYSHK"))).run(money);
    r = cli({QStringLiteral("trace"), *path, QStringLiteral("qUYSHK"), QStringLiteral("--place"),
             money.place, QStringLiteral("--since"), date(60), QStringLiteral("--group"),
             QStringLiteral("dateD,sheetName"), QStringLiteral("--format"),
             QStringLiteral("json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QueryOutput::TraceJson(m));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    // The opening balance is compared as a Decimal4 after converting it from the JSON double.
    EXPECT_EQ(Decimal4::fromDouble(o.value(QStringLiteral("opening")).toDouble()), m.opening);
    EXPECT_EQ(o.value(QStringLiteral("rows")).toArray().size(), m.rows.rowCount());
}

TEST_F(QueryCliTest, BadRequestsFailWithOneLine)
{
    // Code 2 cases are commands the tool rejects as arguments: an unknown window, an unknown
    // checked value, a date not in ISO form, an unknown format. Code 1 cases are well-formed
    // commands whose request fails, including "demo" onto the path that already exists.
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"query", *path, "qNOPE"}, 2},
        {{"query", *path, "qCLRK", "--checked", "maybe"}, 2},
        {{"query", *path, "qCLRK", "--from", "1.5.2024"}, 2},
        {{"query", *path, "qCLRK", "--format", "xml"}, 2},
        {{"query", *path, "qCLRK", "--group", "amt"}, 1},
        {{"query", *path, "qUCLKC", "--checked", "no"}, 1},
        {{"query", *path, "dHKSQ", "--pivot", "shCode"}, 1},
        {{"trace", *path, "qCLRK", "--place", "A", "--since", "2024-01-01"}, 2},
        {{"trace", *path, "qUCLKC", "--place", "面料库", "--since", "2024-01-01"}, 1},
        {{"demo", *path}, 1},
    };
    for (const auto &c : cases) {
        const Cli r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        // Whatever the failure, the message is exactly one non-empty line.
        EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(' ').toStdString();
    }
}

// The demonstration book is a small factory in working order, listed for the
// next login.
TEST_F(QueryCliTest, DemoBookIsAWorkingFactory)
{
    // Runs a single-value SQL query on the book and returns it as an integer.
    const auto rows = [&](const char *sql) {
        return book->scalar(QString::fromUtf8(sql)).toLongLong();
    };
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tYG"), 30);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tCL"), 20);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tCP"), 8);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT cpCode) FROM tCPsh"), 8);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT cpCode) FROM tCPyl"), 8);
    EXPECT_GT(rows("SELECT COUNT(*) FROM tDPsh"), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tDD"), 5);
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT ddCode) FROM tDDyl"), 5);
    // Each kind of document has at least one row in its d-prefixed table.
    for (const char *k : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH", "HKZF", "HKSQ"})
        EXPECT_GT(book->scalar(QStringLiteral("SELECT COUNT(*) FROM d%1").arg(QLatin1String(k)))
                      .toLongLong(),
                  0)
            << k;
    // Documents up to today, the newest ones still waiting to be checked.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM qUCLKC WHERE dateD > date('now', 'localtime')"), 0);
    // Some receipts are still unchecked, and no balance row is dated after today.
    EXPECT_GT(rows("SELECT COUNT(*) FROM dCLRK WHERE checkk = 0"), 0);
    // Every warehouse holds what it received less what it gave.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM (SELECT stock, clCode, SUM(amt) s FROM qUCLKC "
                   "GROUP BY stock, clCode) WHERE s < 0"),
              0);

    bool listed = false;
    // The demo command has added the book to the book list. Paths are compared through QFileInfo,
    // so different spellings of the same file count as a match.
    for (const BookEntry &e : BookList(GetIndexIniFile()).LoadBookList())
        listed = listed || QFileInfo(e.path) == QFileInfo(*path);
    EXPECT_TRUE(listed);
}
