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
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qelvar {

namespace {

const QString kSafetyCopy = QStringLiteral("TmpVKSCbak.vkt");
// The compacted copy of earlier versions; compaction now works in place.
const QString kOldCompacted = QStringLiteral("TmpVKSCcomp.vkt");

// Work files live beside their final place as ".<name>.<what>.<pid>.<tag>",
// so that a later run can tell those of a dead process from those in use.
QString siblingTemp(const QString &path, const QString &what)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + what +
           QLatin1Char('.') + QString::number(::getpid()) + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(8);
}

bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes the work files that interrupted creations, copies and compactions
// left in `folder`: those of processes no longer running, and those of older
// versions (no process number in the name) untouched for an hour. Unlinking
// never opens a file, so this is safe beside open books.
void tidyWorkFiles(const QString &folder)
{
    static const QRegularExpression withPid(QStringLiteral(
        "^\\..+\\.(?:new|copy|compact)\\.(\\d+)\\.[0-9a-f]{8}(?:-wal|-shm|-journal)?$"));
    static const QRegularExpression withoutPid(QStringLiteral(
        "^\\..+\\.(?:new|copy|compact)\\.[0-9a-f]{8}(?:-wal|-shm|-journal)?$"));
    const QDir dir(folder);
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        const QRegularExpressionMatch m = withPid.match(name);
        const bool stale = m.hasMatch() ? !processAlive(m.captured(1).toLongLong())
                                        : withoutPid.match(name).hasMatch() &&
                                              entry.lastModified() < hourAgo;
        if (stale)
            QFile::remove(entry.absoluteFilePath());
    }
}

// Flushes a finished file to disk before it is renamed into place. Only
// ever used on work files, never on a book that may be open.
bool syncFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(f.handle()) == 0;
}

