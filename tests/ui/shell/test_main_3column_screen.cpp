/*
 * Drives the three-column main screen through test::AppFixture with key presses, divider drags,
 * window resizes, zen mode and dialogs, then checks what a user would see or what the note store
 * holds. Most tests reuse one application built in initTestCase. For those, init reactivates its
 * window, and cleanup closes every dialog, leaves zen mode and waits for the sidebar column to
 * slide back, so the next test starts from the same state. Tests that need the default column
 * widths or a resized window build their own fixture instead. Mouse and key events go to the
 * window handle, so widget centres are mapped to window coordinates first.
 */
#include "app_fixture.h"

#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/dialogs/help_guide_dialog.h"
#include "ui/dialogs/quillbay_command_palette.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/editor/note_editor_panel.h"
#include "ui/notelist/note_list_panel.h"
#include "ui/shell/resize_divider.h"
#include "ui/sidebar/folder_sidebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

// The focus is in the editor column (its body field or the column itself).
bool editorHasFocus(const Main3ColumnScreen *screen)
{
    QWidget *focused = QApplication::focusWidget();
    // A null focus widget, as when no window is active, counts as the editor not having the focus.
    return focused && (focused == screen->editor() || screen->editor()->isAncestorOf(focused));
}

} // namespace

using namespace Qt::StringLiterals;

namespace {

// What pressing a key changed, as a user (or the store) would notice it.
struct Observation
{
    // Taken from notes() rather than allNotes(); keyboardMap reports "note created" only when it
    // grows by exactly one.
    qsizetype liveNotes = 0;
    // favorite, pinned and inTrash stay false when observe finds no note with the id.
    bool favorite = false;
    bool pinned = false;
    bool inTrash = false;
    bool zen = false;
    bool dark = true;
};

} // namespace

// Shares one application across most of its slots, so each slot must leave it as it found it. init
// and cleanup enforce this, and tests that change the theme toggle it back themselves.
class TestMain3ColumnScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keyboardMap_data();
    void keyboardMap();
    void noteKeysDoNothingWithoutSelection_data();
    void noteKeysDoNothingWithoutSelection();
    void dividerDragIsClamped_data();
    void dividerDragIsClamped();
    void editorKeepsItsMinimumWidth_data();
    void editorKeepsItsMinimumWidth();
    void sideColumnsGiveWayWhenTheWindowNarrows();
    void statusLineFitsTheNarrowestEditor();
    void themeKeyWorksWhileADialogIsOpen_data();
    void themeKeyWorksWhileADialogIsOpen();
    void zenModeCollapsesSideColumnsAndRestoresWidths();
    void zenSlidesEveryTime();
    void eachBoundaryShowsOneLine();

private:
    Observation observe(const QString &noteId);
    QPoint centreOf(QWidget *widget) const;

    // Built once in initTestCase and kept for the whole run; tests that need fresh column widths
    // make a local AppFixture instead.
    std::unique_ptr<test::AppFixture> m_app;
};

void TestMain3ColumnScreen::initTestCase()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
}

void TestMain3ColumnScreen::init()
{
    // Other windows of earlier tests may have taken the activation.
    m_app->window()->activateWindow();
    // Key and mouse events are sent to the window handle, so the window must be active before each
    // test.
    QVERIFY(QTest::qWaitForWindowActive(m_app->window()));
}

