/*
 * Tests how SettingsProvider loads, changes and persists its settings, using a temporary storage
 * fixture. Data rows supply either a pre-written JSON file or a single setter call. The test slots
 * then check the resulting values, the count of changed signals and the exact bytes written. Each
 * test builds a fresh fixture and provider and calls settle before acting. Spies are attached
 * after settle wherever the load's own notification must not be counted. Storage-mode switching
 * and opening the working folder are checked through the fixture's directories and its fake
 * launcher.
 */
#include "core/state/settings_provider.h"

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace qb;
using qb::test::await;

namespace {

using qb::test::readFile;

using SettingsAction = std::function<QFuture<void>(SettingsProvider &)>;

// Tests write this file to seed the provider and read it to inspect what it saved.
QString settingsFile(const QString &dir)
{
    return dir + QStringLiteral("/quillbay_settings.json");
}

// Comparing canonical paths keeps symlinked temp folders equal to their targets; for a missing
// path canonicalFilePath is empty, so two missing paths would also compare equal.
bool sameDir(const QString &a, const QString &b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Needed so QTest can hold the std::function alias in a data column and QFETCH can read it back.
Q_DECLARE_METATYPE(SettingsAction)

class TestSettingsProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void loadRecordsWorkingDirectory();
    void changes_data();
    void changes();
    void switchingToTheModeInEffectDoesNothing();
    void switchingMovesTheSettingsFile();
    void openWorkingFolderOpensTheWorkingDirectory();
};

// Values match only as exact text, so "compact", "Preview", numbers, a JSON null document or no
// file all leave detailed and edit.
void TestSettingsProvider::load_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<NoteCardStyle>("style");
    QTest::addColumn<DefaultViewMode>("viewMode");

    QTest::newRow("saved compact cards and preview are read")
        << QByteArray(R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview"})")
        << NoteCardStyle::compactTitleOnly << DefaultViewMode::preview;
    QTest::newRow("other texts give the defaults")
        << QByteArray(R"({"noteCardStyle":"compact","defaultViewMode":"Preview"})") << NoteCardStyle::detailed
        << DefaultViewMode::edit;
    QTest::newRow("numbers give the defaults") << QByteArray(R"({"noteCardStyle":1,"defaultViewMode":1})")
                                               << NoteCardStyle::detailed << DefaultViewMode::edit;
    QTest::newRow("a null file gives the defaults")
        << QByteArray("null") << NoteCardStyle::detailed << DefaultViewMode::edit;
    QTest::newRow("no file gives the defaults")
        << QByteArray() << NoteCardStyle::detailed << DefaultViewMode::edit;
}

