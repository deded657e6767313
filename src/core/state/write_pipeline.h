#pragma once

#include "core/model/app_data.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace qb {

class StorageService;

// The data-file writes of the note store: each request numbered in order, the debounce of
// edits, retries with back-off after a failure, and flush() callers waiting for the writes
// requested before them. The document is built when a write starts, so it holds every
// change made until then. Interface thread only.
class WritePipeline : public QObject
{
    Q_OBJECT

public:
    static constexpr int debounceMs = 500;
    static constexpr int firstRetryDelayMs = 1000;
    static constexpr int maxRetryDelayMs = 30000;

    WritePipeline(StorageService &storage, std::function<AppData()> document, QObject *parent = nullptr);
    // A change still waiting for its write is handed to the storage thread, which finishes
    // it before the storage context goes.
    ~WritePipeline() override;
    Q_DISABLE_COPY_MOVE(WritePipeline)

    // Writes now. Completes from the event loop, after finished(), with the write's success.
    QFuture<bool> writeNow();
    // Writes debounceMs after the last call.
    void schedule();
    // Writes a debounced change, or a failed write again, at once; completes when every
    // write requested so far has finished: true when the last one is on the disk.
    QFuture<bool> flush();
    // Why the last write failed; empty after a success.
    const QString &lastError() const { return m_lastError; }

Q_SIGNALS:
    // A write has finished; debounced when the debounce timer started it.
    void finished(bool succeeded, bool debounced);

private:
    QFuture<bool> _write(bool debounced);
    void _finish(quint64 sequence, bool succeeded, const QString &reason, bool debounced);

    StorageService &m_storage;
    std::function<AppData()> m_document;
    QTimer m_debounceTimer;
    QTimer m_retryTimer;
    int m_retryDelayMs = firstRetryDelayMs;
    quint64 m_requested = 0;
    quint64 m_completed = 0;
    bool m_lastSucceeded = true;
    QString m_lastError;
    // flush() callers, each waiting for the writes requested up to its sequence number.
    std::vector<std::pair<quint64, QPromise<bool>>> m_flushWaiters;
};

} // namespace qb
