/*
 * Checks that the program's own grouping, QueryFold, reproduces the engine's GROUP BY ... ORDER BY
 * result exactly, and leaves the work to the engine where it cannot. prepare() builds a
 * QueryStatement from a window and a request. byEngine() runs that statement's SQL directly, or
 * folds its streamed rows through CrossTab when a pivot is set. expectSameAsEngine() then compares
 * this against what QueryRunner gives: captions, field types, row count and every cell.
 * FoldCasesTest seeds awkward data and checks a table of windows and groupings, and the TEST_F
 * cases cover wide keys, non-integer values, 64-bit overflow and the pivot column limit.
 */
#include "query_fixture.h"

#include "queries/crosstab.h"
#include "queries/queryerror.h"
#include "queries/queryfields.h"
#include "queries/queryloader.h"
#include "queries/querystatement.h"
#include "store/storeerror.h"

#include <functional>
#include <ostream>
#include <string>

using namespace qelvar;

namespace {

// The program's grouping (QueryFold) is checked against the engine's GROUP
// BY ... ORDER BY of the very same statement: the same titles, field types,
// rows in the same order and every cell of the same type and value.
class FoldTest : public QueryFixture {
protected:
    // Keeps the window definition together with the statement built from it.
    struct Run {
        const QueryWindowDef *def;
        QueryStatement statement;
    };
    Run prepare(const char *window, const QueryRequest &request)
    {
        const QueryWindowDef *def = FindQueryWindow(QLatin1String(window));
        return {def, QueryStatement(*def, QueryFields::Load(*book, *def), request)};
    }
    // The reference result. Without a pivot, the rows loaded from the statement's own SQL are the
    // result. With a pivot, the engine's grouped rows still need CrossTab::Fold to spread the
    // values into columns.
    QueryResult byEngine(const QueryStatement &st)
    {
        if (st.pivot().isEmpty())
            return QueryResult(LoadQueryRows(*book, st.sql(), st.hints()), st.columns(),
                               st.groupCount());
        QueryRowReader rows(*book, st.sql(), st.hints());
        return CrossTab::Fold(rows, st);
    }
    // A null pointer from QueryFold::Run means the program's grouping declined this statement.
    bool folds(const Run &run) { return QueryFold::Run(*book, run.statement) != nullptr; }

    void expectSameAsEngine(const char *window, const QueryRequest &request)
    {
        const Run run = prepare(window, request);
        const QueryResult folded = QueryRunner(*book, *run.def).run(request);
        const QueryResult engine = byEngine(run.statement);
        // ASSERT stops here, because a caption or row-count mismatch would make the cell-by-cell
        // loop below meaningless.
        ASSERT_EQ(captions(folded), captions(engine));
        for (int c = 0; c < engine.columnCount(); ++c)
            EXPECT_EQ(folded.data().field(c).type, engine.data().field(c).type) << c;
        ASSERT_EQ(folded.rowCount(), engine.rowCount());
        // Adds the type name to the failure message, because two variants can print the same text
        // while holding different types.
        const auto shown = [](const QVariant &v) {
            return std::string(v.typeName() ? v.typeName() : "NULL") + " " +
                   v.toString().toStdString();
        };
        for (int r = 0; r < engine.rowCount(); ++r)
            for (int c = 0; c < engine.columnCount(); ++c) {
                const QVariant f = folded.data().value(r, c), e = engine.data().value(r, c);
                EXPECT_EQ(f, e) << "row " << r << ", "
                                << engine.columns()[size_t(c)].caption.toStdString() << ": "
                                << shown(f) << " against " << shown(e);
            }
    }

