#pragma once

#include <QObject>

class QSocketNotifier;

namespace qb {

// Turns SIGTERM and SIGINT into an orderly QCoreApplication::quit() on the event loop, so
// the application ends through aboutToQuit (and writes pending edits) instead of dying
// mid-save. Does nothing on platforms without POSIX signals. One instance per process.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

    // Whether the handlers were installed.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qb
