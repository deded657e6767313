#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTest>

namespace qb::test {

// Runs the event loop until future has finished (continuations on the test thread run
// meanwhile) and returns its result. Fails the test after timeoutMs.
template <typename T>
T await(QFuture<T> future, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    [&] { QVERIFY2(future.isFinished(), "future did not finish in time"); }();
    QCoreApplication::processEvents();
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

} // namespace qb::test