    // Stock and trader are QVariant so a test can store NULL. The proof value is "P" plus the
    // sheet number, so every head has a distinct proof.
    void head(const char *kind, int sheetID, int d, const QVariant &stock, const QVariant &trader,
              const QString &order = {}, bool checked = true)
    {
        run(QStringLiteral("INSERT INTO d%1(sheetID, dateD, ddCode, stock, trader, proof, checkk) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)")
                .arg(QLatin1String(kind)),
            {sheetID, iso(d), order, stock, trader, QStringLiteral("P%1").arg(sheetID),
             checked ? 1 : 0});
    }
    // A line with every dimension as given, NULL included.
    void line(const char *kind, int sheetID, const QVariant &article, const QVariant &colour,
              const QVariant &quantity, const QVariant &money = 0, const QVariant &size = {})
    {
        const QString k = QLatin1String(kind);
        const bool material = k.startsWith(QLatin1String("CL"));
        run(QStringLiteral("INSERT INTO d%1mx(sheetID, %2, shCode, cmCode, %3, actMoney) "
                           "VALUES(?, ?, ?, ?, ?, ?)")
                .arg(k, QLatin1String(material ? "clCode" : "cpCode"),
                     QLatin1String(material ? "amt" : "qty")),
            {sheetID, article, colour, size.isValid() ? size : QVariant(QString()), quantity,
             money});
    }
};

// A null QVariant that still carries the QString type, so it binds as SQL NULL while keeping a
// text type.
const QVariant kNull = QVariant(QMetaType(QMetaType::QString));

// Codes that sort differently as bytes, as numbers and as the grid shows
// them; NULL and empty texts side by side; lines whose quantities are NULL;
// an article missing from the register; transfers, issues and orders.
struct FoldCase {
    const char *window;
    QueryRequest request;

