/*
 * Exercises StorageService against a temporary StorageFixture. The areas covered are the
 * first-start choice between the portable and application data folders, saving the main document
 * through a temporary file, a .bak copy and a rename, recovery from damaged files, small JSON
 * settings files, storage mode switches that copy the folder tree, export and import through fake
 * file dialogs, and daily backups. Each test builds its own fixture and services, and await blocks
 * until a returned future is done. setSaveFaultHook makes a chosen save step fail when the hook
 * returns false for it. The helpers build one-note documents and read saved files back by their
 * note title.
 */
#include "core/storage/storage_service.h"

#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/storage/instance_lock.h"
#include "core/storage/storage_context.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace qb;
using qb::test::await;

namespace {

// Builds a Folder through FolderInit with a fixed icon name, so test folders differ only in id,
// name and order.
Folder folder(const QString &id, const QString &name, int orderIndex)
{
    FolderInit init;
    init.id = id;
    init.name = name;
    init.orderIndex = orderIndex;
    init.iconName = QStringLiteral("work");
    return Folder(init);
}

// The document holds one folder f-1 and one note n-1 filed in it. Saved versions are told apart by
// the note title alone, which titleIn reads back.
AppData documentTitled(const QString &title, const QString &content = QString())
{
    NoteInit note;
    note.id = QStringLiteral("n-1");
    note.folderId = QStringLiteral("f-1");
    note.title = title;
    note.content = content;
    note.tags = {QStringLiteral("tag")};
    AppData data;
    data.folders = {folder(QStringLiteral("f-1"), QStringLiteral("Inbox"), 0)};
    data.notes = {Note(note)};
    return data;
}

// A missing or unopenable path reads as an empty array, so a comparison with empty content cannot
// tell a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates any missing parent folders, then truncates and writes the file. A failed open or a short
// write is recorded as a test failure.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The title of the only note in a document file; "<unreadable>" when the file is not a
// whole document.
QString titleIn(const QString &path)
{
    // Both fromJson giving nothing and a document with no notes map to the same marker, so a
    // missing, damaged or empty file never matches a real title.
    const std::optional<AppData> data = AppData::fromJson(readAll(path));
    if (!data || data->notes.isEmpty())
        return QStringLiteral("<unreadable>");
    return data->notes.first().title();
}

// Builds the config text with no whitespace around the mode's name, so it can be compared byte for
// byte with the config file the service leaves.
QByteArray compactConfig(StorageMode mode)
{
    return R"({"storageMode":")" + storageModeName(mode).toUtf8() + R"("})";
}

// Lists plain files, hidden ones included, whose names match a wildcard, sorted by name.
// Subfolders are not searched.
QStringList filesMatching(const QString &dir, const QString &pattern)
{
    return QDir(dir).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Collects every file below dir, including hidden files and those in subfolders, as paths relative
// to dir, sorted. Empty folders leave no entry, so a tree comparison checks files only.
QStringList treeOf(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// Registers the outcome enum so it can serve as a column type in the data-driven load test.
Q_DECLARE_METATYPE(qb::LoadResult::Outcome)

class TestStorageService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartCreatesPortableFolderAndLoadsNothing();
    void configSettlesTheMode_data();
    void configSettlesTheMode();
    void storesAskingAtOnceAllGetTheSettledFolder();

    void saveThenLoadGivesTheDocumentBack();
    void secondSaveKeepsTheFirstInBak();
    void damagedDataFileIsCopiedAndKept_data();
    void damagedDataFileIsCopiedAndKept();
    void failedLoadKeepsEveryGoodCopy_data();
    void failedLoadKeepsEveryGoodCopy();
    void unreadableBakIsLeftInPlace();
    void failedBackupStepKeepsTheOldBak();
    void unsavedCopyGoesToTheBackupsFolder();
    void failedSaveStepLeavesDataFileWhole_data();
    void failedSaveStepLeavesDataFileWhole();
    void fullDiskFailsTheSaveAndKeepsTheFile();
    void deletedWorkingFolderIsRecreatedBySave();
    void unusableWorkingFolderFailsEveryOperation();
    void savesRunInRequestOrder();

    void smallFileReads_data();
    void smallFileReads();
    void smallFileWritesAreCompactAndOrdered();
    void smallFileValuesAreEscaped();

    void openWorkingFolderPassesTheFolderToTheLauncher();

    void switchCopiesEverythingAndWritesConfigLast();
    void switchToTheCurrentModeWritesNothing();
    void switchStopsAtAnUnreadableEntry_data();
    void switchStopsAtAnUnreadableEntry();
    void switchFollowsLinksWithoutLooping();
    void switchSkipsLinksIntoTheDestination();
    void switchReportsTheModeThatTookEffect();
    void switchMovesTheLockToTheNewFolder();
    void switchRefusesNestedFolders_data();
    void switchRefusesNestedFolders();
    void savesRequestedDuringSwitchLandInTheNewFolder();

    void exportThenImportGivesTheSameCollection();
    void cancelledDialogsDoNothing();
    void exportToAMissingFolderGivesNothing();
    void importRejectsUnreadableFiles_data();
    void importRejectsUnreadableFiles();

    void backupIsWrittenOncePerDay();
    void backupKeepsTheSevenNewestJsonFiles();
    void backupFailsSilentlyAndLeavesTheDataFile();
};

void TestStorageService::firstStartCreatesPortableFolderAndLoadsNothing()
{
    test::StorageFixture f;
    StorageService service(*f.context);

    // Asking for the working folder on a fresh start with no config settles on the portable folder
    // and creates it.
    QCOMPARE(await(service.getWorkingDir()), std::optional<QString>(f.portableDir()));
    QVERIFY(QFileInfo(f.portableDir()).isDir());
    // With no data, settings, theme or language files, every load gives nothing rather than an
    // empty value.
    QVERIFY(!await(service.loadData()).has_value());
    QVERIFY(!await(service.loadSettings()).has_value());
    QVERIFY(!await(service.loadThemeMode()).has_value());
    QVERIFY(!await(service.loadLanguage()).has_value());
    QCOMPARE(service.activeStorageMode(), StorageMode::portable);
    // Nothing is written to the application data folder on a portable start, not even a config
    // file.
    QVERIFY(QDir(f.appDataDir()).isEmpty());
    QVERIFY(QDir(f.portableDir()).isEmpty()); // a missing data file leaves no ".corrupted_" copy
}

// Only the exact string appData under storageMode selects the application data folder. Every other
// row is a config that fails to say that, through case, type, syntax or shape, and falls back to
// portable.
void TestStorageService::configSettlesTheMode_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("appData");

    QTest::newRow("the exact text appData selects appData")
        << QByteArray(R"({"storageMode":"appData"})") << true;
    // An empty config here means no file is written at all, which is not the same as an empty
    // file.
    QTest::newRow("no config file means portable") << QByteArray() << false;
    QTest::newRow("portable stays portable") << QByteArray(R"({"storageMode":"portable"})") << false;
    QTest::newRow("appdata in capitals is not appData")
        << QByteArray(R"({"storageMode":"APPDATA"})") << false;
    QTest::newRow("a number is not a mode") << QByteArray(R"({"storageMode":1})") << false;
    QTest::newRow("invalid JSON falls back to portable")
        << QByteArray(R"({"storageMode":"appData")") << false;
    QTest::newRow("a top-level array falls back to portable") << QByteArray(R"(["appData"])") << false;
}

void TestStorageService::configSettlesTheMode()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, appData);
    test::StorageFixture f;
    // Rows with empty config text skip the write, leaving the application data folder without a
    // config.
    if (!config.isEmpty())
        writeAll(f.appDataDir() + QStringLiteral("/quillbay_config.json"), config);
    StorageService service(*f.context);

    QCOMPARE(await(service.getWorkingDir()),
             std::optional<QString>(appData ? f.appDataDir() : f.portableDir()));
    QCOMPARE(service.activeStorageMode(), appData ? StorageMode::appData : StorageMode::portable);
    // The portable folder is created only when it is the chosen one; in appData mode it must not
    // appear.
    QCOMPARE(QFileInfo::exists(f.portableDir()), !appData);
}

