/*
 * Tests the link helpers and LinkService::openUrlOrPath. The helpers convert between local paths
 * and file URIs for each LaunchPlatform and decide whether a Windows path is a program.
 * openUrlOrPath sends a target to the URL, folder or file list of a FakeLauncher. Every open goes
 * through the private open() helper, which passes the test's own SerialExecutor m_files and this
 * object as context, so a local target is looked at on that executor before the launcher is
 * called. Results arrive as QFuture<bool> and are waited for with test::await; each data slot
 * fills columns that its test fetches by name.
 */
#include "qb_test/await.h"
#include "qb_test/fakes.h"

#include "core/services/link_service.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using namespace qb;

// Registers LaunchPlatform so QTest data columns can hold it; Opened below needs the same
// registration.
Q_DECLARE_METATYPE(qb::LaunchPlatform)

namespace {

// Names the launcher list a row expects the target to reach; nothing means all three lists stay
// empty.
enum class Opened
{
    nothing,
    url,
    folder,
    file,
};

} // namespace

Q_DECLARE_METATYPE(Opened)

class TestLinkService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileUriFromPath_data();
    void fileUriFromPath();
    void localPathFromFileUri_data();
    void localPathFromFileUri();
    void localPathForLinkTarget_data();
    void localPathForLinkTarget();
    void windowsProgramsAreExecutable_data();
    void windowsProgramsAreExecutable();
    void openUrlOrPath_data();
    void openUrlOrPath();
    void pathThatCannotBeOpenedFallsBackToTheTargetAsWritten();
    void programRunsOnlyAfterConfirmation_data();
    void programRunsOnlyAfterConfirmation();
    void localTargetIsLookedAtOnTheFileThread();

private:
    // Makes every test use the same file executor and this object as context; confirmRun is asked
    // about the executable program in programRunsOnlyAfterConfirmation, and openUrlOrPath shows it
    // is not asked about documents, folders or addresses.
    QFuture<bool> open(SystemLauncher &launcher, const QString &target, const ConfirmRun &confirmRun)
    {
        return LinkService::openUrlOrPath(m_files, launcher, target, this, confirmRun);
    }

    // One temporary folder for the whole test object; rows create their folders and files under
    // it, and "@" in data rows is replaced with its path.
    QTemporaryDir m_dir;
    // The executor that local targets are examined on; localTargetIsLookedAtOnTheFileThread blocks
    // it to show that an open waits behind earlier work.
    SerialExecutor m_files;
};

void TestLinkService::fileUriFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<LaunchPlatform>("platform");
    QTest::addColumn<QString>("uri");

    QTest::newRow("Windows drive path with a space")
        << QStringLiteral("C:\\A\\b c.png") << LaunchPlatform::windows
        << QStringLiteral("file:///C:/A/b%20c.png");
    QTest::newRow("Windows folder") << QStringLiteral("C:\\Work") << LaunchPlatform::windows
                                    << QStringLiteral("file:///C:/Work");
    // The server of a network path becomes the URI host, so the URI has two slashes instead of
    // three.
    QTest::newRow("Windows network path keeps its server as the authority")
        << QStringLiteral("\\\\server\\share\\a b.txt") << LaunchPlatform::windows
        << QStringLiteral("file://server/share/a%20b.txt");
    // Percent and hash must be escaped as %25 and %23, or the URI would read them as an escape and
    // a fragment.
    QTest::newRow("Windows name with percent and hash is encoded")
        << QStringLiteral("C:\\x\\50% #1.txt") << LaunchPlatform::windows
        << QStringLiteral("file:///C:/x/50%25%20%231.txt");
    QTest::newRow("Linux path with Japanese and a space")
        << QStringLiteral("/home/u/写真 1.png") << LaunchPlatform::freedesktop
        << QStringLiteral("file:///home/u/%E5%86%99%E7%9C%9F%201.png");
}

void TestLinkService::fileUriFromPath()
{
    QFETCH(QString, path);
    QFETCH(LaunchPlatform, platform);
    QFETCH(QString, uri);
    // Checking both directions shows that, for these rows, the two conversions undo each other.
    QCOMPARE(qb::fileUriFromPath(path, platform), uri);
    QCOMPARE(qb::localPathFromFileUri(uri, platform), path);
}

void TestLinkService::localPathFromFileUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<LaunchPlatform>("platform");
    QTest::addColumn<QString>("path");

    QTest::newRow("Windows decodes and uses backslashes")
        << QStringLiteral("file:///C:/A%20B/c.txt") << LaunchPlatform::windows
        << QStringLiteral("C:\\A B\\c.txt");
    // When there is no local path to give, the result is an empty string, not the input.
    QTest::newRow("a web address is no file URI")
        << QStringLiteral("https://example.com/a.png") << LaunchPlatform::freedesktop << QString();
    QTest::newRow("an unreadable URI gives nothing")
        << QStringLiteral("file:///a%zz") << LaunchPlatform::freedesktop << QString();
}

