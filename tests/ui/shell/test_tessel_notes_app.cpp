/*
 * Tests TesselNotesApp against real files through StorageFixture and AppFixture. The tests cover
 * the startup order of the settings and note loads, restyling on a theme change, saving on close,
 * and what happens when saves fail. Failures are injected through the storage context's save fault
 * hook. The unsaved-changes prompt is replaced by a lambda that records the reason and returns a
 * scripted answer. Some tests hold the storage executor with a semaphore, so the window must
 * appear before any load finishes.
 */
#include "app_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/termination_signals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>

using namespace qb;

namespace {

using qb::test::readFile;

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first. QVERIFY's return leaves only this helper, so a failed open
    // does not stop the calling test.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// From now on no write of the data file succeeds.
void failSaves(test::AppFixture &app)
{
    // The hook returns whether a save step may go on; refusing writeTemp makes every write of the
    // data file fail.
    app.storage.context->setSaveFaultHook([](SaveStep step) { return step != SaveStep::writeTemp; });
}

// A new note holding words that only the memory holds: its writes fail.
Note unsavedNote(test::AppFixture &app, const QString &words)
{
    failSaves(app);
    // The note is created after failSaves, so even the new note never reaches the file.
    const Note note = test::await(app.notes().createNote());
    app.notes().updateNoteContent(note.id(), words);
    return note;
}

// How often closing the window asks about unsaved changes, each answer being to stay; -1
// when the window closed.
int questionsOnClose(test::AppFixture &app)
{
    int asked = 0;
    // Replaces the prompt for the rest of the fixture's life, not only for this close.
    app.root.setUnsavedChangesPrompt([&](QWidget *, const QString &) {
        ++asked;
        return UnsavedChangesChoice::stay;
    });
    // close() returns true when the window actually closed.
    return app.window()->close() ? -1 : asked;
}

QRgb titleBarPixel(MainWindow *window)
{
    // A point of the title bar's empty middle.
    return window->grab().toImage().pixel(window->width() / 2, 16);
}

} // namespace

class TestTesselNotesApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFrameUsesDefaultsUntilSavedSettingsLoad();
    void noteStoreIsAskedForWhileTheScreenIsBuilt();
    void savedChoicesArriveBeforeTheCollection();
    void themeChangeRestylesTheWindowWithAFade();
    void editJustBeforeCloseReachesTheDataFile();
    void terminationSignalQuitsThroughTheEventLoop();
    void dataCommandsWaitForTheLoad();
    void closeAfterAFailedSaveAsks_data();
    void closeAfterAFailedSaveAsks();
    void failedCopyIsReportedAtTheNextQuestion();
    void exitWithoutAWritableDataFileKeepsACopy();
    void exitWithoutAnyWritableFolderAsksAtTheNextClose();
    void editAfterACancelledLogoutIsAskedAboutAgain();
    void damagedDataFileIsReportedUntilDismissed();
    void failedSaveShowsInTheMessageBar();
    void readOnlyProgramFolderKeepsNotesInTheUserFolder();
};

void TestTesselNotesApp::firstFrameUsesDefaultsUntilSavedSettingsLoad()
{
    test::StorageFixture storage;
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_theme.json"), R"({"themeMode":"light"})");
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_lang.json"), R"({"language":"ja"})");
    // Hold the file thread so no load can complete before the first frame.
    QSemaphore gate;
    // Its destructor releases the gate when the test returns, even after a failed QVERIFY, so the
    // executor thread is not left blocked.
    struct Opener
    {
        QSemaphore &gate;
        ~Opener() { gate.release(); }
    } opener{gate};
    // Queued first, this task blocks the file thread until the gate is released, so every load
    // queued behind it waits.
    storage.context->executor().run([&gate] { gate.acquire(); });

    TesselNotesApp root(*storage.context);
    root.start();
    QVERIFY(QTest::qWaitForWindowExposed(root.window()));
    auto *zen = root.window()->findChild<TesselIconButton *>(QStringLiteral("zenButton"));
    // Built and shown without waiting for any load: dark, default accent, English.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFF0E0F12));
    QCOMPARE(root.theme().primary, QColor::fromRgba(defaultAccentColor));
    QCOMPARE(zen->toolTip(), LocaleProvider::english(TextKey::zenModeLabel));

    // The saved state replaces it as soon as the loads complete.
    gate.release();
    // QTRY_COMPARE polls while the event loop runs, giving the released loads time to finish and
    // apply their results.
    QTRY_COMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F8FA));
    QTRY_COMPARE(zen->toolTip(), LocaleProvider::japanese(TextKey::zenModeLabel));
    QTRY_VERIFY(root.stores().notes().isLoaded());
}