void TestStorageService::storesAskingAtOnceAllGetTheSettledFolder()
{
    test::StorageFixture f;
    writeAll(f.appDataDir() + QStringLiteral("/quillbay_config.json"), R"({"storageMode":"appData"})");
    writeAll(f.appDataDir() + QStringLiteral("/quillbay_theme.json"), R"({"themeMode":"light"})");
    // Four services share one context, so they share the mode that context settles. Each one asks
    // for something before any future is awaited.
    StorageService theme(*f.context);
    StorageService notes(*f.context);
    StorageService settings(*f.context);
    StorageService media(*f.context);

    // All requested before any has run.
    auto themeMode = theme.loadThemeMode();
    auto data = notes.loadData();
    auto settingsDir = settings.getWorkingDir();
    auto mediaDir = media.getWorkingDir();

    // The theme file sits in the application data folder, so reading light proves the theme load
    // waited for appData to be settled.
    QCOMPARE(await(themeMode), std::optional<QString>(QStringLiteral("light")));
    QVERIFY(!await(data).has_value());
    QCOMPARE(await(settingsDir), std::optional<QString>(f.appDataDir()));
    QCOMPARE(await(mediaDir), std::optional<QString>(f.appDataDir()));
    // If any early request had settled on portable mode, the portable folder would have been
    // created.
    QVERIFY(!QFileInfo::exists(f.portableDir()));
}

void TestStorageService::saveThenLoadGivesTheDocumentBack()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    const AppData saved = documentTitled(QStringLiteral("Groceries"), QStringLiteral("- [ ] milk\n"));

    // saveData reports success as a plain bool.
    QVERIFY(await(service.saveData(saved)));
    const std::optional<AppData> loaded = await(service.loadData());

    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->folders, saved.folders);
    QCOMPARE(loaded->notes, saved.notes);
    // The file on disk must equal the document's own toJson output byte for byte, not merely parse
    // back to equal contents.
    QCOMPARE(readAll(f.dataFile()), saved.toJson());
}

void TestStorageService::secondSaveKeepsTheFirstInBak()
{
    test::StorageFixture f;
    StorageService service(*f.context);

    // Two saves in a row: the second moves the first version into the .bak.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("first")))));
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("second")))));

    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("second"));
    QCOMPARE(titleIn(f.dataFile() + QStringLiteral(".bak")), QStringLiteral("first"));
    // A successful save leaves no temporary file behind.
    QVERIFY(!QFileInfo::exists(f.dataFile() + QStringLiteral(".tmp")));

    // The backup must not follow the data file's later versions.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("third")))));
    // The .bak always holds the version just before the latest save: after third it holds second.
    QCOMPARE(titleIn(f.dataFile() + QStringLiteral(".bak")), QStringLiteral("second"));
}

void TestStorageService::damagedDataFileIsCopiedAndKept_data()
{
    QTest::addColumn<QByteArray>("damaged");

    // Each row is a data file that cannot be loaded: unparseable JSON, the wrong top-level type, a
    // note without its id, text that is not valid UTF-8, and zero bytes.
    QTest::newRow("only an opening brace") << QByteArray("{");
    QTest::newRow("a top-level array") << QByteArray("[]");
    QTest::newRow("a note without id") << QByteArray(R"({"folders":[],"notes":[{"folderId":"f"}]})");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("{\"version\":\"\xff\xfe\"}");
    QTest::newRow("an empty file") << QByteArray();
}

void TestStorageService::damagedDataFileIsCopiedAndKept()
{
    QFETCH(QByteArray, damaged);
    test::StorageFixture f;
    writeAll(f.dataFile(), damaged);
    StorageService service(*f.context);

    // Clock readings before and after the load bound the timestamp the service puts in the kept
    // copy's name.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(!await(service.loadData()).has_value());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QStringList copies =
        filesMatching(f.portableDir(), QStringLiteral("quillbay_data.json.corrupted_*"));
    QCOMPARE(copies.size(), 1);
    // The kept copy's name ends in an underscore and a millisecond count. The text after the last
    // underscore is taken as that number and must lie between the two readings.
    const qint64 stamp = copies.first().section(u'_', -1).toLongLong();
    QVERIFY(stamp >= before && stamp <= after);
    QCOMPARE(readAll(f.portableDir() + u'/' + copies.first()), damaged);
    // The load also leaves the damaged data file itself untouched, so nothing is lost before a
    // save.
    QCOMPARE(readAll(f.dataFile()), damaged);

    // The first save keeps the damaged content as ".bak" before replacing it.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("fresh")))));
    // The damaged bytes are what the first save rotates into the .bak, so even an unreadable file
    // is kept one save longer.
    QCOMPARE(readAll(f.dataFile() + QStringLiteral(".bak")), damaged);
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("fresh"));
}

