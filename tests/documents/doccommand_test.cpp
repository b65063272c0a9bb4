/*
 * Runs the command-line program as a separate process against a fixture book. Each test checks the
 * exit code, what the program prints and what it leaves in the tables. SetUp seeds stores,
 * suppliers, a customer, two materials (one with a colour), a product and an order. Helpers write
 * JSON input to numbered files and wrap the doc actions. The tests cover a full
 * add/show/list/check/delete round, rights under --user, a table of refused inputs that must leave
 * no rows and draw no number, PDF printing read back through pdftotext, and the amount-words
 * command.
 */
#include "../store/bookfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Exit code plus standard output and standard error, both decoded as UTF-8.
struct CliResult {
    int code;
    QString out;
    QString err;
};

// Runs the program named by QELVAR_CLI with args and waits for it to finish.
CliResult cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVAR_CLI), args);
    // A run that takes longer than 120 seconds yields code -1 and the text "timed out" instead of
    // hanging the test.
    if (!p.waitForFinished(120000))
        return {-1, QString(), QStringLiteral("timed out")};
    // A crash also maps to -1, so it can never pass a comparison against 0, 1 or 2.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Text of a PDF as pdftotext (poppler-utils) reads it.
QString pdfText(const QString &pdf)
{
    QProcess p;
    // The "-" argument sends the text to standard output. On failure or after 60 seconds the error
    // text is returned instead, so the contains() checks fail and print it.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

class DocCommandTest : public BookFixture {
protected:
    void SetUp() override
    {
        BookFixture::SetUp();
        // Store A is a material store (isMatt 1) and P is not; the ProductStoreForMaterial case
        // depends on this.
        run(QStringLiteral("INSERT INTO tCK(ckCode, ckName, isMatt) VALUES('A', '原料库', 1), "
                           "('P', '成品库', 0)"));
        // S99 is stopped (stopp 1), which is what the RetiredSupplier case runs into.
        run(QStringLiteral("INSERT INTO tCS(csCode, csName, stopp) VALUES('S01', '供应商', 0), "
                           "('S99', '停用', 1)"));
        run(QStringLiteral("INSERT INTO tKH(khCode, khName, stopp) VALUES('C1', '客户', 0)"));
        run(QStringLiteral("INSERT INTO tCL(clCode, clName, price) VALUES('M1', '面料', 0), "
                           "('M2', '里料', 0)"));
        // Only M1 has a colour row, and only for RED, so BLUE on M1 is unknown.
        run(QStringLiteral("INSERT INTO tCLsh(clCode, shCode) VALUES('M1', 'RED')"));
        run(QStringLiteral("INSERT INTO tCP(cpCode, cpName) VALUES('P1', '衬衫')"));
        // D1 is the only order, so D9 in UnknownOrder names none.
        run(QStringLiteral("INSERT INTO tDD(ddCode, stopp) VALUES('D1', 0)"));
    }

    // Each call writes a new file (doc1.json, doc2.json, …) in the fixture directory, so an
    // earlier input is never overwritten. If open fails, the failure is reported and the path is
    // still returned.
    QString writeJson(const QByteArray &json)
    {
        const QString file = dir.filePath(QStringLiteral("doc%1.json").arg(++m_files));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        return file;
    }

    // Runs "doc add" with path in the book position, followed by --kind and --json.
    CliResult add(const char *kind, const QByteArray &json)
    {
        return cli({QStringLiteral("doc"), QStringLiteral("add"), path, QStringLiteral("--kind"),
                    QString::fromLatin1(kind), QStringLiteral("--json"), writeJson(json)});
    }

    // Fails the test when show exits nonzero; output that is not a JSON object parses to an empty
    // object.
    QJsonObject show(const char *kind, const QString &number)
    {
        const CliResult r = cli({QStringLiteral("doc"), QStringLiteral("show"), path,
                                 QString::fromLatin1(kind), number, QStringLiteral("--json")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // Runs an action that takes a kind and a number, such as check, uncheck, delete or show.
    CliResult act(const char *action, const char *kind, const QString &number)
    {
        return cli({QStringLiteral("doc"), QString::fromLatin1(action), path,
                    QString::fromLatin1(kind), number});
    }

    // add prints the new number on its last line. Trimming first keeps a trailing newline from
    // leaving an empty last element.
    static QString lastLine(const QString &text)
    {
        return text.trimmed().split(QLatin1Char('\n')).last();
    }

    // Counter behind the doc<N>.json file names.
    int m_files = 0;
};

} // namespace

TEST_F(DocCommandTest, AddShowCheckAndDelete)
{
    // Line one gives a price of 0.3333 for 3, so its money is derived. Line two gives the amount
    // as the string "3" and money 1, so its price is derived: 1 / 3 rounded to four places is
    // 0.3333.
    const CliResult added = add("CLRK", R"({"dateD": "2026-01-05", "stock": "A", "trader": "S01",
        "ddCode": "", "remark": "首批", "lines": [
        {"clCode": "M1", "shCode": "RED", "amt": 3, "actPrice": 0.3333, "rowmark": ""},
        {"clCode": "M2", "amt": "3", "actMoney": 1}]})");
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const QString number = lastLine(added.out);
    // The first document of a fresh book gets number 1.
    EXPECT_EQ(number, QStringLiteral("1"));

    QJsonObject doc = show("CLRK", number);
    EXPECT_EQ(doc.value(QStringLiteral("sheetID")).toInt(), 1);
    EXPECT_EQ(doc.value(QStringLiteral("dateD")).toString(), QStringLiteral("2026-01-05"));
    EXPECT_EQ(doc.value(QStringLiteral("stock")).toString(), QStringLiteral("A"));
    EXPECT_EQ(doc.value(QStringLiteral("remark")).toString(), QStringLiteral("首批"));
    EXPECT_EQ(doc.value(QStringLiteral("checkk")).toBool(), false);
    // Without --user the document is stamped with the book's 管理员 user.
    EXPECT_EQ(doc.value(QStringLiteral("upMan")).toString(), QStringLiteral("管理员"));
    const QJsonArray lines = doc.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("shCode")).toString(),
              QStringLiteral("RED"));
    // Money is derived as 3 × 0.3333 = 0.9999.
    EXPECT_DOUBLE_EQ(lines[0].toObject().value(QStringLiteral("actMoney")).toDouble(), 0.9999);
    EXPECT_DOUBLE_EQ(lines[1].toObject().value(QStringLiteral("actPrice")).toDouble(), 0.3333);
    EXPECT_DOUBLE_EQ(lines[1].toObject().value(QStringLiteral("actMoney")).toDouble(), 1.0);
    // An empty ddCode is stored as '' and not NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE ddCode=''")), 1);

    // What "show" prints is accepted by "add" as it stands.
    QJsonObject again = doc;
    // These fields are dropped because add fills them itself; what remains is fed back unchanged.
    for (const char *key : {"sheetID", "checkk", "checker", "upMan", "upTime"})
        again.remove(QString::fromLatin1(key));
    const CliResult copied = add("CLRK", QJsonDocument(again).toJson());
    ASSERT_EQ(copied.code, 0) << copied.err.toStdString();
    // Money is stored scaled by 10000. The copy, document 2, holds 0.9999 + 1 = 1.9999, stored as
    // 19999.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(actMoney) FROM dCLRKmx WHERE sheetID=2")), 19999);

    const CliResult listed =
        cli({QStringLiteral("doc"), QStringLiteral("list"), path, QStringLiteral("CLRK"),
             QStringLiteral("--from"), QStringLiteral("2026-01-01"), QStringLiteral("--to"),
             QStringLiteral("2026-01-31")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    // list prints a JSON array with one row per document in the date range.
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 2);
    // The first row's quantity is 3 + 3 = 6.
    EXPECT_DOUBLE_EQ(rows[0].toObject().value(QStringLiteral("sqty")).toDouble(), 6.0);

    // check accepts the printed form CLRK-00000001 as well as the plain number.
    ASSERT_EQ(act("check", "CLRK", QStringLiteral("CLRK-00000001")).code, 0);
    doc = show("CLRK", number);
    EXPECT_TRUE(doc.value(QStringLiteral("checkk")).toBool());
    EXPECT_EQ(doc.value(QStringLiteral("checker")).toString(), QStringLiteral("管理员"));

    // A checked document cannot be deleted. The command exits 1 with a one-line message, and both
    // of its lines stay in dCLRKmx.
    const CliResult refused = act("delete", "CLRK", number);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err.trimmed().count(QLatin1Char('\n')), 0) << refused.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE sheetID=1")), 2);

    // Once unchecked, delete removes both the head row and its lines.
    ASSERT_EQ(act("uncheck", "CLRK", number).code, 0);
    ASSERT_EQ(act("delete", "CLRK", number).code, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK WHERE sheetID=1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRKmx WHERE sheetID=1")), 0);
    // Showing a deleted number fails.
    EXPECT_NE(act("show", "CLRK", number).code, 0);
}

// The command line acts as a user of the book: an unknown name is refused,
// and a user's document rights hold as in the windows.
TEST_F(DocCommandTest, ActsAsAUserOfTheBookWithHisRights)
{
    // Creates the user through the command line itself.
    ASSERT_EQ(
        cli({QStringLiteral("user"), QStringLiteral("add"), path, QStringLiteral("小王")}).code, 0);
    // Grants 小王 only read and add on dCLRK. The refusals below show he holds no check, delete,
    // print or uncheck right there, and no read right on CLDB.
    run(QStringLiteral("UPDATE sysRSheet SET sRead=1, sAdd=1 WHERE useman=? AND sWin='dCLRK'"),
        {QStringLiteral("小王")});
    const QString doc = writeJson(R"({"stock": "A", "lines": [{"clCode": "M1", "amt": 1}]})");
    // Puts the book path after "doc <action>", where the command expects it, and appends --user.
    const auto as = [&](const QString &user, QStringList args) {
        args.insert(2, path);
        return cli(args + QStringList{QStringLiteral("--user"), user});
    };
    const QStringList addArgs{QStringLiteral("doc"),    QStringLiteral("add"),
                              QStringLiteral("--kind"), QStringLiteral("CLRK"),
                              QStringLiteral("--json"), doc};

    // An unknown user name is refused with a message naming him, and nothing is written.
    CliResult r = as(QStringLiteral("冒名"), addArgs);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有用户“冒名”"))) << r.err.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 0);

    r = as(QStringLiteral("小王"), addArgs);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString number = lastLine(r.out);
    // upMan records the acting user, not the default one.
    EXPECT_EQ(show("CLRK", number).value(QStringLiteral("upMan")).toString(),
              QStringLiteral("小王"));

    // What the window would refuse him, the command line refuses him.
    const struct {
        const char *action;
        const char *kind;
        const char *phrase;
    } refused[] = {{"check", "CLRK", "审核"},
                   {"delete", "CLRK", "删除"},
                   {"show", "CLDB", "查看"},
                   {"print", "CLRK", "打印"},
                   {"uncheck", "CLRK", "撤审"}};
    for (const auto &c : refused) {
        QStringList args{QStringLiteral("doc"), QString::fromLatin1(c.action),
                         QString::fromLatin1(c.kind), number};
        // print needs a --pdf target before the rights check can be reached.
        if (QLatin1String(c.action) == QLatin1String("print"))
            args << QStringLiteral("--pdf") << dir.filePath(QStringLiteral("d.pdf"));
        r = as(QStringLiteral("小王"), args);
        EXPECT_EQ(r.code, 1) << c.action;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.phrase)))
            << c.action << ": " << r.err.toStdString();
    }
    // The refused actions changed nothing: the document is still unchecked and still the only one.
    EXPECT_FALSE(show("CLRK", number).value(QStringLiteral("checkk")).toBool());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dCLRK")), 1);

    // The checker stamped is the book's user, spelled as the book spells him.
    r = as(QStringLiteral("管理员"),
           {QStringLiteral("doc"), QStringLiteral("check"), QStringLiteral("CLRK"), number});
    // Checking works as 管理员, who holds the right.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(show("CLRK", number).value(QStringLiteral("checker")).toString(),
              QStringLiteral("管理员"));
}