void TestTesselNotesApp::noteStoreIsAskedForWhileTheScreenIsBuilt()
{
    test::StorageFixture storage;
    TesselNotesApp root(*storage.context);
    // Its load runs on the storage thread; the first frame does not wait for it (above).
    QVERIFY(root.stores().hasNotes());
    root.start();
    QTRY_VERIFY(root.stores().notes().isLoaded());
}

void TestTesselNotesApp::savedChoicesArriveBeforeTheCollection()
{
    test::StorageFixture storage;
    {
        // A first run writes the starting collection.
        TesselNotesApp first(*storage.context);
        // The scope ends by destroying the first app, leaving its collection file for the second
        // run.
        QTRY_VERIFY(first.stores().notes().isLoaded());
    }
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_lang.json"), R"({"language":"ja"})");
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_settings.json"),
              R"({"noteCardStyle":"compactTitleOnly"})");

    TesselNotesApp root(*storage.context);
    // What the first cards are drawn with: the saved language and card style, not the
    // defaults of a moment before.
    std::optional<AppLanguage> language;
    std::optional<NoteCardStyle> cardStyle;
    // Reads the language and card style at the moment the notes are ready, so the check fails if
    // either store still holds its default then.
    connect(&root.stores().notes(), &NoteProvider::ready, this, [&] {
        language = root.stores().locale().language();
        cardStyle = root.stores().settings().noteCardStyle();
    });
    root.start();
    QTRY_VERIFY(language.has_value());
    QCOMPARE(*language, AppLanguage::ja);
    QCOMPARE(*cardStyle, NoteCardStyle::compactTitleOnly);
}

