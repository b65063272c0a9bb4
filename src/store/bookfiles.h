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
    CompactFailedRestored = 2, // compaction failed; the book is as before
    CompactFailedLost = 3,     // compaction failed and the book could not be restored
    CompactNotReplaced = 4,    // the compacted file could not be put in place
    CompactOthersOpen = 99     // other sessions have the book open; nothing done
};

// Creates a new, empty account book holding `bookName` as its own name.
// Refuses an existing file. The book appears under its final name only when
// complete.
void CreateBookFile(const QString &path, const QString &bookName);

// Copies a book, consistent even while other sessions write to it, to
// `destination` (replaced when it exists). Throws StoreError.
void CopyBookFile(const QString &source, const QString &destination);

// Writes a compacted copy of `source` into `destination` and verifies it.
bool CompactBook(const QString &source, const QString &destination);

// Compacts a closed book in place, keeping a safety copy "TmpVKSCbak.vkt" in
// the work folder. The book is never removed before its compacted copy is
// complete and verified.
int CompactWithBackup(const QString &bookFile);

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