void TestLinkService::localPathFromFileUri()
{
    QFETCH(QString, uri);
    QFETCH(LaunchPlatform, platform);
    QFETCH(QString, path);
    QCOMPARE(qb::localPathFromFileUri(uri, platform), path);
}

void TestLinkService::localPathForLinkTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<LaunchPlatform>("platform");
    QTest::addColumn<QString>("path");

    // localPathForLinkTarget accepts more than localPathFromFileUri: the two-slash form is read as
    // a plain path, and a bad escape keeps its text with only the prefix removed.
    QTest::newRow("two-slash file form on Windows is the plain path")
        << QStringLiteral("file://C:/Temp/a.txt") << LaunchPlatform::windows
        << QStringLiteral("C:\\Temp\\a.txt");
    QTest::newRow("three-slash form is decoded")
        << QStringLiteral("file:///C:/A%20B/c.txt") << LaunchPlatform::windows
        << QStringLiteral("C:\\A B\\c.txt");
    // By contrast, localPathFromFileUri gives an empty string for the same unreadable escape.
    QTest::newRow("an unreadable file URI loses only its prefix")
        << QStringLiteral("file:///C:/a%zz") << LaunchPlatform::windows << QStringLiteral("C:\\a%zz");
    QTest::newRow("a bare Windows path gets backslashes")
        << QStringLiteral("D:/Notes/x") << LaunchPlatform::windows << QStringLiteral("D:\\Notes\\x");
    QTest::newRow("a Linux path stays as written")
        << QStringLiteral("/tmp/a b") << LaunchPlatform::freedesktop << QStringLiteral("/tmp/a b");
    QTest::newRow("a Linux file URI is decoded")
        << QStringLiteral("file:///tmp/a%20b") << LaunchPlatform::freedesktop << QStringLiteral("/tmp/a b");
}

void TestLinkService::localPathForLinkTarget()
{
    QFETCH(QString, target);
    QFETCH(LaunchPlatform, platform);
    QFETCH(QString, path);
    QCOMPARE(qb::localPathForLinkTarget(target, platform), path);
}

void TestLinkService::windowsProgramsAreExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");

    // Matching ignores case, as a.BAT shows, and "a.exe. " with a trailing dot and space still
    // counts as a program.
    for (const char *name :
         {"a.exe", "a.BAT", "a.cmd", "a.com", "a.ps1", "a.vbs", "a.js", "a.msi", "a.lnk", "a.scr", "a.exe. "})
        QTest::addRow("%s runs", name) << QStringLiteral("C:\\x\\") + QString::fromLatin1(name) << true;
    // Only the last extension decides, so a.exe.txt is a document; a bare name "exe" has no
    // extension at all.
    for (const char *name : {"a.txt", "a.pdf", "a.exe.txt", "exe", "a.json"})
        QTest::addRow("%s opens as a document", name)
            << QStringLiteral("C:\\x\\") + QString::fromLatin1(name) << false;
}

void TestLinkService::windowsProgramsAreExecutable()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    QCOMPARE(isExecutableTarget(path, LaunchPlatform::windows), executable);
}

void TestLinkService::openUrlOrPath_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Opened>("opened");
    QTest::addColumn<QString>("argument"); // "@" stands for the test folder
    QTest::addColumn<bool>("result");

    // Blank targets report false and open nothing; surrounding white space is trimmed first, as
    // the address row shows.
    QTest::newRow("empty target starts nothing") << QString() << Opened::nothing << QString() << false;
    QTest::newRow("white space starts nothing")
        << QStringLiteral(" \t ") << Opened::nothing << QString() << false;
    // The whole trimmed address, including the part after the ampersand, must reach the launcher
    // as one QUrl.
    QTest::newRow("web address with an ampersand opens whole")
        << QStringLiteral(" https://example.com/?a=1&b=2 ") << Opened::url
        << QStringLiteral("https://example.com/?a=1&b=2") << true;
    QTest::newRow("plain http opens as an address")
        << QStringLiteral("http://x.test") << Opened::url << QStringLiteral("http://x.test") << true;
    QTest::newRow("mail address opens as an address")
        << QStringLiteral("mailto:a@b.test") << Opened::url << QStringLiteral("mailto:a@b.test") << true;
    QTest::newRow("existing folder opens in the file manager")
        << QStringLiteral("@/dir") << Opened::folder << QStringLiteral("@/dir") << true;
    // Two-slash file form ahead of the test folder path: %20 is decoded and the existing folder
    // opens as a folder.
    QTest::newRow("folder as a file URI with a space")
        << QStringLiteral("file://@/my%20docs") << Opened::folder << QStringLiteral("@/my docs") << true;
    QTest::newRow("existing document opens with its application")
        << QStringLiteral("@/doc.txt") << Opened::file << QStringLiteral("@/doc.txt") << true;
    // Existence only chooses folder or file; a missing path still goes to the file opener and
    // counts as started.
    QTest::newRow("missing target is still handed to the default application")
        << QStringLiteral("@/missing.pdf") << Opened::file << QStringLiteral("@/missing.pdf") << true;
}

