/*
 * Drives the product and order commands of the command-line program against a book that SetUp
 * seeds partly with SQL and partly through the program itself. The tests compare the program's
 * output with the core's MaterialRequirement and with the book's tables. ok() runs a command and
 * records a failure on a non-zero exit, yet still returns the output for further checks.
 * snapshot() dumps the variant, BOM, pairing and order tables as text, so each parameterized
 * refusal case can show that a rejected command wrote nothing. Each refusal case also names a
 * fragment its one-line error must contain.
 */
#include "registers/materialrequirement.h"
#include "store/book.h"
#include "store/bookfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qelvar;

namespace {

struct CliRun {
    int code;
    QString out;
    QString err;
};

CliRun cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A book with product P (红 蓝 × S M L), material M1 (红 白 × S L, price
// 2), a second material M2 (price 0.5) and order O, set up through the
// command line where the command line can.
class ProductOrderCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("a.qbk"));
        CreateBookFile(file, QStringLiteral("测试账册"));
        {
            // The Book is scoped to this block, so it is destroyed before the commands below open
            // the same file.
            auto book = Book::open(file);
            book->exec(QStringLiteral("INSERT INTO tCP(cpCode) VALUES('P')"));
            book->exec(
                QStringLiteral("INSERT INTO tCL(clCode, price) VALUES('M1', 20000), ('M2', 5000)"));
            book->exec(QStringLiteral("INSERT INTO tDD(ddCode) VALUES('O')"));
        }
        ok({"product", "variants", file, "P", "--colours", "红,蓝", "--sizes", "S,M,L"});
        // This colour list uses a full-width comma, yet M1 still ends up with 红 and 白, as the
        // requirement rows show.
        ok({"material", "variants", file, "M1", "--colours", "红，白", "--sizes", "S,L"});
        ok({"product", "bom", file, "P", "M1", "--amt", "1.5", "--price", "9"});
        ok({"product", "bom", file, "P", "M2", "--amt", "0.25"});
        // Pairs product colour 红 with material 红 and 蓝 with 白, and product size M with material S;
        // size L stays unpaired.
        ok({"product", "pair", file, "P", "M1", "--colour", "红=红", "--colour", "蓝=白", "--size",
            "M=S"});
    }

    CliRun ok(const QStringList &args)
    {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r;
    }
    // Everything the commands may write, as text.
    QString snapshot()
    {
        auto book = Book::open(file);
        QString text;
        for (const char *sql :
             {"SELECT cpCode, shCode FROM tCPsh ORDER BY 1, 2",
              "SELECT cpCode, cmCode FROM tCPcm ORDER BY 1, 2",
              "SELECT clCode, shCode FROM tCLsh ORDER BY 1, 2",
              "SELECT clCode, amt, price, costMoney FROM tCPyl ORDER BY 1",
              "SELECT clCode, cpSH, clSH, amt, aRate FROM tDPsh ORDER BY 1, 2, 3",
              "SELECT clCode, cpCM, clCM, amt, aRate FROM tDPcm ORDER BY 1, 2, 3",
              "SELECT cpCode, shCode, cmCode, xhCode, qty FROM tDDmx ORDER BY 1, 2, 3, 4",
              "SELECT clCode, shCode, cmCode, xhCode, amt FROM tDDyl ORDER BY 1, 2, 3, 4"}) {
            QSqlQuery q = book->exec(QString::fromLatin1(sql));
            while (q.next()) {
                // Reads at most five columns and stops at the first invalid value, which is how
                // the shorter queries end their rows. Each query closes with a -- line, so an
                // empty table still leaves a mark.
                for (int c = 0; c < 5 && q.value(c).isValid(); ++c)
                    text += q.value(c).toString() + QLatin1Char('|');
                text += QLatin1Char('\n');
            }
            text += QStringLiteral("--\n");
        }
        return text;
    }

    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_F(ProductOrderCliTest, RequirementPrintsWhatTheCoreComputes)
{
    CliRun r =
        ok({"product", "split", file, "P", "M1", "--colour", "红", "--into", "红=1.0,白=0.5"});
    // Each part is stored with its share of the total: 白 at 0.5 out of a 1.5 total gives
    // 0.333333333333333.
    EXPECT_TRUE(r.out.contains(QStringLiteral("色号,红,白,0.5,0.333333333333333")))
        << r.out.toStdString();
    // Two lines: 100 of P in 红/M and 20 in 蓝/L.
    ok({"order", "lines", file, "O", "--set", "P", "红", "M", "", "100", "--set", "P", "蓝", "L",
        "", "20"});

    r = ok({"order", "requirement", file, "O", "--json"});
    const QJsonArray rows =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("rows")).toArray();
    auto book = Book::open(file);
    const std::vector<RequirementRow> core = MaterialRequirement(*book, QStringLiteral("O")).rows();
    ASSERT_EQ(rows.size(), qsizetype(core.size()));
    ASSERT_EQ(core.size(), 4u); // M1 红/S, 白/S, 白 (蓝 line, size not paired), M2
    for (size_t i = 0; i < core.size(); ++i) {
        const QJsonObject o = rows.at(qsizetype(i)).toObject();
        EXPECT_EQ(o.value(QStringLiteral("clCode")).toString(), core[i].clCode);
        EXPECT_EQ(o.value(QStringLiteral("shCode")).toString(), core[i].shCode);
        EXPECT_EQ(o.value(QStringLiteral("cmCode")).toString(), core[i].cmCode);
        EXPECT_EQ(o.value(QStringLiteral("xhCode")).toString(), core[i].xhCode);
        EXPECT_DOUBLE_EQ(o.value(QStringLiteral("amt")).toDouble(), core[i].amt);
        EXPECT_DOUBLE_EQ(o.value(QStringLiteral("costMoney")).toDouble(),
                         core[i].costMoney.toDouble());
    }

    r = ok({"order", "requirement", file, "O"});
    // Worked through: the 红/M line pairs to M1 size S and splits into 100 * 1.0 = 100 红 and 100 *
    // 0.5 = 50 白. The 蓝/L line maps to 白 with no size, 20 * 1.5 = 30. M2 takes 120 * 0.25 = 30 at
    // 0.5, which is 15. M1 is priced at 2, the material's price, not the 9 given to bom.
    EXPECT_EQ(r.out, QStringLiteral("材料,色号,尺码,型号,数量,单价,金额\n"
                                    "M1,白,,,30,2,60\n"
                                    "M1,白,S,,50,2,100\n"
                                    "M1,红,S,,100,2,200\n"
                                    "M2,,,,30,0.5,15\n"));
}

