/*
 * Drives the settings dialog of a fully built application through its visible controls and checks
 * what the shared stores, the message bar and the files on disk hold afterwards. Each test gets a
 * fresh application fixture in init and loses it in cleanup, so no store state or temporary file
 * carries over. The private helpers open the dialog, switch tabs by object name, click widgets at
 * their centre and answer the visible confirmation, and every test is written on top of them.
 * HeldExecutor pauses the storage thread, so states that only last while a migration or load runs
 * can be checked before it is let go.
 */
#include "dialog_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/shell/app_stores.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

// The two ways of opening the dialog, taken by open() and listed as rows of
// opensOnTheFirstTabFromEveryEntry.
enum class Entry
{
    ctrlComma,
    titleBarButton,
};

// Chooses which store check follows the click in tilesAndChipsChangeTheStores, one value per data
// row.
enum class Setting
{
    compactCards,
    previewMode,
    lightTheme,
    roseAccent,
    japanese,
};

// Holds the storage thread until released, so a file operation can be seen while it runs.
class HeldExecutor
{
public:
    // The queued task blocks in acquire on a semaphore with no permits, and stays there until
    // release() adds one.
    explicit HeldExecutor(StorageContext &context)
    {
        context.executor().run([this] { m_release.acquire(); });
    }
    // Releasing on destruction means a test that stops early does not leave the storage thread
    // blocked.
    ~HeldExecutor() { release(); }
    Q_DISABLE_COPY_MOVE(HeldExecutor)

    void release()
    {
        // The flag lets release() be called by the test and then again by the destructor while
        // adding only one permit.
        if (!m_released)
            m_release.release();
        m_released = true;
    }

private:
    QSemaphore m_release;
    bool m_released = false;
};

// Comparing id lists checks both which notes are present and their order, and QCOMPARE prints
// lists of strings readably when they differ.
QStringList ids(const QList<Note> &notes)
{
    QStringList result;
    for (const Note &note : notes)
        result << note.id();
    return result;
}

// One folder "bf" holding the notes b1 and b2, matching the "2 notes and 1 folders" of the import
// question and the ids expected once an import is done.
AppData backupDocument()
{
    AppData document;
    document.folders = {test::fixtureFolder("bf")};
    document.notes = {test::fixtureNote({"b1", "bf", "From backup", "one"}),
                      test::fixtureNote({"b2", "bf", "Also from backup", "two"})};
    return document;
}

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheFirstTabFromEveryEntry_data();
    void opensOnTheFirstTabFromEveryEntry();
    void closesWithoutChangingAnything_data();
    void closesWithoutChangingAnything();
    void tilesAndChipsChangeTheStores_data();
    void tilesAndChipsChangeTheStores();
    void clickingTheSelectedThemeTileChangesNothing();
    void followsChangesMadeElsewhere();
    void storageDescriptionsAreShownWhole_data();
    void storageDescriptionsAreShownWhole();
    void storageSwitchAsksOnceAndShowsItsProgress();
    void storageTileInEffectAsksNothing();
    void outcomeIsReportedAfterTheDialogClosed();
    void failedStorageSwitchIsReported();
    void declinedStorageSwitchChangesNothing();
    void pathIsResolvingUntilTheSettingsHaveLoaded();
    void exportReportsItsOutcome_data();
    void exportReportsItsOutcome();
    void importAsksAndKeepsTheReplacedCollection();
    void declinedImportChangesNothing();
    void importFailuresAreReported_data();
    void importFailuresAreReported();
    void failedPreImportBackupCancelsTheImport();

