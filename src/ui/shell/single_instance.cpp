/*
 * The running instance listens on a local socket named after its working directory, and a second
 * start connects, sends one request line and waits for one answer line. activationRequested is
 * emitted when the request arrives, and askRunningInstanceToRaise reports whether the answer came
 * back in time.
 */
#include "ui/shell/single_instance.h"

#include "core/storage/instance_lock.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

namespace qb {

namespace {

// Each side sends exactly one newline-terminated line, and both are compared whole.
constexpr char raiseRequest[] = "raise\n";
constexpr char raiseAnswer[] = "ok\n";

} // namespace

InstanceServer::InstanceServer(QObject *parent) : QObject(parent) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &workingDir)
{
    auto *server = new QLocalServer(this);
    // Limits access to the socket to the current user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = instanceServerName(workingDir);
    // We hold the directory's lock, so a socket left under this name belongs to a
    // process that is gone.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    // The old server is replaced only after the new one listens, so a failed listen leaves the
    // earlier name in service.
    delete m_server;
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::_acceptConnection);
    return true;
}

QString InstanceServer::serverName() const
{
    return m_server ? m_server->serverName() : QString();
}

void InstanceServer::_acceptConnection()
{
    // Every queued connection is taken, since one notification can stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line stays buffered until the next readyRead completes it.
            if (!socket->canReadLine())
                return;
            if (socket->readLine(64) == raiseRequest) {
                Q_EMIT activationRequested();
                socket->write(raiseAnswer);
                socket->flush();
            }
            // Any line ends the connection, and the disconnect deletes the socket.
            socket->disconnectFromServer();
        });
    }
}

bool askRunningInstanceToRaise(const QString &workingDir, std::chrono::milliseconds timeout)
{
    // One deadline covers all three waits: with 1000 ms, a connect that takes 300 ms leaves 700 ms
    // for the write and the answer.
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(instanceServerName(workingDir));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == raiseAnswer;
}

} // namespace qb