void TestMain3ColumnScreen::cleanup()
{
    // Closes modal dialogs one at a time, letting events run so that the next activeModalWidget
    // call reflects the close.
    while (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        QCoreApplication::processEvents();
    }
    // Dialogs shown over the window (help guide, settings, folder dialog) go too.
    while (DialogBackdrop *scrim = DialogBackdrop::over(m_app->window())) {
        if (QDialog *dialog = scrim->dialog())
            dialog->reject();
        // Waits until this backdrop has gone before looking for another, so the loop does not
        // reject the same dialog twice.
        QTRY_VERIFY(DialogBackdrop::over(m_app->window()) != scrim);
    }
    QTRY_VERIFY(m_app->window()->findChildren<HelpGuideDialog *>().isEmpty());
    // Ctrl+K and Ctrl+comma open the real palette and settings dialog.
    for (QuillBayCommandPalette *palette : m_app->window()->findChildren<QuillBayCommandPalette *>())
        palette->close();
    for (SettingsDialog *settings : m_app->window()->findChildren<SettingsDialog *>())
        settings->reject();
    QTRY_VERIFY(m_app->window()->findChildren<QuillBayCommandPalette *>().isEmpty());
    QTRY_VERIFY(m_app->window()->findChildren<SettingsDialog *>().isEmpty());
    // Leaves zen mode if a test ended in it. The QTRY_COMPARE below then waits for the slide to
    // finish, since the column reaches the stored sidebar width only at its end.
    if (m_app->screen()->isFocusMode())
        m_app->screen()->trigger(AppIntent::toggleFocusMode);
    QTRY_COMPARE(m_app->find<QWidget>(QStringLiteral("sidebarColumn"))->width(),
                 m_app->screen()->sidebarWidth());
}

Observation TestMain3ColumnScreen::observe(const QString &noteId)
{
    NoteProvider &notes = m_app->notes();
    Observation seen;
    seen.liveNotes = notes.notes().size();
    // Searches allNotes so that a note already in the trash is still found and its flags read.
    for (const Note &note : notes.allNotes()) {
        if (note.id() == noteId) {
            seen.favorite = note.isFavorite();
            seen.pinned = note.isPinned();
            seen.inTrash = notes.isInTrash(note);
        }
    }
    seen.zen = m_app->screen()->isFocusMode();
    seen.dark = m_app->root.stores().theme().isDark();
    return seen;
}

QPoint TestMain3ColumnScreen::centreOf(QWidget *widget) const
{
    // The point is given in window coordinates because the mouse events go to the window handle,
    // not to the widget.
    return widget->mapTo(m_app->window(), widget->rect().center());
}

void TestMain3ColumnScreen::keyboardMap_data()
{
    // Each row lists the effect labels keyboardMap may see, in the order it checks them; an empty
    // list means the key must change nothing the test watches.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("focusEditor");
    QTest::addColumn<QStringList>("effects");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    using L = QStringList;

    QTest::newRow("Ctrl+K before anything was clicked asks for the command palette")
        << int(Qt::Key_K) << ctrl << false << L{u"palette"_s};
    QTest::newRow("Ctrl+N creates a note") << int(Qt::Key_N) << ctrl << false << L{u"note created"_s};
    QTest::newRow("Ctrl+N in the editor creates a note")
        << int(Qt::Key_N) << ctrl << true << L{u"note created"_s};
    QTest::newRow("Ctrl+Shift+N asks for a folder and creates no note")
        << int(Qt::Key_N) << ctrlShift << false << L{u"folder dialog"_s};
    QTest::newRow("Ctrl+Alt+N does nothing") << int(Qt::Key_N) << ctrlAlt << false << L{};
    QTest::newRow("Ctrl+F moves the focus to the note list")
        << int(Qt::Key_F) << ctrl << true << L{u"search focused"_s};
    QTest::newRow("Ctrl+B switches zen mode") << int(Qt::Key_B) << ctrl << false << L{u"zen"_s};
    QTest::newRow("Ctrl+B in the editor switches zen mode") << int(Qt::Key_B) << ctrl << true << L{u"zen"_s};
    QTest::newRow("Ctrl+Shift+B does nothing") << int(Qt::Key_B) << ctrlShift << false << L{};
    QTest::newRow("Ctrl+Shift+L switches the theme") << int(Qt::Key_L) << ctrlShift << false << L{u"theme"_s};
    QTest::newRow("Ctrl+L does nothing") << int(Qt::Key_L) << ctrl << false << L{};
    QTest::newRow("Ctrl+Shift+F favours the selected note")
        << int(Qt::Key_F) << ctrlShift << true << L{u"favorite"_s};
    QTest::newRow("Ctrl+Shift+P pins the selected note")
        << int(Qt::Key_P) << ctrlShift << false << L{u"pinned"_s};
    QTest::newRow("Ctrl+Alt+P does nothing") << int(Qt::Key_P) << ctrlAlt << false << L{};
    QTest::newRow("Ctrl+Shift+D moves the selected note to the trash")
        << int(Qt::Key_D) << ctrlShift << true << L{u"trashed"_s};
    QTest::newRow("Ctrl+D does nothing") << int(Qt::Key_D) << ctrl << false << L{};
    QTest::newRow("Ctrl+comma asks for the settings")
        << int(Qt::Key_Comma) << ctrl << false << L{u"settings"_s};
    QTest::newRow("Ctrl+slash opens the help guide") << int(Qt::Key_Slash) << ctrl << false << L{u"help"_s};
    QTest::newRow("F1 in the editor opens the help guide") << int(Qt::Key_F1) << none << true << L{u"help"_s};
    QTest::newRow("Shift+F1 does nothing")
        << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << L{};
}

