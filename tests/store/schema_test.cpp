#include "store/book.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace qelvar;

namespace {

// A book laid down by schema::create alone, without the file handling and
// upgrade of a normal open, so that what is checked here is the schema itself.
class SchemaTest : public ::testing::Test {
protected:
    // Each test gets its own temporary file, so rows inserted by one test never reach another.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        book = Book::openNewFile(dir.filePath(QStringLiteral("schema.qbk")));
        schema::create(*book, QStringLiteral("测试账册"));
    }

    // Collects the first column of every result row as text.
    QStringList column(const QString &sql, const QVariantList &binds = {})
    {
        QStringList out;
        QSqlQuery q = book->exec(sql, binds);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // "name TYPE, name TYPE, ..." as the book reports the relation; the
    // declared "AUTOINCREMENT" of a key is not reported, only the key.
    QString layout(const QString &relation, bool withTypes)
    {
        QStringList cols;
        QSqlQuery q = book->exec(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"),
                                 {relation});
        while (q.next())
            cols << (withTypes
                         ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() +
                               (q.value(2).toInt() ? QStringLiteral(" PRIMARY KEY") : QString())
                         : q.value(0).toString());
        return cols.join(QStringLiteral(", "));
    }

    // Every index of a table as "u:col,col" (unique) or "i:col,col".
    QSet<QString> indexes(const QString &table)
    {
        QSet<QString> out;
        QSqlQuery q = book->exec(
            QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {table});
        while (q.next()) {
            const QStringList cols =
                column(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
                       {q.value(0)});
            out << (q.value(1).toInt() ? QStringLiteral("u:") : QStringLiteral("i:")) +
                       cols.join(QLatin1Char(','));
        }
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<Book> book;
};

// Readable failure output for texts and lists.
std::string str(const QString &s)
{
    return s.toStdString();
}
std::string str(const QStringList &l)
{
    return l.join(QStringLiteral(" | ")).toStdString();
}

// Parses "table: col TYPE, col TYPE" lines into table -> layout.
std::map<QString, QString> parseLayouts(const QStringList &lines)
{
    std::map<QString, QString> out;
    for (const QString &line : lines) {
        const int colon = line.indexOf(QLatin1Char(':'));
        out[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    return out;
}

// Audit columns that many tables end with.
const QString kAudit = QStringLiteral("upMan VARCHAR(10), upTime DATETIME");

QStringList expectedTables()
{
    QStringList t = {
        "tCK: ckCode VARCHAR(10), ckName VARCHAR(50), isMatt BOOLEAN, " + kAudit,
        "tYG: ygCode VARCHAR(20), sex BOOLEAN, province VARCHAR(10), birthday DATE, zwCode "
        "VARCHAR(10), "
        "bmCode VARCHAR(10), cjCode VARCHAR(10), groupID VARCHAR(10), baseSalary CURRENCY, "
        "salary1 CURRENCY, salary2 CURRENCY, salary3 CURRENCY, inDate DATE, outDate DATE, "
        "bankID VARCHAR(30), idNo VARCHAR(20), idAddr VARCHAR(50), liveAddr VARCHAR(50), "
        "selfTele VARCHAR(20), homeTele VARCHAR(20), stopp BOOLEAN, remark TEXT, photo BLOB, " +
            kAudit,
        "tCL: clCode VARCHAR(20), clName VARCHAR(30), unit VARCHAR(6), price CURRENCY, attr1 "
        "VARCHAR(10), "
        "attr2 VARCHAR(10), attr3 VARCHAR(10), remark TEXT, stopp BOOLEAN, " +
            kAudit,
        "tCP: cpCode VARCHAR(20), cpName VARCHAR(30), brand VARCHAR(10), khCode VARCHAR(20), "
        "attr1 VARCHAR(10), attr2 VARCHAR(10), attr3 VARCHAR(10), remark TEXT, stopp BOOLEAN, " +
            kAudit,
        "tCPyl: cpCode VARCHAR(20), clCode VARCHAR(20), amt DECIMAL(8,4), price CURRENCY, "
        "costMoney CURRENCY",
        "tDD: ddCode VARCHAR(20), ddName VARCHAR(30), khCode VARCHAR(20), brand VARCHAR(10), "
        "toDate DATE, "
        "hasMatt BOOLEAN, remark TEXT, stopp BOOLEAN, " +
            kAudit,
        "tDDmx: ddCode VARCHAR(20), cpCode VARCHAR(20), shCode VARCHAR(10), cmCode VARCHAR(10), "
        "xhCode VARCHAR(10), qty INTEGER",
        "tDDyl: ddCode VARCHAR(20), clCode VARCHAR(20), shCode VARCHAR(10), cmCode VARCHAR(10), "
        "xhCode VARCHAR(10), amt DOUBLE, price CURRENCY, costMoney CURRENCY",
        "sysTovakUsers: useman VARCHAR(10), pwd VARCHAR(128)",
        "sysRInfor: useman VARCHAR(10), iWin VARCHAR(10), iRead BOOLEAN, iAdd BOOLEAN, iEdit "
        "BOOLEAN, "
        "iDelete BOOLEAN, iExport BOOLEAN",
        "sysRSheet: useman VARCHAR(10), sWin VARCHAR(10), sRead BOOLEAN, sAdd BOOLEAN, sEdit "
        "BOOLEAN, "
        "sDelete BOOLEAN, sCheck BOOLEAN, sPrint BOOLEAN, sExport BOOLEAN",
        "sysRQuery: useman VARCHAR(10), qWin VARCHAR(10), qExe BOOLEAN, qPrint BOOLEAN, qExport "
        "BOOLEAN",
        "sysRSystem: useman VARCHAR(10), rName VARCHAR(30), grantt BOOLEAN",
        "sysValueList: vlName VARCHAR(30), setValue VARCHAR(100)",
        "sysParams: prName VARCHAR(30), setValue VARCHAR(255)",
        "sysMaxID: sheetName VARCHAR(10), maxID INTEGER",
        "sysRunRecords: recName VARCHAR(30), recValue VARCHAR(30)",
        "sysQryFields: qryName VARCHAR(20), seq INTEGER, fldName VARCHAR(30), fldCn VARCHAR(30), "
        "width INTEGER, scale INTEGER, isGroup BOOLEAN",
        "sysSessions: id INTEGER PRIMARY KEY, host VARCHAR(64), bootId VARCHAR(40), "
        "pid INTEGER, userName VARCHAR(30), program VARCHAR(20), openedAt DATETIME, beatAt "
        "DATETIME",
        "dHKZF: sheetID INTEGER, dateD DATE, ddCode VARCHAR(20), ygCode VARCHAR(10), trader "
        "VARCHAR(10), "
        "proof VARCHAR(20), remark TEXT, actMoney CURRENCY, checkk BOOLEAN, checker VARCHAR(10), " +
            kAudit,
        "dHKSQ: sheetID INTEGER, dateD DATE, ddCode VARCHAR(20), ygCode VARCHAR(10), trader "
        "VARCHAR(10), "
        "proof VARCHAR(20), remark TEXT, actMoney CURRENCY, checkk BOOLEAN, checker VARCHAR(10), " +
            kAudit,
        "gJJBgx: ddCode VARCHAR(20), cpCode VARCHAR(20), gxCode VARCHAR(20), price CURRENCY, colW "
        "INTEGER, "
        "remark VARCHAR(50), " +
            kAudit,
        "gJJB: id INTEGER PRIMARY KEY, dateD DATE, ygCode VARCHAR(10), ddCode VARCHAR(20), "
        "cpCode VARCHAR(20), gxCode VARCHAR(20), qty INTEGER, actPrice CURRENCY, actMoney "
        "CURRENCY, " +
            kAudit,
        "gJJBgp: id INTEGER PRIMARY KEY, ddCode VARCHAR(20), cpCode VARCHAR(20), "
        "gxCode VARCHAR(20), qty INTEGER, printt INTEGER, " +
            kAudit,
    };
    // tCS and tKH share one layout: the table name uses the upper-case prefix and the columns the
    // lower-case one, as in tCS with csCode and csName.
    for (const char *p : {"cs", "kh"})
        t << QStringLiteral(
                 "t%1: %2Code VARCHAR(10), %2Name VARCHAR(20), leader VARCHAR(10), "
                 "linker VARCHAR(10), tele VARCHAR(30), fax VARCHAR(30), addr VARCHAR(50), "
                 "mail VARCHAR(30), weburl VARCHAR(30), taxID VARCHAR(30), bankName VARCHAR(30), "
                 "bankID VARCHAR(30), remark TEXT, stopp BOOLEAN, ")
                     .arg(QString::fromLatin1(p).toUpper(), QLatin1String(p)) +
                 kAudit;
    // For dim "cm" this yields tCLcm, tCPcm and tDPcm, the last with cpCM and clCM.
    for (const char *d : {"sh", "cm", "xh"}) {
        const QString dim = QLatin1String(d);
        t << QStringLiteral("tCL%1: clCode VARCHAR(20), %1Code VARCHAR(10)").arg(dim)
          << QStringLiteral("tCP%1: cpCode VARCHAR(20), %1Code VARCHAR(10)").arg(dim)
          << QStringLiteral("tDP%1: cpCode VARCHAR(20), clCode VARCHAR(20), cp%2 VARCHAR(10), "
                            "cl%2 VARCHAR(10), amt DECIMAL(8,4), aRate DOUBLE")
                 .arg(dim, dim.toUpper());
    }
    // Seven document kinds, each with a head table and a lines table. For example "CLRK" gives
    // dCLRKmx with clCode VARCHAR(20) and amt DECIMAL(13,4), while "CPRK" gives cpCode and qty
    // INTEGER.
    for (const char *k : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"}) {
        const QString kind = QLatin1String(k);
        const bool cl = kind.startsWith(QLatin1String("CL"));
        t << QStringLiteral(
                 "d%1: sheetID INTEGER, dateD DATE, ddCode VARCHAR(20), ygCode VARCHAR(10), "
                 "stock VARCHAR(10), trader VARCHAR(10), proof VARCHAR(10), remark TEXT, "
                 "checkk BOOLEAN, checker VARCHAR(10), ")
                     .arg(kind) +
                 kAudit
          << QStringLiteral("d%1mx: id INTEGER PRIMARY KEY, sheetID INTEGER, %2 VARCHAR(20), "
                            "shCode VARCHAR(10), cmCode VARCHAR(10), xhCode VARCHAR(10), %3, "
                            "actPrice CURRENCY, actMoney CURRENCY, rowmark VARCHAR(20)")
                 .arg(kind, QLatin1String(cl ? "clCode" : "cpCode"),
                      QLatin1String(cl ? "amt DECIMAL(13,4)" : "qty INTEGER"));
    }
    // Twenty-five wage items: five named, then A01 to A20, padded to two digits. gGZBsf holds them
    // as text and gGZB as DOUBLE.
    QStringList items = {"JJGZ", "JBGZ", "GZZ1", "GZZ2", "GZZ3"};
    for (int i = 1; i <= 20; ++i)
        items << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    QStringList texts, numbers;
    for (const QString &c : items) {
        texts << c + QStringLiteral(" VARCHAR(255)");
        numbers << c + QStringLiteral(" DOUBLE");
    }
    t << "gGZBsf: yearD INTEGER, monthD INTEGER, sfCol INTEGER, " + texts.join(QStringLiteral(", "))
      << "gGZB: yearD INTEGER, monthD INTEGER, cjCode VARCHAR(10), groupID VARCHAR(10), ygCode "
         "VARCHAR(10), " +
             numbers.join(QStringLiteral(", ")) +
             ", remark TEXT, tempPrintt BOOLEAN, staffDeletedd BOOLEAN, " + kAudit;
    return t;
}

// Material line column order, shared by the material line views and the material stock view.
const QString kMaterialLine =
    QStringLiteral("sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, checkk, "
                   "clCode, shCode, cmCode, "
                   "xhCode, amt, setMoney, clName, unit, price, attr1, attr2, attr3");
// Product line column order, shared by the product line views and both product stock views.
const QString kProductLine =
    QStringLiteral("sheetName, sheetID, dateD, ddCode, ygCode, stock, trader, proof, checkk, "
                   "cpCode, shCode, cmCode, "
                   "xhCode, qty, cpName, brand, khCode, attr1, attr2, attr3");

QStringList expectedViews()
{
    return {
        "qCLRK: " + kMaterialLine,
        "qCLDB: " + kMaterialLine,
        "qCLTC: " + kMaterialLine,
        "qCPTC: " + kProductLine,
        "qCPRK: " + kProductLine,
        "qCPDB: " + kProductLine,
        "qCPJH: " + kProductLine,
        "qUCLKC: " + kMaterialLine,
        "qUCPKC: " + kProductLine,
        "qUCJKC: " + kProductLine,
        "qUYFHK: sheetName, sheetID, dateD, trader, proof, ddCode, clCode, ygCode, checkk, money",
        "qUYSHK: sheetName, sheetID, dateD, trader, proof, ddCode, cpCode, ygCode, checkk, money",
        "qJJB: dateD, cjCode, groupID, ygCode, ddCode, cpCode, gxCode, actPrice, qty, actMoney",
        "poproCL: ddCode, clCode, color, sizer, model, ddamt, rkamt, stopp",
        "poproCP: ddCode, cpCode, color, sizer, model, ddqty, tcqty, rkqty, jhqty, stopp",
        "quListCJ: cjCode",
        "quListBM: bmCode",
        "quListSH: csmer",
        "quListCM: csmer",
        "quListXH: csmer",
    };
}

// Relations whose sysQryFields rows must describe real columns.
const QStringList kQuerySources = {"qCLRK",  "qCLDB",  "qCLTC",   "qCPTC",  "qCPRK", "qCPDB",
                                   "qCPJH",  "qUCLKC", "qUCJKC",  "qUCPKC", "dHKSQ", "dHKZF",
                                   "qUYSHK", "qUYFHK", "poproCL", "poproCP"};

} // namespace

// Each expected table must match column for column, including types and key marks.
TEST_F(SchemaTest, EveryTableHasItsColumnsAndTypes)
{
    const auto expected = parseLayouts(expectedTables());
    QSet<QString> want;
    for (const auto &[table, cols] : expected) {
        want << table;
        EXPECT_EQ(str(layout(table, true)), str(cols)) << str(table);
    }
    const QStringList actual = column(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
    // Comparing the name sets also catches extra tables. SQLite's own sqlite_ tables are left out.
    EXPECT_EQ(QSet<QString>(actual.begin(), actual.end()), want);
    // schema::tables() must list as many tables as the expected layouts.
    EXPECT_EQ(schema::tables().size(), expected.size());
}

// Only names are compared for views, since their column types come from expressions.
TEST_F(SchemaTest, EveryViewHasExactlyItsColumnsAndRuns)
{
    const auto expected = parseLayouts(expectedViews());
    QSet<QString> want;
    for (const auto &[view, cols] : expected) {
        want << view;
        EXPECT_EQ(str(layout(view, false)), str(cols)) << str(view);
        // Running SELECT * proves every table and column the view refers to resolves.
        EXPECT_NO_THROW(book->exec(QStringLiteral("SELECT * FROM ") + view)) << view.toStdString();
    }
    const QStringList actual =
        column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'"));
    EXPECT_EQ(QSet<QString>(actual.begin(), actual.end()), want);
}

// Each wanted entry names a table and an index form.
TEST_F(SchemaTest, KeysAndQueryIndexesExist)
{
    // "table u:cols" must be a unique index; "table i:cols" any index whose
    // leading columns are these.
    QStringList wanted = {"tCK u:ckCode",
                          "tYG u:ygCode",
                          "tCS u:csCode",
                          "tKH u:khCode",
                          "tCL u:clCode",
                          "tCP u:cpCode",
                          "tDD u:ddCode",
                          "tCPyl u:cpCode,clCode",
                          "tDDmx u:ddCode,cpCode,shCode,cmCode,xhCode",
                          "gJJBgx u:ddCode,cpCode,gxCode",
                          "sysTovakUsers u:useman",
                          "sysMaxID u:sheetName",
                          "sysParams u:prName",
                          "sysRunRecords u:recName",
                          "sysRInfor u:useman,iWin",
                          "sysRSheet u:useman,sWin",
                          "sysRQuery u:useman,qWin",
                          "sysRSystem u:useman,rName",
                          "gGZB u:yearD,monthD,ygCode",
                          "gGZBsf u:yearD,monthD,sfCol",
                          "gJJB i:dateD",
                          "gJJB i:ygCode",
                          "gJJB i:ddCode,cpCode",
                          "tDDyl i:ddCode"};
    for (const char *d : {"sh", "cm", "xh"}) {
        const QString dim = QLatin1String(d);
        wanted << QStringLiteral("tCL%1 u:clCode,%1Code").arg(dim)
               << QStringLiteral("tCP%1 u:cpCode,%1Code").arg(dim)
               << QStringLiteral("tDP%1 u:cpCode,clCode,cp%2,cl%2").arg(dim, dim.toUpper());
    }
    for (const char *k : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH", "HKZF", "HKSQ"})
        wanted << QStringLiteral("d%1 u:sheetID").arg(QLatin1String(k))
               << QStringLiteral("d%1 i:dateD").arg(QLatin1String(k));
    for (const char *k : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"})
        wanted << QStringLiteral("d%1mx i:sheetID").arg(QLatin1String(k));

    // An exact match is tried first. For "i:" any index, unique or not, counts when its leading
    // columns are the wanted ones. The appended comma stops a prefix of a name from matching:
    // "dateD," matches "dateD,ygCode," but not "dateDx,".
    for (const QString &w : wanted) {
        const QString table = w.section(QLatin1Char(' '), 0, 0);
        const QString key = w.section(QLatin1Char(' '), 1);
        const QSet<QString> have = indexes(table);
        bool found = have.contains(key);
        if (!found && key.startsWith(QLatin1String("i:")))
            for (const QString &h : have)
                found = found ||
                        (h.mid(2) + QLatin1Char(',')).startsWith(key.mid(2) + QLatin1Char(','));
        EXPECT_TRUE(found) << w.toStdString();
    }
}

// A fresh book starts with two built-in users holding NULL passwords and with no rights rows.
TEST_F(SchemaTest, InitialRows)
{
    QSqlQuery users =
        book->exec(QStringLiteral("SELECT useman, pwd IS NULL FROM sysTovakUsers ORDER BY useman"));
    QStringList names;
    while (users.next()) {
        names << users.value(0).toString();
        EXPECT_TRUE(users.value(1).toBool()) << "built-in user starts with an empty password";
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              (QSet<QString>{QStringLiteral("管理员"), QStringLiteral("厂长")}));
    for (const char *t : {"sysRInfor", "sysRSheet", "sysRQuery", "sysRSystem"})
        EXPECT_EQ(book->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toInt(),
                  0)
            << t;

    // Exactly eight parameters exist, and none of them is left empty.
    const QStringList params = column(QStringLiteral("SELECT prName FROM sysParams"));
    EXPECT_EQ(
        QSet<QString>(params.begin(), params.end()),
        (QSet<QString>{"CLclassDef1", "CLclassDef2", "CLclassDef3", "CPclassDef1", "CPclassDef2",
                       "CPclassDef3", schema::companyNameParam(), schema::bookNameParam()}));
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT setValue FROM sysParams WHERE prName=?"),
                           {schema::bookNameParam()})
                  .toString(),
              QStringLiteral("测试账册"));
    EXPECT_EQ(book->scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM sysParams WHERE COALESCE(setValue,'')=''"))
                  .toInt(),
              0);

    // Nine sheet counters, one per document kind including the two HK kinds, all starting at 0 and
    // with no other rows.
    EXPECT_EQ(
        str(column(
            QStringLiteral("SELECT sheetName FROM sysMaxID WHERE maxID=0 ORDER BY sheetName"))),
        str(QStringList{"CLDB", "CLRK", "CLTC", "CPDB", "CPJH", "CPRK", "CPTC", "HKSQ", "HKZF"}));
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT COUNT(*) FROM sysMaxID")).toInt(), 9);

    // A new book records the stock rebuild as done and the current version, so opening it needs no
    // upgrade.
    EXPECT_EQ(book->scalar(QStringLiteral(
                               "SELECT recValue FROM sysRunRecords WHERE recName='upDBKCquery'"))
                  .toString(),
              QStringLiteral("1"));
    EXPECT_EQ(book->scalar(QStringLiteral(
                               "SELECT recValue FROM sysRunRecords WHERE recName='schemaVersion'"))
                  .toInt(),
              schema::currentVersion());
}

// The session's rights tables take the k-th right of a family in rName order,
// so the names must sort the way the families list them.
TEST_F(SchemaTest, RightNamesSortInTheirFamilyOrderAndHaveDescriptions)
{
    // Each family has a LIKE pattern, the list the code supplies, and the expected count.
    const struct {
        const char *pattern;
        QStringList names;
        int size;
    } families[] = {{"RIGHTjjb%", schema::pieceWorkRightNames(), 6},
                    {"RIGHTgzb%", schema::wageRightNames(), 5}};
    for (const auto &f : families) {
        EXPECT_EQ(f.names.size(), f.size);
        // The names in sysValueList, sorted by the engine, must come out in the list's order.
        EXPECT_EQ(
            str(column(QStringLiteral(
                           "SELECT vlName FROM sysValueList WHERE vlName LIKE ? ORDER BY vlName"),
                       {QString::fromLatin1(f.pattern)})),
            str(f.names));
        // A user's rights rows are sorted by the engine; its order must agree.
        for (const QString &n : f.names)
            book->exec(
                QStringLiteral("INSERT INTO sysRSystem(useman, rName, grantt) VALUES('u1', ?, 0)"),
                {n});
        // The same order must hold when read back from a user's rights rows sorted by rName.
        EXPECT_EQ(
            str(column(QStringLiteral(
                           "SELECT rName FROM sysRSystem WHERE (useman='u1') AND (rName LIKE ?) "
                           "ORDER BY rName"),
                       {QString::fromLatin1(f.pattern)})),
            str(f.names));
    }
    // 11 is the 6 piece-work rights plus the 5 wage rights, each with a description that differs
    // from its name.
    EXPECT_EQ(
        book->scalar(QStringLiteral("SELECT COUNT(*) FROM sysValueList WHERE vlName LIKE 'RIGHT%' "
                                    "AND length(setValue) > 0 AND setValue <> vlName"))
            .toInt(),
        11);
}

// What a query window does with the field rows: lists the grouping choices and
// builds "SELECT field AS caption, ... GROUP BY field, ..." from them, then
// looks up each result column's width and scale by its caption.
TEST_F(SchemaTest, QueryFieldRowsDescribeRealColumns)
{
    // Each source's field rows are walked in seq order.
    for (const QString &source : kQuerySources) {
        SCOPED_TRACE(source.toStdString());
        const QStringList sourceCols = layout(source, false).split(QStringLiteral(", "));
        QSqlQuery rows = book->exec(QStringLiteral("SELECT fldName, fldCn, width, isGroup FROM "
                                                   "sysQryFields WHERE qryName=? ORDER BY seq"),
                                    {source});
        QStringList select, group;
        int n = 0;
        while (rows.next()) {
            ++n;
            const QString field = rows.value(0).toString();
            EXPECT_GT(rows.value(2).toInt(), 0);
            // A row may have no field name. Only named fields must be columns of the source.
            if (!rows.value(0).isNull()) {
                EXPECT_TRUE(sourceCols.contains(field)) << field.toStdString();
            }
            if (rows.value(3).toBool()) {
                select << field + QStringLiteral(" AS ") + rows.value(1).toString();
                group << field;
            }
        }
        EXPECT_GT(n, 0);
        // The qUY money balances have no grouping rows, and every other source has at least one.
        const bool balanceOfMoney = source.startsWith(QLatin1String("qUY"));
        EXPECT_EQ(group.isEmpty(), balanceOfMoney);
        if (!group.isEmpty()) {
            // The grouped query is built the way a window builds it, so it must run against the
            // real source.
            EXPECT_NO_THROW(
                book->exec(QStringLiteral("SELECT %1, COUNT(*) AS n FROM %2 GROUP BY %3")
                               .arg(select.join(QStringLiteral(", ")), source,
                                    group.join(QStringLiteral(", ")))));
        }
    }

    // Captions the windows depend on, and the scale of their aggregate columns.
    const struct {
        const char *query;
        const char *field;
        const char *caption;
        QVariant scale;
    } captions[] = {
        {"qUCLKC", "stock", "仓库", QVariant()},
        {"qUCJKC", "stock", "车间", QVariant()},
        {"qUCPKC", "stock", "仓库", QVariant()},
        {"qUCLKC", "clCode", "材料", QVariant()},
        {"qUCJKC", "cpCode", "产品", QVariant()},
        {"qCLRK", "stock", "进料库", QVariant()},
        {"qCPJH", "trader", "客户", QVariant()},
        {"qCLRK", "amt", "数量", 4},
        {"qCPRK", "qty", "数量", 0},
        {"dHKSQ", "actMoney", "金额", 4},
        {"qUYSHK", "money", "金额", 4},
        {"poproCL", "ddamt", "需求数量", 4},
        {"poproCP", "jhqty", "交货数量", 0},
    };
    for (const auto &c : captions) {
        QSqlQuery q = book->exec(
            QStringLiteral("SELECT fldName, scale FROM sysQryFields WHERE qryName=? AND fldCn=?"),
            {QString::fromLatin1(c.query), QString::fromUtf8(c.caption)});
        ASSERT_TRUE(q.next()) << c.query << " " << c.caption;
        EXPECT_EQ(str(q.value(0).toString()), c.field) << c.query << " " << c.caption;
        if (c.scale.isValid())
            EXPECT_EQ(q.value(1).toInt(), c.scale.toInt()) << c.query << " " << c.caption;
        else
            EXPECT_TRUE(q.value(1).isNull()) << c.query << " " << c.caption;
    }
}

TEST_F(SchemaTest, RecreateViewRebuildsAnExistingViewOnly)
{
    // One receipt line of 10000. A receipt arm is not negated, so after the rebuild the view's
    // total is +10000.
    book->exec(
        QStringLiteral("INSERT INTO dCLRK(sheetID, dateD, stock) VALUES(1, '2024-01-01', 'A')"));
    book->exec(QStringLiteral("INSERT INTO dCLRKmx(sheetID, clCode, amt) VALUES(1, 'M', 10000)"));
    schema::recreateView(*book, QStringLiteral("qUCLKC"));
    EXPECT_EQ(book->scalar(QStringLiteral("SELECT SUM(amt) FROM qUCLKC")).toLongLong(), 10000);
    EXPECT_EQ(str(layout(QStringLiteral("qUCLKC"), false)), str(kMaterialLine));

    // The upgrade must hear about a missing view instead of quietly making one.
    book->execScript({QStringLiteral("DROP VIEW qUCPKC")});
    // Rebuilding a dropped view throws and leaves no view behind. An unknown name throws as well.
    EXPECT_THROW(schema::recreateView(*book, QStringLiteral("qUCPKC")), StoreError);
    EXPECT_TRUE(
        column(QStringLiteral("SELECT name FROM sqlite_master WHERE name='qUCPKC'")).isEmpty());
    EXPECT_THROW(schema::recreateView(*book, QStringLiteral("qNothing")), StoreError);
}

TEST(SchemaCreate, FailureLeavesNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A book opened without create, so the clashing table can be put in place first.
    auto book = Book::openNewFile(dir.filePath(QStringLiteral("half.qbk")));
    // A table in the way of one of the last steps.
    book->execScript({QStringLiteral("CREATE TABLE gGZB (x INTEGER)")});
    // The pre-existing gGZB makes a late step of create fail. The earlier tCK and qUCLKC must be
    // gone afterwards, while the table that was already there stays.
    EXPECT_THROW(schema::create(*book, QStringLiteral("半截账册")), StoreError);
    EXPECT_FALSE(TableExists(QStringLiteral("tCK"), *book));
    EXPECT_FALSE(TableExists(QStringLiteral("qUCLKC"), *book));
    EXPECT_TRUE(TableExists(QStringLiteral("gGZB"), *book));
}

namespace {

// An insert statement with a first row and a second row that differs in one key column.
struct UniqueCase {
    const char *name;
    const char *insert;
    QVariantList first;
    QVariantList other; // differs in one key column: must be accepted
};

// Reuses SchemaTest's book and adds the parameter.
class UniqueKeyTest : public SchemaTest, public ::testing::WithParamInterface<UniqueCase> {};

} // namespace

// The first row and the differing row are both accepted. Repeating the first row must throw
// DuplicateKeyError with 重复 in its message.
TEST_P(UniqueKeyTest, DuplicateIsRefusedWithRepeatedInTheMessage)
{
    const UniqueCase &c = GetParam();
    const QString sql = QString::fromLatin1(c.insert);
    book->exec(sql, c.first);
    book->exec(sql, c.other);
    try {
        book->exec(sql, c.first);
        FAIL() << "duplicate accepted";
    } catch (const DuplicateKeyError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("重复"))) << e.message().toStdString();
    }
}

// Test names come from each case's name field, so those names must stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, UniqueKeyTest,
    ::testing::Values(
        UniqueCase{"warehouse", "INSERT INTO tCK(ckCode) VALUES(?)", {"A"}, {"B"}},
        UniqueCase{"user", "INSERT INTO sysTovakUsers(useman) VALUES(?)", {"张三"}, {"李四"}},
        UniqueCase{"materialColour",
                   "INSERT INTO tCLsh(clCode, shCode) VALUES(?, ?)",
                   {"M1", "红"},
                   {"M2", "红"}},
        UniqueCase{
            "orderLine",
            "INSERT INTO tDDmx(ddCode, cpCode, shCode, cmCode, xhCode, qty) VALUES(?,?,?,?,?,1)",
            {"D1", "P1", "红", "L", ""},
            {"D1", "P1", "红", "M", ""}},
        // Omitted dimensions default to '' and so still collide.
        UniqueCase{"orderLineWithoutVariants",
                   "INSERT INTO tDDmx(ddCode, cpCode, qty) VALUES(?, ?, 1)",
                   {"D1", "P1"},
                   {"D1", "P2"}},
        UniqueCase{"pairing",
                   "INSERT INTO tDPcm(cpCode, clCode, cpCM, clCM) VALUES(?,?,?,?)",
                   {"P1", "M1", "L", "150"},
                   {"P1", "M1", "XL", "150"}},
        UniqueCase{"process",
                   "INSERT INTO gJJBgx(ddCode, cpCode, gxCode) VALUES(?, ?, ?)",
                   {"D1", "P1", "1裁剪"},
                   {"D1", "P2", "1裁剪"}},
        UniqueCase{"documentNumber", "INSERT INTO dCPJH(sheetID) VALUES(?)", {1}, {2}},
        UniqueCase{"wageRow",
                   "INSERT INTO gGZB(yearD, monthD, ygCode) VALUES(?, ?, ?)",
                   {2024, 3, "Y1"},
                   {2024, 4, "Y1"}},
        UniqueCase{"otherRight",
                   "INSERT INTO sysRSystem(useman, rName) VALUES(?, ?)",
                   {"u1", "RIGHTgzb1open"},
                   {"u2", "RIGHTgzb1open"}}),
    [](const ::testing::TestParamInfo<UniqueCase> &info) { return std::string(info.param.name); });
