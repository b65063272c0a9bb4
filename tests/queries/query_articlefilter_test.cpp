/*
 * Tests ArticleFilter, which reads typed article text into a mode (None, Code, Codes, Pattern or
 * Name) and builds a condition on a code column and a name column. Each parameter case checks the
 * mode and the product codes that the qCPJH delivery summary returns for eight products.
 * Afterwards it checks that the tables are still intact. Further tests cover how separators are
 * normalised, how repeated codes are dropped, the limit on the number of codes, and how the text
 * fields of several query windows treat unusual text as a literal code and refuse it as a grouping
 * or pivot field.
 */
#include "query_fixture.h"

#include "queries/articlefilter.h"
#include "queries/queryerror.h"
#include "store/storeerror.h"

using namespace qelvar;

namespace {

// The name becomes the suffix of the test name through the lambda at the end of the instantiation.
struct FilterCase {
    const char *name;
    QString typed;
    ArticleFilter::Mode mode;
    QStringList found; // products the delivery summary lists, by code
};

// Eight products delivered once each in May. Codes include an apostrophe, an
// underscore and Chinese characters; two names hold 衬衫.
class ArticleFilterTest : public QueryFixture, public ::testing::WithParamInterface<FilterCase> {
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // Each product is written into tCP and delivered once with quantity 1 under its own
        // document number, so each one is a single row of the summary.
        const char *const products[][2] = {
            {"A01", "男式衬衫"}, {"A02", "女式衬衫"}, {"A03", "长裤"},     {"A10", "短裤"},
            {"A_1", "马甲"},     {"B01", "外套"},     {"O'Brien", "夹克"}, {"衬01", "背心"}};
        int id = 0;
        for (const auto &p : products) {
            run(QStringLiteral("INSERT INTO tCP(cpCode, cpName) VALUES(?, ?)"),
                {QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
            cargo("CPJH", ++id, 3, QStringLiteral("P1"), QStringLiteral("K1"),
                  {{QString::fromUtf8(p[0]), 1}});
        }
    }
};

QStringList all()
{
    // Every code, which is what the summary lists when the text selects nothing.
    return {"A01", "A02", "A03", "A10", "A_1", "B01", "O'Brien", "衬01"};
}

} // namespace

TEST_P(ArticleFilterTest, SelectsTheArticlesTheTextNames)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(ArticleFilter(c.typed).mode(), c.mode);

    // Grouping by cpCode alone makes column 0 the product code.
    QueryRequest r = may({QStringLiteral("cpCode")});
    r.article = c.typed;
    const QueryResult result = query("qCPJH", r);
    QStringList found;
    for (int row = 0; row < result.rowCount(); ++row)
        found << result.valueText(row, 0);
    // Both lists are sorted, because row order is not part of what is checked.
    found.sort();
    QStringList want = c.found;
    want.sort();
    EXPECT_EQ(found, want);
    // Whatever was typed, the registers are still there.
    EXPECT_TRUE(TableExists(QStringLiteral("tCK"), *book));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tCP")), 8);
}