// The file must exist before the provider is constructed, because its load starts there; the spy
// goes on before settle so that load's notification is counted.
void TestSettingsProvider::load()
{
    QFETCH(QByteArray, file);
    QFETCH(NoteCardStyle, style);
    QFETCH(DefaultViewMode, viewMode);

    test::StorageFixture fixture;
    if (!file.isEmpty()) {
        // QFile does not create missing parent folders, so the portable folder is made first.
        QDir().mkpath(fixture.portableDir());
        QFile out(settingsFile(fixture.portableDir()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    SettingsProvider settings(*fixture.context);
    QSignalSpy changed(&settings, &SettingsProvider::changed);
    settle(fixture);
    // The load notifies once, whatever it found.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(settings.noteCardStyle(), style);
    QCOMPARE(settings.defaultViewMode(), viewMode);
}

// The working directory stays blank until the load settles; afterwards it is the portable folder,
// and the final check shows that loading defaults creates no file.
void TestSettingsProvider::loadRecordsWorkingDirectory()
{
    test::StorageFixture fixture;
    SettingsProvider settings(*fixture.context);
    QVERIFY(settings.workingDirPath().isEmpty());
    settle(fixture);
    QVERIFY(sameDir(settings.workingDirPath(), fixture.portableDir()));
    QCOMPARE(settings.storageMode(), StorageMode::portable);
    QVERIFY(!QFile::exists(settingsFile(fixture.portableDir()))); // loading writes nothing
}

// A real change emits once and writes all three keys, including storageMode; repeating the default
// value emits nothing and writes nothing, which readFile reports as empty bytes.
void TestSettingsProvider::changes_data()
{
    QTest::addColumn<SettingsAction>("action");
    QTest::addColumn<int>("notifications");
    QTest::addColumn<QByteArray>("file"); // empty: nothing written

    QTest::newRow("choosing compact cards notifies and writes every setting")
        << SettingsAction(
               [](SettingsProvider &s) { return s.setNoteCardStyle(NoteCardStyle::compactTitleOnly); })
        << 1
        << QByteArray(
               R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"edit","storageMode":"portable"})");
    QTest::newRow("choosing preview notifies and writes every setting")
        << SettingsAction([](SettingsProvider &s) { return s.setDefaultViewMode(DefaultViewMode::preview); })
        << 1
        << QByteArray(R"({"noteCardStyle":"detailed","defaultViewMode":"preview","storageMode":"portable"})");
    QTest::newRow("choosing the style already selected writes nothing")
        << SettingsAction([](SettingsProvider &s) { return s.setNoteCardStyle(NoteCardStyle::detailed); })
        << 0 << QByteArray();
    QTest::newRow("choosing the view mode already selected writes nothing")
        << SettingsAction([](SettingsProvider &s) { return s.setDefaultViewMode(DefaultViewMode::edit); })
        << 0 << QByteArray();
}

void TestSettingsProvider::changes()
{
    QFETCH(SettingsAction, action);
    QFETCH(int, notifications);
    QFETCH(QByteArray, file);

    test::StorageFixture fixture;
    SettingsProvider settings(*fixture.context);
    settle(fixture);
    // Attached after settle so only the action's notifications are counted.
    QSignalSpy changed(&settings, &SettingsProvider::changed);
    await(action(settings));
    QCOMPARE(changed.size(), notifications);
    QCOMPARE(readFile(settingsFile(fixture.portableDir())), file);
}

// Asking for the current mode yields an already finished future holding true, no switching state,
// no signal and no config file in appData.
void TestSettingsProvider::switchingToTheModeInEffectDoesNothing()
{
    test::StorageFixture fixture;
    SettingsProvider settings(*fixture.context);
    settle(fixture);
    QSignalSpy changed(&settings, &SettingsProvider::changed);
    QFuture<bool> result = settings.setStorageMode(StorageMode::portable);
    QVERIFY(result.isFinished());
    QVERIFY(result.result());
    QVERIFY(!settings.isSwitchingStorage());
    QCOMPARE(changed.size(), 0);
    QVERIFY(!QFile::exists(fixture.appDataDir() + QStringLiteral("/quillbay_config.json")));
}

void TestSettingsProvider::switchingMovesTheSettingsFile()
{
    test::StorageFixture fixture;
    SettingsProvider settings(*fixture.context);
    settle(fixture);
    // A non-default style is saved first, so the file found in appData shows the setting was
    // carried over rather than reset.
    await(settings.setNoteCardStyle(NoteCardStyle::compactTitleOnly));

    QList<bool> switching;
    // The recorded {true, false} means one notification when switching starts and one when it
    // ends.
    connect(&settings, &SettingsProvider::changed, this, [&] { switching << settings.isSwitchingStorage(); });
    QFuture<bool> result = settings.setStorageMode(StorageMode::appData);
    // The switching flag is set before setStorageMode's future completes.
    QVERIFY(settings.isSwitchingStorage());
    QVERIFY(await(result));
    QCOMPARE(switching, (QList<bool>{true, false}));
    QCOMPARE(settings.storageMode(), StorageMode::appData);
    QVERIFY(sameDir(settings.workingDirPath(), fixture.appDataDir()));
    QCOMPARE(readFile(settingsFile(fixture.appDataDir())),
             QByteArray(
                 R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"edit","storageMode":"appData"})"));
}

// The fake launcher should receive exactly one request, for the portable folder the load resolved.
void TestSettingsProvider::openWorkingFolderOpensTheWorkingDirectory()
{
    test::StorageFixture fixture;
    SettingsProvider settings(*fixture.context);
    settle(fixture);
    await(settings.openWorkingFolder());
    QCOMPARE(fixture.launcher.openedFolders.size(), 1);
    QVERIFY(sameDir(fixture.launcher.openedFolders.first(), fixture.portableDir()));
}

QTEST_GUILESS_MAIN(TestSettingsProvider)
#include "test_settings_provider.moc"
