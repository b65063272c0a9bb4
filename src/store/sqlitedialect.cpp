#include "store/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace qelvar {

QStringList SqliteDialect::connectionSetup() const
{
    // WAL lets readers go on while one writer saves; FULL makes a committed
    // save survive a power cut, which matters more here than speed.
    return {QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA foreign_keys=OFF"),
            QStringLiteral("PRAGMA case_sensitive_like=OFF")};
}

// Lists tables and views alike, without the engine's own sqlite_ objects; a failing query gives an
// empty list.
QStringList SqliteDialect::relationNames(QSqlDatabase &db) const
{
    QStringList names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type IN ('table','view') "
            "AND name NOT LIKE 'sqlite_%'")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QStringList SqliteDialect::columnNames(QSqlDatabase &db, const QString &table) const
{
    QStringList names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            names << q.value(0).toString();
    return names;
}

bool SqliteDialect::isDuplicate(const QSqlError &error) const
{
    // SQLITE_CONSTRAINT_UNIQUE (2067) and SQLITE_CONSTRAINT_PRIMARYKEY (1555).
    const QString code = error.nativeErrorCode();
    // The engine's message text also counts when the native code is neither of the two.
    return code == QLatin1String("2067") || code == QLatin1String("1555") ||
           error.databaseText().contains(QLatin1String("UNIQUE constraint failed"));
}

bool SqliteDialect::isBusy(const QSqlError &error) const
{
    // Extended codes carry the primary code in their low byte, so 261 (5 + 256) still counts as
    // busy.
    const int code = error.nativeErrorCode().toInt();
    return (code & 0xff) == 5 || (code & 0xff) == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

} // namespace qelvar
