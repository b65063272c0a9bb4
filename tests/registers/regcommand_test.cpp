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
        book = dir.filePath(QStringLiteral("a.qbk"));
        const CliResult r = cli({QStringLiteral("book"), QStringLiteral("create"), book,
                                 QStringLiteral("--name"), QStringLiteral("测试账册")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    CliResult reg(const QStringList &args)
    {
        return cli(QStringList{QStringLiteral("reg"), args.first(), book} + args.mid(1));
    }
    QJsonArray list(const QString &table)
    {
        const CliResult r = reg({QStringLiteral("list"), table, QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    QTemporaryDir dir;
    QString book;
};

TEST_F(RegCommandTest, PutInsertsThenUpdatesByCodeWithStampsAndRules)
{
    CliResult r = reg({QStringLiteral("put"), QStringLiteral("tCS"), QStringLiteral("csCode=S01"),
                       QStringLiteral("csName=一二三四五六七八九十一二三四五六七八九十超出"),
                       QStringLiteral("--user"), QStringLiteral("厂长")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = reg({QStringLiteral("put"), QStringLiteral("tCS"), QStringLiteral("csCode=S01"),
             QStringLiteral("tele=123")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const QJsonArray rows = list(QStringLiteral("tCS"));
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject s = rows.at(0).toObject();
    EXPECT_EQ(s.value(QStringLiteral("csName")).toString().size(), 20);
    EXPECT_EQ(s.value(QStringLiteral("tele")).toString(), QStringLiteral("123"));
    EXPECT_EQ(s.value(QStringLiteral("upMan")).toString(), QStringLiteral("管理员"));
    EXPECT_EQ(s.value(QStringLiteral("stopp")).toBool(true), false);
}

struct BadPut {
    const char *name;
    QStringList args;
};

class RegCommandRefusalTest : public RegCommandTest,
                              public ::testing::WithParamInterface<BadPut> {};

TEST_P(RegCommandRefusalTest, OneLineErrorAndNothingWritten)
{
    ASSERT_EQ(reg({QStringLiteral("put"), QStringLiteral("tYG"), QStringLiteral("ygCode=王芳"),
                   QStringLiteral("baseSalary=1500")})
                  .code,
              0);
    const QJsonArray before = list(QStringLiteral("tYG"));

    const CliResult r =
        reg(QStringList{QStringLiteral("put"), QStringLiteral("tYG")} + GetParam().args);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    EXPECT_EQ(list(QStringLiteral("tYG")), before);
}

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

TEST_F(RegCommandTest, DuplicateAndUnknownTableAreRefused)
{
    ASSERT_EQ(
        reg({QStringLiteral("put"), QStringLiteral("tCK"), QStringLiteral("ckCode=ABCDEFGHIJ")})
            .code,
        0);
    // An eleven-character code is a new row, cut to ten characters when
    // saved: the same code as the first.
    CliResult r = reg({QStringLiteral("put"), QStringLiteral("tCK"),
                       QStringLiteral("ckCode=ABCDEFGHIJK"), QStringLiteral("ckName=乙")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("重复"))) << r.err.toStdString();
    r = reg({QStringLiteral("put"), QStringLiteral("tXX"), QStringLiteral("a=b")});
    EXPECT_EQ(r.code, 1);
    r = reg({QStringLiteral("list"), QStringLiteral("tCK")});
    EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2) << r.out.toStdString();
}

TEST_F(RegCommandTest, DeleteRemovesTheMaterialWithItsVariants)
{
    ASSERT_EQ(reg({QStringLiteral("put"), QStringLiteral("tCL"), QStringLiteral("clCode=M1"),
                   QStringLiteral("price=12.5")})
                  .code,
              0);
    ASSERT_EQ(cli({QStringLiteral("sql"), book, QStringLiteral("SELECT price FROM tCL")}).out,
              QStringLiteral("price\n125000\n"));
    CliResult r = reg({QStringLiteral("delete"), QStringLiteral("tCL"), QStringLiteral("M1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(list(QStringLiteral("tCL")).isEmpty());
    r = reg({QStringLiteral("delete"), QStringLiteral("tCL"), QStringLiteral("M1")});
    EXPECT_EQ(r.code, 1);
}

} // namespace