void TestStorageService::failedLoadKeepsEveryGoodCopy_data()
{
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<bool>("goodBak");
    QTest::addColumn<LoadResult::Outcome>("outcome");
    QTest::addColumn<bool>("writable");

    // readFails makes the data file's read step fail through the fault hook. goodBak says whether
    // a parseable .bak exists. writable says whether a later write may replace the data file.
    QTest::newRow("a truncated file next to a good .bak starts from the .bak and keeps it")
        << false << true << LoadResult::Outcome::restored << true;
    QTest::newRow("a truncated file without a good .bak starts empty and may be replaced")
        << false << false << LoadResult::Outcome::failed << true;
    QTest::newRow("a file whose read fails is never written over")
        << true << false << LoadResult::Outcome::failed << false;
    QTest::newRow("a file whose read fails next to a good .bak starts from the .bak")
        << true << true << LoadResult::Outcome::restored << false;
}

void TestStorageService::failedLoadKeepsEveryGoodCopy()
{
    QFETCH(bool, readFails);
    QFETCH(bool, goodBak);
    QFETCH(LoadResult::Outcome, outcome);
    QFETCH(bool, writable);

    test::StorageFixture f;
    // When readFails is set, the data file is a whole valid document, so only the failing read
    // step can make the load fail. Otherwise the file is cut to its first 40 bytes.
    const QByteArray damaged = readFails ? documentTitled(QStringLiteral("unread")).toJson()
                                         : documentTitled(QStringLiteral("cut")).toJson().left(40);
    writeAll(f.dataFile(), damaged);
    // A lone opening brace stands for a .bak that cannot be parsed.
    const QByteArray bak = goodBak ? documentTitled(QStringLiteral("previous")).toJson() : QByteArray("{");
    writeAll(f.dataFile() + QStringLiteral(".bak"), bak);
    // The hook returns false for the step that must fail. Here only readData fails, and only in
    // the readFails rows.
    f.context->setSaveFaultHook(
        [readFails](SaveStep step) { return !(readFails && step == SaveStep::readData); });
    StorageService service(*f.context);

    // loadDataReporting gives the outcome, the reason, the kept copy's name and the read-only
    // flag, not just the document.
    const LoadResult loaded = await(service.loadDataReporting());
    QCOMPARE(loaded.outcome, outcome);
    QVERIFY(!loaded.reason.isEmpty());
    // A data file whose read failed is reported read-only. The write further down must then be
    // refused and leave its bytes alone.
    QCOMPARE(loaded.dataFileReadOnly, !writable);
    // A document comes back only when the .bak could be read, which is the restored outcome.
    QCOMPARE(loaded.document.has_value(), goodBak);
    if (goodBak)
        QCOMPARE(loaded.document->notes.first().title(), QStringLiteral("previous"));
    // The damaged file is kept beside itself, whatever could be read of it.
    QVERIFY(!loaded.keptCopy.isEmpty());
    // keptCopy is a file name relative to the portable folder, and its content equals the damaged
    // bytes even when reading the data file failed.
    QCOMPARE(readAll(f.portableDir() + u'/' + loaded.keptCopy), damaged);

    // Clearing the hook lets every step succeed again, so any refusal of the next write comes from
    // the load's verdict alone.
    f.context->setSaveFaultHook({});
    const WriteResult saved = await(service.writeData(documentTitled(QStringLiteral("new"))));
    QCOMPARE(saved.succeeded, writable);
    // A successful write carries an empty reason, and a refused one carries its explanation.
    QCOMPARE(saved.reason.isEmpty(), writable);
    if (writable)
        QCOMPARE(titleIn(f.dataFile()), QStringLiteral("new"));
    else
        QCOMPARE(readAll(f.dataFile()), damaged);
    // A .bak that reads is never replaced during this run; a bad one may be.
    if (goodBak) {
        // Two more writes would normally rotate new into the .bak. Comparing with the original
        // bytes shows a good .bak outlives them, whether or not the data file is writable.
        QVERIFY(await(service.saveData(documentTitled(QStringLiteral("newer")))) == writable);
        QCOMPARE(readAll(f.dataFile() + QStringLiteral(".bak")), bak);
    }
}

void TestStorageService::unreadableBakIsLeftInPlace()
{
    test::StorageFixture f;
    writeAll(f.dataFile(), "{");
    // Anything that is not a regular file cannot be read back as a document.
    const QString bak = f.dataFile() + QStringLiteral(".bak");
    // A folder, with a file inside it, is placed at the .bak path.
    QVERIFY(QDir().mkpath(bak));
    writeAll(bak + QStringLiteral("/inside"), "kept");
    StorageService service(*f.context);

    // A damaged data file with no readable .bak makes the load fail.
    QCOMPARE(await(service.loadDataReporting()).outcome, LoadResult::Outcome::failed);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("fresh")))));
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("fresher")))));
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("fresher"));
    // Both saves succeed without removing or emptying the folder at the .bak path.
    QCOMPARE(readAll(bak + QStringLiteral("/inside")), QByteArray("kept"));
}

void TestStorageService::failedBackupStepKeepsTheOldBak()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("older")))));
    // After these two saves the data file holds old and the .bak holds older.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("old")))));
    // Something that can be neither linked nor copied stands where the data file was.
    QVERIFY(QFile::remove(f.dataFile()));
    QVERIFY(QDir().mkpath(f.dataFile()));

    // With a folder in place of the data file the backup step cannot run, so the save fails. The
    // .bak keeps older, the version it had before this save.
    QVERIFY(!await(service.saveData(documentTitled(QStringLiteral("new")))));
    QCOMPARE(titleIn(f.dataFile() + QStringLiteral(".bak")), QStringLiteral("older"));
    // No half-made temporary copy of the .bak is left in the folder.
    QVERIFY(filesMatching(f.portableDir(), QStringLiteral("*.bak.tmp")).isEmpty());
}

void TestStorageService::unsavedCopyGoesToTheBackupsFolder()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    const std::optional<QString> path =
        await(service.keepUnsavedCopy(documentTitled(QStringLiteral("rescued"))));
    QVERIFY(path);
    // The rescued copy is named with the unsaved prefix, keeping it apart from the daily backup
    // files.
    QVERIFY(QFileInfo(*path).fileName().startsWith(QStringLiteral("quillbay_unsaved_")));
    // It lands in the backups subfolder of the working folder, and the returned path is absolute.
    QCOMPARE(QFileInfo(*path).absolutePath(), f.portableDir() + QStringLiteral("/backups"));
    QCOMPARE(titleIn(*path), QStringLiteral("rescued"));
}

