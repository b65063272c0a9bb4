#include "store/autobackup.h"

#include "store/book.h"
#include "store/bookfiles.h"
#include "store/errlog.h"
#include "store/inifile.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

namespace qelvar {

namespace {

const QString kSection = QStringLiteral("AutoBackup");
const QString kSuffix = QStringLiteral(".qbk");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A work file beside the final one, which the listing never takes for a
// backup: it starts with a dot and does not end in ".qbk".
QString workFile(const QString &finalPath, const QString &what)
{
    const QFileInfo info(finalPath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + what;
}

void removeSideFiles(const QString &path)
{
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

void removeWithSideFiles(const QString &path)
{
    QFile::remove(path);
    removeSideFiles(path);
}

// rename(2) replaces the target in one step, so the name always holds either
// the earlier file or the new one.
bool replaceFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The folder is tried with a file of our own, so that a refusal names the
// folder rather than a half-made copy. `outcome` says what did not happen.
void requireWritableFolder(const QString &folder, const QString &outcome)
{
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("无法建立文件夹“%1”，%2。请检查磁盘和文件夹权限。")
                             .arg(QDir::toNativeSeparators(folder), outcome));
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".probe-XXXXXX")));
    if (!probe.open())
        throw StoreError(
            QStringLiteral("文件夹“%1”不能写入（%2），%3。请检查磁盘空间和文件夹权限。")
                .arg(QDir::toNativeSeparators(folder), probe.errorString(), outcome));
}

// Findings of the copy that the book itself does not have. A copy is only
// as sound as its book: a finding both share is no fault of the backup. The
// book is only checked when the copy has findings at all.
QStringList copyFaults(const QString &copy, const QString &bookFile)
{
    QStringList faults;
    try {
        faults = CheckBookFile(copy);
    } catch (const StoreError &e) {
        return {e.message()};
    }
    if (faults.isEmpty())
        return faults;
    const QStringList own = CheckBookFile(bookFile);
    faults.erase(std::remove_if(faults.begin(), faults.end(),
                                [&own](const QString &f) { return own.contains(f); }),
                 faults.end());
    return faults;
}

void deleteRotatedOut(const QString &folder, const QString &bookFile, const BackupPolicy &policy)
{
    const QList<BackupFile> all = AutoBackup::List(folder, bookFile);
    QSet<QString> kept;
    for (const BackupFile &b : AutoBackup::Keep(all, policy))
        kept.insert(b.path);
    for (const BackupFile &b : all) {
        if (kept.contains(b.path) || QFile::remove(b.path))
            continue;
        try {
            WriteErrLog(QStringLiteral("自动备份：旧的备份不能删除：%1").arg(b.path));
        } catch (const StoreError &) {
            // The next rotation tries again; nothing is lost by keeping it.
        }
    }
}

} // namespace

BackupPolicy BackupPolicy::read(const QString &indexIni)
{
    BackupPolicy p;
    p.enabled = IniReadBool(indexIni, kSection, QStringLiteral("Enabled"), p.enabled);
    p.daily = std::max(0, IniReadInteger(indexIni, kSection, QStringLiteral("Daily"), p.daily));
    p.weekly = std::max(0, IniReadInteger(indexIni, kSection, QStringLiteral("Weekly"), p.weekly));
    p.monthly =
        std::max(0, IniReadInteger(indexIni, kSection, QStringLiteral("Monthly"), p.monthly));
    return p;
}

QString AutoBackup::FileName(const QString &bookFile, QDate date)
{
    return QFileInfo(bookFile).completeBaseName() + QLatin1Char('-') + date.toString(kDateFormat) +
           kSuffix;
}

QList<BackupFile> AutoBackup::List(const QString &folder, const QString &bookFile)
{
    // Compared by hand rather than with a name filter: a book's name may
    // hold '[' or '*', which a filter would read as a pattern.
    const QString prefix = QFileInfo(bookFile).completeBaseName() + QLatin1Char('-');
    const qsizetype length = prefix.size() + kDateFormat.size() + kSuffix.size();
    QList<BackupFile> found;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : files) {
        const QString name = f.fileName();
        if (name.size() != length || !name.startsWith(prefix) || !name.endsWith(kSuffix))
            continue;
        const QDate date =
            QDate::fromString(name.mid(prefix.size(), kDateFormat.size()), kDateFormat);
        if (date.isValid())
            found.append({f.absoluteFilePath(), date, f.size()});
    }
    std::sort(found.begin(), found.end(),
              [](const BackupFile &a, const BackupFile &b) { return a.date > b.date; });
    return found;
}

