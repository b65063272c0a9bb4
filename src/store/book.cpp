/*
 * Opens SQLite account books through QtSql and runs statements on them, with one named connection
 * per Book. open first probes the file through a raw read-only SQLite connection to tell a book
 * (both sysMaxID and sysRunRecords present) from a foreign, corrupt, busy or unreadable file. Only
 * then does it connect read-write, or read-only with a reason for the clerk when the folder, the
 * file or the connection setup refuses writing. Each connection gets its own busy handler and is
 * entered by device and inode in a mutex-guarded process-wide list that IsOpenBookFile checks.
 * Failed statements all pass through raise, which maps SQLite result codes to typed exceptions.
 */
#include "store/book.h"

#include "store/booklockguard.h"
#include "store/migrations.h"
#include "store/sessionregistry.h"
#include "store/storeerror.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvar {

namespace {

QString nextConnectionName()
{
    // QtSql keys connections by name, so a process-wide atomic counter gives every Book, on any
    // thread, a distinct name.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qelvar-book-%1").arg(++counter);
}

// Identity of a file on this machine, for telling whether a path is a book
// this process has open. stat() never opens the file.
struct FileId {
    quint64 dev = 0;
    quint64 ino = 0;
    bool operator==(const FileId &) const = default;
};

bool fileId(const QString &path, FileId *id)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

QMutex g_openBooksMutex;
QList<QPair<FileId, QString>> g_openBooks; // identity and path of every open Book

// What a file turned out to be, asked of SQLite itself with a read-only
// connection, before anything may change it.
enum class Probe { Book, NotADatabase, Foreign, Unreadable, Busy };

QString sqliteUri(const QString &path, const char *parameter)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QLatin1Char('?') + QLatin1String(parameter);
}

Probe probeFile(const QString &uri, QString *detail)
{
    sqlite3 *db = nullptr;
    const QByteArray name = uri.toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Stays -1 only when the query failed, and then rc is no longer SQLITE_OK.
    int tables = -1;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, DefaultBusyTimeoutMs());
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db,
                                "SELECT COUNT(*) FROM sqlite_master WHERE type='table' "
                                "AND name IN ('sysMaxID','sysRunRecords')",
                                -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            // COUNT always yields one row; the value is 2 only when both tables exist.
            if (rc == SQLITE_ROW) {
                tables = sqlite3_column_int(stmt, 0);
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK)
        *detail = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // The low byte of an extended result code is the primary code, so SQLITE_BUSY_RECOVERY, for
    // example, counts as SQLITE_BUSY.
    const int code = rc & 0xff;
    // SQLite may hand back a handle even when opening fails, so it is closed on every path;
    // closing a null handle does nothing.
    sqlite3_close(db);
    if (rc == SQLITE_OK)
        return tables == 2 ? Probe::Book : Probe::Foreign;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        return Probe::NotADatabase;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return Probe::Busy;
    return Probe::Unreadable;
}

bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Why a book cannot be written, for the clerk: the folder or medium is
// read-only, or the disk is full, or else what SQLite said.
QString whyNotWritable(const QString &path, int sqliteCode, const QString &detail)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!writable(folder) || !writable(path))
        return QStringLiteral("账册所在的文件夹或介质是只读的，账册只能查看，不能保存修改：%1").arg(path);
    // Less than 1 MiB free counts as a full disk even when SQLite reported some other code.
    if (sqliteCode == SQLITE_FULL || QStorageInfo(folder).bytesAvailable() < 1024 * 1024)
        return QStringLiteral("磁盘已满，账册只能查看，不能保存修改：%1").arg(path);
    return QStringLiteral("账册文件不能写入（%1），账册只能查看，不能保存修改：%2").arg(detail, path);
}

} // namespace

int DefaultBusyTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QELVAR_BUSY_TIMEOUT_MS", &ok);
    // A non-numeric or negative value is ignored: "abc" or "-5" gives 10000, while "0" gives 0,
    // meaning no waiting.
    return ok && ms >= 0 ? ms : 10000;
}

