/*
 * Records each open session of a book as a row of sysSessions and counts the sessions still
 * running. enter inserts the row and returns its id, which beat uses to refresh beatAt and leave
 * uses to delete the row. countLive judges rows from this machine by boot id and a running pid,
 * and rows from other machines by the age of their last beat, deleting local rows found dead.
 */
#include "store/sessionregistry.h"

#include "store/book.h"
#include "store/storeerror.h"
#include "store/textfit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace qelvar {

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO sysSessions(host, bootId, pid, userName, program, openedAt, beatAt) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)");
const QString kBeat = QStringLiteral("UPDATE sysSessions SET beatAt=? WHERE id=?");
const QString kDelete = QStringLiteral("DELETE FROM sysSessions WHERE id=?");
const QString kList =
    QStringLiteral("SELECT id, host, bootId, pid, beatAt FROM sysSessions");

QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only probes the process; EPERM means it exists under another user, so it still
    // counts as alive.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString SessionRegistry::hostName()
{
    return QSysInfo::machineHostName();
}

QString SessionRegistry::bootId()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromLatin1(f.readAll().trimmed());
    return QString();
}

qint64 SessionRegistry::enter(Book &book, const QString &user)
{
    // A book without the sessions table gets id 0 and no row.
    if (!TableExists(QStringLiteral("sysSessions"), book))
        return 0;
    const QString program = QCoreApplication::instance()
                                ? QCoreApplication::applicationName()
                                : QStringLiteral("qelvar");
    const QString stamp = now();
    QSqlQuery q = book.exec(kInsert, {hostName(), bootId(), QCoreApplication::applicationPid(),
                                      CutText(user, 30), CutText(program, 20), stamp, stamp});
    return q.lastInsertId().toLongLong();
}

void SessionRegistry::beat(Book &book, qint64 id)
{
    book.exec(kBeat, {now(), id});
}

void SessionRegistry::leave(Book &book, qint64 id)
{
    book.exec(kDelete, {id});
}

int SessionRegistry::countLive(Book &book)
{
    const QString host = hostName();
    const QString boot = bootId();
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-staleAfterSeconds());
    int live = 0;
    QList<qint64> dead;
    {
        // The braces end the list query before any delete runs on the same book.
        QSqlQuery q = book.exec(kList);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            const bool here = q.value(1).toString() == host;
            bool alive;
            // Here a matching boot id plus a running pid proves the session, since a pid from an
            // earlier boot may now be another process.
            if (here)
                alive = q.value(2).toString() == boot && processAlive(q.value(3).toLongLong());
            else
                alive = QDateTime::fromString(q.value(4).toString(),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss")) >= cutoff;
            if (alive)
                ++live;
            else if (here)
                dead << id;
        }
    }
    // Entries of crashed processes on this machine are certainly dead; tidy
    // them, but never let the tidying fail the count.
    for (qint64 id : dead) {
        try {
            book.exec(kDelete, {id});
        } catch (const StoreError &) {
        }
    }
    return live;
}

} // namespace qelvar
