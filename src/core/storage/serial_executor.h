#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace qb {

// One background thread that runs file work strictly in request order. Results come back
// as futures; continuations attached with QFuture::then(context, …) run on the context's
// thread, so the interface thread never waits on the disk.
class SerialExecutor
{
public:
    SerialExecutor();
    ~SerialExecutor(); // waits for queued work to finish
    Q_DISABLE_COPY_MOVE(SerialExecutor)

    template <typename Function> auto run(Function &&function)
    {
        // A promise rather than QtConcurrent::run: waiting on a QtConcurrent future runs a
        // still-queued task on the waiting thread, out of order and beside the running one.
        using Result = std::invoke_result_t<std::decay_t<Function> &>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_pool.start([promise, function = std::forward<Function>(function)]() mutable {
            if constexpr (std::is_void_v<Result>) {
                function();
            } else {
                promise->addResult(function());
            }
            promise->finish();
        });
        return future;
    }

    // Blocks until every queued task has run. For shutdown and tests only.
    void waitForIdle();

private:
    QThreadPool m_pool;
};

} // namespace qb