// A writer that finds the book locked polls every millisecond or two rather
// than SQLite's default back-off to a tenth of a second: between two batches
// of a long import the book is free only for moments, and a writer that
// sleeps through every one of them waits out its whole timeout.
struct Book::BusyWait {
    int timeoutMs = 10000;
    QElapsedTimer waited;

    // SQLite passes the number of earlier calls for the same lock, so 0 starts the clock.
    // Returning 0 makes the statement fail as busy. With 10000 ms the handler sleeps 1 ms for the
    // first 50 tries and 2 ms after that, until 10 s have passed.
    static int wait(void *self, int tries)
    {
        auto *w = static_cast<BusyWait *>(self);
        if (tries == 0)
            w->waited.start();
        if (w->waited.elapsed() >= w->timeoutMs)
            return 0;
        sqlite3_sleep(tries < 50 ? 1 : 2);
        return 1;
    }
};

bool IsOpenBookFile(const QString &path)
{
    FileId id;
    if (!fileId(path, &id))
        return false;
    QMutexLocker lock(&g_openBooksMutex);
    // The side files are looked up at each call because they are created and removed while the
    // book is open.
    for (const auto &[bookId, bookPath] : g_openBooks) {
        if (bookId == id)
            return true;
        for (const char *side : {"-wal", "-shm"}) {
            FileId sideId;
            if (fileId(bookPath + QLatin1String(side), &sideId) && sideId == id)
                return true;
        }
    }
    return false;
}

Book::Book(QString path, std::unique_ptr<Dialect> dialect)
    : m_path(std::move(path)), m_connectionName(nextConnectionName()),
      m_dialect(std::move(dialect))
{
}

Book::~Book()
{
    close();
}

QSqlError Book::connect(int busyTimeoutMs, const QString &uri, bool readOnly)
{
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    m_db.setDatabaseName(uri.isEmpty() ? m_path : uri);
    QStringList options;
    if (!uri.isEmpty())
        options << QStringLiteral("QSQLITE_OPEN_URI");
    if (readOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!m_db.open()) {
        const QString why = m_db.lastError().text();
        // Removing the connection name here lets the same Book connect again, as open does after a
        // failed read-write attempt.
        disconnect();
        throw StoreError(QStringLiteral("无法打开账册文件 %1：%2").arg(m_path, why));
    }
    installBusyWait(busyTimeoutMs);
    {
        FileId id;
        // Entered only when stat succeeds; m_listed makes disconnect remove the entry exactly
        // once.
        if (fileId(m_path, &id)) {
            QMutexLocker lock(&g_openBooksMutex);
            g_openBooks.append({id, m_path});
            m_listed = true;
        }
    }
    for (const QString &pragma : m_dialect->connectionSetup()) {
        // A read-only connection keeps the journal mode the book has.
        if (readOnly && pragma.contains(QLatin1String("journal_mode"), Qt::CaseInsensitive))
            continue;
        QSqlQuery q(m_db);
        if (!q.exec(pragma)) {
            const QSqlError error = q.lastError();
            q.finish();
            return error;
        }
    }
    return {};
}

void Book::installBusyWait(int busyTimeoutMs)
{
    // QSQLITE exposes its handle as a "sqlite3*" variant; with any other driver no busy handler is
    // installed.
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
    m_busyWait = std::make_unique<BusyWait>();
    m_busyWait->timeoutMs = busyTimeoutMs;
    sqlite3_busy_handler(handle, &BusyWait::wait, m_busyWait.get());
}

std::unique_ptr<Book> Book::openNewFile(const QString &path)
{
    GuardBookLocks();
    std::unique_ptr<Book> book(new Book(path, std::make_unique<SqliteDialect>()));
    const QSqlError error = book->connect(DefaultBusyTimeoutMs());
    if (error.isValid())
        throw StoreError(QStringLiteral("无法建立账册文件 %1：%2").arg(path, error.databaseText()));
    return book;
}

