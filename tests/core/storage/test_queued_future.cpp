/*
 * Checks that queuedOn hands a future's result to a context object only through that object's
 * event loop. A result that is already ready is not delivered synchronously, and a result from a
 * worker thread arrives later. If the context is destroyed before delivery, the queued future ends
 * finished and cancelled.
 */
#include "core/storage/queued_future.h"

#include <QCoreApplication>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace qb;

class TestQueuedFuture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finishedWorkIsDeliveredFromTheEventLoop();
    void workFinishingLaterIsDelivered();
    void nothingIsDeliveredToADestroyedContext();
};

void TestQueuedFuture::finishedWorkIsDeliveredFromTheEventLoop()
{
    QObject context;
    int delivered = 0;
    // queuedOn wraps an already finished future holding 7, and the continuation copies the
    // delivered value into delivered.
    QFuture<void> done = queuedOn(&context, QtFuture::makeReadyFuture(7)).then(&context, [&](int value) {
        delivered = value;
    });
    QCOMPARE(delivered, 0); // a plain then(context, …) would have run it here already
    QTRY_COMPARE(delivered, 7);
    QTRY_VERIFY(done.isFinished());
}

void TestQueuedFuture::workFinishingLaterIsDelivered()
{
    QObject context;
    bool delivered = false;
    // Here the source future finishes on a pool thread, so delivery must wait for that work as
    // well as for the event loop.
    queuedOn(&context, QtConcurrent::run([] {})).then(&context, [&] { delivered = true; });
    QTRY_VERIFY(delivered);
}

void TestQueuedFuture::nothingIsDeliveredToADestroyedContext()
{
    auto context = std::make_unique<QObject>();
    QFuture<int> queued = queuedOn(context.get(), QtFuture::makeReadyFuture(1));
    // The context is destroyed before the event loop gets a chance to deliver, so the queued
    // future is expected to end cancelled, with no result.
    context.reset();
    QTRY_VERIFY(queued.isFinished());
    QVERIFY(queued.isCanceled());
}

QTEST_GUILESS_MAIN(TestQueuedFuture)

#include "test_queued_future.moc"
