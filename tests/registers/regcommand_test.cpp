/*
 * Runs the command-line program, whose path comes from the QELVAR_CLI build definition, as a child
 * process against a fresh book in a temporary folder. The fixture creates the book with "book
 * create" and builds "reg" calls; list reads a table back through "--json". Tests check put as
 * insert-or-update by code, refusals that write nothing, code cutting, option parsing, that engine
 * texts go only to the error log, and delete. Exit code, standard output and standard error are
 * the only things observed, apart from the error log file and direct SQL.
 */
#include "store/book.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

// Waits up to 60 seconds; an abnormal exit is reported as code -1, and both streams are decoded as
// UTF-8.
CliResult cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class RegCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary folder and so its own new book.
        book = dir.filePath(QStringLiteral("a.qbk"));
        const CliResult r = cli({QStringLiteral("book"), QStringLiteral("create"), book,
                                 QStringLiteral("--name"), QStringLiteral("测试账册")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    CliResult reg(const QStringList &args)
    {
        // The book path goes right after the reg subcommand, so {"put", "tCS", ...} runs "reg put
        // <book> tCS ...".
        return cli(QStringList{QStringLiteral("reg"), args.first(), book} + args.mid(1));
    }
    QJsonArray list(const QString &table)
    {
        const CliResult r = reg({QStringLiteral("list"), table, QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Output that is not a JSON array parses to an empty array, which the callers' checks
        // would then catch.
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    QTemporaryDir dir;
    QString book;
};

TEST_F(RegCommandTest, PutInsertsThenUpdatesByCodeWithStampsAndRules)
{
    // The name is longer than its column and is cut to 20 characters instead of being refused.
    CliResult r = reg({QStringLiteral("put"), QStringLiteral("tCS"), QStringLiteral("csCode=S01"),
                       QStringLiteral("csName=一二三四五六七八九十一二三四五六七八九十超出"),
                       QStringLiteral("--user"), QStringLiteral("厂长")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Same code again: the row is updated with tele and keeps its name; the stamp follows this
    // put, which gives no --user.
    r = reg({QStringLiteral("put"), QStringLiteral("tCS"), QStringLiteral("csCode=S01"),
             QStringLiteral("tele=123")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const QJsonArray rows = list(QStringLiteral("tCS"));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject s = rows.at(0).toObject();
    EXPECT_EQ(s.value(QStringLiteral("csName")).toString().size(), 20);
    EXPECT_EQ(s.value(QStringLiteral("tele")).toString(), QStringLiteral("123"));
    EXPECT_EQ(s.value(QStringLiteral("upMan")).toString(), QStringLiteral("管理员"));
    // The fallback of true makes a missing stopp field fail the check instead of passing as false.
    EXPECT_EQ(s.value(QStringLiteral("stopp")).toBool(true), false);
}

// A refused put: name becomes the test name, args follow "put tYG".
struct BadPut {
    const char *name;
    QStringList args;
};

class RegCommandRefusalTest : public RegCommandTest,
                              public ::testing::WithParamInterface<BadPut> {};

TEST_P(RegCommandRefusalTest, OneLineErrorAndNothingWritten)
{
    // A valid employee is stored first so the check can prove the bad put changed nothing.
    ASSERT_EQ(reg({QStringLiteral("put"), QStringLiteral("tYG"), QStringLiteral("ygCode=王芳"),
                   QStringLiteral("baseSalary=1500")})
                  .code,
              0);
    const QJsonArray before = list(QStringLiteral("tYG"));

    const CliResult r =
        reg(QStringList{QStringLiteral("put"), QStringLiteral("tYG")} + GetParam().args);
    EXPECT_NE(r.code, 0);
    // A refusal is one nonempty line on standard error and a nonzero exit.
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_EQ(list(QStringLiteral("tYG")), before);
}

// An unknown field, a non-number salary, month 13, the code of another table instead of ygCode, a
// stamp field typed by hand, and a user without the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegCommandRefusalTest,
    ::testing::Values(
        BadPut{"BadField", {QStringLiteral("ygCode=李四"), QStringLiteral("salaryX=1")}},
        BadPut{"WrongType", {QStringLiteral("ygCode=王芳"), QStringLiteral("baseSalary=很多")}},
        BadPut{"BadDate", {QStringLiteral("ygCode=李四"), QStringLiteral("birthday=1990-13-01")}},
        BadPut{"MissingCode", {QStringLiteral("cjCode=一车间")}},
        BadPut{"StampNotTyped", {QStringLiteral("ygCode=王芳"), QStringLiteral("upMan=某人")}},
        BadPut{
            "NoRight",
            {QStringLiteral("ygCode=李四"), QStringLiteral("--user"), QStringLiteral("无权用户")}}),
    [](const auto &info) { return std::string(info.param.name); });

// A code longer than its column is stored cut, and the command says so; the
// same command again changes that record, as it does for any code.
TEST_F(RegCommandTest, CutCodeIsReportedAsStoredAndFoundAgain)
{
    // The eleven-character code is stored as its first ten, and the report names both.
    CliResult r =
        reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=ABCDEFGHIJK")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已新增 tCK ABCDEFGHIJ（输入的“ABCDEFGHIJK”")))
        << r.out.toStdString();
    r = reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=ABCDEFGHIJK"),
             QStringLiteral("ckName=乙")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已修改 tCK ABCDEFGHIJ"))) << r.out.toStdString();
    // A code pasted with its line break is the code without it.
    r = reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=ABCDEFGHIJ\r\n"),
             QStringLiteral("ckName=丙")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("已修改 tCK ABCDEFGHIJ"))) << r.out.toStdString();
    const QJsonArray rows = list(QStringLiteral("tCK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("ckName")).toString(), QStringLiteral("丙"));

    // An unknown table is a refusal with exit code 1.
    r = reg({QStringLiteral("put"), QStringLiteral("tXX"), QStringLiteral("a=b")});
    EXPECT_EQ(r.code, 1);
}

// "--" ends the options, so a code may begin with dashes; a name that is
// no user of the book acts as nobody.
TEST_F(RegCommandTest, DoubleDashEndsTheOptionsAndUnknownUsersAreRefused)
{
    ASSERT_EQ(
        reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=--A")}).code, 0);
    // Without "--" the argument "--A" is taken as an option, a usage error with exit code 2.
    EXPECT_EQ(reg({QStringLiteral("delete"), QStringLiteral("tCK"), QStringLiteral("--A")}).code,
              2);
    // An unknown user is refused with exit code 1 and a message naming the user; nothing is
    // deleted.
    const CliResult r =
        reg({QStringLiteral("delete"), QStringLiteral("tCK"), QStringLiteral("--user"),
             QStringLiteral("冒名"), QStringLiteral("--"), QStringLiteral("--A")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有用户“冒名”"))) << r.err.toStdString();
    EXPECT_EQ(reg({QStringLiteral("delete"), QStringLiteral("tCK"), QStringLiteral("--"),
                   QStringLiteral("--A")})
                  .code,
              0);
    EXPECT_TRUE(list(QStringLiteral("tCK")).isEmpty());
}

// What the database engine says, and the statement it refused, go to the
// error log; the clerk reads the program's own words.
TEST_F(RegCommandTest, EngineTextsGoToTheErrorLogNotToTheClerk)
{
    // For each case a trigger makes inserts into tCK abort with the engine text, and standard
    // error must carry the program's wording and point to the error log without repeating the
    // engine text or the statement.
    const struct {
        const char *engine;
        const char *said;
    } cases[] = {{"attempt to write a readonly database", "只读"},
                 {"unexpected engine trouble", "没有保存任何更改"}};
    for (const auto &c : cases) {
        {
            // The trigger is set through a book opened in its own scope, closed before the command
            // runs; dropping it first lets the second case replace it.
            auto open = qelvar::Book::open(book);
            open->exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
            open->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tCK BEGIN "
                                      "SELECT RAISE(ABORT, '%1'); END")
                           .arg(QString::fromLatin1(c.engine)));
        }
        const CliResult r =
            reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=K1")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("错误日志"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QString::fromLatin1(c.engine))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("INSERT"))) << r.err.toStdString();
        // The error log lives under QELVAR_HOME and must hold the engine's own text.
        QFile log(qEnvironmentVariable("QELVAR_HOME") + QStringLiteral("/Errlog.txt"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(c.engine));
    }
}

TEST_F(RegCommandTest, DeleteRemovesTheMaterialWithItsVariants)
{
    ASSERT_EQ(reg({QStringLiteral("put"), QStringLiteral("tCL"), QStringLiteral("clCode=M1"),
                   QStringLiteral("price=12.5")})
                  .code,
              0);
    // The price is stored as an integer scaled by 10000, so 12.5 reads back as 125000.
    ASSERT_EQ(cli({QStringLiteral("sql"), book, QStringLiteral("SELECT price FROM tCL")}).out,
              QStringLiteral("price\n125000\n"));
    CliResult r = reg({QStringLiteral("delete"), QStringLiteral("tCL"), QStringLiteral("M1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(list(QStringLiteral("tCL")).isEmpty());
    // The material is already gone, so a second delete fails with exit code 1.
    r = reg({QStringLiteral("delete"), QStringLiteral("tCL"), QStringLiteral("M1")});
    EXPECT_EQ(r.code, 1);
}

} // namespace
