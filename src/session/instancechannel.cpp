/*
 * Decides which process owns an application home by a lock file and lets the owner serve one-line
 * requests over a local socket. claim() takes the lock without waiting, clears any leftover socket
 * of that name and listens. handOver() connects from a later process, sends the percent-encoded
 * absolute path ended by a newline and waits for the acknowledgement line. readRequest() decodes
 * that line, answers and emits bookRequested.
 */
#include "session/instancechannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace qelvar {

namespace {

constexpr char kAcknowledge[] = "ok\n";

} // namespace

InstanceChannel::InstanceChannel(const QString &appHome, QObject *parent)
    : QObject(parent), m_name(ServerName(appHome)),
      m_lock(QDir(appHome).filePath(QStringLiteral("qelvar.lock")))
{
    // With 0 the lock is not judged stale by its age.
    m_lock.setStaleLockTime(0);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::ServerName(const QString &appHome)
{
    // The name is qelvar- plus the first 16 hex digits of a SHA-256 over the user id, a newline
    // and the cleaned absolute home path.
    const QByteArray key = QString::number(::getuid()).toUtf8() + '\n' +
                           QDir::cleanPath(QDir(appHome).absolutePath()).toUtf8();
    return QStringLiteral("qelvar-%1")
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16)));
}

bool InstanceChannel::claim()
{
    if (!m_lock.tryLock(0))
        return false;
    // Whoever held the name before us is gone: we hold the lock.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server->listen(m_name))
        connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::readRequest);
    // Without the socket this program still runs; later starts then only
    // learn that it does.
    return true;
}

void InstanceChannel::readRequest()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits for a whole line; a partial request stays buffered for the next readyRead.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine().chopped(1);
            const QString book = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
            // Answered before the signal, so the sender is not kept waiting on whatever the signal
            // starts; an empty line yields an empty book.
            socket->write(kAcknowledge);
            socket->flush();
            Q_EMIT bookRequested(book);
        });
    }
}

bool InstanceChannel::handOver(const QString &bookFile, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QString path = bookFile.isEmpty() ? QString() : QFileInfo(bookFile).absoluteFilePath();
    // Percent-encoded, so that a line break in a file name cannot end the line.
    socket.write(path.toUtf8().toPercentEncoding("/") + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Each wait may use the full timeout, so the whole exchange can take longer than timeoutMs.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == kAcknowledge;
}

} // namespace qelvar