void TestLinkService::openUrlOrPath()
{
    QFETCH(QString, target);
    QFETCH(Opened, opened);
    QFETCH(QString, argument);
    QFETCH(bool, result);

    // Runs for every row in the same folder: mkpath succeeds on an existing folder, and WriteOnly
    // just truncates the empty file again.
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("dir"));
    root.mkpath(QStringLiteral("my docs"));
    QFile doc(root.filePath(QStringLiteral("doc.txt")));
    QVERIFY(doc.open(QIODevice::WriteOnly));
    doc.close();

    target.replace(u'@', m_dir.path());
    argument.replace(u'@', m_dir.path());
    test::FakeLauncher launcher;
    bool asked = false;
    // The confirmation would answer yes, so the lists alone could not show that it was asked;
    // asked records that separately.
    const bool started = test::await(open(launcher, target, [&](const QString &) {
        asked = true;
        return true;
    }));
    QCOMPARE(started, result);
    QVERIFY(!asked);
    // Exactly one list must hold the argument and the other two must stay empty, so a target sent
    // to two openers fails the test.
    QCOMPARE(launcher.openedUrls, opened == Opened::url ? QList<QUrl>{QUrl(argument)} : QList<QUrl>{});
    QCOMPARE(launcher.openedFolders, opened == Opened::folder ? QStringList{argument} : QStringList{});
    QCOMPARE(launcher.openedFiles, opened == Opened::file ? QStringList{argument} : QStringList{});
}

void TestLinkService::pathThatCannotBeOpenedFallsBackToTheTargetAsWritten()
{
    test::FakeLauncher launcher;
    launcher.result = false; // no opening command can be started
    // A file URI for a file that does not exist, built with Qt's own conversion.
    const QString target = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.txt"))).toString();

    const bool started = test::await(open(launcher, target, {}));

    QVERIFY(!started);
    // With the launcher refusing, the service hands over both the decoded local path and the
    // target unchanged as a URL, and still reports failure.
    QCOMPARE(launcher.openedFiles, QStringList{m_dir.filePath(QStringLiteral("gone.txt"))});
    QCOMPARE(launcher.openedUrls, QList<QUrl>{QUrl(target)});
}

void TestLinkService::programRunsOnlyAfterConfirmation_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("cancelled: nothing starts") << false;
    QTest::newRow("confirmed: the program is handed over") << true;
}

void TestLinkService::programRunsOnlyAfterConfirmation()
{
    QFETCH(bool, confirmed);
    // The owner and user execute bits make the script count as a program, so the open must ask
    // before starting it.
    const QString program = QDir(m_dir.path()).filePath(QStringLiteral("run.sh"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));

    test::FakeLauncher launcher;
    QStringList asked;
    // The confirmation receives the local path, not the URI, and is asked exactly once whatever it
    // answers.
    const bool started =
        test::await(open(launcher, QUrl::fromLocalFile(program).toString(), [&](const QString &path) {
            asked << path;
            return confirmed;
        }));
    QCOMPARE(asked, QStringList{program});
    QCOMPARE(started, confirmed);
    // A cancelled confirmation reports false and hands nothing to the launcher.
    QCOMPARE(launcher.openedFiles, confirmed ? QStringList{program} : QStringList{});
}

void TestLinkService::localTargetIsLookedAtOnTheFileThread()
{
    // A slow file operation ahead in the queue, as an unreachable share would be.
    QSemaphore release;
    // Holds the serial executor until release is signalled; tasks run in order, so the open's look
    // at the target queues behind this one.
    m_files.run([&release] { release.acquire(); });
    test::FakeLauncher launcher;
    QFuture<bool> opening = open(launcher, m_dir.filePath(QStringLiteral("doc.txt")), {});

    // The caller goes on at once; nothing is opened before the look at the target.
    QVERIFY(!opening.isFinished());
    QVERIFY(launcher.openedFiles.isEmpty());
    // Without this release the await below would never finish.
    release.release();
    QVERIFY(test::await(opening));
    QCOMPARE(launcher.openedFiles, QStringList{m_dir.filePath(QStringLiteral("doc.txt"))});
}

// Runs under a QCoreApplication, so futures and queued work have an event loop without any
// windowing.
QTEST_GUILESS_MAIN(TestLinkService)
#include "test_link_service.moc"
