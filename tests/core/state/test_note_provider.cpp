/*
 * Exercises NoteProvider from start to end over a temporary storage fixture. It covers start-up
 * from a missing, empty, damaged or unreadable data file, the filtered views with search and sort,
 * selection rules, note and folder operations, folder locks, debounced and immediate saving, and
 * import and export. Most tests build a Harness, which writes a document as the data file, starts
 * the provider, waits for ready and then counts data-file writes through the save fault hook; the
 * same hook can make the next writes fail. Futures returned by operations are awaited, so a write
 * has finished before file contents are compared.
 */
#include "core/state/note_provider.h"

#include "core/services/password_digest.h"
#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>

using namespace qb;
using qb::test::await;

namespace {

using qb::test::readFile;

using StoreAction = std::function<void(NoteProvider &)>;

// Dereferences the parsed optional without a check, so every literal passed here must be in the
// format Timestamp::parse accepts.
Timestamp at(const char *text)
{
    return *Timestamp::parse(std::string_view(text));
}

// Row type for designated initialisers. Fields left out take the defaults below, so an unspecified
// note is live, unpinned, not a favourite, has no tags and shares the default creation time.
struct NoteRow
{
    const char *id;
    const char *folderId;
    const char *title;
    const char *content;
    const char *updatedAt;
    const char *createdAt = "2024-01-01T00:00:00.000";
    int orderIndex = 0;
    bool favorite = false;
    bool pinned = false;
    bool deleted = false;
    QStringList tags = {};
};

// A deleted row gets deletedAt equal to its updatedAt. softDeleteFolderTrashesAllItsNotes relies
// on this as the older deletion time it compares against.
Note makeNote(const NoteRow &row)
{
    NoteInit init;
    init.id = QString::fromUtf8(row.id);
    init.folderId = QString::fromUtf8(row.folderId);
    init.title = QString::fromUtf8(row.title);
    init.content = QString::fromUtf8(row.content);
    init.orderIndex = row.orderIndex;
    init.isFavorite = row.favorite;
    init.isPinned = row.pinned;
    init.isDeleted = row.deleted;
    if (row.deleted)
        init.deletedAt = at(row.updatedAt);
    init.tags = row.tags;
    init.createdAt = at(row.createdAt);
    init.updatedAt = at(row.updatedAt);
    return Note(init);
}

// A folder is protected exactly when a password is passed, and the value is stored as given. A
// test can therefore supply a digest or a plain value, as in the legacy-password tests.
Folder makeFolder(const char *id, const char *name, int orderIndex, bool deleted = false,
                  std::optional<QString> password = std::nullopt)
{
    FolderInit init;
    init.id = QString::fromUtf8(id);
    init.name = QString::fromUtf8(name);
    init.orderIndex = orderIndex;
    init.iconName = QStringLiteral("folder");
    init.isDeleted = deleted;
    init.isProtected = password.has_value();
    init.password = password;
    init.createdAt = at("2024-01-01T00:00:00.000");
    return Folder(init);
}

// The digest of the sample password is computed once in a function-local static. Every
// sampleDocument call then embeds the same digest for fL.
const QString &lockedPasswordDigest()
{
    static const QString digest = passwordDigest::create(QStringLiteral("pw"));
    return digest;
}

// Well formed, but naming a cost beyond the limit.
QString overLimitDigest()
{
    // unlockFolder_data uses this as both the stored value and the entered text, and expects the
    // unlock to be refused.
    return QStringLiteral("$argon2id$v=19$m=4194304,t=4000,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                          "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
}

// Folders fA, fB, a protected fL (password "pw") and a trashed fT; notes chosen so every
// view, search rule and sort order gives a distinct answer.
AppData sampleDocument()
{
    AppData document;
    // fL carries the sample digest, so it starts locked. fT is trashed, so its notes count as
    // trash even without their own flag.
    document.folders = {
        makeFolder("fA", "Alpha", 0),
        makeFolder("fB", "Beta", 1),
        makeFolder("fL", "Locked", 2, false, lockedPasswordDigest()),
        makeFolder("fT", "Trashed", 3, true),
    };
    // Tests read allNotes().at(i) expecting this order, n1 at 0 through n9 at 8. n8 points at a
    // folder id that no folder here has. n5 and n9 sit in locked fL, n6 is flagged deleted, and n7
    // lives in trashed fT.
    document.notes = {
        makeNote({.id = "n1",
                  .folderId = "fA",
                  .title = "Meeting notes",
                  .content = "Plan the roadmap",
                  .updatedAt = "2024-01-05T00:00:00.000",
                  .createdAt = "2024-01-01T00:00:00.000",
                  .orderIndex = 2,
                  .tags = {QStringLiteral("Planning")}}),
        makeNote({.id = "n2",
                  .folderId = "fA",
                  .title = "banana Bread",
                  .content = "flour and #sugar",
                  .updatedAt = "2024-01-03T00:00:00.000",
                  .createdAt = "2024-01-04T00:00:00.000",
                  .orderIndex = 0,
                  .favorite = true}),
        makeNote({.id = "n3",
                  .folderId = "fB",
                  .title = "Zebra",
                  .content = "stripes",
                  .updatedAt = "2024-01-01T00:00:00.000",
                  .createdAt = "2024-01-02T00:00:00.000",
                  .orderIndex = 3,
                  .pinned = true}),
        makeNote({.id = "n4",
                  .folderId = "fB",
                  .title = "apple",
                  .content = "red fruit planning",
                  .updatedAt = "2024-01-04T00:00:00.000",
                  .createdAt = "2024-01-03T00:00:00.000",
                  .orderIndex = 1,
                  .favorite = true}),
        makeNote({.id = "n5",
                  .folderId = "fL",
                  .title = "Secret plan",
                  .content = "hidden",
                  .updatedAt = "2024-01-06T00:00:00.000",
                  .favorite = true}),
        makeNote({.id = "n6",
                  .folderId = "fA",
                  .title = "Old draft",
                  .content = "gone",
                  .updatedAt = "2024-01-02T00:00:00.000",
                  .deleted = true}),
        makeNote({.id = "n7",
                  .folderId = "fT",
                  .title = "In dead folder",
                  .content = "x",
                  .updatedAt = "2024-01-07T00:00:00.000"}),
        makeNote({.id = "n8",
                  .folderId = "default",
                  .title = "Loose note",
                  .content = "no folder planning",
                  .updatedAt = "2024-01-02T12:00:00.000",
                  .createdAt = "2024-01-05T00:00:00.000",
                  .orderIndex = 4}),
        makeNote({.id = "n9",
                  .folderId = "fL",
                  .title = "Locked trash",
                  .content = "y",
                  .updatedAt = "2024-01-01T00:00:00.000",
                  .pinned = true,
                  .deleted = true}),
    };
    return document;
}

// Reduces a list to its ids in order, so a QCOMPARE on ordering prints every id when it fails.
QStringList idsOf(const QList<Note> &notes)
{
    QStringList ids;
    for (const Note &note : notes)
        ids << note.id();
    return ids;
}

QStringList idsOf(const QList<Folder> &folders)
{
    QStringList ids;
    for (const Folder &folder : folders)
        ids << folder.id();
    return ids;
}

// Creates the parent directory first and truncates, so an earlier file is fully replaced.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An empty optional means the current data file did not parse as a document.
std::optional<AppData> savedDocument(const test::StorageFixture &fixture)
{
    return AppData::fromJson(readFile(fixture.dataFile()));
}

// A started store on its own temporary storage, with a counter of data-file writes.
struct Harness
{
    explicit Harness(const std::optional<AppData> &document = sampleDocument())
    {
        // Only the writeTemp step counts as a data-file write. The step fails while failuresLeft
        // was positive before the decrement. With failuresLeft = 2, fetch_sub returns 2 and then
        // 1, so two writes fail, and the third sees 0 and proceeds.
        fixture.context->setSaveFaultHook([this](SaveStep step) {
            if (step != SaveStep::writeTemp)
                return true;
            ++writes;
            return failuresLeft.fetch_sub(1) <= 0;
        });
        // With nullopt no data file is written, which is the missing-file start-up case.
        if (document)
            writeFile(fixture.dataFile(), document->toJson());
        // The hook is installed before the provider is constructed, so start-up steps also pass
        // through it.
        store = std::make_unique<NoteProvider>(*fixture.context);
        QSignalSpy ready(store.get(), &NoteProvider::ready);
        // If the provider is already loaded here, ready was emitted before the spy existed, so
        // waiting for it would time out.
        if (!store->isLoaded())
            ready.wait(10000);
        // Start-up's own writes are done; count from here.
        writes = 0;
    }
    ~Harness()
    {
        // Destroys the provider first, which may still write a pending edit. It then waits for the
        // executor to go idle before the fixture's storage is torn down.
        store.reset();
        fixture.context->executor().waitForIdle();
    }

    test::StorageFixture fixture;
    // Atomic, so the hook and the test body may use these counters from different threads.
    std::atomic<int> writes = 0;
    std::atomic<int> failuresLeft = 0; // the next this many writes fail
    std::unique_ptr<NoteProvider> store;
};

} // namespace

// Registers the action type and the optional password type, so data rows can carry them.
Q_DECLARE_METATYPE(StoreAction)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNoteProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so no test touches the user's real
    // directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Start-up
    void missingFileGivesSavedDefaultCollection();
    void defaultCollectionContent();
    void emptyDocumentGivesDefaultCollection();
    void startRenumbersLiveFolders();
    void documentWithNotesButNoFolderIsKept();
    void allNotesTrashedSelectsFirstOfList();
    void legacyPlainPasswordIsReplacedByDigest();
    void unsavedCopyWaitsForPasswordDigests();
    void damagedDataFileStartsFromBak();
    void unreadableDataFileIsLeftUntouched();
    void changesDuringLoadApplyToTheLoadedCollection_data();
    void changesDuringLoadApplyToTheLoadedCollection();

    // Views, search and sort
    void filteredNotes_data();
    void filteredNotes();
    void editsKeepTheViewInStep_data();
    void editsKeepTheViewInStep();
    void liveTrashAndFolderLists();
    void selectedNoteHidesLockedFolders();

    // Selection
    void selectNote_data();
    void selectNote();
    void selectFolder_data();
    void selectFolder();
    void searchSelectsOnlyWhenNothingExistingIsSelected_data();
    void searchSelectsOnlyWhenNothingExistingIsSelected();
    void operationSelection_data();
    void operationSelection();

