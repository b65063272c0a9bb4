/*
 * Hands out, returns and repairs per-kind document numbers kept as one row per kind in sysMaxID.
 * draw raises a row and reads it back; giveBack lowers it only while it still equals the returned
 * number, so a number someone else drew meanwhile is not undone. states pairs each counter of a
 * known kind with the highest sheetID in that kind's head table, and DoCheckRepairMaxID uses those
 * pairs to raise counters that lag behind.
 */
#include "store/documentcounter.h"

#include "store/book.h"
#include "store/storeerror.h"

namespace qelvar {

namespace {

// COALESCE lets a NULL counter start at 1; a kind with no row matches nothing and returns no row,
// which draw turns into an error.
const QString kDraw = QStringLiteral(
    "UPDATE sysMaxID SET maxID=COALESCE(maxID,0)+1 WHERE sheetName=? RETURNING maxID");
const QString kGiveBack =
    QStringLiteral("UPDATE sysMaxID SET maxID=maxID-1 WHERE sheetName=? AND maxID=?");
const QString kCounters = QStringLiteral("SELECT sheetName, maxID FROM sysMaxID ORDER BY sheetName");
// The "<" guard means this only ever raises: if another process drew past highestUsed after states
// read it, no row changes.
const QString kRaise =
    QStringLiteral("UPDATE sysMaxID SET maxID=? WHERE sheetName=? AND COALESCE(maxID,0)<?");

} // namespace

const QStringList &DocumentCounterKinds()
{
    static const QStringList kinds = {
        QStringLiteral("CLRK"), QStringLiteral("CLDB"), QStringLiteral("CLTC"),
        QStringLiteral("CPTC"), QStringLiteral("CPRK"), QStringLiteral("CPDB"),
        QStringLiteral("CPJH"), QStringLiteral("HKZF"), QStringLiteral("HKSQ")};
    return kinds;
}

qint64 DocumentCounter::draw(Book &book, const QString &kind)
{
    // One statement raises and reads back, so it is atomic on its own and
    // may also run inside the caller's save transaction.
    QSqlQuery q = book.exec(kDraw, {kind});
    if (!q.next())
        throw StoreError(QStringLiteral("单据编号计数器缺失：%1").arg(kind));
    const qint64 number = q.value(0).toLongLong();
    q.finish();
    return number;
}

bool DocumentCounter::giveBack(Book &book, const QString &kind, qint64 number)
{
    QSqlQuery q = book.exec(kGiveBack, {kind, number});
    // False when another draw already moved the counter past `number`, so the gap stays.
    return q.numRowsAffected() > 0;
}

std::vector<CounterState> DocumentCounter::states(Book &book)
{
    std::vector<CounterState> result;
    {
        QSqlQuery q = book.exec(kCounters);
        while (q.next()) {
            const QString kind = q.value(0).toString();
            // Only kinds this program knows have a head table; the name is
            // taken from the fixed list, never from the row.
            const int index = DocumentCounterKinds().indexOf(kind);
            if (index < 0)
                continue;
            result.push_back({DocumentCounterKinds().at(index), q.value(1).toLongLong(), 0});
        }
    }
    for (CounterState &s : result) {
        const QString table = QStringLiteral("d") + s.kind;
        // A kind whose head table does not exist keeps highestUsed 0 and so is never raised.
        if (!TableExists(table, book))
            continue;
        // MAX over an empty table is NULL, which toLongLong turns into 0.
        s.highestUsed = book.scalar(QStringLiteral("SELECT MAX(sheetID) FROM ") + table).toLongLong();
    }
    return result;
}

QStringList DoCheckRepairMaxID(Book &book)
{
    QStringList raised;
    const std::vector<CounterState> all = DocumentCounter::states(book);
    for (const CounterState &s : all) {
        // For example, counter 40 with sheetID 45 stored sets maxID to 45, so the next draw gives
        // 46.
        if (s.counter < s.highestUsed) {
            QSqlQuery q = book.exec(kRaise, {s.highestUsed, s.kind, s.highestUsed});
            if (q.numRowsAffected() > 0)
                raised << s.kind;
        }
    }
    return raised;
}

} // namespace qelvar