void removeSideFiles(const QString &path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

BookOpenOptions quietOptions()
{
    BookOpenOptions options;
    options.upgrade = false;
    options.registerSession = false;
    return options;
}

// A file is a sound book when SQLite's own integrity check passes on it.
bool verifyBook(const QString &path)
{
    try {
        auto book = Book::open(path, quietOptions());
        return book->scalar(QStringLiteral("PRAGMA integrity_check")).toString() ==
               QLatin1String("ok");
    } catch (const StoreError &) {
        return false;
    }
}

sqlite3 *rawHandle(Book &book)
{
    const QVariant v = book.db().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw StoreError(QStringLiteral("账册连接不是 SQLite 连接"));
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Copies every page of `from` into `to` through SQLite's backup interface,
// which takes the locks both sides need and waits for writers in turn.
// Returns SQLite's result code; the message of a failure in *why.
int backupPages(sqlite3 *from, sqlite3 *to, QString *why)
{
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        *why = QString::fromUtf8(sqlite3_errmsg(to));
        return sqlite3_errcode(to);
    }
    int rc;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(5);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    rc = sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK)
        *why = QString::fromUtf8(sqlite3_errmsg(to));
    return rc;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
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
    if (sameFile(source, destination))
        throw StoreError(QStringLiteral("备份文件不能是账册本身：%1").arg(destination));
    if (IsOpenBookFile(destination))
        throw StoreError(QStringLiteral("不能覆盖正在使用的账册：%1").arg(destination));
    auto book = Book::open(source, quietOptions());
    const QFileInfo target(destination);
    if (!QFileInfo(target.absolutePath()).isDir())
        throw StoreError(QStringLiteral("备份文件夹不存在：%1").arg(target.absolutePath()));
    tidyWorkFiles(target.absolutePath());

    // A destination with a write-ahead log beside it may be a book another
    // program has open: renaming a file over it would pair that program's
    // log with the wrong file. Such a destination is written through SQLite.
    const bool live = QFileInfo::exists(destination + QStringLiteral("-wal")) ||
                      QFileInfo::exists(destination + QStringLiteral("-shm"));
    const QString into = live ? destination : siblingTemp(target.absoluteFilePath(), QStringLiteral("copy"));
    sqlite3 *copy = nullptr;
    const QByteArray intoName = QFile::encodeName(into);
    int rc = sqlite3_open_v2(intoName.constData(), &copy,
                             SQLITE_OPEN_READWRITE | (live ? 0 : SQLITE_OPEN_CREATE), nullptr);
    QString why;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(copy, DefaultBusyTimeoutMs());
        rc = backupPages(rawHandle(*book), copy, &why);
    } else {
        why = QString::fromUtf8(copy ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
    }
    sqlite3_close(copy);
    if (live) {
        if (rc != SQLITE_OK)
            throw StoreError(QStringLiteral("备份账册失败：%1 %2").arg(destination, why));
        return;
    }
    removeSideFiles(into);
    if (rc != SQLITE_OK || !syncFile(into)) {
        QFile::remove(into);
        throw StoreError(QStringLiteral("备份账册失败：%1 %2").arg(destination, why));
    }
    // rename() puts the finished copy in place in one step.
    if (::rename(intoName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(into);
        throw StoreError(QStringLiteral("无法写入备份文件：%1").arg(destination));
    }
}

int CompactWithBackup(const QString &bookFile)
{
    const QString safety = JoinPath(GetTmpPath(), kSafetyCopy);
    QDir().mkpath(GetTmpPath());
    TidyBookWorkFiles(bookFile);
    QFile::remove(JoinPath(GetTmpPath(), kOldCompacted));

    try {
        CopyBookFile(bookFile, safety);
    } catch (const StoreError &) {
        return CompactNoSafetyCopy;
    }
    if (!verifyBook(safety))
        return CompactNoSafetyCopy;

    // The book is compacted where it is, as one write transaction through
    // its write-ahead log: other programs that open it meanwhile read the
    // old pages until it commits, wait for it when they write, and never see
    // the file replaced under them.
    std::unique_ptr<Book> book;
    try {
        book = Book::open(bookFile, quietOptions());
        if (book->isReadOnly())
            return CompactNotReplaced;
        book->exec(QStringLiteral("VACUUM"));
    } catch (const BookBusyError &) {
        return CompactOthersOpen;
    } catch (const StoreError &) {
        // VACUUM failed as a whole: the book is as it was.
        return verifyBook(bookFile) ? CompactNotReplaced : CompactFailedLost;
    }
    // Move the compacted pages into the file and cut it to its new size;
    // with readers still on old pages this finishes at a later checkpoint.
    try {
        book->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const StoreError &) {
    }
    if (book->scalar(QStringLiteral("PRAGMA integrity_check")).toString() == QLatin1String("ok"))
        return CompactDone;

    // Never expected; put the verified safety copy back, again through
    // SQLite so that other connections stay consistent.
    sqlite3 *copy = nullptr;
    const QByteArray safetyName = QFile::encodeName(safety);
    QString why;
    int rc = sqlite3_open_v2(safetyName.constData(), &copy, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = backupPages(copy, rawHandle(*book), &why);
    sqlite3_close(copy);
    book.reset();
    return rc == SQLITE_OK && verifyBook(bookFile) ? CompactFailedRestored : CompactFailedLost;
}

void TidyBookWorkFiles(const QString &bookFile)
{
    tidyWorkFiles(QFileInfo(bookFile).absolutePath());
    if (QFileInfo(GetTmpPath()).isDir())
        tidyWorkFiles(GetTmpPath());
}

QString CompactResultText(int code)
{
    switch (code) {
    case CompactDone:
        return QStringLiteral("账册已整理压缩完毕");
    case CompactNoSafetyCopy:
        return QStringLiteral("无法建立安全副本，账册没有整理，未作任何改动");
    case CompactFailedRestored:
        return QStringLiteral("整理压缩失败，账册已用安全副本恢复为整理前的样子");
    case CompactFailedLost:
        return QStringLiteral("整理压缩失败，账册未能恢复，请用工作文件夹中的安全副本替换");
    case CompactNotReplaced:
        return QStringLiteral("整理压缩没有完成，账册未作任何改动");
    case CompactOthersOpen:
        return QStringLiteral("有其他用户正在使用此账册，本次没有整理压缩");
    default:
        return QStringLiteral("整理结果未知（代码 %1）").arg(code);
    }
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