void TestMain3ColumnScreen::keyboardMap()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, focusEditor);
    QFETCH(QStringList, effects);

    Main3ColumnScreen *screen = m_app->screen();
    NoteProvider &notes = m_app->notes();
    // Each row starts from a new selected note, so Ctrl+Shift+F, P and D act on a note whose flags
    // observe can compare.
    const Note note = test::await(notes.createNote());
    notes.selectNote(note.id());
    QCOMPARE(notes.selectedNote()->id(), note.id());

    if (focusEditor) {
        // The editor shows the selected note's fields once it has rebuilt: click until one
        // of them takes the focus.
        QTRY_VERIFY([&] {
            // The lambda runs again on each poll, so the click repeats until the editor has
            // rebuilt and one of its fields holds the focus.
            QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(screen->editor()));
            return editorHasFocus(screen);
        }());
    } else if (QWidget *focused = QApplication::focusWidget()) {
        // With the focus cleared, the note-list check below passes only if the key itself moved
        // the focus there.
        focused->clearFocus();
    }

    // The spies are created after the setup clicks, so they count only signals caused by the key
    // press.
    QSignalSpy palette(screen, &Main3ColumnScreen::commandPaletteRequested);
    QSignalSpy folderDialog(screen, &Main3ColumnScreen::createFolderDialogRequested);
    QSignalSpy settings(screen, &Main3ColumnScreen::settingsDialogRequested);
    QSignalSpy help(screen, &Main3ColumnScreen::helpGuideOpened);
    const Observation before = observe(note.id());

    QTest::keyClick(m_app->handle(), Qt::Key(key), modifiers);

    const Observation after = observe(note.id());
    QStringList seen;
    // Each check appends one label. QCOMPARE compares the lists in order, so this order must match
    // the expected lists in keyboardMap_data.
    if (palette.size() == 1)
        seen << QStringLiteral("palette");
    if (after.liveNotes == before.liveNotes + 1)
        seen << QStringLiteral("note created");
    if (folderDialog.size() == 1)
        seen << QStringLiteral("folder dialog");
    if (QWidget *focused = QApplication::focusWidget();
        focused && (focused == screen->noteList() || screen->noteList()->isAncestorOf(focused)))
        seen << QStringLiteral("search focused");
    if (after.zen != before.zen)
        seen << QStringLiteral("zen");
    if (after.dark != before.dark)
        seen << QStringLiteral("theme");
    if (after.favorite != before.favorite)
        seen << QStringLiteral("favorite");
    if (after.pinned != before.pinned)
        seen << QStringLiteral("pinned");
    if (after.inTrash != before.inTrash)
        seen << QStringLiteral("trashed");
    if (settings.size() == 1)
        seen << QStringLiteral("settings");
    if (help.size() == 1) {
        // Besides the signal, the help guide must actually become the active window.
        QTRY_VERIFY(qobject_cast<HelpGuideDialog *>(QApplication::activeWindow()));
        seen << QStringLiteral("help");
    }
    seen.removeDuplicates();
    QCOMPARE(seen, effects);

    // Restores the theme so later rows and tests start from the same one.
    if (after.dark != before.dark)
        m_app->root.stores().theme().toggleTheme();
}

void TestMain3ColumnScreen::noteKeysDoNothingWithoutSelection_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Shift+F with no note selected") << int(Qt::Key_F);
    QTest::newRow("Ctrl+Shift+P with no note selected") << int(Qt::Key_P);
    QTest::newRow("Ctrl+Shift+D with no note selected") << int(Qt::Key_D);
}