std::unique_ptr<Book> Book::open(const QString &path, const BookOpenOptions &options)
{
    GuardBookLocks();
    const QFileInfo info(path);
    if (!info.exists())
        throw NotABookError(QStringLiteral("账册文件不存在：%1").arg(path));
    if (!info.isFile())
        throw NotABookError(QStringLiteral("不是账册文件：%1").arg(path));

    // Recognise the book through SQLite, read-only, before anything may
    // switch its journal or otherwise touch a file that is not ours.
    QString detail;
    QString readUri = sqliteUri(path, "mode=ro");
    Probe probe = probeFile(readUri, &detail);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    bool asItStands = false;
    // A non-empty -wal may hold committed changes that an immutable read would ignore, so the
    // fallback is tried only without one.
    if (probe == Probe::Unreadable && !(wal.exists() && wal.size() > 0)) {
        // SQLite could not set up its shared index beside the book (read-only
        // media, a full disk). Without a write-ahead log nobody is writing:
        // read the file as it stands.
        const QString immutable = sqliteUri(path, "immutable=1");
        QString again;
        const Probe second = probeFile(immutable, &again);
        // The immutable result is adopted only when it says more than Unreadable; otherwise the
        // first detail is kept for the message.
        if (second != Probe::Unreadable) {
            probe = second;
            readUri = immutable;
            asItStands = true;
        }
    }
    switch (probe) {
    case Probe::Book:
        break;
    case Probe::Foreign:
        throw NotABookError(QStringLiteral("不是本程序的账册文件：%1").arg(path));
    case Probe::NotADatabase:
        throw NotABookError(QStringLiteral("不是有效的账册文件：%1").arg(path));
    case Probe::Busy:
        throw BookBusyError(QStringLiteral("账册正被其他程序独占使用，请稍后再试：%1").arg(path));
    case Probe::Unreadable:
        throw NotABookError(QStringLiteral("无法读取账册文件 %1（%2）").arg(path, detail));
    }

    std::unique_ptr<Book> book(new Book(path, std::make_unique<SqliteDialect>()));
    QString readOnly;
    // A book that could be read only as it stands never gets a read-write connection.
    if (asItStands || !writable(info.absolutePath()) || !writable(path)) {
        readOnly = whyNotWritable(path, 0, detail);
    } else {
        const QSqlError error = book->connect(options.busyTimeoutMs);
        if (error.isValid()) {
            // A lock held by someone else is reported as busy, not as a reason to open the book
            // read-only.
            if (book->m_dialect->isBusy(error))
                throw BookBusyError(
                    QStringLiteral("账册正被其他程序独占使用，请稍后再试：%1").arg(path));
            readOnly = whyNotWritable(path, error.nativeErrorCode().toInt() & 0xff,
                                      error.databaseText());
            // Dropped before the read-only connection reuses the same connection name.
            book->disconnect();
        }
    }
    if (!readOnly.isEmpty()) {
        // readUri is the immutable URI when asItStands, otherwise the mode=ro one.
        const QSqlError error = book->connect(options.busyTimeoutMs, readUri, true);
        if (error.isValid())
            throw NotABookError(
                QStringLiteral("无法读取账册文件 %1（%2）").arg(path, error.databaseText()));
        // A non-empty reason makes isReadOnly true, so Transaction refuses, and checkpoint and
        // close skip their writes.
        book->m_readOnlyReason = readOnly;
    }

    CheckSchemaVersion(*book);
    // A ReadOnlyBookError from the upgrade is rethrown with a lead-in saying the book needs
    // upgrading.
    if (options.upgrade) {
        try {
            UpgradeBook(*book);
        } catch (const ReadOnlyBookError &e) {
            throw ReadOnlyBookError(
                QStringLiteral("账册需要升级到本程序的版本才能使用，但%1").arg(e.message()));
        }
    }
    // Read-only books are never registered, so m_sessionId stays 0 and heartbeat reaches only
    // checkpoint, which returns at once.
    if (options.registerSession && !book->isReadOnly())
        book->m_sessionId = SessionRegistry::enter(*book, options.sessionUser);
    return book;
}

void Book::disconnect()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
    m_busyWait.reset();
    if (!m_listed)
        return;
    m_listed = false;
    QMutexLocker lock(&g_openBooksMutex);
    // Removes the first entry with this path; with two Books on one path the number of entries
    // still matches.
    for (qsizetype i = 0; i < g_openBooks.size(); ++i)
        if (g_openBooks[i].second == m_path) {
            g_openBooks.removeAt(i);
            break;
        }
}