    friend void PrintTo(const FoldCase &c, std::ostream *out)
    {
        *out << c.window << " by " << c.request.groups.join(QLatin1Char(',')).toStdString();
        if (!c.request.pivot.isEmpty())
            *out << " across " << c.request.pivot.toStdString();
    }
};

class FoldCasesTest : public FoldTest, public ::testing::WithParamInterface<FoldCase> {
protected:
    // The register rows M1, M10, m1 and 棉1 differ only by case, digits or script, and 棉1 has a
    // NULL attr1. M2 is used in lines but is missing from tCL.
    void SetUp() override
    {
        FoldTest::SetUp();
        run(QStringLiteral(
            "INSERT INTO tCL(clCode, clName, attr1) VALUES('M1', '棉布', '面料'), "
            "('M10', '涤纶', '面料'), ('m1', '纽扣', '辅料'), ('棉1', '棉线', NULL)"));
        const QString A = QStringLiteral("A"), B = QStringLiteral("B");
        head("CLRK", 1, 1, A, QStringLiteral("S1"), QStringLiteral("D1"));
        line("CLRK", 1, QStringLiteral("M1"), QStringLiteral("红"), 10 * kUnit, 100 * kUnit);
        line("CLRK", 1, QStringLiteral("M10"), kNull, 3 * kUnit, 9 * kUnit);
        line("CLRK", 1, QStringLiteral("M2"), QString(), 7 * kUnit, 70 * kUnit);
        // An unchecked head with a lower-case stock code. Only the Checked case drops it.
        head("CLRK", 2, 2, QStringLiteral("a"), QStringLiteral("S10"), {}, false);
        // A line with NULL quantity and NULL money, next to lines whose texts are empty but not
        // NULL.
        line("CLRK", 2, QStringLiteral("m1"), QStringLiteral("蓝"), kNull, kNull);
        // A quantity of 1 raw unit is 0.0001 m.
        line("CLRK", 2, QStringLiteral("棉1"), QStringLiteral("红"), 1, 1);
        line("CLRK", 2, QStringLiteral("M1"), QStringLiteral("XL"), 5 * kUnit, 50 * kUnit,
             QStringLiteral("L"));
        // Sheet 10 has NULL stock and trader, and also sorts after sheet 9 as a number but before
        // it as text.
        head("CLRK", 10, 3, kNull, kNull);
        line("CLRK", 10, QStringLiteral("M1"), QString(), -2 * kUnit, -20 * kUnit);
        line("CLRK", 10, QStringLiteral("M1"), kNull, 1 * kUnit, 1);
        // A line with an empty article code.
        line("CLRK", 10, QString(), QStringLiteral("红"), 4 * kUnit, 0);
        head("CLRK", 9, 4, QStringLiteral("AB"), QStringLiteral("S2"));
        line("CLRK", 9, QStringLiteral("M1"), QStringLiteral("红"), 6 * kUnit, 60 * kUnit);
        head("CLRK", 11, 45, A, QStringLiteral("S1")); // after May
        // Dated day 45, after May, so every May summary and the 31 May balance must leave out this
        // huge quantity.
        line("CLRK", 11, QStringLiteral("M1"), QStringLiteral("红"), 1000 * kUnit, 1);

        head("CLDB", 1, 5, A, B);
        line("CLDB", 1, QStringLiteral("M1"), QStringLiteral("红"), 4 * kUnit, 40 * kUnit);
        line("CLDB", 1, QStringLiteral("M10"), kNull, 3 * kUnit, 9 * kUnit);
        head("CLTC", 1, 6, B, QStringLiteral("W1"));
        line("CLTC", 1, QStringLiteral("M1"), QStringLiteral("红"), 1 * kUnit, 10 * kUnit);

        // Orders D1, D2 and D3 have a stop flag of 0, NULL and 1.
        run(QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0), ('D2', NULL), "
                           "('D3', 1)"));
        run(QStringLiteral(
            "INSERT INTO tDDmx(ddCode, cpCode, shCode, qty) VALUES "
            "('D1', 'P1', '红', 60), ('D1', 'P1', '蓝', 40), ('D2', 'P1', '', 0), "
            "('D2', 'P2', '红', 10), ('D3', 'P1', '红', 5), ('D1', 'P9', '', NULL)"));
        run(QStringLiteral("INSERT INTO tDDyl(ddCode, clCode, shCode, amt) VALUES "
                           "('D1', 'M1', '红', 200.0), ('D2', 'M1', '', 0.0)"));
        head("CPTC", 1, 7, QStringLiteral("B1"), QStringLiteral("W1"), QStringLiteral("D1"));
        line("CPTC", 1, QStringLiteral("P1"), QStringLiteral("红"), 70);
        line("CPTC", 1, QStringLiteral("P3"), QStringLiteral("红"), 5);
        head("CPTC", 2, 8, QStringLiteral("B1"), QStringLiteral("W2"), QStringLiteral("D2"));
        line("CPTC", 2, QStringLiteral("P1"), QString(), 3);
        head("CPRK", 1, 9, QStringLiteral("P"), QStringLiteral("W1"), QStringLiteral("D1"));
        line("CPRK", 1, QStringLiteral("P1"), QStringLiteral("红"), 50);
        head("CPJH", 1, 10, QStringLiteral("P"), QStringLiteral("K1"), QStringLiteral("D1"));
        line("CPJH", 1, QStringLiteral("P1"), QStringLiteral("红"), 20, 2000 * kUnit);
        head("CPJH", 2, 11, QStringLiteral("P"), QStringLiteral("K10"), QStringLiteral("D2"));
        line("CPJH", 2, QStringLiteral("P2"), QStringLiteral("红"), 2, 30 * kUnit);
        moneyDoc("HKSQ", 1, 12, QStringLiteral("K1"), 500 * kUnit);
        moneyDoc("HKSQ", 2, 13, QStringLiteral("K2"), 70 * kUnit, false);
        // A receipt with no trader at all, checked by default.
        run(QStringLiteral("INSERT INTO dHKSQ(sheetID, dateD, actMoney) VALUES(3, ?, 1)"),
            {iso(14)});
    }
};

// The same May range as may(), but written as a free function so the kCases initialiser can use
// it.
QueryRequest summary(const QStringList &groups, const QString &pivot = {})
{
    QueryRequest r;
    r.from = QDate(2024, 5, 1);
    r.to = QDate(2024, 5, 31);
    r.groups = groups;
    r.pivot = pivot;
    return r;
}

// The balance is taken on 31 May, which includes every May document but not day 45.
QueryRequest balance(const QStringList &groups, const QString &pivot = {})
{
    QueryRequest r;
    r.date = QDate(2024, 5, 31);
    r.groups = groups;
    r.pivot = pivot;
    return r;
}

// Takes the request by value, applies the change to the copy and returns it, so a case can set one
// extra field inline.
template <typename F> QueryRequest with(QueryRequest r, F change)
{
    change(r);
    return r;
}

