#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace qelvar {

class Book;

// Outcome of a compaction with safety copy.
enum CompactResult {
    CompactDone = 0,           // compacted
    CompactNoSafetyCopy = 1,   // the safety copy could not be made; nothing done
    CompactFailedRestored = 2, // compaction failed; the book was put back from the safety copy
    CompactFailedLost = 3,     // compaction failed and the book could not be restored
    CompactNotReplaced = 4,    // the compaction could not be done; the book is unchanged
    CompactOthersOpen = 99     // other sessions have the book open; nothing done
};

// What a compaction result code means, in one line for the clerk.
QString CompactResultText(int code);

// Creates a new, empty account book holding `bookName` as its own name.
// Refuses an existing file. The book appears under its final name only when
// complete.
void CreateBookFile(const QString &path, const QString &bookName);

// Copies a book, consistent even while other sessions write to it, to
// `destination` (replaced when it exists), through SQLite only. Refuses the
// book itself and any book this process has open as the destination.
// Throws StoreError.
void CopyBookFile(const QString &source, const QString &destination);

// Compacts a book in place after a verified safety copy "TmpVKSCbak.vkt" in
// the work folder. The compaction is one write transaction of SQLite's, so a
// program that opens the book meanwhile loses nothing: it waits for the
// compaction or the compaction waits for it (99 when it waits in vain).
int CompactWithBackup(const QString &bookFile);

// Removes work files of interrupted creations, copies and compactions of
// processes that no longer run, beside the book and in the work folder.
void TidyBookWorkFiles(const QString &bookFile);

// Compacts the book at `path` unless other sessions have it open (99).
int CompactClosedBook(const QString &path);

// The name the book holds for itself (what the login wizard lists).
QString ReadBookName(const QString &path);

struct BookFileInfo {
    QString path;
    qint64 sizeBytes = 0;
    QDateTime modified;
    QString bookName;
    QString companyName;
    int schemaVersion = 0;
    int openSessions = 0;
    QList<QPair<QString, qint64>> rowCounts; // per table, in schema order
};

BookFileInfo ReadBookFileInfo(const QString &path);

// Findings of a book check; empty when the book is sound.
QStringList CheckBookFile(const QString &path);

} // namespace qelvar