void Book::close()
{
    // Only an open, writable connection leaves the registry and checkpoints. A failed leave is
    // swallowed so that the checkpoint still runs.
    if (m_db.isOpen() && !isReadOnly()) {
        try {
            if (m_sessionId != 0)
                SessionRegistry::leave(*this, m_sessionId);
        } catch (const StoreError &) {
            // Leaving is a courtesy: a dead entry is recognised as stale anyway.
        }
        checkpoint();
    }
    m_sessionId = 0;
    disconnect();
}

void Book::checkpoint()
{
    if (!m_db.isOpen() || isReadOnly())
        return;
    QSqlQuery q(m_db);
    // PASSIVE never waits for readers or writers; its outcome is ignored.
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void Book::heartbeat()
{
    if (m_sessionId != 0)
        SessionRegistry::beat(*this, m_sessionId);
    checkpoint();
}

void Book::raise(const QSqlError &error, const QString &sql) const
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    // Checked in order: read-only, disk full, then the dialect's duplicate and busy tests, and
    // only then the generic error.
    if (code == SQLITE_READONLY)
        throw ReadOnlyBookError(isReadOnly() ? m_readOnlyReason
                                             : QStringLiteral("账册文件不能写入，修改没有保存：%1").arg(m_path));
    if (code == SQLITE_FULL)
        throw DiskFullError(QStringLiteral("磁盘已满，修改没有保存。请腾出磁盘空间后再试：%1").arg(m_path));
    if (m_dialect->isDuplicate(error))
        throw DuplicateKeyError(
            QStringLiteral("重复的值被拒绝（%1）").arg(error.databaseText()));
    if (m_dialect->isBusy(error))
        throw BookBusyError(
            QStringLiteral("账册正被其他用户占用，请稍后再试（%1）").arg(error.databaseText()));
    QString text = error.databaseText();
    // Falls back to the driver's text when the database gave none.
    if (text.isEmpty())
        text = error.text();
    throw StoreError(QStringLiteral("数据库错误：%1\n语句：%2").arg(text, sql));
}

QSqlQuery Book::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        raise(q.lastError(), sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        raise(q.lastError(), sql);
    return q;
}

QVariant Book::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(sql, binds);
    if (q.next())
        return q.value(0);
    return {};
}

void Book::execScript(const QStringList &statements)
{
    for (const QString &sql : statements) {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            raise(q.lastError(), sql);
    }
}

Transaction::Transaction(Book &book) : m_book(book)
{
    if (book.isReadOnly())
        throw ReadOnlyBookError(book.readOnlyReason());
    QSqlQuery q(book.db());
    // If BEGIN fails, raise throws with m_open still false, so no ROLLBACK follows.
    if (!q.exec(book.dialect().beginWrite()))
        book.raise(q.lastError(), book.dialect().beginWrite());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        QSqlQuery q(m_book.db());
        // The result is ignored: a destructor must not throw.
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    QSqlQuery q(m_book.db());
    if (!q.exec(QStringLiteral("COMMIT")))
        m_book.raise(q.lastError(), QStringLiteral("COMMIT"));
    // A failed COMMIT throws before this line, so m_open stays true and the destructor rolls back.
    m_open = false;
}

bool TableExists(const QString &name, Book &book)
{
    const QStringList names = book.dialect().relationNames(book.db());
    return names.contains(name, Qt::CaseInsensitive);
}

bool FieldExists(const QString &table, const QString &field, Book &book)
{
    return book.dialect().columnNames(book.db(), table).contains(field, Qt::CaseInsensitive);
}

bool RecordExists(const QString &sql, Book &book, const QVariantList &binds)
{
    QSqlQuery q = book.exec(sql, binds);
    return q.next();
}

int CountBookUsers(Book &book)
{
    try {
        const int n = SessionRegistry::countLive(book);
        // Clamped to 1 because the caller's own session counts even when the registry holds no
        // live entry.
        return n < 1 ? 1 : n;
    } catch (const StoreError &) {
        return 1;
    }
}

} // namespace qelvar
