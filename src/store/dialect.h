#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace qelvar {

// What differs between the database engines an account book can live in.
// SQLite is the embedded book; PostgreSQL serves shared books.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual QString name() const = 0;
    // Qt driver name, e.g. "QSQLITE".
    virtual QString driverName() const = 0;
    // Pragmas or session settings run right after the connection opens.
    virtual QStringList connectionSetup() const = 0;
    // Opens a write transaction that is not upgraded later (no deadlock
    // between two readers that both want to write).
    virtual QString beginWrite() const = 0;
    // Table and view names of the book, as stored.
    virtual QStringList relationNames(QSqlDatabase &db) const = 0;
    virtual QStringList columnNames(QSqlDatabase &db, const QString &table) const = 0;
    // True when the error is a unique-index violation.
    virtual bool isDuplicate(const QSqlError &error) const = 0;
    // True when the error means the book was locked by someone else.
    virtual bool isBusy(const QSqlError &error) const = 0;
    // Column declaration of an autonumber key.
    virtual QString autoNumberType() const = 0;
};

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QStringList connectionSetup() const override;
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QStringList relationNames(QSqlDatabase &db) const override;
    QStringList columnNames(QSqlDatabase &db, const QString &table) const override;
    bool isDuplicate(const QSqlError &error) const override;
    bool isBusy(const QSqlError &error) const override;
    QString autoNumberType() const override {
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
};

} // namespace qelvar