void TestMain3ColumnScreen::noteKeysDoNothingWithoutSelection()
{
    QFETCH(int, key);
    NoteProvider &notes = m_app->notes();
    test::await(notes.createNote());
    // Selecting an id that no note has leaves nothing selected, which the QVERIFY confirms.
    notes.selectNote(QStringLiteral("no-such-note"));
    QVERIFY(!notes.selectedNote());
    const QList<Note> before = notes.allNotes();

    QTest::keyClick(m_app->handle(), Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);

    // Compares whole notes, so a change to the favourite, pin or trash state of any note fails the
    // row.
    QCOMPARE(notes.allNotes(), before);
}

void TestMain3ColumnScreen::dividerDragIsClamped_data()
{
    QTest::addColumn<QString>("divider");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("sidebarWidth");
    QTest::addColumn<int>("listWidth");

    // Each drag moves the pointer three times by step, so the asked width is the start plus
    // 3×step. For the sidebar, 220+30=250 is kept, 220−120=100 is clamped to 160, and 220+240=460
    // is clamped to 380. For the list, 300−30=270 is kept, 300−120=180 becomes 200, and
    // 300+240=540 becomes 520.
    QTest::newRow("the sidebar follows a short drag to the right") << u"sidebarDivider"_s << 10 << 250 << 300;
    QTest::newRow("the sidebar stops at 160 far to the left") << u"sidebarDivider"_s << -40 << 160 << 300;
    QTest::newRow("the sidebar stops at 380 far to the right") << u"sidebarDivider"_s << 80 << 380 << 300;
    QTest::newRow("the list follows a short drag to the left") << u"noteListDivider"_s << -10 << 220 << 270;
    QTest::newRow("the list stops at 200 far to the left") << u"noteListDivider"_s << -40 << 220 << 200;
    QTest::newRow("the list stops at 520 far to the right") << u"noteListDivider"_s << 80 << 220 << 520;
}

void TestMain3ColumnScreen::dividerDragIsClamped()
{
    QFETCH(QString, divider);
    QFETCH(int, step);
    QFETCH(int, sidebarWidth);
    QFETCH(int, listWidth);

    // A fresh screen: widths start at 220 and 300.
    test::AppFixture app;
    QVERIFY(app.ready());
    auto *strip = app.find<ResizeDivider>(divider);
    QVERIFY(strip);
    QCOMPARE(strip->cursor().shape(), Qt::SplitHCursor);

    // The press starts at the strip's centre in window coordinates; the moves accumulate from
    // there, and the release happens at the final point.
    QPoint pos = strip->mapTo(app.window(), strip->rect().center());
    QTest::mousePress(app.handle(), Qt::LeftButton, {}, pos);
    for (int i = 0; i < 3; ++i) {
        pos.rx() += step;
        QTest::mouseMove(app.handle(), pos);
    }
    QTest::mouseRelease(app.handle(), Qt::LeftButton, {}, pos);

    QCOMPARE(app.screen()->sidebarWidth(), sidebarWidth);
    QCOMPARE(app.screen()->listWidth(), listWidth);
    // Redrawn at once: the columns already have their new widths.
    QCOMPARE(app.find<QWidget>(QStringLiteral("sidebarColumn"))->width(), sidebarWidth);
    QCOMPARE(app.find<QWidget>(QStringLiteral("noteListColumn"))->width(), listWidth);
    // QRect::right() is x + width − 1, so this shows the editor reaching the screen's last pixel
    // column after the side columns changed.
    QCOMPARE(app.screen()->editor()->geometry().right(), app.screen()->width() - 1);
}