const FoldCase kCases[] = {
    {"qCLRK", summary({"clCode", "stock", "trader"})},
    {"qCLRK", summary({"clName", "attr1"})},
    {"qCLRK", summary({"sheetID", "dateD", "shCode", "cmCode"})},
    {"qCLRK", summary({"clCode", "shCode"}, "shCode")},
    {"qCLRK", summary({"shCode"}, "shCode")},
    {"qCLRK", with(summary({"stock"}), [](QueryRequest &r) { r.checked = CheckedState::Checked; })},
    {"qCLRK", with(summary({"clCode"}), [](QueryRequest &r) { r.article = "m1,M1"; })},
    {"qCLDB", summary({"trader", "clCode"}, "shCode")},
    {"qUCLKC", balance({"clCode", "stock"})},
    {"qUCLKC", balance({"stock", "clCode", "shCode"}, "shCode")},
    {"qUCLKC", with(balance({"clName"}), [](QueryRequest &r) { r.stock = "A"; })},
    {"qUCPKC", balance({"cpCode", "stock"}, "shCode")},
    {"qUCJKC", balance({"stock", "cpCode"})},
    {"qCPTC", summary({"ddCode", "trader"})},
    {"dHKSQ", summary({"trader"})},
    {"qUYSHK", balance({})},
    {"poproCP", QueryRequest{}},
    {"poproCP", with(QueryRequest{}, [](QueryRequest &r) { r.groups = {"color"}; })},
    {"poproCP", with(QueryRequest{}, [](QueryRequest &r) { r.order = "D3"; })},
    {"poproCL", with(QueryRequest{}, [](QueryRequest &r) { r.groups = {"color"}; })},
};

} // namespace

TEST_P(FoldCasesTest, GivesWhatTheEngineGroupingGives)
{
    // Each case must be taken by QueryFold, not just match the engine by falling back to it.
    const auto &[window, request] = GetParam();
    EXPECT_TRUE(folds(prepare(window, request))) << window;
    expectSameAsEngine(window, request);
}

INSTANTIATE_TEST_SUITE_P(Windows, FoldCasesTest, ::testing::ValuesIn(kCases), [](const auto &info) {
    // The window name alone repeats across cases, so the index keeps each test name unique.
    return std::string(info.param.window) + "_" + std::to_string(info.index);
});

TEST_F(FoldTest, ManyGroupingColumnsStillComeInOrder)
{
    // 32 documents differing in eleven grouping columns: their ranks no
    // longer fit side by side in 64 bits.
    {
        // The transaction holds all 96 statements of the loop, and commit() makes them visible to
        // the queries that follow.
        Transaction tx(*book);
        for (int i = 0; i < 32; ++i) {
            // Since 7 and 32 share no factor, i*7 mod 32 visits every residue once. The sheets are
            // 1 to 32, each written once in a shuffled order: i=1 gives 8 and i=5 gives 4.
            const int sheet = (i * 7) % 32 + 1;
            run(QStringLiteral("INSERT INTO dCLRK(sheetID, dateD, ddCode, ygCode, stock, trader, "
                               "proof) VALUES(?, ?, ?, ?, ?, ?, ?)"),
                {sheet, iso(1 + i % 28), QStringLiteral("D%1").arg(i % 32),
                 QStringLiteral("Y%1").arg(31 - i), QStringLiteral("K%1").arg(i),
                 QStringLiteral("S%1").arg(i * 3), QString::number(1000 - i)});
            line("CLRK", sheet, QStringLiteral("M%1").arg(i * 5 % 32), QStringLiteral("c%1").arg(i),
                 i * kUnit, i, QStringLiteral("z%1").arg(i % 32));
            // xhCode is not a column the line helper sets, so it is filled in afterwards for each
            // sheet.
            run(QStringLiteral("UPDATE dCLRKmx SET xhCode=? WHERE sheetID=?"),
                {QStringLiteral("x%1").arg(i), sheet});
        }
        tx.commit();
    }
    const QueryRequest r = summary({"clCode", "shCode", "cmCode", "xhCode", "stock", "trader",
                                    "ddCode", "ygCode", "dateD", "sheetID", "proof"});
    EXPECT_TRUE(folds(prepare("qCLRK", r)));
    expectSameAsEngine("qCLRK", r);
}

