/*
 * Checks the schema upgrade that adds the query windows' indexes. A new book must already have
 * them. After they are dropped and the stored schema version is set back to 3, UpgradeBook must
 * restore them, report one upgrade and report none on a second call.
 */
#include "../store/bookfixture.h"

#include "store/migrations.h"
#include "store/schema.h"

using namespace qelvar;

namespace {

// The document kinds whose head and line tables the query windows read.
const char *const kKinds[] = {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"};

class QueryIndexTest : public BookFixture {
protected:
    // Lines by article and heads by counterpart, as the query windows look
    // them up.
    QStringList queryIndexes()
    {
        QStringList names;
        for (const char *k : kKinds) {
            const QString kind = QLatin1String(k);
            // Each kind gets a trader index on its head table and an article index on its line
            // table. The article column is clCode for material kinds and cpCode for product kinds.
            names << QStringLiteral("ix_d%1_trader").arg(kind)
                  << QStringLiteral("ix_d%1mx_%2")
                         .arg(kind, kind.startsWith(QLatin1String("CL"))
                                        ? QStringLiteral("clCode")
                                        : QStringLiteral("cpCode"));
        }
        return names;
    }
    int present(const QStringList &names)
    {
        int n = 0;
        for (const QString &name : names)
            n += count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                                      "name=?"),
                       {name});
        return n;
    }
};

} // namespace

TEST_F(QueryIndexTest, NewBooksHaveThemAndOlderBooksGetThemOnce)
{
    const QStringList names = queryIndexes();
    EXPECT_EQ(present(names), names.size());

    // A book of version 3: without them.
    for (const QString &name : names)
        book->execScript({QStringLiteral("DROP INDEX ") + name});
    // Lowering the recorded version is what makes UpgradeBook treat the book as older.
    run(QStringLiteral("UPDATE sysRunRecords SET recValue='3' WHERE recName='schemaVersion'"));
    EXPECT_EQ(present(names), 0);

    EXPECT_EQ(UpgradeBook(*book), 1);
    EXPECT_EQ(present(names), names.size());
    EXPECT_EQ(BookSchemaVersion(*book), schema::currentVersion());
    // A second run finds the book current and changes nothing.
    EXPECT_EQ(UpgradeBook(*book), 0);
}
