#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class QLocalServer;

namespace qb {

// The running instance's side: listens on the working directory's socket name and asks
// for its window to be raised when a second start knocks.
class InstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit InstanceServer(QObject *parent = nullptr);
    ~InstanceServer() override;
    Q_DISABLE_COPY_MOVE(InstanceServer)

    // Listens under the name of workingDir, replacing an earlier name (after a storage
    // switch). False when the socket cannot be created; a second start then shows its
    // message instead of raising this window.
    bool listen(const QString &workingDir);
    QString serverName() const;

Q_SIGNALS:
    // A second start asked for this instance's window.
    void activationRequested();

private:
    void _acceptConnection();

    QLocalServer *m_server = nullptr;
};

// The second start's side: asks the instance holding workingDir to raise its window.
// True when it answered within the timeout. Blocks: called before any window exists.
bool askRunningInstanceToRaise(const QString &workingDir, std::chrono::milliseconds timeout);

} // namespace qb