    // Note operations
    void createNoteTargetFolder_data();
    void createNoteTargetFolder();
    void createNoteWithoutFoldersUsesDefault();
    void immediateOperationNotifiesAfterItsWrite();
    void unknownIdChangesNothing_data();
    void unknownIdChangesNothing();
    void togglesInvertAndStampUpdate();
    void duplicateNote();
    void reorderNotes_data();
    void reorderNotes();
    void reorderFolders_data();
    void reorderFolders();
    void softDeleteFolderTrashesAllItsNotes();
    void restoreNote_data();
    void restoreNote();
    void emptyTrashRemovesNotesAndFolders();

    // Folders and locks
    void createFolder();
    void updateFolderDetails_data();
    void updateFolderDetails();
    void unlockFolder_data();
    void unlockFolder();
    void lockFolderHidesNotesAgain();
    void lockingAnUnknownFolderKeepsTheSelection();
    void unlockResultArrivesFromTheEventLoop();
    void operationsAfterAProtectedFolderWaitForItsDigest();
    void failedDigestChangesNothing();

    // Saving
    void editsAreDebouncedIntoOneWrite();
    void failedWriteShowsFailedAndIsRetried_data();
    void failedWriteShowsFailedAndIsRetried();
    void flushWritesPendingEditAtOnce();
    void flushWithNothingPendingCompletes();
    void flushReportsAFailedWriteAndItsReason();
    void destroyingWithPendingEditStillWritesIt();

    // Import and export
    void exportThenImportRoundTrips();
    void importRules_data();
    void importRules();
    void importOfUnreadableFileChangesNothing();
};

// ---------------------------------------------------------------------------------------
// Start-up

void TestNoteProvider::missingFileGivesSavedDefaultCollection()
{
    // No data file exists, so start-up must build the default collection and save it. isLoaded is
    // already true because Harness waited for ready.
    Harness h(std::nullopt);
    NoteProvider &store = *h.store;
    QVERIFY(store.isLoaded());

    QStringList folderNames;
    for (const Folder &folder : store.folders())
        folderNames << folder.name();
    QCOMPARE(folderNames,
             (QStringList{QStringLiteral("Work"), QStringLiteral("Ideas"), QStringLiteral("Code Snippets")}));
    QCOMPARE(store.allNotes().size(), 3);
    // The pinned welcome note leads the list and is selected.
    QCOMPARE(store.selectedNoteId(), store.allNotes().first().id());
    QCOMPARE(store.selectedFolderId(), allView);
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::idle);

    // The default collection was saved during start-up, before Harness reset its write counter.
    // The ids must match memory in order.
    const std::optional<AppData> saved = savedDocument(h.fixture);
    QVERIFY(saved);
    QCOMPARE(idsOf(saved->notes), idsOf(store.allNotes()));
    QCOMPARE(idsOf(saved->folders), idsOf(store.allFolders()));
}

void TestNoteProvider::defaultCollectionContent()
{
    Harness h(std::nullopt);
    const QList<Folder> &folders = h.store->allFolders();
    const QList<Note> &notes = h.store->allNotes();
    QCOMPARE(folders.size(), 3);
    QCOMPARE(folders[0].iconName(), QStringLiteral("work"));
    QCOMPARE(folders[1].colorValue(), 0xFF10B981u);
    QCOMPARE(folders[2].colorValue(), 0xFFF59E0Bu);

    const Note &welcome = notes[0];
    QCOMPARE(welcome.title(), QStringLiteral("🧠 Welcome to QuillBay Knowledge Hub"));
    QCOMPARE(welcome.folderId(), folders[0].id());
    QVERIFY(welcome.isFavorite() && welcome.isPinned());
    QCOMPARE(welcome.tags(),
             (QStringList{QStringLiteral("QuillBay"), QStringLiteral("Guide"), QStringLiteral("AI")}));
    const QStringList lines = welcome.content().split(u'\n');
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines[0], QStringLiteral("# Welcome to QuillBay!"));
    QVERIFY(lines[2].endsWith(QStringLiteral("built with **Qt**.")));
    QCOMPARE(lines[12], QStringLiteral("*Powered by QuillBay Neural Aesthetics & Qt*"));

    const Note &ideas = notes[1];
    QCOMPARE(ideas.folderId(), folders[1].id());
    QCOMPARE(ideas.content().split(u'\n').last(),
             QStringLiteral("> *\"Simplicity is prerequisite for reliability.\"*"));

    const Note &snippets = notes[2];
    QCOMPARE(snippets.title(), QStringLiteral("⚡ Qt Shortcuts & Snippets"));
    QCOMPARE(snippets.tags(), (QStringList{QStringLiteral("Qt"), QStringLiteral("C++")}));
    QVERIFY(snippets.content().startsWith(QStringLiteral("```cpp\n")));
    QVERIFY(snippets.content().endsWith(QStringLiteral("\n```")));
    QVERIFY(snippets.content().contains(QStringLiteral("ThemeProvider")));
    QVERIFY(snippets.content().contains(QStringLiteral("NoteProvider")));

    // No line of any default note may end with a space. The failure message prints the offending
    // line.
    for (const Note &note : notes) {
        for (const QString &line : note.content().split(u'\n'))
            QVERIFY2(!line.endsWith(u' '), qPrintable(line));
    }
}

void TestNoteProvider::emptyDocumentGivesDefaultCollection()
{
    // An empty document is treated like a missing file and replaced by the default collection.
    Harness h(AppData{});
    QCOMPARE(h.store->allFolders().size(), 3);
    QCOMPARE(h.store->allNotes().size(), 3);
}

// Live folders a(5), b(0) and c(2) sort by index to b, c, a and are renumbered 0, 1, 2. Trashed t
// keeps 9. allFolders keeps file order a, t, b, c, so the indices read 2, 9, 0, 1.
void TestNoteProvider::startRenumbersLiveFolders()
{
    AppData document;
    document.folders = {makeFolder("a", "A", 5), makeFolder("t", "T", 9, true), makeFolder("b", "B", 0),
                        makeFolder("c", "C", 2)};
    Harness h(document);
    QCOMPARE(idsOf(h.store->folders()),
             (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    QList<int> indices;
    for (const Folder &folder : h.store->allFolders())
        indices << folder.orderIndex();
    QCOMPARE(indices, (QList<int>{2, 9, 0, 1}));
}

void TestNoteProvider::documentWithNotesButNoFolderIsKept()
{
    AppData document;
    // Notes with no folder at all are kept, not replaced by the default collection, and the only
    // note is selected.
    document.notes = {makeNote({.id = "x",
                                .folderId = "default",
                                .title = "Kept",
                                .content = "",
                                .updatedAt = "2024-01-01T00:00:00.000"})};
    Harness h(document);
    QVERIFY(h.store->allFolders().isEmpty());
    QCOMPARE(idsOf(h.store->allNotes()), QStringList{QStringLiteral("x")});
    QCOMPARE(h.store->selectedNoteId(), QStringLiteral("x"));
    // No folder, no daily backup.
    QVERIFY(QDir(h.fixture.portableDir() + QStringLiteral("/backups")).entryList(QDir::Files).isEmpty());
}

void TestNoteProvider::allNotesTrashedSelectsFirstOfList()
{
    AppData document;
    document.folders = {makeFolder("f", "F", 0)};
    // Both notes are trashed, so the All view is empty. A selection is still made from the whole
    // list: a, first in allNotes, not the newer b.
    document.notes = {makeNote({.id = "a",
                                .folderId = "f",
                                .title = "A",
                                .content = "",
                                .updatedAt = "2024-01-01T00:00:00.000",
                                .deleted = true}),
                      makeNote({.id = "b",
                                .folderId = "f",
                                .title = "B",
                                .content = "",
                                .updatedAt = "2024-01-02T00:00:00.000",
                                .deleted = true})};
    Harness h(document);
    QVERIFY(h.store->filteredNotes().isEmpty());
    QCOMPARE(h.store->selectedNoteId(), QStringLiteral("a"));
    // The day's backup follows ready().
    QTRY_COMPARE(QDir(h.fixture.portableDir() + QStringLiteral("/backups")).entryList(QDir::Files).size(), 1);
}

void TestNoteProvider::legacyPlainPasswordIsReplacedByDigest()
{
    // A folder stored with a plain password starts locked and compares passwords case-sensitively.
    // Its stored value is replaced by a digest before the first write.
    AppData document = sampleDocument();
    document.folders.append(makeFolder("old", "Old", 4, false, QStringLiteral("Hunter2")));
    Harness h(document);
    NoteProvider &store = *h.store;

    // Unlocking behaves the same before and after the clear value is replaced.
    QVERIFY(store.isFolderLocked(QStringLiteral("old")));
    QVERIFY(!await(store.unlockFolder(QStringLiteral("old"), QStringLiteral("hunter2"))));
    QVERIFY(await(store.unlockFolder(QStringLiteral("old"), QStringLiteral("Hunter2"))));
    store.lockFolder(QStringLiteral("old"));

    // A write right after start-up already holds the digest, never the clear value.
    await(store.toggleNotePin(QStringLiteral("n1")));
    QVERIFY(!readFile(h.fixture.dataFile()).contains("Hunter2"));
    // The legacy folder was appended last, so it is last in allFolders.
    const Folder &old = store.allFolders().last();
    QVERIFY(old.password() && passwordDigest::isDigest(*old.password()));
    QVERIFY(!await(store.unlockFolder(QStringLiteral("old"), QStringLiteral("hunter2"))));
    QVERIFY(await(store.unlockFolder(QStringLiteral("old"), QStringLiteral("Hunter2"))));

    // The day's backup waits for the digests.
    const QDir backups(h.fixture.portableDir() + QStringLiteral("/backups"), QStringLiteral("*.json"));
    QTRY_COMPARE(backups.entryList(QDir::Files).size(), 1);
    // The backup file already exists, but waiting for idle lets its write finish before its bytes
    // are read.
    h.fixture.context->executor().waitForIdle();
    const QByteArray backup = readFile(backups.filePath(backups.entryList(QDir::Files).first()));
    QVERIFY(backup.contains("\"old\""));
    QVERIFY(!backup.contains("Hunter2"));
}

void TestNoteProvider::unsavedCopyWaitsForPasswordDigests()
{
    AppData document = sampleDocument();
    document.folders.append(makeFolder("old", "Old", 4, false, QStringLiteral("Hunter2")));
    Harness h(document);

    // Asked for right after start-up, while the clear value is still being replaced.
    const std::optional<QString> copy = await(h.store->keepUnsavedCopy());

    // An empty optional would mean no copy was made. The copy must name the folder and hold no
    // plain password.
    QVERIFY(copy);
    const QByteArray written = readFile(*copy);
    QVERIFY(written.contains("\"old\""));
    QVERIFY(!written.contains("Hunter2"));
}

void TestNoteProvider::damagedDataFileStartsFromBak()
{
    test::StorageFixture fixture;
    // The data file is cut to 100 bytes so it cannot parse, while .bak holds the whole document.
    // Start-up loads .bak, reports readyWithError with restoredFromBackup, and keeps the damaged
    // bytes at keptCopy, relative to the portable directory.
    const QByteArray damaged = sampleDocument().toJson().left(100);
    writeFile(fixture.dataFile(), damaged);
    const QByteArray bak = sampleDocument().toJson();
    writeFile(fixture.dataFile() + QStringLiteral(".bak"), bak);
    NoteProvider store(*fixture.context);
    QSignalSpy ready(&store, &NoteProvider::ready);
    QVERIFY(ready.wait());

    QCOMPARE(store.state(), NoteStoreState::readyWithError);
    QVERIFY(store.loadProblem());
    QVERIFY(store.loadProblem()->restoredFromBackup);
    QVERIFY(!store.loadProblem()->dataFileReadOnly);
    QCOMPARE(idsOf(store.allNotes()), idsOf(sampleDocument().notes));
    QCOMPARE(readFile(fixture.portableDir() + u'/' + store.loadProblem()->keptCopy), damaged);

    // Changes are written; the good .bak stays as it was for the whole run.
    await(store.toggleNotePin(QStringLiteral("n1")));
    await(store.toggleNotePin(QStringLiteral("n2")));
    // The note count shows that the restored collection was written to the data file.
    QCOMPARE(savedDocument(fixture)->notes.size(), sampleDocument().notes.size());
    QCOMPARE(readFile(fixture.dataFile() + QStringLiteral(".bak")), bak);
}

void TestNoteProvider::unreadableDataFileIsLeftUntouched()
{
    test::StorageFixture fixture;
    const QByteArray original = sampleDocument().toJson();
    writeFile(fixture.dataFile(), original);
    // The hook refuses only the readData step, so the file exists but cannot be read.
    fixture.context->setSaveFaultHook([](SaveStep step) { return step != SaveStep::readData; });
    NoteProvider store(*fixture.context);
    QSignalSpy ready(&store, &NoteProvider::ready);
    QVERIFY(ready.wait());

    QCOMPARE(store.state(), NoteStoreState::readyWithError);
    // The data file is marked read-only, so the provider keeps the defaults in memory and must not
    // overwrite the original.
    QVERIFY(store.loadProblem()->dataFileReadOnly);
    QVERIFY(!store.loadProblem()->restoredFromBackup);
    QVERIFY(!store.loadProblem()->reason.isEmpty());
    // The default collection lives in memory only.
    QCOMPARE(store.allFolders().size(), 3);
    // With nothing pending, flush succeeds without writing, so the original bytes are still
    // intact.
    QVERIFY(await(store.flush()));
    QCOMPARE(readFile(fixture.dataFile()), original);

    // A change is refused visibly, and the file stays as it was.
    await(store.createNote());
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::failed);
    QVERIFY(!store.lastSaveError().isEmpty());
    // flush now reports false, because the refused change is still unwritten.
    QVERIFY(!await(store.flush()));
    QCOMPARE(readFile(fixture.dataFile()), original);
}

// Each row's titles are the expected first entries of allNotes, joined by "|". A note created
// during load is placed before n1, and an edit to n1 reaches the loaded n1 instead of being lost.
void TestNoteProvider::changesDuringLoadApplyToTheLoadedCollection_data()
{
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QString>("expectedTitles");

    QTest::newRow("a note created while loading joins the loaded notes")
        << StoreAction([](NoteProvider &s) { s.createNote(); })
        << QStringLiteral("Untitled Note|Meeting notes|banana Bread");
    QTest::newRow("an edit made while loading reaches the loaded note") << StoreAction([](NoteProvider &s) {
        s.updateNoteTitle(QStringLiteral("n1"), QStringLiteral("Early"));
    }) << QStringLiteral("Early|banana Bread|Zebra");
}

void TestNoteProvider::changesDuringLoadApplyToTheLoadedCollection()
{
    QFETCH(StoreAction, action);
    QFETCH(QString, expectedTitles);

    test::StorageFixture fixture;
    writeFile(fixture.dataFile(), sampleDocument().toJson());
    NoteProvider store(*fixture.context);
    // Still loading right after construction, so the action truly runs before the document is in
    // place.
    QCOMPARE(store.state(), NoteStoreState::loading);
    action(store);
    // Nothing is written before the loaded collection is in place.
    QVERIFY(store.allNotes().isEmpty());
    QVERIFY(await(store.flush()));
    QCOMPARE(store.state(), NoteStoreState::ready);

    const QStringList expected = expectedTitles.split(u'|');
    const std::optional<AppData> saved = savedDocument(fixture);
    QVERIFY(saved);
    // Memory and file hold the same number of notes, at least the nine loaded ones. The early
    // change therefore merged into the loaded list instead of replacing it.
    QCOMPARE(saved->notes.size(), store.allNotes().size());
    QVERIFY(store.allNotes().size() >= sampleDocument().notes.size());
    // Only the leading titles are compared, and they must appear in the same order in memory and
    // in the saved file.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(store.allNotes().at(i).title(), expected.at(i));
        QCOMPARE(saved->notes.at(i).title(), expected.at(i));
    }
}

