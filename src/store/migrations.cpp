#include "store/migrations.h"

#include "store/book.h"
#include "store/errlog.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <functional>
#include <utility>
#include <vector>

namespace qelvar {

namespace {

const QString kVersionRecord = QStringLiteral("schemaVersion");
const QString kViewRebuildRecord = QStringLiteral("upDBKCquery");

const QString kSelectRecord =
    QStringLiteral("SELECT recValue FROM sysRunRecords WHERE recName=?");
const QString kInsertRecord =
    QStringLiteral("INSERT INTO sysRunRecords(recName, recValue) VALUES(?, ?)");
const QString kUpdateRecord =
    QStringLiteral("UPDATE sysRunRecords SET recValue=? WHERE recName=?");

// The indexes version 4 added for the query windows, as the schema defines
// them: cargo lines by article and cargo heads by counterpart.
std::vector<std::pair<QString, IndexDef>> queryIndexes()
{
    std::vector<std::pair<QString, IndexDef>> out;
    for (const char *kind : {"CLRK", "CLDB", "CLTC", "CPTC", "CPRK", "CPDB", "CPJH"}) {
        const QString head = QLatin1Char('d') + QLatin1String(kind);
        const QString body = head + QStringLiteral("mx");
        const QString article =
            QLatin1String(kind).startsWith(QLatin1String("CL")) ? QStringLiteral("clCode")
                                                                 : QStringLiteral("cpCode");
        for (const auto &[table, column] :
             {std::pair{head, QStringLiteral("trader")}, std::pair{body, article}}) {
            const TableDef *t = schema::findTable(table);
            for (const IndexDef &i : t->indexes)
                if (!i.unique && i.columns == QStringList{column})
                    out.emplace_back(t->name, i);
        }
    }
    return out;
}

// The signed stock movement lists version 5 redefined: the movements of the
// documents first, the article's register fields joined once after them,
// so that a balance that reads no register field never looks at it.
const char *const kStockViews[] = {"qUCLKC", "qUCPKC", "qUCJKC"};

bool viewOutOfDate(Book &book, const QString &name)
{
    if (book.dialect().name() != QLatin1String("sqlite"))
        return BookSchemaVersion(book) < 5;
    const QVariant stored = book.scalar(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' AND name=?"), {name});
    return stored.toString() != schema::viewStatement(name);
}

bool indexExists(Book &book, const QString &name)
{
    const QString sql =
        book.dialect().name() == QLatin1String("sqlite")
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=?")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname=lower(?)");
    return book.scalar(sql, {name}).toInt() > 0;
}

struct Step {
    int version; // the schema version this step brings the book to
    std::function<bool(Book &)> needed;
    std::function<void(Book &)> apply;
};

// The steps in order. A step that is already satisfied is skipped whatever the
// recorded version says, because old books recorded no version at all.
const std::vector<Step> &steps()
{
    static const std::vector<Step> list = {
        {2,
         [](Book &b) { return !FieldExists(QStringLiteral("gGZB"), QStringLiteral("staffDeletedd"), b); },
         [](Book &b) { b.execScript({QStringLiteral("ALTER TABLE gGZB ADD COLUMN staffDeletedd BOOLEAN")}); }},
        {3,
         [](Book &b) {
             return !RecordExists(kSelectRecord, b, {kViewRebuildRecord});
         },
         [](Book &b) {
             // The signed stock movement lists were wrong in early books;
             // rebuilding them is recorded so it happens once.
             b.exec(kInsertRecord, {kViewRebuildRecord, QStringLiteral("1")});
             schema::recreateView(b, QStringLiteral("qUCLKC"));
             schema::recreateView(b, QStringLiteral("qUCPKC"));
         }},
        {4,
         [](Book &b) {
             for (const auto &[table, index] : queryIndexes())
                 if (!indexExists(b, index.name))
                     return true;
             return false;
         },
         [](Book &b) {
             // Large books take a while here, once.
             for (const auto &[table, index] : queryIndexes())
                 if (!indexExists(b, index.name))
                     b.execScript({QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                       .arg(index.name, table,
                                            index.columns.join(QStringLiteral(", ")))});
         }},
        {5,
         [](Book &b) {
             for (const char *view : kStockViews)
                 if (viewOutOfDate(b, QLatin1String(view)))
                     return true;
             return false;
         },
         [](Book &b) {
             for (const char *view : kStockViews)
                 if (viewOutOfDate(b, QLatin1String(view)))
                     schema::recreateView(b, QLatin1String(view));
         }},
    };
    return list;
}

} // namespace

QString UpgradeFailedMessage()
{
    return QStringLiteral("升级数据失败，请重新启动程序。");
}

int BookSchemaVersion(Book &book)
{
    const QVariant v = book.scalar(kSelectRecord, {kVersionRecord});
    if (!v.isValid() || v.isNull())
        return 1;
    bool ok = false;
    const int version = v.toString().toInt(&ok);
    return ok ? version : 1;
}

void CheckSchemaVersion(Book &book)
{
    const int version = BookSchemaVersion(book);
    if (version > schema::currentVersion())
        throw StoreError(QStringLiteral("该账册由较新版本的程序建立（账册版本 %1，本程序只支持到 %2），"
                                        "请使用新版程序打开。")
                             .arg(version)
                             .arg(schema::currentVersion()));
}

int UpgradeBook(Book &book)
{
    CheckSchemaVersion(book);
    std::vector<const Step *> pending;
    for (const Step &step : steps())
        if (step.needed(book))
            pending.push_back(&step);
    const bool versionBehind = BookSchemaVersion(book) < schema::currentVersion();
    if (pending.empty() && !versionBehind)
        return 0;

    try {
        Transaction tx(book);
        for (const Step *step : pending)
            step->apply(book);
        const QString version = QString::number(schema::currentVersion());
        if (RecordExists(kSelectRecord, book, {kVersionRecord}))
            book.exec(kUpdateRecord, {version, kVersionRecord});
        else
            book.exec(kInsertRecord, {kVersionRecord, version});
        tx.commit();
    } catch (const StoreError &e) {
        // The clerk sees the short message; the cause goes to the error log.
        try {
            WriteErrLog(QStringLiteral("UpgradeBook: ") + e.message());
        } catch (const StoreError &) {
        }
        throw StoreError(UpgradeFailedMessage());
    }
    return static_cast<int>(pending.size());
}

} // namespace qelvar