private:
    SettingsDialog *open(Entry entry = Entry::ctrlComma);
    void selectTab(SettingsDialog *dialog, int tab);
    void click(QWidget *widget);
    // Looks controls up by object name and gives null when none matches; callers that dereference
    // the result at once rely on the name existing on the open dialog.
    QAbstractButton *tile(SettingsDialog *dialog, const QString &name) const
    {
        return dialog->findChild<QAbstractButton *>(name);
    }
    // Only a visible ConfirmDialog counts as a question, because a closed one can still be a child
    // of the screen.
    ConfirmDialog *confirmation() const
    {
        for (ConfirmDialog *question : m_app->screen()->findChildren<ConfirmDialog *>()) {
            if (question->isVisible())
                return question;
        }
        return nullptr;
    }
    // Counts visible questions rather than live objects, so "asks once" means one question on
    // screen at a time.
    int confirmationCount() const
    {
        int count = 0;
        for (ConfirmDialog *question : m_app->screen()->findChildren<ConfirmDialog *>())
            count += question->isVisible() ? 1 : 0;
        return count;
    }
    void answer(bool confirm);
    // Opens the data tab and clicks Import, with the file dialog answering a file holding
    // content; the message bar is cleared first. Null when the dialog did not open.
    SettingsDialog *importFile(const QByteArray &content);
    // The latest text of the screen's message bar, which belongs to the screen and so still
    // reports after the dialog has closed.
    QString message() const { return m_app->screen()->messageBar()->currentText(); }
    AppStores &stores() { return m_app->root.stores(); }
    QString backupsDir() const { return m_app->storage.portableDir() + QStringLiteral("/backups"); }

    // Rebuilt for every test by init and destroyed by cleanup.
    std::unique_ptr<test::AppFixture> m_app;
};

void TestSettingsDialog::init()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
    // Waiting for a non-empty working directory makes sure the settings have loaded before any
    // test reads paths or storage modes.
    QTRY_VERIFY(!stores().settings().workingDirPath().isEmpty());
}

void TestSettingsDialog::cleanup()
{
    // Destroying the fixture here removes its windows and temporary storage before the next test
    // builds new ones.
    m_app.reset();
}