TEST_F(FoldTest, ValuesThatDoNotAddUpExactlyLeaveTheGroupingToTheEngine)
{
    // Each case corrupts one value after the common data is written. QueryFold must then decline,
    // and the result must still equal the engine's.
    const struct {
        const char *what;
        QStringList sql;
        QStringList groups;
    } cases[] = {
        {"real quantity", {"UPDATE dCLRKmx SET amt = 2.5 WHERE sheetID = 1"}, {"clCode"}},
        {"text quantity", {"UPDATE dCLRKmx SET amt = 'x' WHERE sheetID = 1"}, {"clCode"}},
        {"blob grouping value",
         {"UPDATE dCLRK SET stock = X'4142' WHERE sheetID = 2"},
         {"stock", "clCode"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are cleared on every pass, so each case starts from the same three lines.
        run(QStringLiteral("DELETE FROM dCLRK"));
        run(QStringLiteral("DELETE FROM dCLRKmx"));
        cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"),
              {{"M1", 10 * kUnit, 100 * kUnit}, {"M1", 1 * kUnit, 1}});
        cargo("CLRK", 2, 3, QStringLiteral("A"), QStringLiteral("S1"), {{"M2", 1 * kUnit, 1}});
        book->execScript(c.sql);
        const QueryRequest r = summary(c.groups);
        EXPECT_FALSE(folds(prepare("qCLRK", r)));
        expectSameAsEngine("qCLRK", r);
    }
}

TEST_F(FoldTest, SumsPastSixtyFourBitsFailAsTheEngineFails)
{
    // 2^62 fits in a qint64, but two of them add up to 2^63, one past the largest qint64.
    const qint64 huge = qint64(1) << 62;
    cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"),
          {{"M1", huge, 0, QStringLiteral("红")}, {"M1", huge, 0, QStringLiteral("蓝")}});
    const QueryWindowDef &def = *FindQueryWindow(QStringLiteral("qCLRK"));
    // Returns the StoreError message, or the text "no failure". The two paths can then be compared
    // as plain strings.
    const auto failure = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const StoreError &e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    // Each line fits, the total of the two does not: the engine's sum
    // fails. Each colour fits, the row's total does not: the cross-tab
    // refuses it.
    for (const QueryRequest &r : {summary({"clCode"}), summary({"clCode", "shCode"}, "shCode")}) {
        const Run statement = prepare("qCLRK", r);
        EXPECT_FALSE(folds(statement));
        const QString engine = failure([&] { byEngine(statement.statement); });
        EXPECT_NE(engine, QStringLiteral("no failure"));
        // QueryRunner must fail with exactly the engine's message, not with a different error or a
        // wrapped result.
        EXPECT_EQ(failure([&] { QueryRunner(*book, def).run(r); }), engine);
    }
}

TEST_F(FoldTest, TooManyPivotValuesAreRefused)
{
    std::vector<Line> lines;
    // One distinct colour more than CrossTab::kMaxColumns allows.
    for (int i = 0; i < CrossTab::kMaxColumns + 1; ++i)
        lines.push_back({"M1", kUnit, 0, QStringLiteral("c%1").arg(i)});
    cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"), lines);
    const QueryWindowDef &def = *FindQueryWindow(QStringLiteral("qCLRK"));
    EXPECT_THROW(QueryRunner(*book, def).run(summary({"clCode"}, "shCode")), QueryError);
    // Removing the last colour leaves exactly kMaxColumns pivot values, which is accepted.
    run(QStringLiteral("DELETE FROM dCLRKmx WHERE shCode=?"),
        {QStringLiteral("c%1").arg(CrossTab::kMaxColumns)});
    // One group column, the quantity and money totals, then one column per colour.
    EXPECT_EQ(QueryRunner(*book, def).run(summary({"clCode"}, "shCode")).columnCount(),
              1 + 2 + CrossTab::kMaxColumns);
}
