/*
 * Tests the system launcher at three levels. Table-driven rows check launchCommandFor as a pure
 * mapping from a kind, a target and a platform to a program with its arguments, or to a refusal.
 * PlatformLauncher is checked to reject paths that are missing or relative. runCommand is checked
 * to keep no pool thread busy while a child runs, and to report false when the program cannot
 * start. Every QFuture is resolved with test::await, which spins the event loop until the future
 * finishes.
 */
#include "core/storage/system_launcher.h"

#include "qb_test/await.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

using namespace qb;

namespace {

// Wraps a program and its single argument in the optional that each row expects, so accepted rows
// read the same way as refused ones.
std::optional<LaunchCommand> command(const QString &program, const QString &argument)
{
    return LaunchCommand{program, {argument}};
}

} // namespace

class TestSystemLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandFor_data();
    void commandFor();
    void refusesMissingOrRelativePaths_data();
    void refusesMissingOrRelativePaths();
    void longRunningChildHoldsNoThread();
    void programThatCannotStartGivesFalse();
};

void TestSystemLauncher::commandFor_data()
{
    QTest::addColumn<LaunchKind>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<LaunchPlatform>("platform");
    QTest::addColumn<std::optional<LaunchCommand>>("expected");

    const QString explorer = QStringLiteral("explorer.exe");
    const QString xdgOpen = QStringLiteral("xdg-open");
    // An empty optional marks a row where launchCommandFor must return nullopt.
    const auto refused = std::optional<LaunchCommand>();
    const auto windows = LaunchPlatform::windows;
    const auto xdg = LaunchPlatform::freedesktop;

    // The target uses forward slashes, but explorer is expected to receive the native form:
    // "C:/Users/..." becomes "C:\Users\...".
    QTest::newRow("a Windows folder is opened by explorer with its native path")
        << LaunchKind::folder << QStringLiteral("C:/Users/me/AppData/Roaming/QuillBay") << windows
        << command(explorer, QStringLiteral("C:\\Users\\me\\AppData\\Roaming\\QuillBay"));
    QTest::newRow("a network share is absolute on Windows")
        << LaunchKind::file << QStringLiteral("\\\\server\\share\\a.pdf") << windows
        << command(explorer, QStringLiteral("\\\\server\\share\\a.pdf"));
    // "C:data" names a drive but has no root after it, so it is relative to that drive's current
    // folder and must be refused.
    QTest::newRow("a drive-relative Windows path is refused")
        << LaunchKind::folder << QStringLiteral("C:data") << windows << refused;
    QTest::newRow("a Windows path without a drive is refused")
        << LaunchKind::file << QStringLiteral("\\data\\a.txt") << windows << refused;
    QTest::newRow("a Linux folder is opened by xdg-open")
        << LaunchKind::folder << QStringLiteral("/home/me/QuillBay data") << xdg
        << command(xdgOpen, QStringLiteral("/home/me/QuillBay data"));
    QTest::newRow("a Linux file is opened by xdg-open")
        << LaunchKind::file << QStringLiteral("/home/me/report.pdf") << xdg
        << command(xdgOpen, QStringLiteral("/home/me/report.pdf"));
    // A target that begins with dashes could be read by the opener as an option, so it is refused
    // even though it is not empty.
    QTest::newRow("a path that looks like an option is refused")
        << LaunchKind::file << QStringLiteral("--help") << xdg << refused;
    QTest::newRow("a relative path is refused")
        << LaunchKind::folder << QStringLiteral("data") << xdg << refused;
    QTest::newRow("an empty path is refused") << LaunchKind::file << QString() << windows << refused;
    // The space in the address is expected to reach explorer percent-encoded as %20, while the
    // query is left unchanged.
    QTest::newRow("an https address is opened on Windows")
        << LaunchKind::url << QStringLiteral("https://example.com/a b?q=1") << windows
        << command(explorer, QStringLiteral("https://example.com/a%20b?q=1"));
    QTest::newRow("a mailto address is opened on Linux")
        << LaunchKind::url << QStringLiteral("mailto:me@example.com") << xdg
        << command(xdgOpen, QStringLiteral("mailto:me@example.com"));
    QTest::newRow("a file address is opened")
        << LaunchKind::url << QStringLiteral("file:///home/me/a.txt") << xdg
        << command(xdgOpen, QStringLiteral("file:///home/me/a.txt"));
    // Only the https, mailto and file rows are accepted; the javascript and custom-scheme rows
    // expect a refusal.
    QTest::newRow("a javascript address is refused")
        << LaunchKind::url << QStringLiteral("javascript:alert(1)") << windows << refused;
    QTest::newRow("a custom scheme is refused")
        << LaunchKind::url << QStringLiteral("ms-settings:privacy") << windows << refused;
    QTest::newRow("an option-like address is refused")
        << LaunchKind::url << QStringLiteral("-e") << xdg << refused;
}

void TestSystemLauncher::commandFor()
{
    QFETCH(LaunchKind, kind);
    QFETCH(QString, target);
    QFETCH(LaunchPlatform, platform);
    QFETCH(std::optional<LaunchCommand>, expected);

    const std::optional<LaunchCommand> actual = launchCommandFor(kind, target, platform);

    // If presence differs, QCOMPARE returns from the test first, so the dereferences below only
    // run when both optionals hold a value.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(actual->program, expected->program);
        QCOMPARE(actual->arguments, expected->arguments);
    }
}

void TestSystemLauncher::refusesMissingOrRelativePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("folder");

    QTest::newRow("a folder that does not exist") << QStringLiteral("missing") << true;
    QTest::newRow("a file that does not exist") << QStringLiteral("missing.txt") << false;
    QTest::newRow("a relative folder name") << QStringLiteral(".") << true;
}

void TestSystemLauncher::refusesMissingOrRelativePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QTemporaryDir dir;
    // "." is kept as it is, to test a relative name that does exist; every other name is joined to
    // the temporary folder, which makes it absolute but missing.
    const QString target = path == QStringLiteral(".") ? path : dir.filePath(path);
    PlatformLauncher launcher;

    QVERIFY(!test::await(folder ? launcher.openFolder(target) : launcher.openFile(target)));
}

void TestSystemLauncher::longRunningChildHoldsNoThread()
{
    // The sleep child outlives the test unless it is killed, so the future cannot finish on its
    // own.
    QFuture<bool> running = runCommand({QStringLiteral("sleep"), {QStringLiteral("60")}});
    // The QProcess is looked up as a child of the application object, and QTRY waits until exactly
    // one such child exists.
    QTRY_COMPARE(QCoreApplication::instance()->findChildren<QProcess *>().size(), 1);
    QProcess *process = QCoreApplication::instance()->findChildren<QProcess *>().first();
    QTRY_COMPARE(process->state(), QProcess::Running);
    // Nothing waits for the child on a pool thread.
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    // While the child runs, the future stays pending without a pool thread blocking on it.
    QVERIFY(!running.isFinished());

    // After the kill, the test expects the future to resolve true.
    process->kill();
    QVERIFY(test::await(running));
}

void TestSystemLauncher::programThatCannotStartGivesFalse()
{
    // A program that cannot be started must give a future that resolves false, not one that stays
    // pending.
    QVERIFY(!test::await(runCommand({QStringLiteral("/nonexistent/quillbay-program"), {}})));
}

// Creates a QCoreApplication without a GUI, which gives the findChildren lookup above its
// instance.
QTEST_GUILESS_MAIN(TestSystemLauncher)
#include "test_system_launcher.moc"