void TestStorageService::failedSaveStepLeavesDataFileWhole_data()
{
    QTest::addColumn<SaveStep>("step");
    QTest::addColumn<QString>("dataTitle");
    QTest::addColumn<QString>("bakTitle");

    // The two earlier saves leave old in the data file and older in the .bak. A failure before the
    // backup step leaves both as they were. A failed rename comes after the backup step, so the
    // .bak already holds old. A failed folder sync comes after the rename, so new is in place
    // though the save reports failure.
    QTest::newRow("writing the temporary file fails: old version stays")
        << SaveStep::writeTemp << QStringLiteral("old") << QStringLiteral("older");
    QTest::newRow("syncing the temporary file fails: old version stays")
        << SaveStep::syncTemp << QStringLiteral("old") << QStringLiteral("older");
    QTest::newRow("copying to bak fails: old version stays")
        << SaveStep::backup << QStringLiteral("old") << QStringLiteral("older");
    QTest::newRow("the rename fails: old version stays")
        << SaveStep::rename << QStringLiteral("old") << QStringLiteral("old");
    QTest::newRow("syncing the folder fails after the rename: new version is whole")
        << SaveStep::syncDir << QStringLiteral("new") << QStringLiteral("old");
}

void TestStorageService::failedSaveStepLeavesDataFileWhole()
{
    QFETCH(SaveStep, step);
    QFETCH(QString, dataTitle);
    QFETCH(QString, bakTitle);
    test::StorageFixture f;
    StorageService service(*f.context);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("older")))));
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("old")))));

    // The hook lets every step except the chosen one succeed.
    f.context->setSaveFaultHook([step](SaveStep current) { return current != step; });
    QVERIFY(!await(service.saveData(documentTitled(QStringLiteral("new")))));

    QCOMPARE(titleIn(f.dataFile()), dataTitle);
    QCOMPARE(titleIn(f.dataFile() + QStringLiteral(".bak")), bakTitle);

    f.context->setSaveFaultHook({});
    // A later save with no faults must succeed and leave no temporary file, whichever step failed
    // before.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("after")))));
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("after"));
    QVERIFY(!QFileInfo::exists(f.dataFile() + QStringLiteral(".tmp")));
}

void TestStorageService::fullDiskFailsTheSaveAndKeepsTheFile()
{
#ifndef Q_OS_LINUX
    // Skipped outside Linux, because the test mounts a tmpfs.
    QSKIP("needs a small tmpfs");
#else
    test::StorageFixture f;
    QDir().mkpath(f.portableDir());
    QProcess mount;
    // A 256 KiB tmpfs is mounted over the portable folder. A failed mount skips the test instead
    // of failing it.
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=256k"), QStringLiteral("tmpfs"), f.portableDir()});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("mounting a small tmpfs is not permitted here");
    // The guard unmounts the folder when the test function returns, including on failure paths.
    auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {f.portableDir()}); });
    StorageService service(*f.context);

    // A small save fits, so the data file holds a readable version before the oversized attempt.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("small")))));
    // 300 * 1024 ASCII characters are 307200 bytes, more than the 262144 bytes the tmpfs offers,
    // so writing the temporary file must fail.
    const QString huge(300 * 1024, u'x');
    QVERIFY(!await(service.saveData(documentTitled(QStringLiteral("huge"), huge))));

    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("small"));
    QVERIFY(!QFileInfo::exists(f.dataFile() + QStringLiteral(".tmp"))); // the space is given back
    // Because the temporary file was removed, the freed space lets the next small save succeed.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("small again")))));
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("small again"));
#endif
}

void TestStorageService::deletedWorkingFolderIsRecreatedBySave()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    // After two saves a .bak exists beside the data file.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("one")))));
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("two")))));

    // Removing the whole working folder removes the .bak too.
    QVERIFY(QDir(f.portableDir()).removeRecursively());
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("three")))));

    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("three"));
    // The save after the removal finds no data file to keep, so no .bak is made.
    QVERIFY(!QFileInfo::exists(f.dataFile() + QStringLiteral(".bak")));
}

void TestStorageService::unusableWorkingFolderFailsEveryOperation()
{
    test::StorageFixture f;
    // A regular file occupies the portable folder's path, so that folder can be neither created
    // nor used.
    writeAll(f.portableDir(), "a file where the folder should be");
    // Nor can the start fall back to the application data folder.
    QVERIFY(QDir(f.appDataDir()).removeRecursively());
    writeAll(f.appDataDir(), "a file where the folder should be");
    StorageService service(*f.context);

    // With no usable folder, every load gives nothing and every save fails.
    QVERIFY(!await(service.getWorkingDir()).has_value());
    QVERIFY(!await(service.loadData()).has_value());
    QVERIFY(!await(service.loadSettings()).has_value());
    QVERIFY(!await(service.loadThemeMode()).has_value());
    QVERIFY(!await(service.loadLanguage()).has_value());
    QVERIFY(!await(service.saveData(documentTitled(QStringLiteral("lost")))));
    QVERIFY(!await(service.saveSettings({{QStringLiteral("noteCardStyle"), QStringLiteral("detailed")}})));
    QVERIFY(!await(service.saveThemeMode(QStringLiteral("dark"))));
    QVERIFY(!await(service.saveLanguage(QStringLiteral("en"))));
    // Opening the folder fails without ever reaching the launcher.
    QVERIFY(!await(service.openWorkingFolderInExplorer()));
    QVERIFY(f.launcher.openedFolders.isEmpty());
    // The daily backup returns nothing to check; the last line only confirms the blocking file is
    // unchanged.
    await(service.performDailyBackup(documentTitled(QStringLiteral("lost"))));
    QCOMPARE(readAll(f.portableDir()), QByteArray("a file where the folder should be"));
}

void TestStorageService::savesRunInRequestOrder()
{
    test::StorageFixture f;
    StorageService first(*f.context);
    StorageService second(*f.context);

    QList<QFuture<bool>> saves;
    for (int i = 0; i < 100; ++i)
        saves << (i % 2 ? first : second).saveData(documentTitled(QString::number(i)));
    for (const QFuture<bool> &save : std::as_const(saves))
        QVERIFY(await(save));

    // If the saves run in request order, the last two are 98 then 99, leaving 99 in the data file
    // and 98 in the .bak.
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("99"));
    QCOMPARE(titleIn(f.dataFile() + QStringLiteral(".bak")), QStringLiteral("98"));
    QVERIFY(!QFileInfo::exists(f.dataFile() + QStringLiteral(".tmp")));
}