// Gives null instead of failing, so each caller checks the result with QVERIFY inside its own test
// function.
SettingsDialog *TestSettingsDialog::open(Entry entry)
{
    switch (entry) {
    case Entry::ctrlComma:
        // The shortcut goes to the application's window handle, as a key press from the user
        // would.
        QTest::keyClick(m_app->handle(), Qt::Key_Comma, Qt::ControlModifier);
        break;
    case Entry::titleBarButton:
        click(m_app->find<TesselIconButton>(QStringLiteral("settingsButton")));
        break;
    }
    // Finds the first SettingsDialog under the screen, so a previous dialog has to be deleted
    // before this lookup is trusted, which is why tests wait on a QPointer before opening again.
    auto *dialog = m_app->screen()->findChild<SettingsDialog *>();
    if (!dialog || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void TestSettingsDialog::click(QWidget *widget)
{
    QVERIFY(widget);
    QVERIFY(widget->isVisible());
    // The click lands at the widget's centre, inside its own rect.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void TestSettingsDialog::selectTab(SettingsDialog *dialog, int tab)
{
    // Index 0 to 3 stands for Appearance, Theme, Language and Data; the tests use 3 for the
    // storage, export and import controls.
    static const QStringList names{QStringLiteral("settingsTabAppearance"),
                                   QStringLiteral("settingsTabTheme"), QStringLiteral("settingsTabLanguage"),
                                   QStringLiteral("settingsTabData")};
    click(dialog->findChild<QWidget *>(names.at(tab)));
    // Checks that the click actually moved the dialog to the requested tab.
    QCOMPARE(dialog->currentTab(), tab);
}

void TestSettingsDialog::answer(bool confirm)
{
    ConfirmDialog *question = confirmation();
    QVERIFY(question);
    click(confirm ? question->confirmButton() : question->cancelButton());
    // Waits until no question is visible, so the next step does not run while the answered dialog
    // is still closing.
    QTRY_COMPARE(confirmationCount(), 0);
}

SettingsDialog *TestSettingsDialog::importFile(const QByteArray &content)
{
    const QString source = m_app->storage.dir.filePath(QStringLiteral("import.json"));
    test::writeBytes(source, content);
    // The fake file dialog's answer is set before Import is clicked, so the file request it makes
    // returns this path.
    m_app->storage.dialogs.nextAnswer = source;
    SettingsDialog *dialog = open();
    if (!dialog)
        return nullptr;
    selectTab(dialog, 3);
    // Cleared so that message() shows only what this import reports.
    m_app->screen()->messageBar()->clear();
    click(dialog->findChild<QPushButton *>(QStringLiteral("settingsImportButton")));
    return dialog;
}

void TestSettingsDialog::opensOnTheFirstTabFromEveryEntry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("Ctrl+comma") << Entry::ctrlComma;
    QTest::newRow("the title bar's settings button") << Entry::titleBarButton;
}

void TestSettingsDialog::opensOnTheFirstTabFromEveryEntry()
{
    QFETCH(Entry, entry);
    SettingsDialog *dialog = open(entry);
    QVERIFY(dialog);
    // 660 by 520 is the fixed size the dialog is expected to open at.
    QCOMPARE(dialog->size(), QSize(660, 520));
    QVERIFY(dialog->isActiveWindow() || QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Settings"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("settingsTitle"))->text(),
             QStringLiteral("Settings"));
    QCOMPARE(dialog->currentTab(), 0);
    // Leaves the dialog on the data tab, so that the reopen below shows the tab is not remembered.
    selectTab(dialog, 3);

    QPointer<SettingsDialog> first = dialog;
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The QPointer turns null once the closed dialog is deleted; waiting for that keeps open()
    // below from finding the old one.
    QTRY_VERIFY(first.isNull());
    dialog = open(entry);
    QVERIFY(dialog);
    QCOMPARE(dialog->currentTab(), 0);
}

void TestSettingsDialog::closesWithoutChangingAnything_data()
{
    // 0 is the close button, 1 is Escape and 2 is a click outside the panel, as the row names say.
    QTest::addColumn<int>("how");
    QTest::newRow("by the cross") << 0;
    QTest::newRow("by Escape") << 1;
    QTest::newRow("by a click outside the panel") << 2;
}

void TestSettingsDialog::closesWithoutChangingAnything()
{
    QFETCH(int, how);
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    const bool dark = stores().theme().isDark();
    QPointer<SettingsDialog> guard = dialog;
    // For row 2, the point (-10, -10) in the dialog's coordinates lies just above and left of the
    // panel; it is mapped through global coordinates into the window, so the click lands outside
    // the panel.
    if (how == 0)
        click(dialog->findChild<QWidget *>(QStringLiteral("settingsCloseButton")));
    else if (how == 1)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {},
                          m_app->window()->mapFromGlobal(dialog->mapToGlobal(QPoint(-10, -10))));
    QTRY_VERIFY(guard.isNull());
    // The theme is the one value checked, standing for "nothing changed".
    QCOMPARE(stores().theme().isDark(), dark);
}

void TestSettingsDialog::tilesAndChipsChangeTheStores_data()
{
    // Each row gives the tab, the control to click, the tile checked before the click and which
    // store check to run.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("previouslySelected");
    QTest::addColumn<Setting>("setting");
    QTest::newRow("the compact tile sets compact cards")
        << 0 << QStringLiteral("tileCardCompact") << QStringLiteral("tileCardDetailed")
        << Setting::compactCards;
    QTest::newRow("the preview tile sets the preview view mode")
        << 0 << QStringLiteral("tileViewPreview") << QStringLiteral("tileViewEdit") << Setting::previewMode;
    QTest::newRow("the Light tile toggles to the light theme")
        << 1 << QStringLiteral("tileThemeLight") << QStringLiteral("tileThemeDark") << Setting::lightTheme;
    QTest::newRow("the Rose Pink chip sets the accent colour")
        << 1 << QStringLiteral("accentChip_RosePink") << QStringLiteral("accentChip_TesselIndigo")
        << Setting::roseAccent;
    QTest::newRow("the 日本語 tile sets Japanese")
        << 2 << QStringLiteral("tileLanguageJapanese") << QStringLiteral("tileLanguageEnglish")
        << Setting::japanese;
}

void TestSettingsDialog::tilesAndChipsChangeTheStores()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, previouslySelected);
    QFETCH(Setting, setting);
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, tab);
    // Checks the starting selection first, so the change checked later is known to come from this
    // click.
    QVERIFY(tile(dialog, previouslySelected)->isChecked());
    QVERIFY(!tile(dialog, control)->isChecked());

    click(tile(dialog, control));

    switch (setting) {
    case Setting::compactCards:
        QCOMPARE(stores().settings().noteCardStyle(), NoteCardStyle::compactTitleOnly);
        break;
    case Setting::previewMode:
        QCOMPARE(stores().settings().defaultViewMode(), DefaultViewMode::preview);
        break;
    case Setting::lightTheme:
        QVERIFY(!stores().theme().isDark());
        break;
    case Setting::roseAccent:
        // The stored accent is the ARGB value the Rose Pink chip sets.
        QCOMPARE(stores().theme().accentColor(), 0xFFF43F5Eu);
        break;
    case Setting::japanese:
        QVERIFY(stores().locale().isJapanese());
        // The dialog's own texts switch; the language labels and colour names stay.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("settingsTitle"))->text(),
                 stores().locale().settingsTitle());
        QCOMPARE(tile(dialog, QStringLiteral("tileLanguageEnglish"))->text(), QStringLiteral("English"));
        QCOMPARE(tile(dialog, QStringLiteral("accentChip_RosePink"))->text(), QStringLiteral("Rose Pink"));
        break;
    }
    // Polled because the tile's checked state follows the store's change and may be applied a
    // little later; the tab must also stay the same when the language switch retitles the dialog.
    QTRY_VERIFY(tile(dialog, control)->isChecked());
    QVERIFY(!tile(dialog, previouslySelected)->isChecked());
    QCOMPARE(dialog->currentTab(), tab);
}

