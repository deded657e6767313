/*
 * Tests the single-instance handshake. InstanceServer listens under a directory path.
 * askRunningInstanceToRaise, given a path and a timeout, returns whether a server there answered,
 * and an answered request makes the server emit activationRequested.
 */
#include "ui/shell/single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace qb;
using namespace std::chrono_literals;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartRaisesTheRunningWindow();
    void secondStartWithoutAnAnswerGivesUp();
    void serverFollowsTheWorkingDirectory();
};

void TestSingleInstance::secondStartRaisesTheRunningWindow()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.path()));
    QSignalSpy raised(&server, &InstanceServer::activationRequested);

    // The second start blocks on its socket; the running instance answers from its loop.
    QFuture<bool> asked =
        QtConcurrent::run([path = dir.path()] { return askRunningInstanceToRaise(path, 2s); });
    // QTRY_VERIFY runs the event loop while it polls, which lets the server answer the request
    // made from the worker thread.
    QTRY_VERIFY(asked.isFinished());

    QVERIFY(asked.result());
    QCOMPARE(raised.count(), 1);
}

void TestSingleInstance::secondStartWithoutAnAnswerGivesUp()
{
    QTemporaryDir dir;
    // Nothing listens in the fresh directory, so the request gives up after 300 ms and returns
    // false.
    QVERIFY(!askRunningInstanceToRaise(dir.path(), 300ms));
}

void TestSingleInstance::serverFollowsTheWorkingDirectory()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("portable"))));
    // Listening again moves the server to the second path. The old path gets no answer and times
    // out, the new one is answered, and one activation is emitted.
    QVERIFY(server.listen(dir.filePath(QStringLiteral("appdata"))));
    QSignalSpy raised(&server, &InstanceServer::activationRequested);

    QFuture<bool> oldName = QtConcurrent::run(
        [path = dir.filePath(QStringLiteral("portable"))] { return askRunningInstanceToRaise(path, 300ms); });
    QFuture<bool> newName = QtConcurrent::run(
        [path = dir.filePath(QStringLiteral("appdata"))] { return askRunningInstanceToRaise(path, 2s); });
    QTRY_VERIFY(oldName.isFinished() && newName.isFinished());

    QVERIFY(!oldName.result());
    QVERIFY(newName.result());
    QCOMPARE(raised.count(), 1);
}

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