void TestTesselNotesApp::themeChangeRestylesTheWindowWithAFade()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    MainWindow *window = app.window();
    QCOMPARE(titleBarPixel(window), 0xFF15161Au);

    app.root.stores().theme().toggleTheme();

    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F8FA));
    // The overlay exists right after the toggle and is gone once the fade ends; the title bar is
    // read only after that.
    QVERIFY(app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QTRY_VERIFY(!app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QCOMPARE(titleBarPixel(window), 0xFFF0F1F5u);

    app.root.stores().theme().toggleTheme();
    QTRY_VERIFY(!app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QCOMPARE(titleBarPixel(window), 0xFF15161Au);
}

void TestTesselNotesApp::editJustBeforeCloseReachesTheDataFile()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    NoteProvider &notes = app.notes();
    const Note note = test::await(notes.createNote());
    const QString typed = QStringLiteral("typed just before closing");

    notes.updateNoteContent(note.id(), typed);
    // The edit is not written yet, because saving waits for a delay after the last change.
    QVERIFY(!readFile(app.storage.dataFile()).contains(typed.toUtf8()));
    auto *close = app.find<TesselIconButton>(QStringLiteral("closeButton"));
    const QPoint closeCentre = close->mapTo(app.window(), close->rect().center());
    // Well inside the save delay after the last edit.
    QTimer::singleShot(100, app.window(),
                       [&] { QTest::mouseClick(app.handle(), Qt::LeftButton, {}, closeCentre); });

    // The singleShot clicks close while QTRY_VERIFY runs the event loop; the pending edit must be
    // written by the time the window hides.
    QTRY_VERIFY(!app.window()->isVisible());
    QVERIFY(readFile(app.storage.dataFile()).contains(typed.toUtf8()));
}

void TestTesselNotesApp::terminationSignalQuitsThroughTheEventLoop()
{
    TerminationSignals termination;
    QVERIFY(termination.isActive());
    QSignalSpy received(&termination, &TerminationSignals::received);

    // std::raise delivers the signal at once; received is emitted later, through the event loop
    // that wait() runs.
    std::raise(SIGTERM);

    QVERIFY(received.wait());
}

// Registers the choice type so QList<UnsavedChangesChoice> can be a test data column.
Q_DECLARE_METATYPE(UnsavedChangesChoice)

void TestTesselNotesApp::dataCommandsWaitForTheLoad()
{
    test::StorageFixture storage;
    QSemaphore gate;
    struct Opener
    {
        QSemaphore &gate;
        ~Opener() { gate.release(); }
    } opener{gate};
    storage.context->executor().run([&gate] { gate.acquire(); });
    TesselNotesApp root(*storage.context);
    root.start();
    QVERIFY(QTest::qWaitForWindowActive(root.window()));

    // Ctrl+N while the collection is still being read does nothing.
    QTest::keyClick(root.window(), Qt::Key_N, Qt::ControlModifier);
    gate.release();
    QTRY_VERIFY(root.stores().notes().isLoaded());
    QVERIFY(test::await(root.stores().notes().flush()));
    // Three notes in memory and in the flushed file means the starting collection, with no note
    // added by the early Ctrl+N.
    QCOMPARE(root.stores().notes().allNotes().size(), 3);
    QCOMPARE(AppData::fromJson(readFile(storage.dataFile()))->notes.size(), 3);
}

void TestTesselNotesApp::closeAfterAFailedSaveAsks_data()
{
    QTest::addColumn<QList<UnsavedChangesChoice>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("savedToDataFile");
    QTest::addColumn<bool>("savedToCopy");

    using C = UnsavedChangesChoice;
    // Each row gives the prompt one answer. tryAgain clears the simulated full disk so the retry
    // writes the data file, and saveCopy makes the fake dialog return copy.json. quitWithoutSaving
    // and stay write nothing, and only stay keeps the window open.
    QTest::newRow("trying again after the disk recovers writes the edit and closes")
        << QList<C>{C::tryAgain} << true << true << false;
    QTest::newRow("saving a copy writes the edit elsewhere and closes")
        << QList<C>{C::saveCopy} << true << false << true;
    QTest::newRow("quitting without saving closes and writes nothing")
        << QList<C>{C::quitWithoutSaving} << true << false << false;
    QTest::newRow("dismissing the question keeps the window open")
        << QList<C>{C::stay} << false << false << false;
}

void TestTesselNotesApp::closeAfterAFailedSaveAsks()
{
    QFETCH(QList<UnsavedChangesChoice>, answers);
    QFETCH(bool, closes);
    QFETCH(bool, savedToDataFile);
    QFETCH(bool, savedToCopy);

    test::AppFixture app;
    QVERIFY(app.ready());
    std::atomic<bool> diskFull = true;
    app.storage.context->setSaveFaultHook(
        [&diskFull](SaveStep step) { return !(diskFull && step == SaveStep::writeTemp); });
    const QString copy = app.storage.dir.filePath(QStringLiteral("copy.json"));
    QStringList reasons;
    app.root.setUnsavedChangesPrompt([&](QWidget *, const QString &reason) {
        reasons << reason;
        // takeFirst consumes one scripted answer per question.
        const UnsavedChangesChoice answer = answers.takeFirst();
        if (answer == UnsavedChangesChoice::tryAgain)
            diskFull = false;
        if (answer == UnsavedChangesChoice::saveCopy)
            app.storage.dialogs.nextAnswer = copy;
        return answer;
    });
    const Note note = test::await(app.notes().createNote());
    app.notes().updateNoteContent(note.id(), QStringLiteral("unsaved words"));

    QCOMPARE(app.window()->close(), closes);
    // The window asks exactly once, whatever the answer.
    QCOMPARE(reasons.size(), 1);
    QVERIFY(!reasons.first().isEmpty());
    QCOMPARE(app.window()->isVisible(), !closes);
    QCOMPARE(readFile(app.storage.dataFile()).contains("unsaved words"), savedToDataFile);
    QCOMPARE(readFile(copy).contains("unsaved words"), savedToCopy);
    // Clears the flag and the hook so no later save fails.
    diskFull = false;
    app.storage.context->setSaveFaultHook({});
}

void TestTesselNotesApp::failedCopyIsReportedAtTheNextQuestion()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    unsavedNote(app, QStringLiteral("unsaved words"));
    QList<UnsavedChangesChoice> answers{UnsavedChangesChoice::saveCopy, UnsavedChangesChoice::stay};
    QStringList reasons;
    app.root.setUnsavedChangesPrompt([&](QWidget *, const QString &reason) {
        reasons << reason;
        // Each copy is pointed at a folder that does not exist, so writing it fails and the prompt
        // is asked again.
        app.storage.dialogs.nextAnswer = app.storage.dir.filePath(QStringLiteral("missing/copy.json"));
        return answers.takeFirst();
    });

    QVERIFY(!app.window()->close());
    QCOMPARE(reasons.size(), 2);
    // The second question carries the reason the copy failed.
    QCOMPARE(reasons.at(1), QStringLiteral("the copy could not be written: the folder does not exist"));
    app.storage.context->setSaveFaultHook({});
}