void TestSettingsDialog::clickingTheSelectedThemeTileChangesNothing()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 1);
    // Counts theme change signals, so any write to the store, even one of the same value, would
    // show up.
    QSignalSpy changed(&stores().theme(), &ThemeProvider::changed);
    click(tile(dialog, QStringLiteral("tileThemeDark")));
    QVERIFY(stores().theme().isDark());
    // Clicking the tile that is already selected leaves the theme dark and emits no change.
    QCOMPARE(changed.size(), 0);
    QVERIFY(tile(dialog, QStringLiteral("tileThemeDark"))->isChecked());
}

void TestSettingsDialog::followsChangesMadeElsewhere()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 1);
    // Changes are made on the stores directly and not through the dialog, to show the open dialog
    // follows them.
    stores().theme().toggleTheme();
    QVERIFY(tile(dialog, QStringLiteral("tileThemeLight"))->isChecked());
    stores().theme().setAccentColor(0xFF10B981);
    QVERIFY(tile(dialog, QStringLiteral("accentChip_EmeraldGreen"))->isChecked());
    QVERIFY(!tile(dialog, QStringLiteral("accentChip_TesselIndigo"))->isChecked());
    (void)test::await(stores().settings().setNoteCardStyle(NoteCardStyle::compactTitleOnly));
    QVERIFY(tile(dialog, QStringLiteral("tileCardCompact"))->isChecked());
}

// Every pairing of the two languages with the two storage tiles.
void TestSettingsDialog::storageDescriptionsAreShownWhole_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::addColumn<QString>("tileName");
    QTest::newRow("portable mode in English") << AppLanguage::en << QStringLiteral("tileStoragePortable");
    QTest::newRow("AppData mode in English") << AppLanguage::en << QStringLiteral("tileStorageAppData");
    QTest::newRow("portable mode in Japanese") << AppLanguage::ja << QStringLiteral("tileStoragePortable");
    QTest::newRow("AppData mode in Japanese") << AppLanguage::ja << QStringLiteral("tileStorageAppData");
}

void TestSettingsDialog::storageDescriptionsAreShownWhole()
{
    QFETCH(AppLanguage, language);
    QFETCH(QString, tileName);
    LocaleProvider &locale = stores().locale();
    // Set before opening, so the dialog is built in that language.
    locale.setLanguage(language);
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    QAbstractButton *storageTile = tile(dialog, tileName);
    QVERIFY(storageTile);
    const auto *description = storageTile->findChild<QLabel *>(QStringLiteral("tileDescription"));
    QVERIFY(description);
    QCOMPARE(description->text(), tileName == QStringLiteral("tileStoragePortable")
                                      ? locale.storagePortableDesc()
                                      : locale.storageAppDataDesc());
    QVERIFY(description->isVisible());
    // Wrapped over as many lines as it needs, all of them inside the tile.
    QVERIFY(description->wordWrap());
    // A height at least equal to heightForWidth at the current width means no wrapped line is cut
    // off.
    QVERIFY(description->height() >= description->heightForWidth(description->width()));
    // The label's geometry is in the tile's coordinates, so containment in the tile's rect keeps
    // the whole text inside the tile.
    QVERIFY(storageTile->rect().contains(description->geometry()));
}

