#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace qelvar {

// One desktop program per application home. The first process claims the
// home and listens on a local socket; a later one hands its book file (or
// nothing, to bring the running program forward) to the first and ends.
// The lock file is given up by the system when the first process ends,
// however it ends, and its stale socket is replaced by the next claimant.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // `appHome`: the application home (GetAppPath()).
    explicit InstanceChannel(const QString &appHome, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // True when this process is the first: it then listens for the others.
    bool claim();
    // Hands `bookFile` (made absolute; empty: just come forward) to the
    // running program. True when it took it within `timeoutMs`.
    bool handOver(const QString &bookFile, int timeoutMs = 5000) const;

    // The socket name of a home: per user and per home, so that two users,
    // or one user with two homes, never meet.
    static QString ServerName(const QString &appHome);

Q_SIGNALS:
    // A later start asked for this book; empty: only for the window.
    void bookRequested(const QString &bookFile);

private:
    void readRequest();

    QString m_name;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace qelvar
