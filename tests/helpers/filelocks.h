#pragma once

// What the system says about a file's locks, for tests of the book's locks.

#include <QFile>
#include <QString>

#include <set>
#include <sys/stat.h>

inline quint64 inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// Record locks held on these files (/proc/locks names them by inode),
// whoever holds them; -1 when the list cannot be read.
inline int locksOn(const std::set<quint64> &inodes)
{
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        const QByteArray id = fields[5];
        const qsizetype colon = id.lastIndexOf(':');
        if (colon > 0 && inodes.count(id.mid(colon + 1).toULongLong()))
            ++n;
    }
    return n;
}
