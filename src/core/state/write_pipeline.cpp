#include "core/state/write_pipeline.h"

#include "core/storage/queued_future.h"
#include "core/storage/storage_service.h"

#include <algorithm>

namespace qb {

WritePipeline::WritePipeline(StorageService &storage, std::function<AppData()> document, QObject *parent)
    : QObject(parent), m_storage(storage), m_document(std::move(document))
{
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(debounceMs);
    connect(&m_debounceTimer, &QTimer::timeout, this, [this] { _write(true); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { _write(false); });
}

WritePipeline::~WritePipeline()
{
    if (m_debounceTimer.isActive() || m_retryTimer.isActive())
        m_storage.saveData(m_document());
}

QFuture<bool> WritePipeline::writeNow()
{
    return _write(false);
}

void WritePipeline::schedule()
{
    m_debounceTimer.start();
}

QFuture<bool> WritePipeline::flush()
{
    // A pending edit, or a write that failed and waits for its retry, is written now; the
    // retry timer is left to a failure of this write.
    const bool debounced = m_debounceTimer.isActive();
    if (debounced || m_retryTimer.isActive() || !m_lastSucceeded) {
        m_debounceTimer.stop();
        m_retryTimer.stop();
        _write(debounced);
    }
    if (m_completed >= m_requested)
        return QtFuture::makeReadyFuture(m_lastSucceeded);
    QPromise<bool> promise;
    QFuture<bool> future = promise.future();
    promise.start();
    m_flushWaiters.emplace_back(m_requested, std::move(promise));
    return future;
}

QFuture<bool> WritePipeline::_write(bool debounced)
{
    const quint64 sequence = ++m_requested;
    // Delivered from the event loop, never inside this call, so a write's bookkeeping
    // always follows the request that started it.
    return queuedOn(this, m_storage.writeData(m_document()))
        .then(this, [this, sequence, debounced](const WriteResult &result) {
            _finish(sequence, result.succeeded, result.reason, debounced);
            return result.succeeded;
        });
}

void WritePipeline::_finish(quint64 sequence, bool succeeded, const QString &reason, bool debounced)
{
    // Writes finish in request order, and each holds everything requested before it.
    m_completed = std::max(m_completed, sequence);
    m_lastSucceeded = succeeded;
    if (succeeded) {
        m_retryTimer.stop();
        m_retryDelayMs = firstRetryDelayMs;
        m_lastError.clear();
    } else {
        // The change stays in memory; keep trying, backing off, until a write succeeds.
        m_lastError = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        if (!m_retryTimer.isActive()) {
            m_retryTimer.start(m_retryDelayMs);
            m_retryDelayMs = std::min(m_retryDelayMs * 2, maxRetryDelayMs);
        }
    }
    Q_EMIT finished(succeeded, debounced);
    for (auto it = m_flushWaiters.begin(); it != m_flushWaiters.end();) {
        if (it->first <= sequence) {
            it->second.addResult(succeeded);
            it->second.finish();
            it = m_flushWaiters.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace qb
