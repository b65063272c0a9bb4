#include "store/book.h"

#include "store/migrations.h"
#include "store/sessionregistry.h"
#include "store/storeerror.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

namespace qelvar {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qelvar-book-%1").arg(++counter);
}

} // namespace

bool LooksLikeSqliteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(16);
    return head == QByteArray("SQLite format 3\0", 16);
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

void Book::connect(int busyTimeoutMs)
{
    m_db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!m_db.open()) {
        const QString why = m_db.lastError().text();
        close();
        throw StoreError(QStringLiteral("无法打开账册文件 %1：%2").arg(m_path, why));
    }
    for (const QString &pragma : m_dialect->connectionSetup()) {
        QSqlQuery q(m_db);
        if (!q.exec(pragma)) {
            const QSqlError error = q.lastError();
            q.finish();
            if (m_dialect->isBusy(error))
                throw BookBusyError(
                    QStringLiteral("账册正被其他程序独占使用，请稍后再试：%1").arg(m_path));
            throw NotABookError(
                QStringLiteral("不是有效的账册文件：%1（%2）").arg(m_path, error.databaseText()));
        }
    }
}

std::unique_ptr<Book> Book::openNewFile(const QString &path)
{
    std::unique_ptr<Book> book(new Book(path, std::make_unique<SqliteDialect>()));
    book->connect(10000);
    return book;
}

std::unique_ptr<Book> Book::open(const QString &path, const BookOpenOptions &options)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw NotABookError(QStringLiteral("账册文件不存在：%1").arg(path));
    if (!info.isFile())
        throw NotABookError(QStringLiteral("不是账册文件：%1").arg(path));
    if (!LooksLikeSqliteFile(path))
        throw NotABookError(QStringLiteral("不是有效的账册文件：%1").arg(path));

    std::unique_ptr<Book> book(new Book(path, std::make_unique<SqliteDialect>()));
    book->connect(options.busyTimeoutMs);
    if (!TableExists(QStringLiteral("sysMaxID"), *book) ||
        !TableExists(QStringLiteral("sysRunRecords"), *book))
        throw NotABookError(QStringLiteral("不是本程序的账册文件：%1").arg(path));

    CheckSchemaVersion(*book);
    if (options.upgrade)
        UpgradeBook(*book);
    if (options.registerSession)
        book->m_sessionId = SessionRegistry::enter(*book, options.sessionUser);
    return book;
}

void Book::close()
{
    if (m_sessionId != 0 && m_db.isOpen()) {
        try {
            SessionRegistry::leave(*this, m_sessionId);
        } catch (const StoreError &) {
            // Leaving is a courtesy: a dead entry is recognised as stale anyway.
        }
        m_sessionId = 0;
    }
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

void Book::heartbeat()
{
    if (m_sessionId != 0)
        SessionRegistry::beat(*this, m_sessionId);
}

void Book::raise(const QSqlError &error, const QString &sql) const
{
    if (m_dialect->isDuplicate(error))
        throw DuplicateKeyError(
            QStringLiteral("重复的值被拒绝（%1）").arg(error.databaseText()));
    if (m_dialect->isBusy(error))
        throw BookBusyError(
            QStringLiteral("账册正被其他用户占用，请稍后再试（%1）").arg(error.databaseText()));
    QString text = error.databaseText();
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
    QSqlQuery q(book.db());
    if (!q.exec(book.dialect().beginWrite()))
        book.raise(q.lastError(), book.dialect().beginWrite());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        QSqlQuery q(m_book.db());
        q.exec(QStringLiteral("ROLLBACK"));
    }
}

void Transaction::commit()
{
    QSqlQuery q(m_book.db());
    if (!q.exec(QStringLiteral("COMMIT")))
        m_book.raise(q.lastError(), QStringLiteral("COMMIT"));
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
        return n < 1 ? 1 : n;
    } catch (const StoreError &) {
        return 1;
    }
}

} // namespace qelvar