TEST_F(ProductOrderCliTest, OrderLinesFromAJsonFileReplaceTheNamedProducts)
{
    ok({"order", "lines", file, "O", "--set", "P", "红", "S", "", "5"});
    const QString json = dir.filePath(QStringLiteral("lines.json"));
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"([{"cpCode":"P","shCode":"蓝","cmCode":"M","qty":7},
                {"cpCode":"P","shCode":"红","cmCode":"L","qty":0}])");
    f.close();
    // P is named in the JSON, so its earlier 红/S line is replaced, and the 红/L line with quantity
    // 0 does not appear in the output.
    const CliRun r = ok({"order", "lines", file, "O", "--json", json});
    EXPECT_EQ(r.out, QStringLiteral("产品,色号,尺码,型号,数量\nP,蓝,M,,7\n"));
}

struct RefusedCase {
    std::vector<const char *> args; // after the book file is put in place of FILE
    const char *message;
};

class ProductOrderCliRefusalTest : public ProductOrderCliTest,
                                   public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ProductOrderCliRefusalTest, GivesOneLineAndWritesNothing)
{
    // A line goes on the order first, so the order tables in the snapshot hold rows that a refused
    // command could disturb.
    ok({"order", "lines", file, "O", "--set", "P", "红", "S", "", "5"});
    const QString before = snapshot();
    QStringList args;
    for (const char *a : GetParam().args)
        args << (QString::fromUtf8(a) == QLatin1String("FILE") ? file : QString::fromUtf8(a));
    const CliRun r = cli(args);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().message))) << r.err.toStdString();
    // The message must fit on one line, and the book must be unchanged table by table, as compared
    // through snapshot.
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
    EXPECT_EQ(snapshot(), before);
}

// The second --set names a colour P lacks, and the whole command is refused, the valid first --set
// included. Split parts must add up to the BOM amount of 1.5, so 0.8 + 0.3 = 1.1 is refused, a
// single part is refused even at 1.5, and M2 has no colours to split.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ProductOrderCliRefusalTest,
    ::testing::Values(
        RefusedCase{{"order", "lines", "FILE", "O", "--set", "P", "红", "M", "", "2.5"}, "整数"},
        RefusedCase{{"order", "lines", "FILE", "O", "--set", "P", "蓝", "S", "", "1", "--set", "P",
                     "绿", "M", "", "5"},
                    "该产品无此色号"},
        RefusedCase{{"order", "lines", "FILE", "O", "--set", "P", "红", "", "", "5"},
                    "该产品无此尺码"},
        RefusedCase{{"order", "requirement", "FILE", "nope"}, "nope"},
        RefusedCase{{"product", "pair-by-name", "FILE", "P", "M1", "--colour"},
                    "该材料无此色号！（蓝）"},
        RefusedCase{
            {"product", "split", "FILE", "P", "M1", "--colour", "红", "--into", "红=0.8,白=0.3"},
            "总用量"},
        RefusedCase{{"product", "split", "FILE", "P", "M1", "--colour", "红", "--into", "红=1.5"},
                    "一对一"},
        RefusedCase{{"product", "split", "FILE", "P", "M2", "--colour", "红", "--into", "红=1"},
                    "该材料没有多种色号"},
        RefusedCase{{"product", "bom", "FILE", "P", "NOPE", "--amt", "1"}, "请先登记材料！"},
        RefusedCase{{"product", "pair", "FILE", "P", "M1", "--size", "L=L", "--size", "M=X"},
                    "该材料无此尺码！"},
        RefusedCase{{"product", "variants", "FILE", "P", "--sizes", "S,M", "--colours", "红,红"},
                    "禁止重复登记"},
        RefusedCase{{"product", "bom", "FILE", "P", "M1", "--amt", "abc"}, "不是数值"}));