// ---------------------------------------------------------------------------------------
// Views, search and sort

void TestNoteProvider::filteredNotes_data()
{
    // The columns are the selected view, the search text, the sort order, whether fL is unlocked
    // first, and the expected ids in display order. ids splits on spaces and drops empty parts, so
    // "" gives an empty list.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("search");
    QTest::addColumn<NoteSortOrder>("order");
    QTest::addColumn<bool>("unlock");
    QTest::addColumn<QStringList>("expected");

    const auto ids = [](const char *text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); };
    const QString all = allView;
    const QString none;
    using O = NoteSortOrder;

    // n3 is the only pinned live note, so it leads. The rest follow by updatedAt, newest first:
    // n1, n4, n2, n8. n5 is hidden in locked fL, n6 and n9 are trashed, and n7 sits in trashed fT.
    QTest::newRow("all lists live notes outside locked folders, pinned first, newest first")
        << all << none << O::updatedAtDesc << false << ids("n3 n1 n4 n2 n8");
    QTest::newRow("all includes the unlocked folder's notes")
        << all << none << O::updatedAtDesc << true << ids("n3 n5 n1 n4 n2 n8");
    QTest::newRow("favorites omits a locked folder's favourite")
        << favoritesView << none << O::updatedAtDesc << false << ids("n4 n2");
    QTest::newRow("favorites shows it once the folder is open")
        << favoritesView << none << O::updatedAtDesc << true << ids("n5 n4 n2");
    // n9 is pinned, so it leads the trash, followed by n7 and then n6 by updatedAt.
    QTest::newRow("trash holds own-flag, trashed-folder and locked notes, pinned first")
        << trashView << none << O::updatedAtDesc << false << ids("n9 n7 n6");
    QTest::newRow("a folder view lists its live notes only")
        << QStringLiteral("fA") << none << O::updatedAtDesc << false << ids("n1 n2");
    QTest::newRow("a locked folder view is empty")
        << QStringLiteral("fL") << none << O::updatedAtDesc << false << ids("");
    QTest::newRow("an unlocked folder view lists its live notes")
        << QStringLiteral("fL") << none << O::updatedAtDesc << true << ids("n5");
    QTest::newRow("a trashed folder's view is empty")
        << QStringLiteral("fT") << none << O::updatedAtDesc << false << ids("");

    QTest::newRow("a search of only spaces filters nothing")
        << all << QStringLiteral("   ") << O::updatedAtDesc << false << ids("n3 n1 n4 n2 n8");
    // "PLAN" matches n1's content, and "planning" in n4 and n8. n5's title also contains "plan",
    // but fL is locked.
    QTest::newRow("search looks at titles, contents and tags, ignoring case")
        << all << QStringLiteral("PLAN") << O::updatedAtDesc << false << ids("n1 n4 n8");
    // The query is not trimmed. " plan" matches "fruit planning" and "folder planning", but not
    // n1, whose content begins with "Plan".
    QTest::newRow("a leading space matches only after a space")
        << all << QStringLiteral(" plan") << O::updatedAtDesc << false << ids("n4 n8");
    QTest::newRow("a number sign and a tag finds the tagged note")
        << all << QStringLiteral("#Planning") << O::updatedAtDesc << false << ids("n1");
    // A lone "#" matches n2 only because its content contains "#sugar".
    QTest::newRow("a lone number sign compares no tags")
        << all << QStringLiteral("#") << O::updatedAtDesc << false << ids("n2");
    QTest::newRow("a number sign is literal in contents")
        << all << QStringLiteral("#sugar") << O::updatedAtDesc << false << ids("n2");
    // The dot is compared literally, so "banana" in n2 does not match.
    QTest::newRow("search characters have no special meaning")
        << all << QStringLiteral("b.nana") << O::updatedAtDesc << false << ids("");
    QTest::newRow("search works inside the trash")
        << trashView << QStringLiteral("dead") << O::updatedAtDesc << false << ids("n7");
    QTest::newRow("search does not reach into a locked folder")
        << all << QStringLiteral("secret") << O::updatedAtDesc << false << ids("");

    // After pinned n3 the notes follow orderIndex: n2(0), n4(1), n1(2), n8(4).
    QTest::newRow("manual order follows orderIndex after the pinned note")
        << all << none << O::manual << false << ids("n3 n2 n4 n1 n8");
    QTest::newRow("oldest change first") << all << none << O::updatedAtAsc << false << ids("n3 n8 n2 n4 n1");
    // Compared without case: apple, banana Bread, Loose note, Meeting notes, with pinned n3 still
    // first.
    QTest::newRow("title A to Z ignores case")
        << all << none << O::titleAsc << false << ids("n3 n4 n2 n8 n1");
    QTest::newRow("title Z to A ignores case")
        << all << none << O::titleDesc << false << ids("n3 n1 n8 n2 n4");
    // By createdAt, newest first: n8, n2, n4, n1, again after pinned n3.
    QTest::newRow("newest creation first")
        << all << none << O::createdAtDesc << false << ids("n3 n8 n2 n4 n1");
    QTest::newRow("pinned first also in manual order in the trash")
        << trashView << none << O::manual << false << ids("n9 n6 n7");
}