void TestTesselNotesApp::exitWithoutAWritableDataFileKeepsACopy()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    unsavedNote(app, QStringLiteral("last words"));

    // What SIGTERM and the end of the session run: nobody can be asked.
    QVERIFY(app.root.saveBeforeExit());
    const QDir backups(app.storage.portableDir() + QStringLiteral("/backups"));
    // The backup is found by its name pattern. Exactly one must exist and hold the edit, while the
    // data file still lacks it.
    const QStringList copies = backups.entryList({QStringLiteral("quillbay_unsaved_*.json")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QVERIFY(readFile(backups.filePath(copies.first())).contains("last words"));
    QVERIFY(!readFile(app.storage.dataFile()).contains("last words"));
    app.storage.context->setSaveFaultHook({});
}

void TestTesselNotesApp::exitWithoutAnyWritableFolderAsksAtTheNextClose()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    unsavedNote(app, QStringLiteral("last words"));
    // A file where the backups folder belongs: the copy cannot be kept either.
    writeFile(app.storage.portableDir() + QStringLiteral("/backups"), "not a folder");
    // Declares the expected warning before the call; QTest accepts it, and the test fails if it is
    // not printed.
    QTest::ignoreMessage(QtWarningMsg, "QuillBay: the unsaved changes could not be written anywhere");
    QVERIFY(!app.root.saveBeforeExit());
    // With saveBeforeExit having returned false, the change is still unsaved, so the next close
    // asks about it.
    QCOMPARE(questionsOnClose(app), 1);
    app.storage.context->setSaveFaultHook({});
}

void TestTesselNotesApp::editAfterACancelledLogoutIsAskedAboutAgain()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    const Note note = unsavedNote(app, QStringLiteral("first words"));
    // The session manager asks for the data, a copy is kept, then the logout is cancelled.
    QVERIFY(app.root.saveBeforeExit());
    // An edit made after the copy was kept makes the state unsaved again.
    app.notes().updateNoteContent(note.id(), QStringLiteral("later words"));
    QCOMPARE(questionsOnClose(app), 1);
    app.storage.context->setSaveFaultHook({});
}

