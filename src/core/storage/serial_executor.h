#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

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

    template <typename Function>
    auto run(Function &&function)
    {
        return QtConcurrent::run(&m_pool, std::forward<Function>(function));
    }

    // Blocks until every queued task has run. For shutdown and tests only.
    void waitForIdle();

private:
    QThreadPool m_pool;
};

} // namespace qb