namespace {

// Drags the named divider by distance in three steps.
void dragDivider(test::AppFixture &app, const QString &name, int distance)
{
    // Integer division drops any remainder, so 100 becomes three moves of 33, a total of 99.
    // QVERIFY's return leaves only this helper, so the calling test goes on if the divider is not
    // found.
    auto *strip = app.find<ResizeDivider>(name);
    QVERIFY(strip);
    QPoint pos = strip->mapTo(app.window(), strip->rect().center());
    QTest::mousePress(app.handle(), Qt::LeftButton, {}, pos);
    for (int i = 0; i < 3; ++i) {
        pos.rx() += distance / 3;
        QTest::mouseMove(app.handle(), pos);
    }
    QTest::mouseRelease(app.handle(), Qt::LeftButton, {}, pos);
}

void resizeWindow(test::AppFixture &app, int width)
{
    // 650 is the window's minimum height; only the width matters here. The wait lasts until the
    // screen widget has been laid out at the new width.
    app.window()->resize(width, 650);
    QTRY_COMPARE(app.screen()->width(), width);
}

// The columns as drawn: the side columns as wide as the screen says, the editor at least
// its minimum and reaching the right edge.
void verifyColumns(test::AppFixture &app, int sidebarWidth, int listWidth)
{
    Main3ColumnScreen *screen = app.screen();
    QCOMPARE(screen->sidebarWidth(), sidebarWidth);
    QCOMPARE(screen->listWidth(), listWidth);
    QCOMPARE(app.find<QWidget>(QStringLiteral("sidebarColumn"))->width(), sidebarWidth);
    QCOMPARE(app.find<QWidget>(QStringLiteral("noteListColumn"))->width(), listWidth);
    QVERIFY(screen->editor()->width() >= Main3ColumnScreen::minEditorWidth);
    QCOMPARE(screen->editor()->geometry().right(), screen->width() - 1);
}

} // namespace

void TestMain3ColumnScreen::editorKeepsItsMinimumWidth_data()
{
    QTest::addColumn<QStringList>("dividers");
    QTest::addColumn<QList<int>>("distances");
    QTest::addColumn<int>("sidebarWidth");
    QTest::addColumn<int>("listWidth");
    const QString sidebar = u"sidebarDivider"_s;
    const QString list = u"noteListDivider"_s;

    // At a 1000 px window the side columns share 1000−480=520. A sidebar drag of +150 or a list
    // drag of +300 finds no room, so the widths stay 220 and 300. A list drag of −150 clamps to
    // 200, then a sidebar drag of +210 asks for 430 but gets 520−200=320. A sidebar drag of −90
    // clamps to 160, then a list drag of +300 asks for 600 but gets 520−160=360.
    QTest::newRow("the sidebar cannot grow into the editor")
        << QStringList{sidebar} << QList<int>{150} << 220 << 300;
    QTest::newRow("the list cannot grow into the editor")
        << QStringList{list} << QList<int>{300} << 220 << 300;
    QTest::newRow("a narrower list leaves room for a wider sidebar")
        << QStringList{list, sidebar} << QList<int>{-150, 210} << 320 << 200;
    QTest::newRow("a narrower sidebar leaves room for a wider list")
        << QStringList{sidebar, list} << QList<int>{-90, 300} << 160 << 360;
}

void TestMain3ColumnScreen::editorKeepsItsMinimumWidth()
{
    QFETCH(QStringList, dividers);
    QFETCH(QList<int>, distances);
    QFETCH(int, sidebarWidth);
    QFETCH(int, listWidth);

    // The smallest window: 1000 px leave the editor 480 at the starting widths.
    test::AppFixture app;
    QVERIFY(app.ready());
    resizeWindow(app, 1000);
    // The drags run in list order, each paired with the distance at the same index.
    for (qsizetype i = 0; i < dividers.size(); ++i)
        dragDivider(app, dividers.at(i), distances.at(i));
    verifyColumns(app, sidebarWidth, listWidth);
}

void TestMain3ColumnScreen::sideColumnsGiveWayWhenTheWindowNarrows()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    resizeWindow(app, 1280);
    // At 1280 the sidebar asks for 220+180=400 and stops at its 380 maximum. The list asks for
    // 300+300=600 and gets what the editor leaves, 1280−480−380=420.
    dragDivider(app, u"sidebarDivider"_s, 180);
    dragDivider(app, u"noteListDivider"_s, 300);
    verifyColumns(app, 380, 1280 - Main3ColumnScreen::minEditorWidth - 380);

    // The list gives way first, down to its minimum, then the sidebar.
    resizeWindow(app, 1000);
    // At 1000 the side columns share 520: the list drops to its 200 minimum, which leaves the
    // sidebar 320.
    verifyColumns(app, 320, 200);
    // Room again: the widths chosen by dragging come back.
    resizeWindow(app, 1280);
    verifyColumns(app, 380, 420);
}