void TestStorageService::smallFileReads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<std::optional<QString>>("expected");

    // Rows cover both the theme file and the language file. Any string value is passed on
    // unchanged, even one like sepia that may mean nothing to the caller. A number, a boolean, a
    // missing or differently named key, null, an array or invalid JSON all read as nothing.
    const QString theme = QStringLiteral("quillbay_theme.json");
    const QString lang = QStringLiteral("quillbay_lang.json");
    const auto none = std::optional<QString>();
    QTest::newRow("theme light is read")
        << theme << QByteArray(R"({"themeMode":"light"})") << std::optional<QString>(QStringLiteral("light"));
    QTest::newRow("an unknown theme text is passed on")
        << theme << QByteArray(R"({"themeMode":"sepia"})") << std::optional<QString>(QStringLiteral("sepia"));
    QTest::newRow("theme number 5 gives none") << theme << QByteArray(R"({"themeMode":5})") << none;
    QTest::newRow("theme empty object gives none") << theme << QByteArray("{}") << none;
    QTest::newRow("theme null gives none") << theme << QByteArray("null") << none;
    QTest::newRow("theme array gives none") << theme << QByteArray(R"(["light"])") << none;
    QTest::newRow("theme invalid JSON gives none") << theme << QByteArray(R"({"themeMode":"light")") << none;
    QTest::newRow("language ja is read")
        << lang << QByteArray(R"({"language":"ja"})") << std::optional<QString>(QStringLiteral("ja"));
    QTest::newRow("language true gives none") << lang << QByteArray(R"({"language":true})") << none;
    QTest::newRow("language under another key gives none") << lang << QByteArray(R"({"lang":"ja"})") << none;
}

void TestStorageService::smallFileReads()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(std::optional<QString>, expected);
    test::StorageFixture f;
    // Each file is written into the portable folder before the service starts, and no config
    // exists, so portable is the mode used.
    writeAll(f.portableDir() + u'/' + file, content);
    StorageService service(*f.context);

    const bool isTheme = file == QStringLiteral("quillbay_theme.json");
    // The file name picks which loader the row exercises.
    QCOMPARE(await(isTheme ? service.loadThemeMode() : service.loadLanguage()), expected);
}

void TestStorageService::smallFileWritesAreCompactAndOrdered()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    // The expected file text below lists the keys in the order given here, not sorted, and with no
    // whitespace.
    const JsonTextMembers settings{{QStringLiteral("noteCardStyle"), QStringLiteral("compactTitleOnly")},
                                   {QStringLiteral("defaultViewMode"), QStringLiteral("preview")},
                                   {QStringLiteral("storageMode"), QStringLiteral("portable")}};

    QVERIFY(await(service.saveSettings(settings)));
    QVERIFY(await(service.saveThemeMode(QStringLiteral("light"))));
    QVERIFY(await(service.saveLanguage(QStringLiteral("ja"))));
    // Saving the theme a second time replaces the file, so only dark remains.
    QVERIFY(await(service.saveThemeMode(QStringLiteral("dark"))));

    QCOMPARE(
        readAll(f.portableDir() + QStringLiteral("/quillbay_settings.json")),
        QByteArray(
            R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview","storageMode":"portable"})"));
    QCOMPARE(readAll(f.portableDir() + QStringLiteral("/quillbay_theme.json")),
             QByteArray(R"({"themeMode":"dark"})"));
    QCOMPARE(readAll(f.portableDir() + QStringLiteral("/quillbay_lang.json")),
             QByteArray(R"({"language":"ja"})"));
    // Only the three small files exist, so these writes leave no temporary or backup files beside
    // them.
    QCOMPARE(treeOf(f.portableDir()),
             QStringList({QStringLiteral("quillbay_lang.json"), QStringLiteral("quillbay_settings.json"),
                          QStringLiteral("quillbay_theme.json")}));

    // loadSettings gives the whole object back, so any key can be read from it.
    const std::optional<QJsonObject> loaded = await(service.loadSettings());
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->value(QStringLiteral("defaultViewMode")).toString(), QStringLiteral("preview"));

    // A settings file holding JSON null loads as nothing rather than as an empty object.
    writeAll(f.portableDir() + QStringLiteral("/quillbay_settings.json"), "null");
    QVERIFY(!await(service.loadSettings()).has_value());
}

void TestStorageService::smallFileValuesAreEscaped()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    // The value holds double quotes, a backslash, a newline and non-ASCII characters, and all must
    // survive a save and load unchanged.
    const QString awkward = QStringLiteral("a \"quoted\" \\ path\nwith a line break and \u65e5\u672c");

    QVERIFY(await(service.saveLanguage(awkward)));

    QCOMPARE(await(service.loadLanguage()), std::optional<QString>(awkward));
    // The newline is written escaped, so the file stays on a single line.
    QVERIFY(!readAll(f.portableDir() + QStringLiteral("/quillbay_lang.json")).contains('\n'));
}

void TestStorageService::openWorkingFolderPassesTheFolderToTheLauncher()
{
    test::StorageFixture f;
    StorageService service(*f.context);

    // The launcher receives the working folder itself, here the portable one.
    QVERIFY(await(service.openWorkingFolderInExplorer()));
    QCOMPARE(f.launcher.openedFolders, QStringList{f.portableDir()});

    // The fake launcher reports whatever its result flag holds, and a false result must surface as
    // a failed open.
    f.launcher.result = false;
    QVERIFY(!await(service.openWorkingFolderInExplorer()));
}