namespace {

// One refused input; name becomes the test's name suffix.
struct BadInput {
    const char *name;
    const char *kind;
    const char *json;
};

class DocCommandRefuses : public DocCommandTest, public ::testing::WithParamInterface<BadInput> {};

} // namespace

TEST_P(DocCommandRefuses, WithOneLineAndNothingWritten)
{
    // Each case must fail the same way, whatever the fault.
    const BadInput c = GetParam();
    const CliResult r = add(c.kind, QByteArray(c.json));
    EXPECT_NE(r.code, 0);
    // A refusal prints nothing on standard output and exactly one non-empty line on standard
    // error.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.trimmed().isEmpty());
    // The head table is d plus the kind code.
    const QString table = QStringLiteral("d") + QString::fromLatin1(c.kind);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
    // Only kinds starting with C are checked for a line table here; HKSQ is skipped.
    if (QString::fromLatin1(c.kind).startsWith(QLatin1String("C"))) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral("mx")), 0);
    }
    // A total of 0 in sysMaxID shows the refusal drew no document number.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(maxID) FROM sysMaxID")), 0);
}

// Worked faults: PriceAndMoneyDisagree has 2 × 1 = 2 against money 5; PartPiece has 1.5 pieces;
// BadDate names February 30; ProductStoreForMaterial uses store P, which is not a material store;
// QuantityFieldOfTheOtherFamily gives qty where CLRK lines take amt; the HKSQ cases each miss one
// of amount or trader.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocCommandRefuses,
    ::testing::Values(
        BadInput{"BadJson", "CLRK", R"({"stock": "A", "lines": [)"},
        BadInput{"ZeroQuantity", "CLRK",
                 R"({"stock": "A", "lines": [{"clCode": "M1", "amt": 0}]})"},
        BadInput{"ZeroPieces", "CPRK", R"({"stock": "P", "lines": [{"cpCode": "P1", "qty": 0}]})"},
        BadInput{"PartPiece", "CPRK", R"({"stock": "P", "lines": [{"cpCode": "P1", "qty": 1.5}]})"},
        BadInput{"UnknownArticle", "CLRK", R"({"lines": [{"clCode": "M9", "amt": 1}]})"},
        BadInput{"UnknownColour", "CLRK",
                 R"({"lines": [{"clCode": "M1", "shCode": "BLUE", "amt": 1}]})"},
        BadInput{"ProductStoreForMaterial", "CLRK", R"({"stock": "P", "lines": []})"},
        BadInput{"RetiredSupplier", "CLRK", R"({"trader": "S99", "lines": []})"},
        BadInput{"UnknownOrder", "CLRK", R"({"ddCode": "D9", "lines": []})"},
        BadInput{"QuantityFieldOfTheOtherFamily", "CLRK",
                 R"({"lines": [{"clCode": "M1", "qty": 1}]})"},
        BadInput{"PriceAndMoneyDisagree", "CLRK",
                 R"({"lines": [{"clCode": "M1", "amt": 2, "actPrice": 1, "actMoney": 5}]})"},
        BadInput{"NotANumber", "CLRK", R"({"lines": [{"clCode": "M1", "amt": "x"}]})"},
        BadInput{"BadDate", "CLRK", R"({"dateD": "2026-02-30", "lines": []})"},
        BadInput{"MoneyWithoutAmount", "HKSQ", R"({"trader": "C1"})"},
        BadInput{"MoneyWithoutTrader", "HKSQ", R"({"actMoney": 5})"}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST_F(DocCommandTest, PrintedDocumentsCarryTheirTotalsInWords)
{
    const CliResult added = add("CLRK", R"({"dateD": "2026-01-05", "stock": "A", "trader": "S01",
        "ddCode": "D1", "lines": [{"clCode": "M1", "amt": 100, "actPrice": 12},
                                  {"clCode": "M2", "amt": 0.5, "actPrice": 69}]})");
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("clrk.pdf"));
    const CliResult printed =
        cli({QStringLiteral("doc"), QStringLiteral("print"), path, QStringLiteral("CLRK"),
             lastLine(added.out), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(printed.code, 0) << printed.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("合计金额（大写）：壹仟贰佰叁拾肆元伍角整")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("材料入库单"))) << text.toStdString();
    // The number prints as the kind code plus the number zero-padded to eight digits.
    EXPECT_TRUE(text.contains(QStringLiteral("CLRK-00000001"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1234.50"))) << text.toStdString();

    // A receipt has no lines; its amount sits in the head.
    const CliResult receipt =
        add("HKSQ", R"({"dateD": "2026-01-06", "trader": "C1", "actMoney": 600})");
    ASSERT_EQ(receipt.code, 0) << receipt.err.toStdString();
    const QString voucher = dir.filePath(QStringLiteral("hksq.pdf"));
    // As the first HKSQ of the book, the receipt is number 1.
    ASSERT_EQ(cli({QStringLiteral("doc"), QStringLiteral("print"), path, QStringLiteral("HKSQ"),
                   QStringLiteral("1"), QStringLiteral("--pdf"), voucher})
                  .code,
              0);
    const QString voucherText = pdfText(voucher);
    EXPECT_TRUE(voucherText.contains(QStringLiteral("收款单"))) << voucherText.toStdString();
    EXPECT_TRUE(voucherText.contains(QStringLiteral("￥600.00元"))) << voucherText.toStdString();
    EXPECT_TRUE(voucherText.contains(QStringLiteral("陆佰元整"))) << voucherText.toStdString();
}

TEST_F(DocCommandTest, AmountWordsCommand)
{
    // Prints the words followed by a single newline.
    CliResult r = cli({QStringLiteral("amount-words"), QStringLiteral("1234.5")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("壹仟贰佰叁拾肆元伍角整\n"));
    // Text that is not a number exits with code 2 and prints nothing on standard output.
    r = cli({QStringLiteral("amount-words"), QStringLiteral("十元")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
}