void TestNoteProvider::filteredNotes()
{
    QFETCH(QString, view);
    QFETCH(QString, search);
    QFETCH(NoteSortOrder, order);
    QFETCH(bool, unlock);
    QFETCH(QStringList, expected);

    Harness h;
    NoteProvider &store = *h.store;
    if (unlock)
        QVERIFY(await(store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"))));
    // The folder is selected before the search is set, because selecting a folder clears the
    // search.
    store.selectFolder(view);
    store.setSortOrder(order);
    store.setSearchQuery(search);
    QCOMPARE(idsOf(store.filteredNotes()), expected);
}

void TestNoteProvider::editsKeepTheViewInStep_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<NoteSortOrder>("order");
    QTest::addColumn<StoreAction>("edit");
    QTest::addColumn<QStringList>("expected");

    const auto ids = [](const char *text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); };
    const auto content = [](const char *id, const char *text) -> StoreAction {
        return [id, text](NoteProvider &store) {
            store.updateNoteContent(QString::fromUtf8(id), QString::fromUtf8(text));
        };
    };
    const QString none;
    using O = NoteSortOrder;

    // An edit stamps updatedAt with the current time, newer than any sample note, so n2 moves
    // straight after pinned n3.
    QTest::newRow("a content edit moves the note up to newest first")
        << none << O::updatedAtDesc << content("n2", "rye") << ids("n3 n2 n1 n4 n8");
    QTest::newRow("a content edit moves the note down to the end of oldest first")
        << none << O::updatedAtAsc << content("n2", "rye") << ids("n3 n8 n4 n1 n2");
    QTest::newRow("a title edit moves the note in title order")
        << none << O::titleAsc << StoreAction([](NoteProvider &store) {
               store.updateNoteTitle(QStringLiteral("n4"), QStringLiteral("Zz"));
           })
        << ids("n3 n2 n8 n1 n4");
    // Manual order ignores updatedAt, so n1 keeps its place from orderIndex 2.
    QTest::newRow("manual order keeps an edited note in its place")
        << none << O::manual << content("n1", "rye") << ids("n3 n2 n4 n1 n8");
    // n4 is edited after n8, so n4 is newer and comes first.
    QTest::newRow("two edits in turn each move their note")
        << none << O::updatedAtDesc << StoreAction([content](NoteProvider &store) {
               content("n8", "one")(store);
               content("n4", "two")(store);
           })
        << ids("n3 n4 n8 n1 n2");
    // Without "planning", n4 no longer matches "plan", leaving n1 and n8.
    QTest::newRow("an edit that stops matching the search leaves the results")
        << QStringLiteral("plan") << O::updatedAtDesc << content("n4", "red fruit") << ids("n1 n8");
    QTest::newRow("an edit that starts matching the search joins the results")
        << QStringLiteral("plan") << O::updatedAtDesc << content("n2", "plan the bake") << ids("n2 n1 n4 n8");
    QTest::newRow("an edit in a locked folder stays hidden")
        << none << O::updatedAtDesc << content("n5", "hidden") << ids("n3 n1 n4 n2 n8");
}

void TestNoteProvider::editsKeepTheViewInStep()
{
    QFETCH(QString, search);
    QFETCH(NoteSortOrder, order);
    QFETCH(StoreAction, edit);
    QFETCH(QStringList, expected);

    Harness h;
    NoteProvider &store = *h.store;
    store.setSortOrder(order);
    store.setSearchQuery(search);
    // Read the view first, so the edit meets one already made.
    store.filteredNotes();
    edit(store);
    QCOMPARE(idsOf(store.filteredNotes()), expected);
    // The same view made afresh.
    store.setSortOrder(order == NoteSortOrder::manual ? NoteSortOrder::titleAsc : NoteSortOrder::manual);
    store.setSortOrder(order);
    QCOMPARE(idsOf(store.filteredNotes()), expected);
}

void TestNoteProvider::liveTrashAndFolderLists()
{
    // notes() keeps allNotes order with n5 included. trashNotes() holds n6 by its own flag, n7
    // through trashed fT, and n9. Index 6 is n7 and index 7 is n8.
    Harness h;
    NoteProvider &store = *h.store;
    // The live list keeps locked folders' notes; locking only hides them in views.
    QCOMPARE(idsOf(store.notes()), QString::fromUtf8("n1 n2 n3 n4 n5 n8").split(u' '));
    QCOMPARE(idsOf(store.trashNotes()), QString::fromUtf8("n6 n7 n9").split(u' '));
    QCOMPARE(idsOf(store.folders()), QString::fromUtf8("fA fB fL").split(u' '));
    QVERIFY(store.isInTrash(store.allNotes().at(6)));
    QVERIFY(!store.isInTrash(store.allNotes().at(7)));
}

void TestNoteProvider::selectedNoteHidesLockedFolders()
{
    // selectNote records n5, but selectedNote stays empty while fL is locked, so the selected id
    // and the visible note are separate.
    Harness h;
    NoteProvider &store = *h.store;
    store.selectNote(QStringLiteral("n5"));
    QVERIFY(!store.selectedNote());
    QVERIFY(await(store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"))));
    QCOMPARE(store.selectedNote()->id(), QStringLiteral("n5"));

    store.selectFolder(QStringLiteral("fB"));
    QCOMPARE(store.selectedFolder()->name(), QStringLiteral("Beta"));
    // selectedFolder resolves only real folder ids, so the favorites view gives nothing.
    store.selectFolder(favoritesView);
    QVERIFY(!store.selectedFolder());
}

// ---------------------------------------------------------------------------------------
// Selection

void TestNoteProvider::selectNote_data()
{
    QTest::addColumn<QString>("startView");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expectedView");
    QTest::addColumn<bool>("shown");

    QTest::newRow("a trashed note moves the view to the trash")
        << allView << QStringLiteral("n6") << trashView << true;
    QTest::newRow("a note of a trashed folder moves the view to the trash")
        << allView << QStringLiteral("n7") << trashView << true;
    QTest::newRow("a live note moves the view out of the trash to its folder")
        << trashView << QStringLiteral("n4") << QStringLiteral("fB") << true;
    QTest::newRow("a live note outside the view keeps the view")
        << QStringLiteral("fB") << QStringLiteral("n1") << QStringLiteral("fB") << true;
    // n9 is trashed and lies in locked fL. The view moves to the trash, but the note is not shown.
    QTest::newRow("a trashed note of a locked folder is selected but not shown")
        << allView << QStringLiteral("n9") << trashView << false;
    QTest::newRow("an unknown id is only recorded") << allView << QStringLiteral("nope") << allView << false;
}

// A search is set before selecting. selectNote must keep it and emit changed exactly once, even
// when it also moves the view.
void TestNoteProvider::selectNote()
{
    QFETCH(QString, startView);
    QFETCH(QString, id);
    QFETCH(QString, expectedView);
    QFETCH(bool, shown);

    Harness h;
    NoteProvider &store = *h.store;
    store.selectFolder(startView);
    store.setSearchQuery(QStringLiteral("kept"));
    QSignalSpy changed(&store, &NoteProvider::changed);
    store.selectNote(id);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(store.selectedNoteId(), id);
    QCOMPARE(store.selectedFolderId(), expectedView);
    QCOMPARE(store.selectedNote().has_value(), shown);
    QCOMPARE(store.searchQuery(), QStringLiteral("kept"));
}

void TestNoteProvider::selectFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expectedNote");

    // The All view picks pinned n3, fA picks its newest note n1, and the trash picks pinned n9.
    QTest::newRow("all selects its pinned first note") << allView << QStringLiteral("n3");
    QTest::newRow("a folder selects its newest note") << QStringLiteral("fA") << QStringLiteral("n1");
    QTest::newRow("the trash selects its first note") << trashView << QStringLiteral("n9");
    QTest::newRow("a locked folder selects nothing") << QStringLiteral("fL") << QString();
    QTest::newRow("an unknown folder selects nothing") << QStringLiteral("zz") << QString();
}

// selectFolder clears the search first, so "zebra" does not narrow the note chosen. value_or maps
// no selection to an empty string.
void TestNoteProvider::selectFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, expectedNote);

    Harness h;
    NoteProvider &store = *h.store;
    store.setSearchQuery(QStringLiteral("zebra"));
    store.selectFolder(folder);
    QCOMPARE(store.selectedFolderId(), folder);
    QCOMPARE(store.searchQuery(), QString());
    QCOMPARE(store.selectedNoteId().value_or(QString()), expectedNote);
}

void TestNoteProvider::searchSelectsOnlyWhenNothingExistingIsSelected_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");

    // n1 exists, so it stays selected although "apple" hides it. "gone" names no note, so the
    // first result, n4, is selected.
    QTest::newRow("an existing note stays selected although the search hides it")
        << QStringLiteral("n1") << QStringLiteral("n1");
    QTest::newRow("a vanished note gives way to the first result")
        << QStringLiteral("gone") << QStringLiteral("n4");
}

void TestNoteProvider::searchSelectsOnlyWhenNothingExistingIsSelected()
{
    QFETCH(QString, selected);
    QFETCH(QString, expected);

    Harness h;
    h.store->selectNote(selected);
    h.store->setSearchQuery(QStringLiteral("apple"));
    QCOMPARE(h.store->selectedNoteId(), expected);
}

void TestNoteProvider::operationSelection_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QString>("expectedView");
    QTest::addColumn<QString>("expectedNote");

    const auto id = [](const char *text) { return QString::fromUtf8(text); };
    const QString none;
    // Wraps an operation that returns a future, so the row's action waits for the operation and
    // its write to finish.
    const auto awaitVoid = [](std::function<QFuture<void>(NoteProvider &)> op) -> StoreAction {
        return [op](NoteProvider &store) { await(op(store)); };
    };

    // n3 leaves the view, so the first remaining note, n1, is selected.
    QTest::newRow("trashing the selected note selects the first of the view")
        << allView << none << id("n3")
        << awaitVoid([](NoteProvider &s) { return s.softDeleteNote(QStringLiteral("n3")); }) << allView
        << id("n1");
    QTest::newRow("trashing another note keeps the selection")
        << allView << none << id("n1")
        << awaitVoid([](NoteProvider &s) { return s.deleteNote(QStringLiteral("n4")); }) << allView
        << id("n1");
    // In fA, "meeting" matches only n1. Trashing it leaves no result, so nothing is selected.
    QTest::newRow("trashing the only search result leaves nothing selected")
        << id("fA") << id("meeting") << id("n1")
        << awaitVoid([](NoteProvider &s) { return s.softDeleteNote(QStringLiteral("n1")); }) << id("fA")
        << none;
    QTest::newRow("restoring selects the restored note and stays in the trash")
        << trashView << none << id("n7")
        << awaitVoid([](NoteProvider &s) { return s.restoreNote(QStringLiteral("n6")); }) << trashView
        << id("n6");
    // n9 leads the trash; once it is gone for good, the next note, n7, is selected.
    QTest::newRow("deleting the selected note for good selects the first of the view")
        << trashView << none << id("n9")
        << awaitVoid([](NoteProvider &s) { return s.permanentlyDeleteNote(QStringLiteral("n9")); })
        << trashView << id("n7");
    QTest::newRow("deleting an unknown note for good keeps the selection")
        << allView << none << id("n1")
        << awaitVoid([](NoteProvider &s) { return s.permanentlyDeleteNote(QStringLiteral("zz")); }) << allView
        << id("n1");
    QTest::newRow("emptying the trash in the trash view selects nothing")
        << trashView << none << id("n7") << awaitVoid([](NoteProvider &s) { return s.emptyTrash(); })
        << trashView << none;
    QTest::newRow("emptying the trash elsewhere keeps the selection")
        << allView << none << id("n1") << awaitVoid([](NoteProvider &s) { return s.emptyTrash(); }) << allView
        << id("n1");
    // The view returns to All, yet n1 stays selected although trashing fA has also trashed n1.
    QTest::newRow("deleting the viewed folder returns to all and keeps the note")
        << id("fA") << none << id("n1")
        << awaitVoid([](NoteProvider &s) { return s.softDeleteFolder(QStringLiteral("fA")); }) << allView
        << id("n1");
    QTest::newRow("deleting another folder keeps the view")
        << id("fA") << none << id("n1")
        << awaitVoid([](NoteProvider &s) { return s.deleteFolder(QStringLiteral("fB")); }) << id("fA")
        << id("n1");
    QTest::newRow("moving a note keeps view and selection")
        << id("fA") << none << id("n1") << awaitVoid([](NoteProvider &s) {
               return s.updateNoteFolder(QStringLiteral("n1"), QStringLiteral("fB"));
           })
        << id("fA") << id("n1");
    // fA has no password, yet locking it while it is viewed still clears the note selection.
    QTest::newRow("locking the viewed folder selects nothing")
        << id("fA") << none << id("n1")
        << StoreAction([](NoteProvider &s) { s.lockFolder(QStringLiteral("fA")); }) << id("fA") << none;
    QTest::newRow("locking another folder keeps the selection")
        << id("fA") << none << id("n1")
        << StoreAction([](NoteProvider &s) { s.lockFolder(QStringLiteral("fL")); }) << id("fA") << id("n1");
}