void TestMain3ColumnScreen::statusLineFitsTheNarrowestEditor()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    resizeWindow(app, 1000);
    NoteProvider &notes = app.notes();
    const Note note = test::await(notes.createNote());
    notes.selectNote(note.id());
    // A long note, just saved: the longest texts the line shows.
    test::await(notes.updateNoteContent(note.id(), QStringLiteral("word ").repeated(2469)));
    // Waits for the save to finish, so the status text reaches its saved wording before it is
    // read.
    QTRY_COMPARE(notes.autoSaveStatus(), AutoSaveStatus::saved);

    auto *line = app.screen()->editor()->findChild<QWidget *>(u"editorStatusBar"_s);
    QVERIFY(line);
    // At a 1000 px window the editor is at its minimum, so the status line is as narrow as it
    // gets.
    QCOMPARE(line->width(), Main3ColumnScreen::minEditorWidth);
    auto *counts = line->findChild<QLabel *>(u"noteCounts"_s);
    auto *saveText = line->findChild<QLabel *>(u"saveStatusText"_s);
    QTRY_COMPARE(saveText->text(), u"Saved locally just now"_s);
    // 2469 repetitions of "word " give 2469 words and 5×2469=12345 characters.
    QCOMPARE(counts->text(), u"2469 words  \u2022  12345 characters"_s);

    QList<QRect> placed;
    // findChildren is recursive, so every visible descendant is checked against the line's bounds
    // and against each part placed before it; hidden parts take no space and are skipped.
    for (QWidget *part : line->findChildren<QWidget *>()) {
        if (!part->isVisible())
            continue;
        QVERIFY2(line->rect().contains(part->geometry()), qPrintable(part->objectName()));
        // A label narrower than its text's horizontal advance would clip the text.
        if (auto *label = qobject_cast<QLabel *>(part))
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
        for (const QRect &other : std::as_const(placed))
            QVERIFY2(!other.intersects(part->geometry()), qPrintable(part->objectName() + u" overlaps"_s));
        placed << part->geometry();
    }
    // At least three visible parts must have been checked, so a line that hid its parts cannot
    // pass.
    QVERIFY(placed.size() >= 3);
}

void TestMain3ColumnScreen::themeKeyWorksWhileADialogIsOpen_data()
{
    // The intents are stored as int and converted back to AppIntent when triggered.
    QTest::addColumn<int>("opener");
    QTest::newRow("the settings dialog") << int(AppIntent::openSettings);
    QTest::newRow("the help guide") << int(AppIntent::showShortcutsHelp);
}

