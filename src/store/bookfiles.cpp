#include "store/bookfiles.h"

#include "store/appfolders.h"
#include "store/book.h"
#include "store/documentcounter.h"
#include "store/migrations.h"
#include "store/schema.h"
#include "store/sessionregistry.h"
#include "store/storeerror.h"
#include "store/textcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUuid>

#include <sqlite3.h>
#include <unistd.h>

namespace qelvar {

namespace {

const QString kSafetyCopy = QStringLiteral("TmpVKSCbak.vkt");
const QString kCompacted = QStringLiteral("TmpVKSCcomp.vkt");

QString siblingTemp(const QString &path, const QString &what)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           what + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

sqlite3 *rawHandle(Book &book)
{
    const QVariant v = book.db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw StoreError(QStringLiteral("账册连接不是 SQLite 连接"));
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Flushes a finished file to disk before it is renamed into place.
bool syncFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(f.handle()) == 0;
}

bool byteCopy(const QString &source, const QString &destination)
{
    QFile::remove(destination);
    return QFile::copy(source, destination) && syncFile(destination);
}

void removeSideFiles(const QString &path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

// A file is a sound book when SQLite's own integrity check passes on it.
bool verifyBook(const QString &path)
{
    if (!LooksLikeSqliteFile(path))
        return false;
    try {
        BookOpenOptions options;
        options.upgrade = false;
        options.registerSession = false;
        auto book = Book::open(path, options);
        return book->scalar(QStringLiteral("PRAGMA integrity_check")).toString() ==
               QLatin1String("ok");
    } catch (const StoreError &) {
        return false;
    }
}

BookOpenOptions quietOptions()
{
    BookOpenOptions options;
    options.upgrade = false;
    options.registerSession = false;
    return options;
}

} // namespace

void CreateBookFile(const QString &path, const QString &bookName)
{
    if (bookName.trimmed().isEmpty())
        throw StoreError(QStringLiteral("账册名不能为空。"));
    const QFileInfo info(path);
    if (info.exists())
        throw StoreError(QStringLiteral("文件已经存在，不能覆盖：%1").arg(path));
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError(QStringLiteral("无法建立文件夹：%1").arg(info.absolutePath()));

    // Build under a temporary name and link it into place at the end, so a
    // failure never leaves half a book under the name the user chose.
    const QString temp = siblingTemp(info.absoluteFilePath(), QStringLiteral("new"));
    try {
        auto book = Book::openNewFile(temp);
        schema::create(*book, bookName);
        book->close();
    } catch (...) {
        QFile::remove(temp);
        removeSideFiles(temp);
        throw;
    }
    removeSideFiles(temp);
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    const int linked = ::link(from.constData(), to.constData());
    QFile::remove(temp);
    if (linked != 0)
        throw StoreError(QStringLiteral("无法建立账册文件（文件已存在或文件夹不可写）：%1").arg(path));
}

void CopyBookFile(const QString &source, const QString &destination)
{
    auto book = Book::open(source, quietOptions());
    const QString temp = siblingTemp(QFileInfo(destination).absoluteFilePath(), QStringLiteral("copy"));
    sqlite3 *target = nullptr;
    const QByteArray tempName = QFile::encodeName(temp);
    int rc = sqlite3_open_v2(tempName.constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *backup = sqlite3_backup_init(target, "main", rawHandle(*book), "main");
        if (backup) {
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(target);
    }
    const QString why = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString();
    sqlite3_close(target);
    removeSideFiles(temp);
    if (rc != SQLITE_OK || !syncFile(temp)) {
        QFile::remove(temp);
        throw StoreError(QStringLiteral("备份账册失败：%1 %2").arg(destination, why));
    }
    QFile::remove(destination);
    removeSideFiles(destination);
    if (!QFile::rename(temp, destination)) {
        QFile::remove(temp);
        throw StoreError(QStringLiteral("无法写入备份文件：%1").arg(destination));
    }
}

bool CompactBook(const QString &source, const QString &destination)
{
    if (QFileInfo::exists(destination) && !QFile::remove(destination))
        return false;
    try {
        auto book = Book::open(source, quietOptions());
        book->exec(QStringLiteral("VACUUM INTO ?"), {destination});
        book->close();
    } catch (const StoreError &) {
        QFile::remove(destination);
        return false;
    }
    return verifyBook(destination);
}

int CompactWithBackup(const QString &bookFile)
{
    const QString safety = JoinPath(GetTmpPath(), kSafetyCopy);
    const QString compacted = JoinPath(GetTmpPath(), kCompacted);
    QDir().mkpath(GetTmpPath());

    try {
        CopyBookFile(bookFile, safety);
    } catch (const StoreError &) {
        return CompactNoSafetyCopy;
    }

    if (!CompactBook(bookFile, compacted)) {
        // The compaction only reads the book, so it is normally untouched;
        // fall back to the safety copy only when it no longer checks out.
        if (verifyBook(bookFile))
            return CompactFailedRestored;
        removeSideFiles(bookFile);
        return byteCopy(safety, bookFile) && verifyBook(bookFile) ? CompactFailedRestored
                                                                 : CompactFailedLost;
    }

    // Another process that opened the book meanwhile would have a write-ahead
    // log beside it; replacing the file under it would lose its work.
    const QFileInfo wal(bookFile + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0) {
        QFile::remove(compacted);
        return CompactNotReplaced;
    }
    const QString temp = siblingTemp(QFileInfo(bookFile).absoluteFilePath(), QStringLiteral("compact"));
    if (!byteCopy(compacted, temp) || !verifyBook(temp)) {
        QFile::remove(temp);
        removeSideFiles(temp);
        return CompactNotReplaced;
    }
    removeSideFiles(temp);
    removeSideFiles(bookFile);
    // rename() replaces the book in one step: at every moment either the old
    // or the new book is there under its name.
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(bookFile);
    if (::rename(from.constData(), to.constData()) != 0) {
        QFile::remove(temp);
        return CompactNotReplaced;
    }
    QFile::remove(compacted);
    return CompactDone;
}

int CompactClosedBook(const QString &path)
{
    {
        BookOpenOptions options;
        options.upgrade = false;
        options.sessionUser = QStringLiteral("compact");
        auto book = Book::open(path, options);
        if (CountBookUsers(*book) > 1)
            return CompactOthersOpen;
    }
    return CompactWithBackup(path);
}

QString ReadBookName(const QString &path)
{
    auto book = Book::open(path, quietOptions());
    return book->scalar(QStringLiteral("SELECT setValue FROM sysParams WHERE prName=?"),
                        {schema::bookNameParam()})
        .toString();
}

BookFileInfo ReadBookFileInfo(const QString &path)
{
    BookFileInfo info;
    const QFileInfo file(path);
    info.path = file.absoluteFilePath();
    info.sizeBytes = file.size();
    info.modified = file.lastModified();
    auto book = Book::open(path, quietOptions());
    const QString param = QStringLiteral("SELECT setValue FROM sysParams WHERE prName=?");
    info.bookName = book->scalar(param, {schema::bookNameParam()}).toString();
    info.companyName = book->scalar(param, {schema::companyNameParam()}).toString();
    info.schemaVersion = BookSchemaVersion(*book);
    try {
        info.openSessions = SessionRegistry::countLive(*book);
    } catch (const StoreError &) {
        info.openSessions = -1;
    }
    for (const TableDef &table : schema::tables()) {
        if (!TableExists(table.name, *book))
            continue;
        info.rowCounts.append(
            {table.name, book->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table.name).toLongLong()});
    }
    return info;
}

QStringList CheckBookFile(const QString &path)
{
    QStringList findings;
    auto book = Book::open(path, quietOptions());
    QSqlQuery integrity = book->exec(QStringLiteral("PRAGMA integrity_check"));
    while (integrity.next()) {
        const QString line = integrity.value(0).toString();
        if (line != QLatin1String("ok"))
            findings << QStringLiteral("完整性检查：%1").arg(line);
    }
    integrity.finish();

    const int version = BookSchemaVersion(*book);
    if (version < schema::currentVersion())
        findings << QStringLiteral("账册版本 %1 低于程序版本 %2，需要升级")
                        .arg(version)
                        .arg(schema::currentVersion());

    for (const TableDef &table : schema::tables()) {
        if (!TableExists(table.name, *book)) {
            findings << QStringLiteral("缺少数据表 %1").arg(table.name);
            continue;
        }
        for (const ColumnDef &column : table.columns)
            if (!FieldExists(table.name, column.name, *book))
                findings << QStringLiteral("数据表 %1 缺少字段 %2").arg(table.name, column.name);
    }
    for (const ViewDef &view : schema::views()) {
        if (!TableExists(view.name, *book)) {
            findings << QStringLiteral("缺少查询 %1").arg(view.name);
            continue;
        }
        const QStringList have = book->dialect().columnNames(book->db(), view.name);
        if (have != view.columns)
            findings << QStringLiteral("查询 %1 的字段不符").arg(view.name);
    }
    for (const CounterState &s : DocumentCounter::states(*book))
        if (s.counter < s.highestUsed)
            findings << QStringLiteral("单据编号 %1 落后：计数 %2，已用到 %3")
                            .arg(s.kind)
                            .arg(s.counter)
                            .arg(s.highestUsed);
    if (DocumentCounter::states(*book).size() < static_cast<size_t>(DocumentCounterKinds().size()))
        findings << QStringLiteral("单据编号计数器不全");
    findings << InvalidTextFindings(*book);
    return findings;
}

} // namespace qelvar