// The view, search and note are set in that order, because selectFolder clears the search and
// picks a note of its own. The first check confirms the setup kept the view.
void TestNoteProvider::operationSelection()
{
    QFETCH(QString, view);
    QFETCH(QString, search);
    QFETCH(QString, selected);
    QFETCH(StoreAction, action);
    QFETCH(QString, expectedView);
    QFETCH(QString, expectedNote);

    Harness h;
    NoteProvider &store = *h.store;
    store.selectFolder(view);
    store.setSearchQuery(search);
    store.selectNote(selected);
    QCOMPARE(store.selectedFolderId(), view);
    action(store);
    QCOMPARE(store.selectedFolderId(), expectedView);
    QCOMPARE(store.selectedNoteId().value_or(QString()), expectedNote);
}

// ---------------------------------------------------------------------------------------
// Note operations

void TestNoteProvider::createNoteTargetFolder_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<bool>("listed");

    // Favorites and the trash are not folders, so the note goes to the first live folder, fA. It
    // is not listed there, being neither a favourite nor trashed.
    QTest::newRow("a folder view puts the note into that folder")
        << QStringLiteral("fB") << QStringLiteral("fB") << true;
    QTest::newRow("favorites puts it into the first live folder, unlisted")
        << favoritesView << QStringLiteral("fA") << false;
    QTest::newRow("the trash view puts it into the first live folder")
        << trashView << QStringLiteral("fA") << false;
}

// The new note is put at the front of allNotes and selected while the view stays put. Its id is a
// random (version 4) UUID, and its two timestamps are equal.
void TestNoteProvider::createNoteTargetFolder()
{
    QFETCH(QString, view);
    QFETCH(QString, expectedFolder);
    QFETCH(bool, listed);

    Harness h;
    NoteProvider &store = *h.store;
    store.selectFolder(view);
    const Note note = await(store.createNote());
    QCOMPARE(note.folderId(), expectedFolder);
    QCOMPARE(note.title(), QStringLiteral("Untitled Note"));
    QVERIFY(note.content().isEmpty() && note.tags().isEmpty());
    QVERIFY(!note.isFavorite() && !note.isPinned() && !note.isDeleted());
    QCOMPARE(note.createdAt(), note.updatedAt());
    QCOMPARE(store.allNotes().first().id(), note.id());
    QCOMPARE(store.selectedNoteId(), note.id());
    QCOMPARE(store.selectedFolderId(), view);
    QCOMPARE(idsOf(store.filteredNotes()).contains(note.id()), listed);
    QVERIFY(QUuid::fromString(note.id()).version() == QUuid::Random);
}

void TestNoteProvider::createNoteWithoutFoldersUsesDefault()
{
    AppData document;
    // The only folder is trashed, so no live folder exists and the note takes defaultFolderId. The
    // All view then lists it.
    document.folders = {makeFolder("gone", "Gone", 0, true)};
    Harness h(document);
    const Note note = await(h.store->createNote());
    QCOMPARE(note.folderId(), defaultFolderId);
    QCOMPARE(idsOf(h.store->filteredNotes()), QStringList{note.id()});
}

void TestNoteProvider::immediateOperationNotifiesAfterItsWrite()
{
    Harness h;
    NoteProvider &store = *h.store;
    QByteArray fileAtNotification;
    // The slot reads the data file at the moment changed is emitted. The new favourite of n3, at
    // index 2, must already be in those bytes.
    connect(&store, &NoteProvider::changed, this,
            [&] { fileAtNotification = readFile(h.fixture.dataFile()); });

    QFuture<void> done = store.toggleNoteFavorite(QStringLiteral("n3"));
    // The list changes at once; the listeners hear of it only after the write.
    QVERIFY(store.allNotes().at(2).isFavorite());
    await(done);
    QCOMPARE(h.writes.load(), 1);
    const std::optional<AppData> atNotification = AppData::fromJson(fileAtNotification);
    QVERIFY(atNotification);
    QVERIFY(atNotification->notes.at(2).isFavorite());
}

void TestNoteProvider::unknownIdChangesNothing_data()
{
    QTest::addColumn<StoreAction>("action");
    const QString unknown = QStringLiteral("unknown");
    // Each row turns a call that returns a future into an awaited action. Calls whose future has a
    // value are mapped to void with then.
    const auto row = [](const char *name, std::function<QFuture<void>(NoteProvider &)> op) {
        QTest::newRow(name) << StoreAction([op](NoteProvider &store) { await(op(store)); });
    };
    row("updating a title", [=](NoteProvider &s) { return s.updateNoteTitle(unknown, unknown); });
    row("updating a content", [=](NoteProvider &s) { return s.updateNoteContent(unknown, unknown); });
    row("moving a note", [=](NoteProvider &s) { return s.updateNoteFolder(unknown, unknown); });
    row("favouriting", [=](NoteProvider &s) { return s.toggleNoteFavorite(unknown); });
    row("pinning", [=](NoteProvider &s) { return s.toggleNotePin(unknown); });
    row("duplicating",
        [=](NoteProvider &s) { return s.duplicateNote(unknown).then([](std::optional<Note>) {}); });
    row("trashing a note", [=](NoteProvider &s) { return s.softDeleteNote(unknown); });
    row("restoring a note", [=](NoteProvider &s) { return s.restoreNote(unknown); });
    row("editing a folder", [=](NoteProvider &s) {
        return s.updateFolderDetails(unknown, unknown, unknown, 0, true, QStringLiteral("pw")).then([](bool) {
        });
    });
    row("unlocking a folder",
        [=](NoteProvider &s) { return s.unlockFolder(unknown, unknown).then([](bool) {}); });
    row("trashing a folder", [=](NoteProvider &s) { return s.softDeleteFolder(unknown); });
    // The All view lists five notes, and index 5 is the append position, so 6 is past the end.
    row("reordering notes out of range", [](NoteProvider &s) { return s.reorderNotes(0, 6); });
    row("reordering notes from a negative index", [](NoteProvider &s) { return s.reorderNotes(-1, 0); });
    // There are three live folders, so index 3 is not a folder.
    row("reordering folders out of range", [](NoteProvider &s) { return s.reorderFolders(3, 0); });
}

// Nothing may change: no signal, equal lists, no write and an idle status. The sort order must
// stay updatedAtDesc, which shows that a refused reorder does not switch to manual order.
void TestNoteProvider::unknownIdChangesNothing()
{
    QFETCH(StoreAction, action);
    Harness h;
    NoteProvider &store = *h.store;
    const QList<Note> notesBefore = store.allNotes();
    const QList<Folder> foldersBefore = store.allFolders();
    QSignalSpy changed(&store, &NoteProvider::changed);
    action(store);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(store.allNotes(), notesBefore);
    QCOMPARE(store.allFolders(), foldersBefore);
    QCOMPARE(store.sortOrder(), NoteSortOrder::updatedAtDesc);
    QCOMPARE(h.writes.load(), 0);
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::idle);
}

void TestNoteProvider::togglesInvertAndStampUpdate()
{
    // Each toggle is its own immediate write, so pin and favourite give two writes. The third
    // toggle sets pin back to false both in memory and in the file.
    Harness h;
    NoteProvider &store = *h.store;
    const Timestamp before = store.allNotes().at(0).updatedAt();
    await(store.toggleNotePin(QStringLiteral("n1")));
    await(store.toggleNoteFavorite(QStringLiteral("n1")));
    const Note &note = store.allNotes().at(0);
    QVERIFY(note.isPinned() && note.isFavorite());
    QVERIFY(note.updatedAt() > before);
    QCOMPARE(h.writes.load(), 2);
    await(store.toggleNotePin(QStringLiteral("n1")));
    QVERIFY(!store.allNotes().at(0).isPinned());
    QCOMPARE(savedDocument(h.fixture)->notes.at(0).isPinned(), false);
}

void TestNoteProvider::duplicateNote()
{
    AppData document = sampleDocument();
    // n3 is made a favourite, pinned and tagged, so the copy shows what carries over.
    document.notes[2] = makeNote({.id = "n3",
                                  .folderId = "fB",
                                  .title = "Zebra",
                                  .content = "stripes",
                                  .updatedAt = "2024-01-01T00:00:00.000",
                                  .orderIndex = 3,
                                  .favorite = true,
                                  .pinned = true,
                                  .tags = {QStringLiteral("animal")}});
    Harness h(document);
    NoteProvider &store = *h.store;
    const std::optional<Note> copy = await(store.duplicateNote(QStringLiteral("n3")));
    QVERIFY(copy);
    // The copy is placed at index 3, right after the original at index 2. The saved document then
    // holds ten notes.
    QCOMPARE(store.allNotes().at(3).id(), copy->id());
    QCOMPARE(copy->title(), QStringLiteral("Zebra (Copy)"));
    QCOMPARE(copy->content(), QStringLiteral("stripes"));
    QCOMPARE(copy->folderId(), QStringLiteral("fB"));
    QCOMPARE(copy->tags(), QStringList{QStringLiteral("animal")});
    QVERIFY(copy->isFavorite());
    QVERIFY(!copy->isPinned());
    QCOMPARE(copy->orderIndex(), 0);
    QCOMPARE(copy->createdAt(), copy->updatedAt());
    QVERIFY(copy->id() != QStringLiteral("n3"));
    QCOMPARE(store.selectedNoteId(), copy->id());
    QCOMPARE(savedDocument(h.fixture)->notes.size(), 10);
}