void TestSettingsDialog::storageSwitchAsksOnceAndShowsItsProgress()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    QAbstractButton *appData = tile(dialog, QStringLiteral("tileStorageAppData"));
    // Two quick clicks ask one question.
    click(appData);
    // The second click comes before the question is answered, so only one question may be shown.
    click(appData);
    QCOMPARE(confirmationCount(), 1);
    QCOMPARE(confirmation()->windowTitle(), QStringLiteral("Switch Storage Location Mode"));
    // Shown as "Migrate & Switch": a single "&" would only mark a mnemonic.
    QCOMPARE(confirmation()->confirmButton()->text(), QStringLiteral("Migrate && Switch"));

    // Held after the question is shown but before it is answered, so the migration the answer
    // starts is paused and its busy state can be checked; the unique_ptr lets the test release it
    // early and still frees it on failure.
    auto held = std::make_unique<HeldExecutor>(*m_app->storage.context);
    answer(true);
    QVERIFY(stores().settings().isSwitchingStorage());
    // Only the tile being switched to shows "busy"; the portable tile does not.
    QVERIFY(appData->property("busy").toBool());
    QVERIFY(!tile(dialog, QStringLiteral("tileStoragePortable"))->property("busy").toBool());
    // While it runs, neither tile asks again.
    click(appData);
    click(tile(dialog, QStringLiteral("tileStoragePortable")));
    // Neither tile asks again while the switch is still running.
    QCOMPARE(confirmationCount(), 0);

    held->release();
    // The switch finishes only after the hold is released, so the wait is polled.
    QTRY_VERIFY(!stores().settings().isSwitchingStorage());
    QCOMPARE(stores().settings().storageMode(), StorageMode::appData);
    QCOMPARE(message(), QStringLiteral("Storage mode updated & data migrated!"));
    QVERIFY(appData->isChecked());
    QVERIFY(!appData->property("busy").toBool());
    // cleanPath normalises separators and removes a trailing slash, matching how the label shows
    // the directory.
    QTRY_COMPARE(dialog->findChild<QLabel *>(QStringLiteral("settingsDirectoryPath"))->text(),
                 QDir::cleanPath(m_app->storage.appDataDir()));
}

void TestSettingsDialog::outcomeIsReportedAfterTheDialogClosed()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    click(tile(dialog, QStringLiteral("tileStorageAppData")));
    // Held after the tile click but before the answer, so the migration is still running when
    // Escape closes the dialog.
    HeldExecutor held(*m_app->storage.context);
    answer(true);
    QPointer<SettingsDialog> guard = dialog;
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    held.release();
    // The result still reaches the screen's message bar after the dialog is gone.
    QTRY_COMPARE(message(), QStringLiteral("Storage mode updated & data migrated!"));
}

void TestSettingsDialog::storageTileInEffectAsksNothing()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    // The fixture starts in portable mode, so this tile is the one already in effect.
    click(tile(dialog, QStringLiteral("tileStoragePortable")));
    QCOMPARE(confirmationCount(), 0);
    QVERIFY(!stores().settings().isSwitchingStorage());
}

void TestSettingsDialog::failedStorageSwitchIsReported()
{
    // The application-support folder cannot be used: a file stands in its place.
    QVERIFY(QDir(m_app->storage.appDataDir()).removeRecursively());
    // A plain file now sits where the application-support folder would be, so the switch cannot
    // create it.
    test::writeBytes(m_app->storage.appDataDir(), "not a folder");
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    click(tile(dialog, QStringLiteral("tileStorageAppData")));
    answer(true);
    QTRY_COMPARE(message(), QStringLiteral("Failed to switch storage location"));
    // After the failure the mode stays portable and the portable tile stays checked.
    QCOMPARE(stores().settings().storageMode(), StorageMode::portable);
    QVERIFY(tile(dialog, QStringLiteral("tileStoragePortable"))->isChecked());
}

void TestSettingsDialog::declinedStorageSwitchChangesNothing()
{
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    click(tile(dialog, QStringLiteral("tileStorageAppData")));
    answer(false);
    QVERIFY(!stores().settings().isSwitchingStorage());
    QCOMPARE(stores().settings().storageMode(), StorageMode::portable);
    // Declining writes no config file into the application-support directory.
    QVERIFY(!QFileInfo::exists(m_app->storage.appDataDir() + QStringLiteral("/quillbay_config.json")));
    // A new request asks again.
    click(tile(dialog, QStringLiteral("tileStorageAppData")));
    // Declining does not block later requests; the next click asks again.
    QCOMPARE(confirmationCount(), 1);
}

