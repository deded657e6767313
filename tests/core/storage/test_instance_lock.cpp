/*
 * Tests InstanceLock, which claims a folder through a lock file, and how a StorageContext chooses
 * and claims a working folder. The cases cover several rules. A second holder of a folder is
 * refused, and a lock naming a process that has ended is taken over. A failed move keeps the old
 * lock. An unwritable folder beside the program falls back to appData unless a config chose a
 * mode. The server name depends only on the folder, not on how its path is spelled.
 */
#include "core/storage/instance_lock.h"

#include "qb_test/storage_fixture.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace qb;

class TestInstanceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondHolderOfTheSameFolderIsRefused();
    void lockOfAProcessThatIsGoneIsTakenOver();
    void failedMoveKeepsTheOldFolderLocked();
    void claimLocksTheSettledWorkingDirectory();
    void readOnlyPlaceBesideTheProgramFallsBackToAppData_data();
    void readOnlyPlaceBesideTheProgramFallsBackToAppData();
    void serverNameDependsOnTheFolderOnly();
};

// The two InstanceLock objects live in one process and still conflict. A refused acquire leaves
// lockedDir empty, and once the first lock releases, the second can take the folder.
void TestInstanceLock::secondHolderOfTheSameFolderIsRefused()
{
    QTemporaryDir dir;
    InstanceLock first;
    InstanceLock second;

    QCOMPARE(first.acquire(dir.path()), InstanceLock::Result::acquired);
    QCOMPARE(second.acquire(dir.path()), InstanceLock::Result::heldElsewhere);
    QVERIFY(second.lockedDir().isEmpty());

    first.release();
    QCOMPARE(second.acquire(dir.path()), InstanceLock::Result::acquired);
}

void TestInstanceLock::lockOfAProcessThatIsGoneIsTakenOver()
{
    QTemporaryDir dir;
    // The id of a process that surely ended: a child we started, killed and reaped.
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    const qint64 deadPid = child.processId();
    child.kill();
    QVERIFY(child.waitForFinished());
    // The stale file holds the dead pid, the program name and this machine's host name on separate
    // lines. This leaves the ended process as the only sign that the lock is stale.
    QFile stale(dir.filePath(QString::fromLatin1(InstanceLock::fileName)));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + "\nQuillBay\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    InstanceLock lock;
    QCOMPARE(lock.acquire(dir.path()), InstanceLock::Result::acquired);
}

void TestInstanceLock::failedMoveKeepsTheOldFolderLocked()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("old")));
    // An empty plain file, used below as a parent that cannot hold a folder.
    QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    InstanceLock lock;
    QCOMPARE(lock.acquire(dir.filePath(QStringLiteral("old"))), InstanceLock::Result::acquired);

    // A folder below a plain file cannot hold a lock file.
    QCOMPARE(lock.acquire(dir.filePath(QStringLiteral("file/new"))), InstanceLock::Result::unavailable);

    QCOMPARE(lock.lockedDir(), dir.filePath(QStringLiteral("old")));
    InstanceLock other;
    QCOMPARE(other.acquire(dir.filePath(QStringLiteral("old"))), InstanceLock::Result::heldElsewhere);
}

// The default fixture is portable, so the claim locks the portable folder. A fresh lock object is
// then refused there.
void TestInstanceLock::claimLocksTheSettledWorkingDirectory()
{
    test::StorageFixture fixture;
    const WorkingDirClaim claim =
        fixture.context->executor().run([&] { return fixture.context->claimWorkingDir(); }).result();

    QCOMPARE(claim.result, InstanceLock::Result::acquired);
    QCOMPARE(claim.dir, fixture.portableDir());
    InstanceLock second;
    QCOMPARE(second.acquire(fixture.portableDir()), InstanceLock::Result::heldElsewhere);
}

// Rows combine a writable or blocked program folder with the appData config text. With no config
// or an unknown storageMode, a blocked folder falls back to appData and sets portableFallback. An
// explicit choice is kept and never counts as a fallback, even portable on a blocked folder.
void TestInstanceLock::readOnlyPlaceBesideTheProgramFallsBackToAppData_data()
{
    QTest::addColumn<bool>("portableWritable");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<StorageMode>("expected");
    QTest::addColumn<bool>("fallback");

    QTest::newRow("writable folder beside the program stays portable")
        << true << QByteArray() << StorageMode::portable << false;
    QTest::newRow("read-only folder without a config moves to appData")
        << false << QByteArray() << StorageMode::appData << true;
    QTest::newRow("read-only folder with a config of another text moves to appData")
        << false << QByteArray(R"({"storageMode":"cloud"})") << StorageMode::appData << true;
    QTest::newRow("a config choosing portable is kept as chosen")
        << false << QByteArray(R"({"storageMode":"portable"})") << StorageMode::portable << false;
    QTest::newRow("a config choosing appData is no fallback")
        << false << QByteArray(R"({"storageMode":"appData"})") << StorageMode::appData << false;
}

void TestInstanceLock::readOnlyPlaceBesideTheProgramFallsBackToAppData()
{
    QFETCH(bool, portableWritable);
    QFETCH(QByteArray, config);
    QFETCH(StorageMode, expected);
    QFETCH(bool, fallback);

    QTemporaryDir dir;
    // Roots are built by hand instead of through the fixture so that each row can block or allow
    // the program folder.
    StorageRoots roots;
    roots.appDataDir = dir.filePath(QStringLiteral("appdata"));
    QDir().mkpath(roots.appDataDir);
    if (portableWritable) {
        roots.executableDir = dir.filePath(QStringLiteral("exe"));
    } else {
        // Tests run as root, where permissions do not stop a write: a plain file where the
        // program's folder would be cannot take a "data" folder either.
        QFile blocker(dir.filePath(QStringLiteral("exe")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        roots.executableDir = blocker.fileName();
    }
    if (!config.isEmpty()) {
        QFile file(roots.appDataDir + QStringLiteral("/quillbay_config.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config);
    }
    test::FakeLauncher launcher;
    test::FakeFileDialogs dialogs;
    StorageContext context(roots, launcher, dialogs);

    // settledMode runs on the executor. activeMode and portableFallback are then read directly and
    // must agree with it.
    const StorageMode mode = context.executor().run([&] { return context.settledMode(); }).result();

    QCOMPARE(mode, expected);
    QCOMPARE(context.portableFallback(), fallback);
    QCOMPARE(context.activeMode(), expected);
}

// A trailing slash or a sub/.. detour gives the same name, while a different folder gives a
// different one.
void TestInstanceLock::serverNameDependsOnTheFolderOnly()
{
    QTemporaryDir dir;
    const QString name = instanceServerName(dir.path());
    QCOMPARE(instanceServerName(dir.path() + QStringLiteral("/")), name);
    QCOMPARE(instanceServerName(dir.path() + QStringLiteral("/sub/..")), name);
    QVERIFY(instanceServerName(dir.filePath(QStringLiteral("other"))) != name);
    QVERIFY(name.size() < 64); // fits a Unix socket path in any temp folder
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