void TestNoteProvider::reorderNotes_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pinned");
    QTest::addColumn<QStringList>("expected");

    const auto ids = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
    // from and to index the folder view before the move. A move to a later index inserts before
    // that slot, so 0 to 3 lands at 2: a b c d e becomes b c a d e.
    QTest::newRow("moving the first note down to 3 puts it at position 2")
        << 0 << 3 << QString() << ids("b c a d e");
    QTest::newRow("moving the last note to 0 puts it on top") << 4 << 0 << QString() << ids("e a b c d");
    QTest::newRow("moving to the end position appends") << 1 << 5 << QString() << ids("a c d e b");
    QTest::newRow("moving onto itself keeps the order") << 2 << 2 << QString() << ids("a b c d e");
    // With c pinned the view is c a b d e. Moving c still leaves it first.
    QTest::newRow("a pinned note stays first after its move")
        << 0 << 3 << QStringLiteral("c") << ids("c a b d e");
}

void TestNoteProvider::reorderNotes()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pinned);
    QFETCH(QStringList, expected);

    AppData document;
    document.folders = {makeFolder("f", "F", 0), makeFolder("g", "G", 1)};
    // "out" sits in another folder with orderIndex 7 and is first in allNotes. It checks that only
    // the viewed notes are renumbered.
    document.notes = {
        makeNote({.id = "out",
                  .folderId = "g",
                  .title = "Elsewhere",
                  .content = "",
                  .updatedAt = "2024-01-01T00:00:00.000",
                  .orderIndex = 7}),
        makeNote({.id = "a",
                  .folderId = "f",
                  .title = "A",
                  .content = "",
                  .updatedAt = "2024-01-09T00:00:00.000"}),
        makeNote({.id = "b",
                  .folderId = "f",
                  .title = "B",
                  .content = "",
                  .updatedAt = "2024-01-08T00:00:00.000"}),
        makeNote({.id = "c",
                  .folderId = "f",
                  .title = "C",
                  .content = "",
                  .updatedAt = "2024-01-07T00:00:00.000"}),
        makeNote({.id = "d",
                  .folderId = "f",
                  .title = "D",
                  .content = "",
                  .updatedAt = "2024-01-06T00:00:00.000"}),
        makeNote({.id = "e",
                  .folderId = "f",
                  .title = "E",
                  .content = "",
                  .updatedAt = "2024-01-05T00:00:00.000"}),
    };
    if (!pinned.isEmpty())
        document.notes[3] = makeNote({.id = "c",
                                      .folderId = "f",
                                      .title = "C",
                                      .content = "",
                                      .updatedAt = "2024-01-07T00:00:00.000",
                                      .pinned = true});
    Harness h(document);
    NoteProvider &store = *h.store;
    store.selectFolder(QStringLiteral("f"));
    const QList<Note> before = store.allNotes();

    await(store.reorderNotes(from, to));
    QCOMPARE(store.sortOrder(), NoteSortOrder::manual);
    QCOMPARE(idsOf(store.filteredNotes()), expected);
    QCOMPARE(store.allNotes().at(0).orderIndex(), 7); // outside the view: untouched
    // Reordering touches no note's updatedAt, switches the sort to manual and makes a single
    // write.
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(store.allNotes().at(i).updatedAt(), before.at(i).updatedAt());
    QCOMPARE(h.writes.load(), 1);
}

void TestNoteProvider::reorderFolders_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");

    const auto ids = [](const char *text) { return QString::fromUtf8(text).split(u' '); };
    // 0 to 2 puts fA before the old index 2, giving fB fA fL. Index 3, one past the last, appends.
    QTest::newRow("moving the first folder down past the second") << 0 << 2 << ids("fB fA fL");
    QTest::newRow("moving the last folder to the top") << 2 << 0 << ids("fL fA fB");
    QTest::newRow("moving to the end position appends") << 0 << 3 << ids("fB fL fA");
}

// The live folders are renumbered 0 to 2, while trashed fT keeps 3. Unlike note reordering, the
// sort order is left alone.
void TestNoteProvider::reorderFolders()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);

    Harness h;
    NoteProvider &store = *h.store;
    await(store.reorderFolders(from, to));
    QCOMPARE(idsOf(store.folders()), expected);
    QList<int> indices;
    for (const Folder &folder : store.folders())
        indices << folder.orderIndex();
    QCOMPARE(indices, (QList<int>{0, 1, 2}));
    QCOMPARE(store.allFolders().last().orderIndex(), 3); // the trashed folder keeps its index
    QCOMPARE(store.sortOrder(), NoteSortOrder::updatedAtDesc);
    QCOMPARE(h.writes.load(), 1);
}

void TestNoteProvider::softDeleteFolderTrashesAllItsNotes()
{
    Harness h;
    NoteProvider &store = *h.store;
    // n6 is at index 5. Its old deletion time comes from makeNote, which sets deletedAt to the
    // note's updatedAt.
    const Timestamp oldDeletion = *store.allNotes().at(5).deletedAt();
    await(store.softDeleteFolder(QStringLiteral("fA")));
    QCOMPARE(idsOf(store.folders()), (QStringList{QStringLiteral("fB"), QStringLiteral("fL")}));
    // fA's notes are n1, n2 and the already trashed n6, at indices 0, 1 and 5. All of them must
    // carry the deleted flag and a time.
    for (const int index : {0, 1, 5}) {
        const Note &note = store.allNotes().at(index);
        QVERIFY(note.isDeleted());
        QVERIFY(note.deletedAt().has_value());
    }
    // A note already in the trash takes the new deletion time.
    QVERIFY(*store.allNotes().at(5).deletedAt() > oldDeletion);
    QCOMPARE(idsOf(store.trashNotes()), QString::fromUtf8("n1 n2 n6 n7 n9").split(u' '));
}

void TestNoteProvider::restoreNote_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<QStringList>("expectedTrash");

    const auto ids = [](const char *text) { return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts); };
    // n7 has no flag of its own, so restoring it brings fT back. The sibling in fT was trashed by
    // its own flag, so it stays in the trash.
    QTest::newRow("a note of a trashed folder brings the folder back alone")
        << QStringLiteral("n7") << QStringLiteral("fT") << ids("n6 n9");
    QTest::newRow("a trashed note of a live folder returns to it")
        << QStringLiteral("n6") << QStringLiteral("fA") << ids("n7 n9");
    // The orphan's folder no longer exists, so it goes to the first live folder, fA.
    QTest::newRow("a note whose folder is gone moves to the first live folder")
        << QStringLiteral("orphan") << QStringLiteral("fA") << ids("n6 n7 n9");
}

void TestNoteProvider::restoreNote()
{
    QFETCH(QString, note);
    QFETCH(QString, expectedFolder);
    QFETCH(QStringList, expectedTrash);

    AppData document = sampleDocument();
    document.notes.append(makeNote({.id = "orphan",
                                    .folderId = "vanished",
                                    .title = "O",
                                    .content = "",
                                    .updatedAt = "2024-01-01T00:00:00.000",
                                    .deleted = true}));
    document.notes.append(makeNote({.id = "sibling",
                                    .folderId = "fT",
                                    .title = "S",
                                    .content = "",
                                    .updatedAt = "2024-01-01T00:00:00.000",
                                    .deleted = true}));
    Harness h(document);
    NoteProvider &store = *h.store;
    await(store.restoreNote(note));

    // The restored note is found by id, so the saved document can be checked at the same position.
    const qsizetype index = idsOf(store.allNotes()).indexOf(note);
    const Note &restored = store.allNotes().at(index);
    QCOMPARE(restored.folderId(), expectedFolder);
    QVERIFY(!restored.isDeleted());
    QVERIFY(!restored.deletedAt().has_value());
    QVERIFY(!store.isInTrash(restored));
    // The sibling trashed with fT keeps its own flag whatever happened to the folder.
    expectedTrash.append(QStringLiteral("orphan"));
    expectedTrash.append(QStringLiteral("sibling"));
    expectedTrash.removeAll(note);
    // Both lists are sorted, because only which notes are in the trash matters here.
    std::sort(expectedTrash.begin(), expectedTrash.end());
    QStringList trash = idsOf(store.trashNotes());
    std::sort(trash.begin(), trash.end());
    QCOMPARE(trash, expectedTrash);
    QCOMPARE(savedDocument(h.fixture)->notes.at(index).deletedAt().has_value(), false);
}

void TestNoteProvider::emptyTrashRemovesNotesAndFolders()
{
    // Emptying removes n6, n7, n9 and trashed fT. The remaining notes and folders keep their
    // order, and the file matches.
    Harness h;
    NoteProvider &store = *h.store;
    await(store.emptyTrash());
    QVERIFY(store.trashNotes().isEmpty());
    QCOMPARE(idsOf(store.allNotes()), QString::fromUtf8("n1 n2 n3 n4 n5 n8").split(u' '));
    QCOMPARE(idsOf(store.allFolders()), QString::fromUtf8("fA fB fL").split(u' '));
    QCOMPARE(idsOf(savedDocument(h.fixture)->folders), idsOf(store.allFolders()));

    // Emptying an empty trash still writes and notifies.
    QSignalSpy changed(&store, &NoteProvider::changed);
    await(store.emptyTrash());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(h.writes.load(), 2);
}

// ---------------------------------------------------------------------------------------
// Folders and locks

void TestNoteProvider::createFolder()
{
    Harness h;
    NoteProvider &store = *h.store;
    store.selectNote(QStringLiteral("n1"));
    store.setSearchQuery(QStringLiteral("meeting"));
    // An empty name becomes "New Folder". A protected folder with an empty password still stores a
    // digest and starts unlocked.
    await(store.createFolder(QString(), 0xFF123456, QStringLiteral("rocket"), true, QString()));

    const Folder &folder = store.allFolders().last();
    QCOMPARE(folder.name(), QStringLiteral("New Folder"));
    QCOMPARE(folder.orderIndex(), 3); // after the live folders; the trashed one does not count
    QCOMPARE(folder.colorValue(), 0xFF123456u);
    QCOMPARE(folder.iconName(), QStringLiteral("rocket"));
    QVERIFY(folder.isProtected());
    QVERIFY(folder.password() && passwordDigest::isDigest(*folder.password()));
    QVERIFY(!store.isFolderLocked(folder.id()));
    // Creating selects the new folder but keeps the selected note and the search, unlike
    // selectFolder.
    QCOMPARE(store.selectedFolderId(), folder.id());
    QCOMPARE(store.selectedNoteId(), QStringLiteral("n1"));
    QCOMPARE(store.searchQuery(), QStringLiteral("meeting"));

    store.lockFolder(folder.id());
    QVERIFY(store.isFolderLocked(folder.id()));
    // After locking, the folder opens with the empty string. The saved document holds the four
    // sample folders plus the new one.
    QVERIFY(await(store.unlockFolder(folder.id(), QString())));
    QCOMPARE(savedDocument(h.fixture)->folders.size(), 5);
}