void TestStorageService::switchCopiesEverythingAndWritesConfigLast()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("portable one")))));
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("portable two")))));
    writeAll(f.portableDir() + QStringLiteral("/media/photo.png"), "png bytes");
    // An existing backups file and an empty media subfolder show that subfolders are copied, empty
    // ones included.
    writeAll(f.portableDir() + QStringLiteral("/backups/quillbay_backup_2024-05-07.json"), "{}");
    QVERIFY(QDir().mkpath(f.portableDir() + QStringLiteral("/media/empty")));
    // The application data folder already holds an older collection and a file of its own.
    writeAll(f.appDataDir() + QStringLiteral("/quillbay_data.json"),
             documentTitled(QStringLiteral("older")).toJson());
    writeAll(f.appDataDir() + QStringLiteral("/only-here.txt"), "stays");

    // The switch copies the portable tree over the application data folder. Same-named files are
    // replaced and files found only there are kept.
    QVERIFY(await(service.switchStorageMode(StorageMode::appData)));

    QCOMPARE(service.activeStorageMode(), StorageMode::appData);
    // The older collection already present there is replaced by the portable data file, and the
    // .bak comes along too.
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json")), QStringLiteral("portable two"));
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json.bak")),
             QStringLiteral("portable one"));
    QCOMPARE(readAll(f.appDataDir() + QStringLiteral("/media/photo.png")), QByteArray("png bytes"));
    QVERIFY(QFileInfo(f.appDataDir() + QStringLiteral("/media/empty")).isDir());
    QCOMPARE(readAll(f.appDataDir() + QStringLiteral("/only-here.txt")), QByteArray("stays"));
    // The config file always lives in the application data folder and records the mode that is now
    // in effect.
    QCOMPARE(readAll(f.appDataDir() + QStringLiteral("/quillbay_config.json")),
             QByteArray(R"({"storageMode":"appData"})"));
    // Copies, never moves.
    QCOMPARE(treeOf(f.portableDir()),
             QStringList({QStringLiteral("backups/quillbay_backup_2024-05-07.json"),
                          QStringLiteral("media/photo.png"), QStringLiteral("quillbay_data.json"),
                          QStringLiteral("quillbay_data.json.bak")}));

    // The next save goes to the new place, and a new process starts there.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("after switch")))));
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json")), QStringLiteral("after switch"));
    // The portable copy keeps the last version it had before the switch.
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("portable two"));
    // A fresh context over the same roots stands for a new start. It must read the config and
    // settle on the application data folder.
    StorageContext restarted(f.roots, f.launcher, f.dialogs);
    QCOMPARE(await(StorageService(restarted).getWorkingDir()), std::optional<QString>(f.appDataDir()));

    // And back again.
    QVERIFY(await(service.switchStorageMode(StorageMode::portable)));
    // Switching back copies the newer data into the portable folder.
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("after switch"));
    QCOMPARE(readAll(f.appDataDir() + QStringLiteral("/quillbay_config.json")),
             QByteArray(R"({"storageMode":"portable"})"));
    // Switching back rewrites the config in the application data folder. No config is ever written
    // into the portable folder.
    QVERIFY(!QFileInfo::exists(f.portableDir() + QStringLiteral("/quillbay_config.json")));
}

void TestStorageService::switchToTheCurrentModeWritesNothing()
{
    test::StorageFixture f;
    StorageService service(*f.context);

    QVERIFY(await(service.switchStorageMode(StorageMode::portable)));

    QCOMPARE(service.activeStorageMode(), StorageMode::portable);
    // Switching to the mode already in use reports success without creating anything in the
    // application data folder.
    QVERIFY(QDir(f.appDataDir()).isEmpty());
}

void TestStorageService::switchStopsAtAnUnreadableEntry_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("a link whose target is gone") << QStringLiteral("dangling link");
#ifdef Q_OS_UNIX
    // A named pipe can only be made where mkfifo exists, so this row is Unix only.
    QTest::newRow("a named pipe that would never end") << QStringLiteral("pipe");
#endif
}

void TestStorageService::switchStopsAtAnUnreadableEntry()
{
    QFETCH(QString, kind);
    test::StorageFixture f;
    StorageService service(*f.context);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("kept")))));
    const QString config = f.appDataDir() + QStringLiteral("/quillbay_config.json");
    // The real config says portable, and a failed switch must leave it unchanged.
    writeAll(config, R"({"storageMode":"portable"})");
    // A stale config copy in the data folder must not replace the real one.
    writeAll(f.portableDir() + QStringLiteral("/quillbay_config.json"), R"({"storageMode":"appData"})");
    // The name sorts after quillbay_data.json, and the test expects the data file to be copied
    // before the switch stops.
    const QString bad = f.portableDir() + QStringLiteral("/zz-unreadable");
    if (kind == QStringLiteral("dangling link")) {
        QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("gone")), bad));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
#endif
    }

    // Claims the working folder lock by running claimWorkingDir on the context's own executor and
    // waiting for its result.
    const WorkingDirClaim claim =
        f.context->executor().run([&] { return f.context->claimWorkingDir(); }).result();
    QCOMPARE(claim.result, InstanceLock::Result::acquired);

    // The switch must fail on the unreadable entry and change neither the mode nor the config.
    QVERIFY(!await(service.switchStorageMode(StorageMode::appData)));

    QCOMPARE(service.activeStorageMode(), StorageMode::portable);
    QCOMPARE(readAll(config), QByteArray(R"({"storageMode":"portable"})"));
    // A second QuillBay started now must still find the data folder taken.
    InstanceLock second;
    QCOMPARE(second.acquire(f.portableDir()), InstanceLock::Result::heldElsewhere);
    // Entries copied before the failure stay.
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json")), QStringLiteral("kept"));
    // Saves after the failed switch still go to the portable data file.
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("still portable")))));
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("still portable"));
}

void TestStorageService::switchFollowsLinksWithoutLooping()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    writeAll(f.portableDir() + QStringLiteral("/quillbay_data.json"),
             documentTitled(QStringLiteral("x")).toJson());
    writeAll(f.dir.filePath(QStringLiteral("elsewhere/picture.png")), "picture");
    // media links to a folder outside the working folder, and loop links the working folder to
    // itself.
    QVERIFY(
        QFile::link(f.dir.filePath(QStringLiteral("elsewhere")), f.portableDir() + QStringLiteral("/media")));
    QVERIFY(QFile::link(f.portableDir(), f.portableDir() + QStringLiteral("/loop")));

    // The switch copies what media points to as a real folder and does not descend into loop
    // without end. The final tree lists nothing under loop.
    QVERIFY(await(service.switchStorageMode(StorageMode::appData)));

    QCOMPARE(readAll(f.appDataDir() + QStringLiteral("/media/picture.png")), QByteArray("picture"));
    QVERIFY(!QFileInfo(f.appDataDir() + QStringLiteral("/media")).isSymLink());
    QCOMPARE(treeOf(f.appDataDir()),
             QStringList({QStringLiteral("media/picture.png"), QStringLiteral("quillbay_config.json"),
                          QStringLiteral("quillbay_data.json")}));
}

void TestStorageService::switchSkipsLinksIntoTheDestination()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    writeAll(f.dataFile(), documentTitled(QStringLiteral("x")).toJson());
    // A link inside the data folder that points into the destination would copy the copy.
    QVERIFY(QFile::link(f.appDataDir(), f.portableDir() + QStringLiteral("/into-destination")));

    // That link is skipped altogether, while ordinary entries such as the data file are still
    // copied.
    QVERIFY(await(service.switchStorageMode(StorageMode::appData)));
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json")), QStringLiteral("x"));
    QVERIFY(!QFileInfo::exists(f.appDataDir() + QStringLiteral("/into-destination")));
}

void TestStorageService::switchReportsTheModeThatTookEffect()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    writeAll(f.dataFile(), documentTitled(QStringLiteral("x")).toJson());
    // The fault hook fails only the step that syncs the folder holding the config.
    f.context->setSaveFaultHook([](SaveStep step) { return step != SaveStep::syncConfigDir; });

    // The config file is in place, so the next start uses appData: the switch succeeded.
    QVERIFY(await(service.switchStorageMode(StorageMode::appData)));
    QCOMPARE(service.activeStorageMode(), StorageMode::appData);
    QVERIFY(readAll(f.appDataDir() + QStringLiteral("/quillbay_config.json")).contains("appData"));
}