// Full-width semicolons and commas, plain semicolons, commas and "+" all split codes. A single
// entry with % or _ is a pattern, where _ matches one character, so A_1 also finds A01. Inside a
// list, wildcards are literal, so % finds nothing. A single Latin token is an exact code in any
// letter case. Chinese text without a wildcard is a name search that also finds an equal code.
// Empty text selects everything. 1250 repeats of A01 collapse to one code.
INSTANTIATE_TEST_SUITE_P(
    Texts, ArticleFilterTest,
    ::testing::Values(
        FilterCase{"full_width_separators",
                   "A01；A02，A03",
                   ArticleFilter::Mode::Codes,
                   {"A01", "A02", "A03"}},
        FilterCase{"mixed_separators",
                   " A10 + B01 ; A03 ",
                   ArticleFilter::Mode::Codes,
                   {"A03", "A10", "B01"}},
        FilterCase{
            "pattern_between_commas", ",A0%,", ArticleFilter::Mode::Pattern, {"A01", "A02", "A03"}},
        FilterCase{"one_char_wildcard", "A_1", ArticleFilter::Mode::Pattern, {"A01", "A_1"}},
        FilterCase{"wildcards_in_a_list_are_literal",
                   "A_1,B01,%",
                   ArticleFilter::Mode::Codes,
                   {"A_1", "B01"}},
        FilterCase{"exact_code", "A01", ArticleFilter::Mode::Code, {"A01"}},
        FilterCase{"chinese_is_a_name_search", "衬衫", ArticleFilter::Mode::Name, {"A01", "A02"}},
        FilterCase{"exact_code_with_chinese", "衬01", ArticleFilter::Mode::Name, {"衬01"}},
        FilterCase{"code_in_other_letter_case", "a01", ArticleFilter::Mode::Code, {"A01"}},
        FilterCase{
            "list_in_other_letter_case", "b01,a10,A10", ArticleFilter::Mode::Codes, {"A10", "B01"}},
        FilterCase{"apostrophe_code_lower_case", "o'brien", ArticleFilter::Mode::Code, {"O'Brien"}},
        FilterCase{"chinese_with_wildcard_is_a_code_pattern",
                   "衬%",
                   ArticleFilter::Mode::Pattern,
                   {"衬01"}},
        FilterCase{"nothing", "", ArticleFilter::Mode::None, all()},
        FilterCase{"only_separators", " ,;，； ", ArticleFilter::Mode::None, all()},
        FilterCase{"apostrophe_code", "O'Brien", ArticleFilter::Mode::Code, {"O'Brien"}},
        FilterCase{"statement_text", "'; DROP TABLE tCK; --", ArticleFilter::Mode::Codes, {}},
        FilterCase{"quote_and_comment", "x' OR '1'='1", ArticleFilter::Mode::Code, {}},
        FilterCase{"bare_wildcards", "%_", ArticleFilter::Mode::Pattern, all()},
        FilterCase{"long_chinese", QString(5000, QChar(0x886C)), ArticleFilter::Mode::Name, {}},
        FilterCase{"long_code", QString(5000, QLatin1Char('x')), ArticleFilter::Mode::Code, {}},
        FilterCase{"long_list",
                   QStringLiteral("A01,").repeated(1250),
                   ArticleFilter::Mode::Codes,
                   {"A01"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ArticleFilterText, IsNormalisedBeforeItIsRead)
{
    // Spaces and extra separators at the ends are dropped, and every kind of separator becomes a
    // single comma.
    EXPECT_EQ(ArticleFilter::Normalise(QStringLiteral("  ,,A01；A02，A03 + A04;,  ")),
              QStringLiteral("A01,A02,A03,A04"));
    // Blank entries and repeats are dropped, and the first occurrence keeps its place.
    EXPECT_EQ(ArticleFilter(QStringLiteral("A,, B ,A")).codes(),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(ArticleFilterText, RefusesListsBeyondItsLimitWithAMessage)
{
    QStringList codes;
    // kMaxCodes + 1 distinct codes, one more than allowed.
    for (int i = 0; i <= ArticleFilter::kMaxCodes; ++i)
        codes << QString::number(i);
    const ArticleFilter f(codes.join(QLatin1Char(',')));
    // Building the filter does not throw; only condition() refuses the list.
    EXPECT_THROW(f.condition(QStringLiteral("cpCode"), QStringLiteral("cpName")), QueryError);
}

// Every code condition of every window that has it takes hostile text as a
// code that is not there.
TEST_F(QueryFixture, HostileCodesFindNothingAndNeverBreakTheStatement)
{
    // One receipt, so the last check can show that a normal request still finds a row after all
    // the unusual ones.
    cargo("CLRK", 1, 2, QStringLiteral("A"), QStringLiteral("S1"), {{QStringLiteral("M"), kUnit}},
          true, QStringLiteral("D1"), QStringLiteral("Y1"));
    const QStringList hostile = {QStringLiteral("'"), QStringLiteral("'; DROP TABLE tCK; --"),
                                 QStringLiteral("%_"), QStringLiteral("\"x\""),
                                 QString(5000, QLatin1Char('\''))};
    for (const QString &h : hostile) {
        // Each of the four text fields of the request is set in turn through a pointer to member,
        // while the others stay empty.
        for (QString QueryRequest::*field : {&QueryRequest::stock, &QueryRequest::trader,
                                             &QueryRequest::order, &QueryRequest::person}) {
            QueryRequest r = may({QStringLiteral("clCode")});
            r.*field = h;
            QueryResult result;
            ASSERT_NO_THROW(result = query("qCLRK", r)) << h.left(30).toStdString();
            EXPECT_EQ(result.rowCount(), 0) << h.left(30).toStdString();
        }
        // The balance window gets the text both as its place and as its article.
        QueryRequest balance = on(10, {QStringLiteral("stock")});
        balance.stock = h;
        balance.article = h;
        EXPECT_EQ(query("qUCLKC", balance).rowCount(), 0);
        QueryRequest progress;
        progress.order = h;
        EXPECT_EQ(query("poproCL", progress).rowCount(), 0);
        // A grouping field or pivot is never taken from text: it is refused.
        QueryRequest grouped = may({h});
        EXPECT_THROW(query("qCLRK", grouped), QueryError);
        QueryRequest pivot = may();
        pivot.pivot = h;
        EXPECT_THROW(query("qCLRK", pivot), QueryError);
    }
    // The receipts table is still there and the receipt is still found.
    EXPECT_TRUE(TableExists(QStringLiteral("tCK"), *book));
    EXPECT_EQ(query("qCLRK", may({QStringLiteral("clCode")})).rowCount(), 1);
}