void TestNoteProvider::updateFolderDetails_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("protect");
    QTest::addColumn<std::optional<QString>>("password");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("opensWith"); // empty: the folder is not protected afterwards
    QTest::addColumn<QString>("refusedWith");

    // Spaces trim to nothing, so the name becomes "Folder". Turning protection off removes the
    // password entirely.
    QTest::newRow("a name of spaces becomes Folder; protection off removes the password")
        << QStringLiteral("fL") << QStringLiteral("   ") << false << std::optional<QString>()
        << QStringLiteral("Folder") << QString() << QString();
    // fL already has a digest, so an empty or missing password keeps it and the sample password
    // still opens the folder.
    QTest::newRow("the name is trimmed; protection on with an empty password keeps the stored one")
        << QStringLiteral("fL") << QStringLiteral("  Vault ") << true << std::optional<QString>(QString())
        << QStringLiteral("Vault") << QStringLiteral("pw") << QString();
    QTest::newRow("protection on with no password given keeps the stored one")
        << QStringLiteral("fL") << QStringLiteral("Vault") << true << std::optional<QString>()
        << QStringLiteral("Vault") << QStringLiteral("pw") << QString();
    QTest::newRow("a new password replaces the stored one")
        << QStringLiteral("fL") << QStringLiteral("Vault") << true
        << std::optional<QString>(QStringLiteral("new")) << QStringLiteral("Vault") << QStringLiteral("new")
        << QStringLiteral("pw");
    // fA had no password, so the empty field is stored as a digest. The empty string then opens
    // the folder and the sample password is refused.
    QTest::newRow("protecting a folder with an empty field stores the empty password")
        << QStringLiteral("fA") << QStringLiteral("Alpha") << true << std::optional<QString>(QString())
        << QStringLiteral("Alpha") << QString() << QStringLiteral("pw");
}

// The edit leaves the folder open. Protected rows are locked again, then must refuse refusedWith,
// if given, and accept opensWith.
void TestNoteProvider::updateFolderDetails()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, protect);
    QFETCH(std::optional<QString>, password);
    QFETCH(QString, expectedName);
    QFETCH(QString, opensWith);
    QFETCH(QString, refusedWith);

    Harness h;
    NoteProvider &store = *h.store;
    await(store.updateFolderDetails(folder, name, QStringLiteral("star"), 0xFF00FF00, protect, password));
    const Folder &updated = store.allFolders().at(idsOf(store.allFolders()).indexOf(folder));
    QCOMPARE(updated.name(), expectedName);
    QCOMPARE(updated.iconName(), QStringLiteral("star"));
    QCOMPARE(updated.colorValue(), 0xFF00FF00u);
    QCOMPARE(updated.isProtected(), protect);
    QVERIFY(!store.isFolderLocked(folder)); // open after the edit
    if (!protect) {
        QVERIFY(!updated.password().has_value());
        return;
    }
    QVERIFY(updated.password() && passwordDigest::isDigest(*updated.password()));
    store.lockFolder(folder);
    QVERIFY(store.isFolderLocked(folder));
    if (!refusedWith.isEmpty())
        QVERIFY(!await(store.unlockFolder(folder, refusedWith)));
    QVERIFY(await(store.unlockFolder(folder, opensWith)));
}

void TestNoteProvider::unlockFolder_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("isProtected");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("opens");

    const std::optional<QString> digest = lockedPasswordDigest();
    QTest::newRow("the right password opens") << digest << true << QStringLiteral("pw") << true;
    QTest::newRow("a wrong password is refused") << digest << true << QStringLiteral("PW") << false;
    // Protected with nothing stored: only the empty string opens.
    QTest::newRow("a protected folder without a stored secret opens with the empty password")
        << std::optional<QString>() << true << QString() << true;
    QTest::newRow("a protected folder without a stored secret refuses any other text")
        << std::optional<QString>() << true << QStringLiteral("x") << false;
    QTest::newRow("a digest beyond the cost limit is not opened by its own text")
        << std::optional<QString>(overLimitDigest()) << true << overLimitDigest() << false;
    // An unprotected folder opens with any text.
    QTest::newRow("an unprotected folder opens with anything")
        << std::optional<QString>() << false << QStringLiteral("x") << true;
}

// changed fires only on success. The folder stays locked only when the unlock failed on a
// protected folder. An unknown folder never opens, and unlocking never writes.
void TestNoteProvider::unlockFolder()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, isProtected);
    QFETCH(QString, entered);
    QFETCH(bool, opens);

    AppData document = sampleDocument();
    document.folders[2].setPassword(stored);
    document.folders[2].setProtected(isProtected);
    Harness h(document);
    NoteProvider &store = *h.store;
    QSignalSpy changed(&store, &NoteProvider::changed);
    QCOMPARE(await(store.unlockFolder(QStringLiteral("fL"), entered)), opens);
    QCOMPARE(changed.size(), opens ? 1 : 0);
    QCOMPARE(store.isFolderLocked(QStringLiteral("fL")), !opens && isProtected);
    QCOMPARE(idsOf(store.filteredNotes()).contains(QStringLiteral("n5")), opens);
    QVERIFY(!await(store.unlockFolder(QStringLiteral("missing"), entered)));
    QCOMPARE(h.writes.load(), 0);
    // Whatever is stored is written back as it was.
    await(store.toggleNotePin(QStringLiteral("n1")));
    QCOMPARE(savedDocument(h.fixture)->folders.at(2).password(), stored);
}