QList<BackupFile> AutoBackup::Keep(const QList<BackupFile> &backups, const BackupPolicy &policy)
{
    // Periods are counted among the days that have a backup, not on the
    // calendar: after a month's holiday the last weeks' backups still stay.
    auto weekOf = [](QDate d) {
        int year = 0;
        const int week = d.weekNumber(&year);
        return year * 100 + week;
    };
    auto monthOf = [](QDate d) { return d.year() * 100 + d.month(); };
    QSet<int> weeks, months;
    QList<BackupFile> kept;
    for (qsizetype i = 0; i < backups.size(); ++i) {
        const BackupFile &b = backups[i];
        bool keep = i == 0 || i < policy.daily;
        if (!weeks.contains(weekOf(b.date)) && weeks.size() < policy.weekly) {
            weeks.insert(weekOf(b.date));
            keep = true;
        }
        if (!months.contains(monthOf(b.date)) && months.size() < policy.monthly) {
            months.insert(monthOf(b.date));
            keep = true;
        }
        if (keep)
            kept.append(b);
    }
    return kept;
}

QString AutoBackup::Make(const QString &bookFile, const QString &folder, QDate date,
                         const BackupPolicy &policy)
{
    requireWritableFolder(folder, QStringLiteral("没有备份"));
    const QString target = QDir(folder).absoluteFilePath(FileName(bookFile, date));
    const QString partial = workFile(target, QStringLiteral("partial"));
    try {
        CopyBookFile(bookFile, partial);
    } catch (const StoreError &) {
        removeWithSideFiles(partial);
        throw;
    }
    const QStringList faults = copyFaults(partial, bookFile);
    if (!faults.isEmpty()) {
        removeWithSideFiles(partial);
        throw StoreError(QStringLiteral("备份的副本没有通过检查，已经删除：%1")
                             .arg(faults.join(QStringLiteral("；"))));
    }
    // A log beside the earlier backup means someone has opened it as a book:
    // it is not taken from under him.
    if (QFileInfo::exists(target + QStringLiteral("-wal")) ||
        QFileInfo::exists(target + QStringLiteral("-shm"))) {
        removeWithSideFiles(partial);
        throw StoreError(
            QStringLiteral("备份文件“%1”正被打开使用，没有替换，这次没有备份。").arg(target));
    }
    if (!replaceFile(partial, target)) {
        removeWithSideFiles(partial);
        throw StoreError(QStringLiteral("无法写入备份文件“%1”。").arg(target));
    }
    deleteRotatedOut(folder, bookFile, policy);
    return target;
}

void AutoBackup::Restore(const QString &backup, const QString &destination, bool replace)
{
    const QString target = QFileInfo(destination).absoluteFilePath();
    if (QFileInfo(backup).absoluteFilePath() == target)
        throw StoreError(QStringLiteral("备份文件和恢复的目标是同一个文件。"));
    if (QFileInfo::exists(target)) {
        if (!replace)
            throw StoreError(QStringLiteral("文件“%1”已经存在，没有恢复。").arg(target));
        int sessions = 0;
        try {
            sessions = ReadBookFileInfo(target).openSessions;
        } catch (const StoreError &) {
            // A damaged book is what a restore replaces.
        }
        if (sessions > 0)
            throw StoreError(QStringLiteral("账册“%1”正有 %2 个用户在使用，请他们退出后再恢复。")
                                 .arg(target)
                                 .arg(sessions));
    }
    requireWritableFolder(QFileInfo(target).absolutePath(), QStringLiteral("没有恢复"));

    const QString work = workFile(target, QStringLiteral("restore"));
    try {
        CopyBookFile(backup, work);
        {
            BookOpenOptions options;
            options.registerSession = false;
            Book::open(work, options); // brings an older backup up to this program
        }
        const QStringList findings = CheckBookFile(work);
        if (!findings.isEmpty())
            throw StoreError(QStringLiteral("备份文件没有通过检查，没有恢复：%1")
                                 .arg(findings.join(QStringLiteral("；"))));
    } catch (const StoreError &) {
        removeWithSideFiles(work);
        throw;
    }
    // The replaced book's log belongs to the replaced book; left beside the
    // restored one it would be played into it.
    removeSideFiles(work);
    removeSideFiles(target);
    if (!replaceFile(work, target)) {
        removeWithSideFiles(work);
        throw StoreError(QStringLiteral("无法写入文件“%1”，没有恢复。").arg(target));
    }
}

} // namespace qelvar