void TestSettingsDialog::pathIsResolvingUntilTheSettingsHaveLoaded()
{
    // Builds its own storage, stores and host window instead of the shared fixture, so the
    // settings load can be held from the very start.
    test::StorageFixture storage;
    QWidget window;
    window.resize(900, 700);
    MessageBar *messages = nullptr;
    {
        HeldExecutor held(*storage.context);
        // The stores are made while the executor is held, so their settings cannot finish loading
        // before the dialog shows the path.
        AppStores early(*storage.context);
        messages = new MessageBar(early.theme(), &window);
        auto *dialog = new SettingsDialog(early, messages, &window);
        window.show();
        dialog->open();
        const auto *path = dialog->findChild<QLabel *>(QStringLiteral("settingsDirectoryPath"));
        QCOMPARE(path->text(), QStringLiteral("Resolving path..."));
        held.release();
        // Once released, the label changes to the portable directory, the fixture's starting mode.
        QTRY_COMPARE(path->text(), storage.portableDir());
        // Deleted inside the block, before the stores it was built on are destroyed at the closing
        // brace.
        delete dialog;
    }
}

void TestSettingsDialog::exportReportsItsOutcome_data()
{
    QTest::addColumn<int>("answer"); // 0 cancel, 1 a writable path, 2 a folder that cannot exist
    QTest::addColumn<QString>("expectedStart");
    QTest::newRow("a written file is named") << 1 << QStringLiteral("Exported backup successfully to ");
    QTest::newRow("a cancelled dialog shows nothing") << 0 << QString();
    QTest::newRow("a failed write shows why") << 2 << QStringLiteral("Export failed: ");
}

void TestSettingsDialog::exportReportsItsOutcome()
{
    QFETCH(int, answer);
    QFETCH(QString, expectedStart);
    // A file named "blocker" makes "blocker/out.json" impossible to create, which row 2 uses to
    // force a failed write.
    const QString blocker = m_app->storage.dir.filePath(QStringLiteral("blocker"));
    test::writeBytes(blocker, "a file, not a folder");
    const QString target = answer == 1 ? m_app->storage.dir.filePath(QStringLiteral("out.json"))
                                       : blocker + QStringLiteral("/out.json");
    // Row 0 leaves nextAnswer unset; the test calls this case a cancelled file dialog.
    if (answer != 0)
        m_app->storage.dialogs.nextAnswer = target;
    SettingsDialog *dialog = open();
    QVERIFY(dialog);
    selectTab(dialog, 3);
    m_app->screen()->messageBar()->clear();
    click(dialog->findChild<QPushButton *>(QStringLiteral("settingsExportButton")));
    // The most recent file dialog request must carry the export title.
    QCOMPARE(m_app->storage.dialogs.requests.last().title, QStringLiteral("QuillBay Data Export"));
    if (expectedStart.isEmpty()) {
        // With nothing expected, waiting for the executor to go idle and handling pending events
        // gives a late message the chance to appear before the empty check.
        m_app->storage.context->executor().waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(message(), QString());
        return;
    }
    QTRY_VERIFY(message().startsWith(expectedStart));
    if (answer == 1) {
        // On success the message is the prefix followed by the exact target path, and the written
        // file must parse with the same note ids, in order.
        QCOMPARE(message(), expectedStart + target);
        const std::optional<AppData> written = AppData::fromJson(test::readFile(target));
        QVERIFY(written);
        QCOMPARE(ids(written->notes), ids(m_app->notes().allNotes()));
    } else {
        // On failure some reason follows the prefix.
        QVERIFY(message().size() > expectedStart.size());
    }
}