void TestNoteProvider::lockFolderHidesNotesAgain()
{
    // Locking the viewed folder keeps the view but clears the note and empties the list. Locks
    // live in memory only, so nothing is written.
    Harness h;
    NoteProvider &store = *h.store;
    QVERIFY(await(store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"))));
    store.selectFolder(QStringLiteral("fL"));
    QCOMPARE(store.selectedNoteId(), QStringLiteral("n5"));
    store.lockFolder(QStringLiteral("fL"));
    QCOMPARE(store.selectedFolderId(), QStringLiteral("fL"));
    QVERIFY(!store.selectedNoteId());
    QVERIFY(store.filteredNotes().isEmpty());
    QCOMPARE(h.writes.load(), 0);
}

void TestNoteProvider::lockingAnUnknownFolderKeepsTheSelection()
{
    // "gone" is not a folder, so lockFolder neither clears the selection nor emits changed.
    Harness h;
    NoteProvider &store = *h.store;
    store.selectFolder(QStringLiteral("gone"));
    store.selectNote(QStringLiteral("n1"));
    QSignalSpy changed(&store, &NoteProvider::changed);
    store.lockFolder(QStringLiteral("gone"));
    QCOMPARE(store.selectedNoteId(), QStringLiteral("n1"));
    QCOMPARE(changed.size(), 0);
}

void TestNoteProvider::unlockResultArrivesFromTheEventLoop()
{
    Harness h;
    NoteProvider &store = *h.store;
    QFuture<bool> opened = store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"));
    // The digest is checked off the interface thread: the call returns before the answer.
    QVERIFY(!opened.isFinished());
    QVERIFY(store.isFolderLocked(QStringLiteral("fL")));
    // await runs the event loop until the digest check reports back, and only then does the folder
    // open.
    QVERIFY(await(opened));
    QVERIFY(!store.isFolderLocked(QStringLiteral("fL")));
}

void TestNoteProvider::operationsAfterAProtectedFolderWaitForItsDigest()
{
    Harness h;
    NoteProvider &store = *h.store;
    // The password has to be digested before the folder exists. The createNote call that follows
    // must wait for it, and its future is still running here.
    QFuture<bool> created = store.createFolder(QStringLiteral("Vault"), 0, QStringLiteral("lock"), true,
                                               QStringLiteral("secret"));
    QFuture<Note> note = store.createNote();
    QVERIFY(!created.isFinished());
    QVERIFY(await(created));
    // The note was asked for after the folder, so it lands in the new folder (the view).
    const Folder &vault = store.allFolders().last();
    QCOMPARE(vault.name(), QStringLiteral("Vault"));
    QCOMPARE(await(note).folderId(), vault.id());
    store.lockFolder(vault.id());
    QVERIFY(!await(store.unlockFolder(vault.id(), QStringLiteral("wrong"))));
    QVERIFY(await(store.unlockFolder(vault.id(), QStringLiteral("secret"))));
}

void TestNoteProvider::failedDigestChangesNothing()
{
    Harness h;
    NoteProvider &store = *h.store;
    const QList<Folder> before = store.allFolders();
    // Makes digest creation fail for both the create and the update. Each reports false, leaves
    // the folders as they were and writes nothing.
    passwordDigest::setCreationFailsForTesting(true);
    const bool created =
        await(store.createFolder(QStringLiteral("Vault"), 0, QString(), true, QStringLiteral("x")));
    const bool updated =
        await(store.updateFolderDetails(QStringLiteral("fL"), QStringLiteral("Locked"),
                                        QStringLiteral("folder"), 0, true, QStringLiteral("new")));
    // Reset before the checks, because a failing QVERIFY returns early and would leave creation
    // failing for later tests.
    passwordDigest::setCreationFailsForTesting(false);
    QVERIFY(!created);
    QVERIFY(!updated);
    QCOMPARE(store.allFolders(), before);
    QCOMPARE(h.writes.load(), 0);
    // The previous password still opens the folder; an empty one does not.
    QVERIFY(!await(store.unlockFolder(QStringLiteral("fL"), QString())));
    QVERIFY(await(store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"))));
}

// ---------------------------------------------------------------------------------------
// Saving

void TestNoteProvider::editsAreDebouncedIntoOneWrite()
{
    Harness h;
    NoteProvider &store = *h.store;
    QList<AutoSaveStatus> statusAfterEdit;
    QList<int> writesAtEdit;
    int edits = 0;
    // Ten edits 100 ms apart alternate content (odd counts) and title (even counts). Each must see
    // status saving and no write yet, so the debounce outlasts the gap between edits.
    QTimer typist;
    typist.setInterval(100);
    connect(&typist, &QTimer::timeout, this, [&] {
        ++edits;
        if (edits % 2)
            store.updateNoteContent(QStringLiteral("n1"), QStringLiteral("draft %1").arg(edits));
        else
            store.updateNoteTitle(QStringLiteral("n1"), QStringLiteral("title %1").arg(edits));
        statusAfterEdit << store.autoSaveStatus();
        writesAtEdit << h.writes.load();
        if (edits == 10)
            typist.stop();
    });
    typist.start();

    QTRY_COMPARE_WITH_TIMEOUT(store.autoSaveStatus(), AutoSaveStatus::saved, 5000);
    QCOMPARE(edits, 10);
    QCOMPARE(statusAfterEdit, QList<AutoSaveStatus>(10, AutoSaveStatus::saving));
    QCOMPARE(writesAtEdit, QList<int>(10, 0));
    // A single write after the last edit holds content "draft 9" and title "title 10".
    QCOMPARE(h.writes.load(), 1);
    const std::optional<AppData> saved = savedDocument(h.fixture);
    QCOMPARE(saved->notes.at(0).content(), QStringLiteral("draft 9"));
    QCOMPARE(saved->notes.at(0).title(), QStringLiteral("title 10"));
}

void TestNoteProvider::failedWriteShowsFailedAndIsRetried_data()
{
    QTest::addColumn<StoreAction>("action");
    QTest::addColumn<QList<AutoSaveStatus>>("statuses");

    using S = AutoSaveStatus;
    // A debounced edit passes through saving before it fails. updateNoteFolder writes at once, so
    // failed is the first status seen. Both end as saved after one retry.
    QTest::newRow("a failed debounced save") << StoreAction([](NoteProvider &s) {
        s.updateNoteContent(QStringLiteral("n1"), QStringLiteral("keep me"));
    }) << QList<S>{S::saving, S::failed, S::saved};
    QTest::newRow("a failed immediate save") << StoreAction([](NoteProvider &s) {
        s.updateNoteFolder(QStringLiteral("n1"), QStringLiteral("keep me"));
    }) << QList<S>{S::failed, S::saved};
}

void TestNoteProvider::failedWriteShowsFailedAndIsRetried()
{
    QFETCH(StoreAction, action);
    QFETCH(QList<AutoSaveStatus>, statuses);

    Harness h;
    NoteProvider &store = *h.store;
    // Exactly the next write fails. seen records each new status at a changed emission.
    h.failuresLeft = 1;
    QList<AutoSaveStatus> seen;
    connect(&store, &NoteProvider::changed, this, [&] {
        if (seen.isEmpty() || seen.last() != store.autoSaveStatus())
            seen << store.autoSaveStatus();
    });
    action(store);

    QTRY_COMPARE_WITH_TIMEOUT(store.autoSaveStatus(), AutoSaveStatus::failed, 5000);
    // After the failure the file must not yet hold the text. The retry then writes it as the
    // second write, with no further action.
    QVERIFY(!readFile(h.fixture.dataFile()).contains("keep me"));
    QTRY_COMPARE_WITH_TIMEOUT(store.autoSaveStatus(), AutoSaveStatus::saved, 5000);
    QCOMPARE(h.writes.load(), 2);
    QVERIFY(readFile(h.fixture.dataFile()).contains("keep me"));
    QCOMPARE(seen, statuses);
}

void TestNoteProvider::flushWritesPendingEditAtOnce()
{
    Harness h;
    NoteProvider &store = *h.store;
    // The content edit is debounced, so nothing is written until flush forces it.
    store.updateNoteContent(QStringLiteral("n1"), QStringLiteral("last words"));
    QCOMPARE(h.writes.load(), 0);
    await(store.flush());
    QCOMPARE(h.writes.load(), 1);
    QVERIFY(readFile(h.fixture.dataFile()).contains("last words"));
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::saved);
    // The debounce was consumed: nothing else is written later.
    QVERIFY(store.flush().isFinished());
    QCOMPARE(h.writes.load(), 1);
}

void TestNoteProvider::flushWithNothingPendingCompletes()
{
    Harness h;
    NoteProvider &store = *h.store;
    // Nothing is pending, so the returned future is already finished.
    QVERIFY(store.flush().isFinished());
    // An immediate write still on its way is waited for.
    store.toggleNotePin(QStringLiteral("n2"));
    await(store.flush());
    QCOMPARE(h.writes.load(), 1);
    QVERIFY(savedDocument(h.fixture)->notes.at(1).isPinned());
}

void TestNoteProvider::flushReportsAFailedWriteAndItsReason()
{
    Harness h;
    NoteProvider &store = *h.store;
    // The first two writes fail. Each flush writes at once: flushes one and two fail with a
    // reason, and the third succeeds. Two writes after the second flush show that the debounced
    // edit added no extra write.
    h.failuresLeft = 2;
    store.updateNoteContent(QStringLiteral("n1"), QStringLiteral("at risk"));
    QVERIFY(!await(store.flush()));
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::failed);
    QVERIFY(!store.lastSaveError().isEmpty());
    // A flush after a failed write writes again at once.
    QVERIFY(!await(store.flush()));
    QCOMPARE(h.writes.load(), 2);
    QVERIFY(await(store.flush()));
    QCOMPARE(h.writes.load(), 3);
    QVERIFY(readFile(h.fixture.dataFile()).contains("at risk"));
    QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::saved);
    // A successful write clears the last error.
    QVERIFY(store.lastSaveError().isEmpty());
}

void TestNoteProvider::destroyingWithPendingEditStillWritesIt()
{
    Harness h;
    h.store->updateNoteTitle(QStringLiteral("n2"), QStringLiteral("Unsaved at exit"));
    // Destroys the provider while a debounced title edit is pending. waitForIdle lets that last
    // write finish before the file is read.
    h.store.reset();
    h.fixture.context->executor().waitForIdle();
    QCOMPARE(savedDocument(h.fixture)->notes.at(1).title(), QStringLiteral("Unsaved at exit"));
}

// ---------------------------------------------------------------------------------------
// Import and export

void TestNoteProvider::exportThenImportRoundTrips()
{
    Harness h;
    NoteProvider &store = *h.store;
    const QString target = h.fixture.dir.filePath(QStringLiteral("export.json"));
    // nextAnswer is the path the next file dialog returns. The later calls without an answer are
    // treated as cancelled.
    h.fixture.dialogs.nextAnswer = target;
    QCOMPARE(await(store.exportData()), std::optional<QString>(target));
    const QList<Note> exportedNotes = store.allNotes();
    const QList<Folder> exportedFolders = store.allFolders();

    // The trash is emptied and a note created between export and import, so equality afterwards
    // shows that import replaced the whole collection.
    await(store.emptyTrash());
    await(store.createNote());
    h.fixture.dialogs.nextAnswer = target;
    QVERIFY(await(store.importData()));
    QCOMPARE(store.allNotes(), exportedNotes);
    QCOMPARE(store.allFolders(), exportedFolders);

    // Cancelling either dialog gives nothing.
    QCOMPARE(await(store.exportData()), std::optional<QString>());
    QVERIFY(!await(store.importData()));
}

void TestNoteProvider::importRules_data()
{
    QTest::addColumn<bool>("withFolders");
    QTest::addColumn<bool>("withNotes");
    QTest::addColumn<QString>("expectedView");
    QTest::addColumn<QString>("expectedNote");

    QTest::newRow("folders and notes select all and the first note")
        << true << true << allView << QStringLiteral("i1");
    // With folders but no notes, the old selected id n1 is kept although no such note exists any
    // more.
    QTest::newRow("folders without notes keep the old, now dangling, note id")
        << true << false << allView << QStringLiteral("n1");
    // With notes but no folders, the fB view is kept and the first imported note is selected.
    QTest::newRow("notes without folders keep the view")
        << false << true << QStringLiteral("fB") << QStringLiteral("i1");
}

void TestNoteProvider::importRules()
{
    QFETCH(bool, withFolders);
    QFETCH(bool, withNotes);
    QFETCH(QString, expectedView);
    QFETCH(QString, expectedNote);

    Harness h;
    NoteProvider &store = *h.store;
    // Sort order and search are set beforehand to show that import keeps them. Unlocking writes
    // nothing, so previousFile is the file as it stood at start-up.
    store.selectFolder(QStringLiteral("fB"));
    store.selectNote(QStringLiteral("n1"));
    store.setSortOrder(NoteSortOrder::titleAsc);
    store.setSearchQuery(QStringLiteral("z"));
    QVERIFY(await(store.unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"))));
    const QByteArray previousFile = readFile(h.fixture.dataFile());

    AppData imported;
    if (withFolders)
        imported.folders = {makeFolder("if", "Imported", 0)};
    if (withNotes)
        imported.notes = {makeNote({.id = "i1",
                                    .folderId = "if",
                                    .title = "I1",
                                    .content = "",
                                    .updatedAt = "2024-02-01T00:00:00.000"}),
                          makeNote({.id = "i2",
                                    .folderId = "if",
                                    .title = "I2",
                                    .content = "",
                                    .updatedAt = "2024-02-02T00:00:00.000"})};
    const QString source = h.fixture.dir.filePath(QStringLiteral("import.json"));
    writeFile(source, imported.toJson());
    h.fixture.dialogs.nextAnswer = source;

    QSignalSpy changed(&store, &NoteProvider::changed);
    QVERIFY(await(store.importData()));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(idsOf(store.allNotes()), idsOf(imported.notes));
    QCOMPARE(idsOf(store.allFolders()), idsOf(imported.folders));
    QCOMPARE(store.selectedFolderId(), expectedView);
    QCOMPARE(store.selectedNoteId(), expectedNote);
    QCOMPARE(store.sortOrder(), NoteSortOrder::titleAsc);
    QCOMPARE(store.searchQuery(), QStringLiteral("z"));
    // Saved at once: the previous data file became the backup copy.
    QCOMPARE(idsOf(savedDocument(h.fixture)->notes), idsOf(imported.notes));
    QCOMPARE(readFile(h.fixture.dataFile() + QStringLiteral(".bak")), previousFile);
}

void TestNoteProvider::importOfUnreadableFileChangesNothing()
{
    Harness h;
    NoteProvider &store = *h.store;
    const QString source = h.fixture.dir.filePath(QStringLiteral("bad.json"));
    // A JSON array is not a document, so import fails with no change, no signal and no write.
    writeFile(source, R"([{"id": "x"}])");
    h.fixture.dialogs.nextAnswer = source;
    const QList<Note> before = store.allNotes();
    QSignalSpy changed(&store, &NoteProvider::changed);
    QVERIFY(!await(store.importData()));
    QCOMPARE(store.allNotes(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(h.writes.load(), 0);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNoteProvider)
#include "test_note_provider.moc"
