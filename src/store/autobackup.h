#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qelvar {

// How many automatic backups of a book are kept. Read from section
// "AutoBackup" of index.ini: Enabled=1, Daily=7, Weekly=4, Monthly=12.
struct BackupPolicy {
    bool enabled = true;
    int daily = 7;    // the newest backups, one per day
    int weekly = 4;   // the newest of each of the latest weeks
    int monthly = 12; // the newest of each of the latest months

    static BackupPolicy read(const QString &indexIni);
};

// One automatic backup file of a book.
struct BackupFile {
    QString path;
    QDate date;
    qint64 sizeBytes = 0;
};

// The automatic backups of a book: "<book file's base name>-yyyy-MM-dd.qbk"
// in the backup folder, one per day, a later one the same day replacing the
// earlier one. They are made through SQLite's backup interface only, so a
// book that is open in this or another process is copied consistently.
class AutoBackup {
public:
    // "<base name>-yyyy-MM-dd.qbk" for the book file at `bookFile`.
    static QString FileName(const QString &bookFile, QDate date);

    // The backups of `bookFile` in `folder`, newest first.
    static QList<BackupFile> List(const QString &folder, const QString &bookFile);

    // Of `backups` (newest first), those the policy keeps, newest first. The
    // newest backup is always kept.
    static QList<BackupFile> Keep(const QList<BackupFile> &backups, const BackupPolicy &policy);

    // Copies the book into `folder` under the name for `date`, checks the
    // copy, puts it in place and deletes the backups the rotation no longer
    // keeps. Returns the backup's path. Throws StoreError with a message for
    // the clerk when the folder cannot be written or the copy fails its check;
    // an earlier backup of the same day then stays as it was.
    static QString Make(const QString &bookFile, const QString &folder, QDate date,
                        const BackupPolicy &policy);

    // Restores a backup to `destination` after checking it: the copy is
    // brought up to this program's schema and checked again before it takes
    // the destination's name. An existing destination is replaced only with
    // `replace` and only while no session has it open. Throws StoreError.
    static void Restore(const QString &backup, const QString &destination, bool replace);
};

} // namespace qelvar