void TestStorageService::switchMovesTheLockToTheNewFolder()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    writeAll(f.dataFile(), documentTitled(QStringLiteral("x")).toJson());
    QStringList announced;
    // The hook is installed before the first claim, yet the expected list holds only the
    // application data folder. So only the lock taken by the switch is announced.
    f.context->setWorkingDirLockedHook([&announced](const QString &dir) { announced << dir; });
    const WorkingDirClaim claim =
        f.context->executor().run([&] { return f.context->claimWorkingDir(); }).result();
    QCOMPARE(claim.result, InstanceLock::Result::acquired);

    QVERIFY(await(service.switchStorageMode(StorageMode::appData)));

    QCOMPARE(announced, QStringList{f.appDataDir()});
    // A separate InstanceLock stands for a second start. The new folder is held, while the
    // portable one has been released and can be acquired.
    InstanceLock second;
    QCOMPARE(second.acquire(f.appDataDir()), InstanceLock::Result::heldElsewhere);
    QCOMPARE(second.acquire(f.portableDir()), InstanceLock::Result::acquired);
}

void TestStorageService::switchRefusesNestedFolders_data()
{
    QTest::addColumn<QString>("appDataDir");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<StorageMode>("from");

    // Each row nests one root inside the other, in both directions, and starts from the mode whose
    // folder is the outer one.
    QTest::newRow("application data inside the portable folder")
        << QStringLiteral("exe/data/appdata") << QStringLiteral("exe") << StorageMode::portable;
    QTest::newRow("portable folder inside the application data folder")
        << QStringLiteral("appdata") << QStringLiteral("appdata/exe") << StorageMode::appData;
}

void TestStorageService::switchRefusesNestedFolders()
{
    QFETCH(QString, appDataDir);
    QFETCH(QString, executableDir);
    QFETCH(StorageMode, from);
    QTemporaryDir dir;
    test::FakeLauncher launcher;
    test::FakeFileDialogs dialogs;
    // The roots are built by hand inside a temporary folder, so each row can choose how they nest.
    const StorageRoots roots{dir.filePath(appDataDir), dir.filePath(executableDir)};
    QVERIFY(QDir().mkpath(roots.appDataDir));
    const QString config = roots.appDataDir + QStringLiteral("/quillbay_config.json");
    // The config is written first, so the service starts in the row's from mode.
    writeAll(config, compactConfig(from));
    StorageContext context(roots, launcher, dialogs);
    StorageService service(context);

    // The target is always the other mode.
    const StorageMode to = from == StorageMode::portable ? StorageMode::appData : StorageMode::portable;
    // A switch between nested folders must be refused before anything changes: the mode and the
    // config text stay as they were.
    QVERIFY(!await(service.switchStorageMode(to)));

    QCOMPARE(service.activeStorageMode(), from);
    QCOMPARE(readAll(config), compactConfig(from));
}

void TestStorageService::savesRequestedDuringSwitchLandInTheNewFolder()
{
    test::StorageFixture f;
    StorageService settings(*f.context);
    StorageService notes(*f.context);
    QVERIFY(await(notes.saveData(documentTitled(QStringLiteral("before")))));
    for (int i = 0; i < 20; ++i)
        writeAll(f.portableDir() + QStringLiteral("/media/image-%1.png").arg(i), QByteArray(64 * 1024, 'i'));

    // The switch and the saves come from different services on one context.
    QFuture<bool> switched = settings.switchStorageMode(StorageMode::appData);
    QList<QFuture<bool>> saves;
    for (int i = 0; i < 100; ++i)
        saves << notes.saveData(documentTitled(QString::number(i)));

    QVERIFY(await(switched));
    for (const QFuture<bool> &save : std::as_const(saves))
        QVERIFY(await(save));
    // The last save, 99, ends in the application data folder, while the portable file keeps the
    // version from before the switch.
    QCOMPARE(titleIn(f.appDataDir() + QStringLiteral("/quillbay_data.json")), QStringLiteral("99"));
    QCOMPARE(titleIn(f.dataFile()), QStringLiteral("before"));
    // Neither folder keeps a temporary file once every save has finished.
    QVERIFY(filesMatching(f.appDataDir(), QStringLiteral("*.tmp")).isEmpty());
    QVERIFY(filesMatching(f.portableDir(), QStringLiteral("*.tmp")).isEmpty());
}

void TestStorageService::exportThenImportGivesTheSameCollection()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    AppData document = documentTitled(QStringLiteral("exported"), QStringLiteral("body"));
    Folder locked = folder(QStringLiteral("f-2"), QStringLiteral("Locked"), 1);
    // A protected folder with a password shows that these fields survive export and import.
    locked.setProtected(true);
    locked.setPassword(QStringLiteral("digest"));
    document.folders.append(locked);
    const QString target = f.dir.filePath(QStringLiteral("chosen/my backup.json"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    // A file already at the target is overwritten by the export.
    writeAll(target, "an older file that is replaced");

    f.dialogs.nextAnswer = target;
    // The export returns the path the dialog answered with.
    QCOMPARE(await(service.exportData(document)), std::optional<QString>(target));

    QCOMPARE(f.dialogs.requests.size(), 1);
    const test::FakeFileDialogs::Request exportRequest = f.dialogs.requests.first();
    QCOMPARE(exportRequest.kind, QStringLiteral("save"));
    QCOMPARE(exportRequest.title, QStringLiteral("QuillBay Data Export"));
    // The proposed name carries exactly 13 digits between the backup prefix and .json.
    QVERIFY2(QRegularExpression(QStringLiteral("^quillbay_backup_\\d{13}\\.json$"))
                 .match(exportRequest.proposedName)
                 .hasMatch(),
             qPrintable(exportRequest.proposedName));
    QCOMPARE(exportRequest.extension, QStringLiteral("json"));
    QCOMPARE(readAll(target), document.toJson());
    // The export writes the chosen file directly and leaves no temporary file beside it.
    QCOMPARE(treeOf(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("my backup.json")});

    f.dialogs.nextAnswer = target;
    // The same fake answer feeds the open dialog, so the import reads back the file just exported.
    const std::optional<AppData> imported = await(service.importData());
    QCOMPARE(f.dialogs.requests.size(), 2);
    QCOMPARE(f.dialogs.requests.last().kind, QStringLiteral("open"));
    QCOMPARE(f.dialogs.requests.last().title, QStringLiteral("Select QuillBay Backup JSON"));
    QCOMPARE(f.dialogs.requests.last().extension, QStringLiteral("json"));
    QVERIFY(imported.has_value());
    QCOMPARE(imported->folders, document.folders);
    QCOMPARE(imported->notes, document.notes);
}

void TestStorageService::cancelledDialogsDoNothing()
{
    test::StorageFixture f;
    StorageService service(*f.context);

    // No nextAnswer is set, which the fake dialogs treat as a cancel. Both calls return futures
    // that are already finished.
    const QFuture<std::optional<QString>> exported = service.exportData(documentTitled(QStringLiteral("x")));
    const QFuture<std::optional<AppData>> imported = service.importData();

    QVERIFY(exported.isFinished()); // no file work queued
    QVERIFY(imported.isFinished());
    QVERIFY(!exported.result().has_value());
    QVERIFY(!imported.result().has_value());
    // Each dialog is still shown once, so the two requests are recorded.
    QCOMPARE(f.dialogs.requests.size(), 2);
}

void TestStorageService::exportToAMissingFolderGivesNothing()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    const QString target = f.dir.filePath(QStringLiteral("gone/backup.json"));

    f.dialogs.nextAnswer = target;
    // The export creates no missing folders: a chosen path inside an absent folder gives nothing
    // and leaves that folder absent.
    QVERIFY(!await(service.exportData(documentTitled(QStringLiteral("x")))).has_value());

    QVERIFY(!QFileInfo::exists(f.dir.filePath(QStringLiteral("gone"))));
}