void TestTesselNotesApp::damagedDataFileIsReportedUntilDismissed()
{
    test::StorageFixture storage;
    // The truncated JSON cannot be parsed. The .bak beside it holds a valid document with one
    // folder named Kept, which later shows that the restore happened.
    writeFile(storage.dataFile(), "{\"folders\": [");
    AppData previous;
    FolderInit folder;
    folder.id = QStringLiteral("f");
    folder.name = QStringLiteral("Kept");
    folder.iconName = QStringLiteral("folder");
    previous.folders = {Folder(folder)};
    writeFile(storage.dataFile() + QStringLiteral(".bak"), previous.toJson());
    TesselNotesApp root(*storage.context);
    root.start();
    QTRY_VERIFY(root.stores().notes().isLoaded());

    MessageBar *bar = root.window()->mainScreen()->messageBar();
    const QString kept = root.stores().notes().loadProblem()->keptCopy;
    // The damaged file is kept under a name starting with the data file's name plus corrupted_,
    // and the message bar cites that name.
    QVERIFY(kept.startsWith(QStringLiteral("quillbay_data.json.corrupted_")));
    QCOMPARE(bar->currentText(),
             QStringLiteral(
                 "QuillBay could not read its data file (its content is not a valid QuillBay document). "
                 "A copy was kept as %1. Restored from the previous version (.bak).")
                 .arg(kept));
    QVERIFY(bar->isVisible());
    QCOMPARE(root.stores().notes().allFolders().first().name(), QStringLiteral("Kept"));
    // Clicking the dismiss button hides the bar; until then it stays visible.
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("messageDismiss")), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
}

void TestTesselNotesApp::failedSaveShowsInTheMessageBar()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    failSaves(app);
    // The first failing save happens as the note is created.
    test::await(app.notes().createNote());
    MessageBar *bar = app.screen()->messageBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->currentText().startsWith(QStringLiteral("Your latest changes could not be saved: ")));
    app.storage.context->setSaveFaultHook({});
    // Once the hook is cleared, a flush writes everything again.
    QVERIFY(test::await(app.notes().flush()));
}

void TestTesselNotesApp::readOnlyProgramFolderKeepsNotesInTheUserFolder()
{
    QTemporaryDir dir;
    StorageRoots roots;
    roots.appDataDir = dir.filePath(QStringLiteral("appdata"));
    // Tests run as root, where permissions stop no write: a plain file where the program's
    // folder would be cannot take a "data" folder, as a read-only install folder cannot.
    writeFile(dir.filePath(QStringLiteral("bin")), "not a folder");
    roots.executableDir = dir.filePath(QStringLiteral("bin"));
    test::FakeLauncher launcher;
    test::FakeFileDialogs dialogs;
    // The context is built directly from these roots, with the fake launcher and dialogs, instead
    // of through a StorageFixture.
    StorageContext context(roots, launcher, dialogs);
    TesselNotesApp root(context);
    root.start();
    QTRY_VERIFY(root.stores().notes().isLoaded());

    MessageBar *bar = root.window()->mainScreen()->messageBar();
    QCOMPARE(bar->currentText(),
             QStringLiteral("The folder beside QuillBay is read-only; notes are kept in %1")
                 .arg(QDir::toNativeSeparators(roots.appDataDir)));
    // The stored mode switches to appData, and a note created and flushed afterwards lands in the
    // appData folder.
    QCOMPARE(root.stores().settings().storageMode(), StorageMode::appData);
    // What is typed is saved where it can be.
    test::await(root.stores().notes().createNote());
    QVERIFY(test::await(root.stores().notes().flush()));
    QVERIFY(QFileInfo::exists(roots.appDataDir + QStringLiteral("/quillbay_data.json")));
}

QTEST_MAIN(TestTesselNotesApp)
#include "test_tessel_notes_app.moc"