void TestSettingsDialog::importAsksAndKeepsTheReplacedCollection()
{
    const QStringList before = ids(m_app->notes().allNotes());
    const qsizetype foldersBefore = m_app->notes().allFolders().size();
    SettingsDialog *dialog = importFile(backupDocument().toJson());
    QVERIFY(dialog);
    // The question is polled because it appears only after the chosen file has been read.
    QTRY_COMPARE(confirmationCount(), 1);
    QCOMPARE(
        confirmation()->message(),
        QStringLiteral("Replace all %1 notes and %2 folders with the backup's 2 notes and 1 folders? The "
                       "current collection is saved to the backups folder first.")
            .arg(before.size())
            .arg(foldersBefore));
    answer(true);

    QTRY_COMPARE(message(), QStringLiteral("Data imported successfully!"));
    QCOMPARE(ids(m_app->notes().allNotes()), (QStringList{QStringLiteral("b1"), QStringLiteral("b2")}));
    // A successful import leaves the settings dialog open.
    QVERIFY(dialog->isVisible());
    // The replaced collection is an ordinary backup file.
    const QStringList backups =
        QDir(backupsDir()).entryList({QStringLiteral("quillbay_backup_*_before_import_*.json")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    // The backup file name has a date of four, two and two digits and a 13-digit number after
    // "before_import_".
    QVERIFY(QRegularExpression(
                QStringLiteral(R"(^quillbay_backup_\d{4}-\d{2}-\d{2}_before_import_\d{13}\.json$)"))
                .match(backups.first())
                .hasMatch());
    const std::optional<AppData> kept =
        AppData::fromJson(test::readFile(backupsDir() + u'/' + backups.first()));
    QVERIFY(kept);
    // The backup holds the collection as it was before the import, not the imported notes.
    QCOMPARE(ids(kept->notes), before);
    QCOMPARE(kept->folders.size(), foldersBefore);
}

void TestSettingsDialog::declinedImportChangesNothing()
{
    const QList<Note> before = m_app->notes().allNotes();
    QVERIFY(importFile(backupDocument().toJson()));
    QTRY_COMPARE(confirmationCount(), 1);
    answer(false);
    // Waits for storage work and pending events, so that any change the refusal might start would
    // be visible to the checks below.
    m_app->storage.context->executor().waitForIdle();
    QCoreApplication::processEvents();
    QCOMPARE(m_app->notes().allNotes(), before);
    QCOMPARE(message(), QString());
    // A refused import writes no pre-import backup.
    QVERIFY(QDir(backupsDir()).entryList({QStringLiteral("*_before_import_*")}, QDir::Files).isEmpty());
}

void TestSettingsDialog::importFailuresAreReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("expected");
    // All three malformed inputs, a JSON array, a note without an id and text that is not JSON,
    // give the same English message.
    const QString notBackup = QStringLiteral("Import failed: the file is not a QuillBay backup");
    QTest::newRow("a JSON array is not a backup") << QByteArray(R"([{"id": "x"}])") << false << notBackup;
    QTest::newRow("a note without id is not a backup")
        << QByteArray(R"({"version": "1.0.0", "folders": [], "notes": [{"title": "x"}]})") << false
        << notBackup;
    QTest::newRow("text that is not JSON is not a backup") << QByteArray("hello") << false << notBackup;
    QTest::newRow("the message is Japanese in the Japanese interface")
        << QByteArray("hello") << true
        << QStringLiteral("インポートに失敗しました: QuillBay のバックアップファイルではありません");
}

void TestSettingsDialog::importFailuresAreReported()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, japanese);
    QFETCH(QString, expected);
    // Set explicitly on each row, so each row's expected language is the one in use.
    stores().locale().setLanguage(japanese ? AppLanguage::ja : AppLanguage::en);
    const QList<Note> before = m_app->notes().allNotes();
    QVERIFY(importFile(content));
    QTRY_COMPARE(message(), expected);
    // A file that fails to parse is reported without any question being asked.
    QCOMPARE(confirmationCount(), 0);
    QCOMPARE(m_app->notes().allNotes(), before);
}

void TestSettingsDialog::failedPreImportBackupCancelsTheImport()
{
    // "backups" is a file, so no backup can be written there.
    QDir(backupsDir()).removeRecursively();
    // A file now sits at the backups path, so the pre-import backup cannot be written.
    test::writeBytes(backupsDir(), "in the way");
    const QList<Note> before = m_app->notes().allNotes();
    QVERIFY(importFile(backupDocument().toJson()));
    QTRY_COMPARE(confirmationCount(), 1);
    answer(true);
    QTRY_VERIFY(message().startsWith(QStringLiteral("Import cancelled: ")));
    // When the backup fails, the import is cancelled and the notes in memory stay as they were.
    QCOMPARE(m_app->notes().allNotes(), before);
    QVERIFY(AppData::fromJson(test::readFile(m_app->storage.dataFile())).has_value());
    // The data file on disk still parses and keeps the original note ids, so nothing was partly
    // written.
    QCOMPARE(ids(AppData::fromJson(test::readFile(m_app->storage.dataFile()))->notes), ids(before));
}

QTEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