void TestStorageService::importRejectsUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isFolder");

    QTest::newRow("a top-level array") << QByteArray(R"([{"folders":[]}])") << false;
    QTest::newRow("a note without id") << QByteArray(R"({"notes":[{"folderId":"f-1"}]})") << false;
    QTest::newRow("invalid JSON") << QByteArray(R"({"folders":[)") << false;
    // With isFolder set, the content is ignored and a folder is made at the chosen path instead of
    // a file.
    QTest::newRow("a folder instead of a file") << QByteArray() << true;
}

void TestStorageService::importRejectsUnreadableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isFolder);
    test::StorageFixture f;
    StorageService service(*f.context);
    const QString path = f.dir.filePath(QStringLiteral("import.json"));
    if (isFolder)
        QVERIFY(QDir().mkpath(path));
    else
        writeAll(path, content);

    f.dialogs.nextAnswer = path;
    // Every kind of unreadable choice gives nothing rather than a partial collection.
    QVERIFY(!await(service.importData()).has_value());
}

void TestStorageService::backupIsWrittenOncePerDay()
{
    test::StorageFixture f;
    // Today's backup is named with the local date in yyyy-MM-dd form, under the backups subfolder
    // of the portable folder.
    const QString today = f.portableDir() + QStringLiteral("/backups/quillbay_backup_") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(".json");

    const QList<AppData> starts{documentTitled(QStringLiteral("morning")),
                                documentTitled(QStringLiteral("noon")),
                                documentTitled(QStringLiteral("evening"))};
    // Each pass builds a new context, standing for a separate start on the same day.
    for (const AppData &document : starts) {
        StorageContext start(f.roots, f.launcher, f.dialogs);
        await(StorageService(start).performDailyBackup(document));
    }

    // No data file or config is created, only the backup.
    QCOMPARE(treeOf(f.portableDir()), QStringList{QDir(f.portableDir()).relativeFilePath(today)});
    // Only the first start wrote a backup, so the file still holds the morning document.
    QCOMPARE(readAll(today), starts.first().toJson());

    // Once today's file is removed, the next backup writes it again.
    QVERIFY(QFile::remove(today));
    await(StorageService(*f.context).performDailyBackup(documentTitled(QStringLiteral("again"))));
    QCOMPARE(titleIn(today), QStringLiteral("again"));
}

void TestStorageService::backupKeepsTheSevenNewestJsonFiles()
{
    test::StorageFixture f;
    const QString backups = f.portableDir() + QStringLiteral("/backups");
    const QDateTime now = QDateTime::currentDateTime();
    // place writes an empty-object file and then moves its modification time daysAgo days back.
    const auto place = [&](const QString &name, int daysAgo) {
        const QString path = backups + u'/' + name;
        writeAll(path, "{}");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addDays(-daysAgo), QFileDevice::FileModificationTime));
    };
    // Seven dated backups, 1 to 7 days old, are named 09 down to 03 by computing 10 minus the day
    // with two-digit zero padding.
    for (int day = 1; day <= 7; ++day)
        place(QStringLiteral("quillbay_backup_2024-01-%1.json").arg(10 - day, 2, 10, QLatin1Char('0')), day);
    place(QStringLiteral("notes.json"), 30);
    place(QStringLiteral("notes.txt"), 40);
    // A folder whose name ends in .json must be neither counted nor removed.
    QVERIFY(QDir().mkpath(backups + QStringLiteral("/old.json")));

    await(StorageService(*f.context).performDailyBackup(documentTitled(QStringLiteral("today"))));

    const QString today = QStringLiteral("quillbay_backup_") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(".json");
    // Nine .json files exist after the backup. Today's file and the six newest dated ones stay,
    // while the 7-day-old file and the 30-day-old notes.json go. notes.txt and the old.json folder
    // are not counted.
    QStringList expected{today, QStringLiteral("notes.txt")};
    for (int day = 1; day <= 6; ++day)
        expected << QStringLiteral("quillbay_backup_2024-01-%1.json").arg(10 - day, 2, 10, QLatin1Char('0'));
    expected.sort();
    // Only regular files are listed, so the old.json folder is checked separately below.
    QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name), expected);
    QVERIFY(QFileInfo(backups + QStringLiteral("/old.json")).isDir());
}

void TestStorageService::backupFailsSilentlyAndLeavesTheDataFile()
{
    test::StorageFixture f;
    StorageService service(*f.context);
    QVERIFY(await(service.saveData(documentTitled(QStringLiteral("data")))));
    const QByteArray data = readAll(f.dataFile());
    // A regular file blocks the backups folder path, so the backup cannot be written.
    writeAll(f.portableDir() + QStringLiteral("/backups"), "not a folder");

    await(service.performDailyBackup(documentTitled(QStringLiteral("backup"))));

    // The failure is silent, and the data file and the blocking file are both left byte for byte
    // as they were.
    QCOMPARE(readAll(f.dataFile()), data);
    QCOMPARE(readAll(f.portableDir() + QStringLiteral("/backups")), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(TestStorageService)
#include "test_storage_service.moc"