void TestMain3ColumnScreen::themeKeyWorksWhileADialogIsOpen()
{
    QFETCH(int, opener);
    ThemeProvider &theme = m_app->root.stores().theme();
    const bool dark = theme.isDark();
    const qsizetype liveNotes = m_app->notes().notes().size();
    m_app->screen()->trigger(AppIntent(opener));
    DialogBackdrop *scrim = DialogBackdrop::over(m_app->window());
    QVERIFY(scrim && scrim->dialog());
    QDialog *dialog = scrim->dialog();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // Keys are sent to the dialog's own window, as typing into the dialog would send them.
    QWindow *focused = dialog->windowHandle();

    QTest::keyClick(focused, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(theme.isDark(), !dark);
    if (auto *settings = qobject_cast<SettingsDialog *>(dialog)) {
        // The dialog shows the new theme at once.
        settings->findChild<QAbstractButton *>(u"settingsTabTheme"_s)->click();
        // After switching to the theme tab, the tile of the new theme must be checked; a test that
        // started dark expects the light tile.
        QVERIFY(settings->findChild<QAbstractButton *>(dark ? u"tileThemeLight"_s : u"tileThemeDark"_s)
                    ->isChecked());
    }
    // The other keys of the map stay with the dialog.
    QTest::keyClick(focused, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_B, Qt::ControlModifier);
    // Neither Ctrl+N nor Ctrl+B acted: no note was added, zen mode stayed off and the dialog is
    // still open.
    QCOMPARE(m_app->notes().notes().size(), liveNotes);
    QVERIFY(!m_app->screen()->isFocusMode());
    QVERIFY(dialog->isVisible());
    // Toggles back so later tests start with the original theme; cleanup closes the dialog.
    theme.toggleTheme();
}

void TestMain3ColumnScreen::zenModeCollapsesSideColumnsAndRestoresWidths()
{
    Main3ColumnScreen *screen = m_app->screen();
    auto *sidebarColumn = m_app->find<QWidget>(QStringLiteral("sidebarColumn"));
    auto *listColumn = m_app->find<QWidget>(QStringLiteral("noteListColumn"));
    auto *sidebarDivider = m_app->find<ResizeDivider>(QStringLiteral("sidebarDivider"));
    const int sidebarWidth = screen->sidebarWidth();
    const int listWidth = screen->listWidth();

    // Clicking the editor gives it the focus, so the test can check that zen mode keeps the focus
    // there both ways.
    QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(screen->editor()));
    QTRY_VERIFY(editorHasFocus(screen));

    QTest::keyClick(m_app->handle(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(screen->isFocusMode());
    QVERIFY(!sidebarDivider->isVisible()); // dividers leave at once
    // The columns animate down to zero, so their widths are polled rather than read once.
    QTRY_COMPARE(sidebarColumn->width(), 0);
    QTRY_COMPARE(listColumn->width(), 0);
    // The content kept its width: it was cut off, not squeezed.
    QCOMPARE(screen->sidebar()->width(), sidebarWidth);
    QCOMPARE(screen->noteList()->width(), listWidth);
    QCOMPARE(screen->editor()->x(), 0);
    QVERIFY(editorHasFocus(screen));

    QTest::keyClick(m_app->handle(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!screen->isFocusMode());
    QVERIFY(sidebarDivider->isVisible()); // and come back at once
    QTRY_COMPARE(sidebarColumn->width(), sidebarWidth);
    QTRY_COMPARE(listColumn->width(), listWidth);
    // The stored widths are untouched by the collapse, so the columns come back to exactly what
    // they were.
    QCOMPARE(screen->sidebarWidth(), sidebarWidth);
    QCOMPARE(screen->listWidth(), listWidth);
    QVERIFY(editorHasFocus(screen));
}

namespace {

// The widths a column takes, one entry per resize.
class WidthRecorder : public QObject
{
public:
    // Installs itself as the column's event filter; QObject removes the filter when the recorder
    // is destroyed.
    explicit WidthRecorder(QWidget *column) : m_column(column) { column->installEventFilter(this); }
    // The widths seen, ending with the current one (a hidden column gets no resize event).
    QList<int> widths() const
    {
        QList<int> all = m_widths;
        // For example, recorded {200, 90} with the column now at 0 gives {200, 90, 0}. If the last
        // recorded width already equals the current one, nothing is appended.
        if (all.isEmpty() || all.last() != m_column->width())
            all << m_column->width();
        return all;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_column && event->type() == QEvent::Resize)
            m_widths << m_column->width();
        // Returns false so the column still handles its own resize.
        return false;
    }

private:
    QWidget *m_column;
    QList<int> m_widths;
};

// Every step moves the same way, some frame lies strictly between the ends, and the last
// one is the end.
bool slides(const QList<int> &widths, int from, int to)
{
    // From 300 to 0, {250, 120, 0} passes. {0} alone fails because no frame lies between the ends,
    // and {300, 320, 0} fails because it grows. A list that does not end at to fails at once. The
    // first entry is compared with from, and equal neighbours are allowed.
    if (widths.isEmpty() || widths.last() != to)
        return false;
    int between = 0;
    int previous = from;
    for (int width : widths) {
        // When to > from the slide grows, so no width may be smaller than the one before;
        // otherwise no width may be larger.
        if (to > from ? width < previous : width > previous)
            return false;
        if (width != from && width != to)
            ++between;
        previous = width;
    }
    // A snap shows no width in between; a busy machine shows only a few of a slide's frames.
    return between >= 1;
}

} // namespace

void TestMain3ColumnScreen::zenSlidesEveryTime()
{
    Main3ColumnScreen *screen = m_app->screen();
    auto *sidebarColumn = m_app->find<QWidget>(QStringLiteral("sidebarColumn"));
    auto *listColumn = m_app->find<QWidget>(QStringLiteral("noteListColumn"));
    auto *sidebarDivider = m_app->find<ResizeDivider>(QStringLiteral("sidebarDivider"));
    const int sidebarWidth = screen->sidebarWidth();
    const int listWidth = screen->listWidth();

    // Twice on and off: the second use of a run must slide like the first.
    for (int round = 0; round < 2; ++round) {
        // New recorders are made each round before the trigger, so they record every resize of
        // this slide and none from the previous one.
        WidthRecorder hiding(sidebarColumn);
        WidthRecorder hidingList(listColumn);
        screen->trigger(AppIntent::toggleFocusMode);
        QVERIFY(!sidebarDivider->isVisible());
        QCOMPARE(sidebarColumn->width(), sidebarWidth); // nothing jumped before the slide
        QTRY_COMPARE(sidebarColumn->width(), 0);
        QTRY_COMPARE(listColumn->width(), 0);
        // The recorded widths are printed if the check fails.
        QVERIFY2(slides(hiding.widths(), sidebarWidth, 0), qPrintable(QDebug::toString(hiding.widths())));
        QVERIFY(slides(hidingList.widths(), listWidth, 0));

        WidthRecorder showing(sidebarColumn);
        WidthRecorder showingList(listColumn);
        screen->trigger(AppIntent::toggleFocusMode);
        // The dividers are back at once, at the edge of the still collapsed column.
        QVERIFY(sidebarDivider->isVisible());
        // Right after the trigger the column has barely started to grow, yet the divider already
        // sits centred on its right edge.
        QVERIFY(sidebarColumn->width() < sidebarWidth / 2);
        QCOMPARE(sidebarDivider->geometry().center().x(), sidebarColumn->geometry().right());
        QTRY_COMPARE(sidebarColumn->width(), sidebarWidth);
        QTRY_COMPARE(listColumn->width(), listWidth);
        QVERIFY2(slides(showing.widths(), 0, sidebarWidth), qPrintable(QDebug::toString(showing.widths())));
        QVERIFY(slides(showingList.widths(), 0, listWidth));
    }
}

void TestMain3ColumnScreen::eachBoundaryShowsOneLine()
{
    Main3ColumnScreen *screen = m_app->screen();
    // The boundary colour of the dark theme, which the next QVERIFY requires; pixels are compared
    // to it exactly.
    const QColor line = QColor::fromRgba(0xFF262831);
    QVERIFY(m_app->root.stores().theme().isDark());
    const QImage shown = screen->grab().toImage();
    // A row 40 px above the bottom of the screen crosses both boundaries.
    const int y = screen->height() - 40;
    for (const char *name : {"sidebarColumn", "noteListColumn"}) {
        auto *column = m_app->find<QWidget>(QString::fromLatin1(name));
        const int boundary = column->geometry().right();
        int lines = 0;
        // Scans 17 pixels centred on the boundary. Exactly one may have the line colour, and it
        // must be the column's right edge, so a doubled or shifted line fails.
        for (int x = boundary - 8; x <= boundary + 8; ++x)
            lines += shown.pixelColor(x, y) == line ? 1 : 0;
        QCOMPARE(lines, 1);
        QCOMPARE(shown.pixelColor(boundary, y), line);
    }
    // The strips keep their 5 px to grab, centred on the line.
    for (const char *name : {"sidebarDivider", "noteListDivider"}) {
        auto *divider = m_app->find<ResizeDivider>(QString::fromLatin1(name));
        QCOMPARE(divider->width(), ResizeDivider::thickness);
        QCOMPARE(shown.pixelColor(divider->geometry().center().x(), y), line);
    }
}

QTEST_MAIN(TestMain3ColumnScreen)
#include "test_main_3column_screen.moc"
