/*
 * Tests SerialExecutor and StorageRoots::platformDefault. The executor test queues 2000 tasks that
 * each record their index and thread id. It then checks that every task ran, in submission order,
 * on a single thread other than the test thread. The roots test checks which executable and
 * application data folders the platform default picks.
 */
#include "core/storage/storage_context.h"

#include "qb_test/await.h"
#include "qb_test/fakes.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <vector>

using namespace qb;

class TestStorageContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void executorRunsTasksOneAfterAnotherInOrder();
    void platformRootsNameTheApplicationFolder();
};

void TestStorageContext::executorRunsTasksOneAfterAnotherInOrder()
{
    SerialExecutor executor;
    std::vector<int> order; // unguarded on purpose: only one task may touch it at a time
    QList<QFuture<Qt::HANDLE>> threads;
    for (int i = 0; i < 2000; ++i) {
        // Each task returns the id of the thread it ran on, so the futures afterwards show which
        // threads the executor used.
        threads << executor.run([&order, i] {
            order.push_back(i);
            return QThread::currentThreadId();
        });
    }
    // Waiting on a queued task must not run it early on the waiting thread.
    threads.last().waitForFinished();
    executor.waitForIdle();

    // All 2000 indices must be present, and is_sorted proves no task overtook an earlier one.
    QCOMPARE(order.size(), size_t(2000));
    QVERIFY(std::is_sorted(order.begin(), order.end()));
    // The first task's thread id is the reference, and comparing every other result with it proves
    // one worker ran them all.
    const Qt::HANDLE worker = threads.first().result();
    QVERIFY(worker != QThread::currentThreadId());
    for (const QFuture<Qt::HANDLE> &thread : std::as_const(threads))
        QCOMPARE(thread.result(), worker);
}

void TestStorageContext::platformRootsNameTheApplicationFolder()
{
    const StorageRoots roots = StorageRoots::platformDefault();

    QCOMPARE(roots.executableDir, QCoreApplication::applicationDirPath());
    QVERIFY2(roots.appDataDir.endsWith(QStringLiteral("/QuillBay")), qPrintable(roots.appDataDir));
#ifndef Q_OS_WIN
    QCOMPARE(roots.appDataDir, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                   QStringLiteral("/QuillBay"));
#endif
}

QTEST_GUILESS_MAIN(TestStorageContext)
#include "test_storage_context.moc"
