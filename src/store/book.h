#pragma once

#include "store/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace qelvar {

// Ten seconds, or $QELVAR_BUSY_TIMEOUT_MS when that is set to a number.
int DefaultBusyTimeoutMs();

struct BookOpenOptions {
    // Bring an older book up to this program's schema (UpgradeBook).
    bool upgrade = true;
    // Enter this process in the book's session registry.
    bool registerSession = true;
    // Name recorded in the session registry (the login user, or the tool).
    QString sessionUser = QStringLiteral("qelvar");
    // Milliseconds to wait for another process's write lock;
    // $QELVAR_BUSY_TIMEOUT_MS overrides the default.
    int busyTimeoutMs = DefaultBusyTimeoutMs();
};

// One open account book: owns a single database connection and knows the
// dialect of the engine behind it. Everything that reads or writes a book
// goes through here, always with bound values.
class Book {
public:
    // Opens an existing book; throws NotABookError, BookBusyError or StoreError.
    static std::unique_ptr<Book> open(const QString &path, const BookOpenOptions &options = {});
    // Opens (creating the file) without checking that it is a book yet; used
    // by the book creation, which lays down the schema itself.
    static std::unique_ptr<Book> openNewFile(const QString &path);

    ~Book();
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;

    const QString &filePath() const { return m_path; }
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase &db() { return m_db; }
    // Row id of this process in the session registry, 0 when not registered.
    qint64 sessionId() const { return m_sessionId; }
    // A book on read-only media, in a read-only folder or on a full disk is
    // opened for reading only; every write is refused with the reason.
    bool isReadOnly() const { return !m_readOnlyReason.isEmpty(); }
    const QString &readOnlyReason() const { return m_readOnlyReason; }

    // Prepares and runs one statement; '?' placeholders take `binds` in order.
    // Throws DuplicateKeyError, BookBusyError or StoreError with the
    // statement's error.
    QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    // Runs statements without results and without binds (schema work).
    void execScript(const QStringList &statements);

    // Keeps this session's entry in the registry alive; the main window calls
    // it on a timer.
    void heartbeat();
    // Copies what the write-ahead log holds into the book file as far as no
    // reader still needs it, without waiting for anyone; keeps the file
    // itself current for whoever copies it by other means.
    void checkpoint();
    // Leaves the registry and closes the connection. Called by the destructor.
    void close();

    // Converts a failed statement into the matching exception.
    [[noreturn]] void raise(const QSqlError &error, const QString &sql) const;

private:
    struct BusyWait;
    Book(QString path, std::unique_ptr<Dialect> dialect);
    // Opens the connection; a non-empty `uri` opens that SQLite URI instead of
    // the path, read-only when `readOnly`. Returns the setup error, if any.
    QSqlError connect(int busyTimeoutMs, const QString &uri = {}, bool readOnly = false);
    void disconnect();
    void installBusyWait(int busyTimeoutMs);

    QString m_path;
    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    QSqlDatabase m_db;
    qint64 m_sessionId = 0;
    QString m_readOnlyReason;
    std::unique_ptr<BusyWait> m_busyWait;
    bool m_listed = false; // entered in the list behind IsOpenBookFile()
};

// A write transaction that rolls back unless committed; an exception leaving
// the scope undoes everything done inside it.
class Transaction {
public:
    explicit Transaction(Book &book);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Book &m_book;
    bool m_open = false;
};

// The small query helpers every part of the program uses.
bool TableExists(const QString &name, Book &book);
bool FieldExists(const QString &table, const QString &field, Book &book);
bool RecordExists(const QString &sql, Book &book, const QVariantList &binds = {});
// Number of live sessions that have the book open, this one included; 1 when
// the registry cannot be read.
int CountBookUsers(Book &book);

// True when `path` names a book (or its -wal/-shm) that a Book of this
// process has open. Looks only at the file's identity, never opens it.
bool IsOpenBookFile(const QString &path);

} // namespace qelvar
