/*
 * Drives the note editor panel through a test::EditorFixture, which holds the stores, a storage
 * fixture with fake file dialogs and a message bar, and checks what the user sees against what the
 * note store holds and what lands in the saved file. Most tests build their data with
 * collection(), wait for ready(), select a note through the store, and then type, click widgets
 * found by object name, or change the store directly. Renaming a widget's object name in the panel
 * breaks the test that looks it up. Asynchronous results such as debounced saves, exports and
 * trash moves are awaited with the QTRY_ macros or test::await.
 */
#include "editor_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/settings_provider.h"
#include "core/storage/storage_context.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/export_note_dialog.h"
#include "ui/theme/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace qb;
using namespace Qt::StringLiterals;

namespace {

// Fixed ids so tests can select and compare by id: the first two name folders, the last two name
// notes.
const QString workId = u"6f1d1c0e-1111-4a4a-8b8b-000000000001"_s;
const QString ideasId = u"6f1d1c0e-1111-4a4a-8b8b-000000000002"_s;
const QString noteA = u"6f1d1c0e-2222-4a4a-8b8b-00000000000a"_s;
const QString noteB = u"6f1d1c0e-2222-4a4a-8b8b-00000000000b"_s;

// Two folders and two notes in the first one.
AppData collection(const QString &contentA = u"alpha"_s, const QString &titleA = u"A"_s)
{
    // Work has order 0 and holds both notes, while Ideas stays empty; promptWithoutSelectedNote
    // selects Ideas to reach a state with no selected note. contentA and titleA shape note A, for
    // example empty strings so that typed text becomes the whole title and body.
    AppData data;
    data.folders = {test::makeFolder(workId, u"Work"_s, 0, 0xFF5E6AD2),
                    test::makeFolder(ideasId, u"Ideas"_s, 1)};
    // Note A comes first in the list, and the tests that read the saved file take notes.at(0) to
    // be note A.
    data.notes = {test::makeNote(noteA, workId, titleA, contentA, 0),
                  test::makeNote(noteB, workId, u"B"_s, u"bravo"_s, 1)};
    return data;
}

// Returns a marker that names the missing label instead of failing here, so a QCOMPARE on the text
// prints which object name was not found.
QString labelText(const test::EditorFixture &editor, const QString &name)
{
    const QLabel *label = editor.find<QLabel>(name);
    return label ? label->text() : u"<missing %1>"_s.arg(name);
}

// QVERIFY2 returns from this helper, not from the calling test, so a missing or hidden widget
// records a failure and skips the click. Clicking the centre of rect() only reaches a shown
// widget, which is why visibility is checked first.
void click(QWidget *widget)
{
    QVERIFY2(widget, "widget not found");
    QVERIFY2(widget->isVisible(), qPrintable(widget->objectName() + u" is not visible"_s));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestNoteEditorPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void promptWithoutSelectedNote();
    void typingGoesToTheStore();
    void countsInUtf16Units_data();
    void countsInUtf16Units();
    void toolbarInsertsAroundTheSelection_data();
    void toolbarInsertsAroundTheSelection();
    void toolbarInsertionIsOneUndoStep();
    void editorTakesNewerTextFromTheStore();
    void typingWhileTheStoreIsBusyIsKept();
    void editLandsOnTheNoteItWasTypedInto();
    void initialViewMode_data();
    void initialViewMode();
    void chosenModeIsForgottenWhenTheNoteIsLeft();
    void noteActions();
    void deleteShowsUndoMessage_data();
    void deleteShowsUndoMessage();
    void copyNoteContent();
    void trashedNoteShowsBannerAndNoActions();
    void folderSelector();
    void noFolderSelectorWithoutFolders();
    void saveIndicatorFollowsTheStore();
    void failedSaveIsShown();
    void exportWritesFileAndReports_data();
    void exportWritesFileAndReports();
    void exportFailureIsReported();
    void imageButtonAsksForAnImage();
    void everyButtonDrawsAnIcon();
};

void TestNoteEditorPanel::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so whatever the stores write does
    // not touch the user's real settings or data.
    QStandardPaths::setTestModeEnabled(true);
}

void TestNoteEditorPanel::promptWithoutSelectedNote()
{
    test::EditorFixture editor(collection());
    // Nothing to select yet while the collection loads: no prompt either.
    QVERIFY(!editor.notes().isLoaded());
    QVERIFY(!editor.find<QWidget>(u"selectNotePrompt"_s)->isVisible());
    // The prompt is checked both before and after the load, so it must stay hidden until the store
    // is loaded and show only once no note is selected.
    QVERIFY(editor.ready());
    editor.notes().selectFolder(ideasId); // an empty folder: nothing selected
    QVERIFY(!editor.notes().selectedNoteId());
    // body() is null while no note is selected, and becomes non-null once note A is selected
    // below.
    QVERIFY(!editor.body());
    QVERIFY(editor.find<QWidget>(u"selectNotePrompt"_s)->isVisible());
    QCOMPARE(labelText(editor, u"selectNotePromptText"_s), u"Select or create a note to start writing"_s);
    editor.notes().selectNote(noteA);
    QVERIFY(editor.body());
    QVERIFY(!editor.find<QWidget>(u"selectNotePrompt"_s)->isVisible());
}

void TestNoteEditorPanel::typingGoesToTheStore()
{
    // Empty title and content make the placeholders visible and let the typed text become the
    // note's whole title and body.
    test::EditorFixture editor(collection(u""_s, u""_s));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QCOMPARE(editor.titleField()->placeholderText(), u"Note Title..."_s);
    QCOMPARE(editor.bodyField()->placeholderText(), u"Start writing markdown or insert images..."_s);

    // Each key press updates note A in the store at once, while the file write waits for the
    // debounced save checked at the end.
    QTest::keyClicks(editor.titleField(), u"Plan"_s);
    QTest::keyClicks(editor.bodyField(), u"one two"_s);
    QTest::keyClick(editor.bodyField(), Qt::Key_Return);
    QTest::keyClicks(editor.bodyField(), u"three"_s);

    QCOMPARE(editor.note(noteA)->title(), u"Plan"_s);
    QCOMPARE(editor.note(noteA)->content(), u"one two\nthree"_s);
    QCOMPARE(editor.note(noteB)->content(), u"bravo"_s);
    // Worked count: "one two\nthree" has the three words one, two and three, and 7 + 1 + 5 = 13
    // UTF-16 units, the newline counting as one.
    QCOMPARE(labelText(editor, u"noteCounts"_s), u"3 words  \u2022  13 characters"_s);
    // The counts grew from "0 words  •  0 characters" and are still shown whole.
    const QLabel *counts = editor.find<QLabel>(u"noteCounts"_s);
    // The label's geometry is compared with its size hint, not only its text, because a size kept
    // from the shorter zero-count text would clip the longer one.
    QVERIFY(counts->width() >= counts->sizeHint().width());
    QVERIFY(counts->height() >= counts->sizeHint().height());

    // The save lands in the file after the typing pauses.
    QTRY_COMPARE(editor.notes().autoSaveStatus(), AutoSaveStatus::saved);
    const std::optional<AppData> saved = editor.saved();
    QVERIFY(saved);
    // notes.at(0) is note A because collection() lists it first.
    QCOMPARE(saved->notes.at(0).content(), u"one two\nthree"_s);
    QCOMPARE(saved->notes.at(0).title(), u"Plan"_s);
}

// Characters are counted in UTF-16 units, as QString::size gives them. é (U+00E9) is one unit, the
// emoji U+1F600 is a surrogate pair of two, and space, newline, tab and space are four units that
// form no word.
void TestNoteEditorPanel::countsInUtf16Units_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("counts");
    QTest::newRow("an accented letter typed as one code point counts 1")
        << u"\u00e9"_s << u"1 words  \u2022  1 characters"_s;
    QTest::newRow("an emoji outside the basic plane counts 2")
        << u"\U0001F600"_s << u"1 words  \u2022  2 characters"_s;
    QTest::newRow("white space only has no words") << u" \n\t "_s << u"0 words  \u2022  4 characters"_s;
}

// The content arrives through collection(), so these are the counts shown when a note is first
// opened, before any typing.
void TestNoteEditorPanel::countsInUtf16Units()
{
    QFETCH(QString, content);
    QFETCH(QString, counts);
    test::EditorFixture editor(collection(content));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QCOMPARE(labelText(editor, u"noteCounts"_s), counts);
}

// Each row sets note A's text, optionally focuses the body and selects from start to end (anchor
// first, so start > end is a backward selection), clicks one button, and expects the exact text
// and caret. Inline buttons wrap the selection; line buttons put their prefix at the selection
// start, not at the line start. Traced: ab with the caret at 1 and bold gives a****b with the
// caret at 1 + 2 = 3; word selected 0..4 gives **word** with the caret at 2 + 4 = 6.
void TestNoteEditorPanel::toolbarInsertsAroundTheSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret"); // -1: not checked

    QTest::newRow("bold at a caret between two letters leaves the caret between the markers")
        << u"ab"_s << true << 1 << 1 << u"boldButton"_s << u"a****b"_s << 3;
    QTest::newRow("bold around a selected word puts the caret after the word")
        << u"word"_s << true << 0 << 4 << u"boldButton"_s << u"**word**"_s << 6;
    // An unfocused body has no selection, so the insertion goes to the end of the text: an empty
    // note becomes ****, and abc in the next row gets the task prefix appended.
    QTest::newRow("bold in a never-focused empty note appends four asterisks")
        << u""_s << false << 0 << 0 << u"boldButton"_s << u"****"_s << -1;
    QTest::newRow("a line action on a never-focused note appends at the end")
        << u"abc"_s << false << 0 << 0 << u"taskListButton"_s << u"abc- [ ] "_s << -1;
    // The header prefix goes in at offset 2, inside the word, and the caret moves by its two units
    // to 4.
    QTest::newRow("header at offset 2 of Hello goes into the line")
        << u"Hello"_s << true << 2 << 2 << u"headerButton"_s << u"He# llo"_s << 4;
    QTest::newRow("italic wraps a backward selection")
        << u"say hi"_s << true << 6 << 4 << u"italicButton"_s << u"say *hi*"_s << 7;
    QTest::newRow("code wraps in backticks") << u"x"_s << true << 0 << 1 << u"codeButton"_s << u"`x`"_s << 2;
    // Only the start of the selection gets the prefix; the caret lands at the old end 3 plus the 2
    // units of "- ", which is 5.
    QTest::newRow("list prefixes the selection start only")
        << u"a\nb"_s << true << 0 << 3 << u"listButton"_s << u"- a\nb"_s << 5;
    QTest::newRow("quote inside a line") << u"ab"_s << true << 1 << 1 << u"quoteButton"_s << u"a> b"_s << 3;
    // QTextCursor positions count the emoji's surrogate pair as two, so 2..3 selects only x, and
    // the caret ends at 2 + 2 + 1 = 5.
    QTest::newRow("offsets count an emoji as two units")
        << u"\U0001F600x"_s << true << 2 << 3 << u"boldButton"_s << u"\U0001F600**x**"_s << 5;
}

void TestNoteEditorPanel::toolbarInsertsAroundTheSelection()
{
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    test::EditorFixture editor(collection(text));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QPlainTextEdit *field = editor.bodyField();
    // The click gives the body focus before the cursor is placed; unfocused rows skip it to test
    // the never-focused case.
    if (focused) {
        click(field);
        QTextCursor cursor(field->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        field->setTextCursor(cursor);
    }
    // hasBodySelection() must be false for unfocused rows, so those rows really test the
    // append-at-end case.
    QCOMPARE(editor.body()->hasBodySelection(), focused);
    click(editor.find<QWidget>(button));

    QCOMPARE(field->toPlainText(), expected);
    // The store is compared as well, so a text inserted by a button must reach the note just as
    // typed text does.
    QCOMPARE(editor.note(noteA)->content(), expected);
    // After insertion the caret is a plain position with no selection left behind.
    if (caret >= 0) {
        QCOMPARE(field->textCursor().position(), caret);
        QVERIFY(!field->textCursor().hasSelection());
    }
}

void TestNoteEditorPanel::toolbarInsertionIsOneUndoStep()
{
    test::EditorFixture editor(collection(u"word"_s));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QPlainTextEdit *field = editor.bodyField();
    click(field);
    field->selectAll();
    click(editor.find<QWidget>(u"boldButton"_s));
    QCOMPARE(editor.note(noteA)->content(), u"**word**"_s);
    // Ctrl+Z must undo the whole wrap, the markers on both sides together, and the store must
    // follow the undone text; Ctrl+Shift+Z then redoes it.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->toPlainText(), u"word"_s);
    QCOMPARE(editor.note(noteA)->content(), u"word"_s);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.note(noteA)->content(), u"**word**"_s);
}

void TestNoteEditorPanel::editorTakesNewerTextFromTheStore()
{
    test::EditorFixture editor(collection(u"old"_s));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    NoteEditorBody *body = editor.body();
    QPlainTextEdit *field = editor.bodyField();
    click(field);
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u"!"_s);
    QCOMPARE(editor.note(noteA)->content(), u"old!"_s);

    // A change made elsewhere while the same note stays selected (an import, a task box).
    editor.notes().updateNoteContent(noteA, u"newer text from elsewhere"_s);
    editor.notes().updateNoteTitle(noteA, u"Newer title"_s);
    // The same body widget stays, so an update to the open note refreshes the fields in place
    // rather than rebuilding the editor.
    QCOMPARE(editor.body(), body);
    QCOMPARE(field->toPlainText(), u"newer text from elsewhere"_s);
    QCOMPARE(editor.titleField()->text(), u"Newer title"_s);
    // The caret sat at 4, after old!, before the update, and it stays at 4, now after newe.
    QCOMPARE(field->textCursor().position(), 4); // kept where it was

    // The next key press edits the newer text instead of writing the stale one back.
    QTest::keyClicks(field, u"X"_s);
    // Traced: X goes in at position 4 of the newer text, giving neweXr text from elsewhere, and
    // the title taken from the store is not overwritten.
    QCOMPARE(editor.note(noteA)->content(), u"neweXr text from elsewhere"_s);
    QCOMPARE(editor.note(noteA)->title(), u"Newer title"_s);
}

void TestNoteEditorPanel::typingWhileTheStoreIsBusyIsKept()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QPlainTextEdit *field = editor.bodyField();
    click(field);
    field->moveCursor(QTextCursor::End);
    // A protected folder's password digest keeps the store busy: edits made meanwhile wait.
    QFuture<bool> created = editor.notes().createFolder(u"Vault"_s, 0xFF10B981, u"work"_s, true, u"pw"_s);
    // The field accepts the key at once even though the store cannot apply it yet.
    QTest::keyClicks(field, u"x"_s);
    // A notification in between carries the record without the waiting edit.
    editor.notes().setSearchQuery(u"a"_s);
    QTest::keyClicks(field, u"y"_s);
    // The field shows alpha plus both queued keys; the notification in between must not put the
    // store's older text back.
    QCOMPARE(field->toPlainText(), u"alphaxy"_s);

    QVERIFY(test::await(created));
    // Once the folder creation finishes, the queued edits reach the store, possibly after the
    // future resolves, hence the QTRY.
    QTRY_COMPARE(editor.note(noteA)->content(), u"alphaxy"_s);
    QCOMPARE(field->toPlainText(), u"alphaxy"_s);
    // 7 is the length of alphaxy, so the caret stayed at the end and the undo history survived the
    // notification.
    QCOMPARE(field->textCursor().position(), 7);
    QVERIFY(field->document()->isUndoAvailable());
}

void TestNoteEditorPanel::editLandsOnTheNoteItWasTypedInto()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QPlainTextEdit *field = editor.bodyField();
    click(field);
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u" typed"_s);
    // Another note is selected before the debounced save has run.
    QCOMPARE(editor.notes().autoSaveStatus(), AutoSaveStatus::saving);
    // The pending change belongs to note A; switching notes must not send it to B, and B's field
    // must show B's own text.
    editor.notes().selectNote(noteB);
    QCOMPARE(editor.bodyField()->toPlainText(), u"bravo"_s);

    QTRY_COMPARE(editor.notes().autoSaveStatus(), AutoSaveStatus::saved);
    QCOMPARE(editor.note(noteA)->content(), u"alpha typed"_s);
    QCOMPARE(editor.note(noteB)->content(), u"bravo"_s);
    const std::optional<AppData> saved = editor.saved();
    QVERIFY(saved);
    // Every note in the file is checked, so an edit landing on B, or B's text written into A, both
    // fail.
    for (const Note &note : saved->notes)
        QCOMPARE(note.content(), note.id() == noteA ? u"alpha typed"_s : u"bravo"_s);
}

// A note opens in preview only when preview is the default and its content has something besides
// white space; every other combination opens in edit mode.
void TestNoteEditorPanel::initialViewMode_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("previewByDefault");
    QTest::addColumn<bool>("startsInPreview");
    QTest::newRow("a note with text starts in preview when that is the default") << u"# hi"_s << true << true;
    QTest::newRow("a white-space-only note starts in edit even when preview is the default")
        << u"  \n\t"_s << true << false;
    QTest::newRow("a note with text starts in edit when edit is the default") << u"# hi"_s << false << false;
}

void TestNoteEditorPanel::initialViewMode()
{
    QFETCH(QString, content);
    QFETCH(bool, previewByDefault);
    QFETCH(bool, startsInPreview);
    test::EditorFixture editor(collection(content));
    QVERIFY(editor.ready());
    // The default is changed while B is open, and A is opened afterwards, so A's mode is chosen
    // under the new setting. The setting is awaited before that.
    editor.notes().selectNote(noteB);
    test::await(editor.stores->settings().setDefaultViewMode(previewByDefault ? DefaultViewMode::preview
                                                                              : DefaultViewMode::edit));
    editor.notes().selectNote(noteA);
    QCOMPARE(editor.body()->viewMode(), startsInPreview ? ViewMode::preview : ViewMode::edit);
    // Preview hides both the formatting toolbar and the text field and checks the preview button;
    // edit mode shows both.
    QCOMPARE(editor.find<QWidget>(u"formattingToolbar"_s)->isVisible(), !startsInPreview);
    QCOMPARE(editor.bodyField()->isVisible(), !startsInPreview);
    QCOMPARE(editor.find<QAbstractButton>(u"previewModeButton"_s)->isChecked(), startsInPreview);
}

void TestNoteEditorPanel::chosenModeIsForgottenWhenTheNoteIsLeft()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    click(editor.find<QWidget>(u"previewModeButton"_s));
    QCOMPARE(editor.body()->viewMode(), ViewMode::preview);
    QVERIFY(editor.find<QWidget>(u"markdownPreview"_s)->isVisible());
    QVERIFY(!editor.find<QWidget>(u"formattingToolbar"_s)->isVisible());
    // Leaving A and coming back reopens it in the default mode, which is edit with the settings
    // untouched here, not the preview picked by hand.
    editor.notes().selectNote(noteB);
    editor.notes().selectNote(noteA);
    QCOMPARE(editor.body()->viewMode(), ViewMode::edit);
    QVERIFY(editor.bodyField()->isVisible());
    // Clicking edit while already in edit leaves the mode at edit, so the button sets the mode
    // rather than toggling it.
    click(editor.find<QWidget>(u"editModeButton"_s));
    QCOMPARE(editor.body()->viewMode(), ViewMode::edit);
}

void TestNoteEditorPanel::noteActions()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    auto *favorite = editor.find<TesselIconButton>(u"favoriteNoteButton"_s);
    auto *pin = editor.find<TesselIconButton>(u"pinNoteButton"_s);
    QCOMPARE(favorite->toolTip(), u"Favorite"_s);
    // An unfavorited note shows the outlined star; after the click the glyph changes and a fixed
    // color is set, and QTRY gives the button time to follow the store's change.
    QCOMPARE(favorite->glyph(), u"star_outline_rounded"_s);

    click(favorite);
    QVERIFY(editor.note(noteA)->isFavorite());
    QTRY_COMPARE(favorite->glyph(), u"star_rounded"_s);
    QCOMPARE(favorite->color(), std::optional(QColor::fromRgba(0xFFFFC107)));
    click(pin);
    QVERIFY(editor.note(noteA)->isPinned());
    QTRY_COMPARE(pin->glyph(), u"push_pin_rounded"_s);

    // Duplicating adds one note to the store asynchronously, so the count is compared with the
    // size taken before the click.
    const qsizetype before = editor.notes().allNotes().size();
    click(editor.find<QWidget>(u"duplicateNoteButton"_s));
    QTRY_COMPARE(editor.notes().allNotes().size(), before + 1);
    QCOMPARE(editor.bar->currentText(), u"Note duplicated (メモを複製しました)"_s);
}

// The message names the note's title in quotes and falls back to the word Note for an empty title.
void TestNoteEditorPanel::deleteShowsUndoMessage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("a titled note is named in quotes") << u"Plan"_s << u"\"Plan\" moved to Trash"_s;
    QTest::newRow("an empty title reads Note") << u""_s << u"\"Note\" moved to Trash"_s;
}

void TestNoteEditorPanel::deleteShowsUndoMessage()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    test::EditorFixture editor(collection(u"alpha"_s, title));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    click(editor.find<QWidget>(u"deleteNoteButton"_s));
    QTRY_VERIFY(editor.note(noteA)->isDeleted());
    QCOMPARE(editor.bar->currentText(), message);
    QCOMPARE(editor.bar->currentActionText(), u"Undo"_s);
    // findChild takes the first QPushButton under the bar, which the action text check above shows
    // to be Undo.
    auto *undo = editor.bar->findChild<QPushButton *>();
    QVERIFY(undo);
    click(undo);
    // Undo takes the note back out of the trash.
    QTRY_VERIFY(!editor.note(noteA)->isDeleted());
}

void TestNoteEditorPanel::copyNoteContent()
{
    test::EditorFixture editor(collection(u"copy me"_s));
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    // The clipboard is preset, so an unchanged value later proves that copying an empty note wrote
    // nothing.
    QGuiApplication::clipboard()->setText(u"before"_s);
    click(editor.find<QWidget>(u"copyNoteButton"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"copy me"_s);
    QCOMPARE(editor.bar->currentText(), u"📋 Copied note content to clipboard (メモ本文をコピーしました)"_s);

    // An empty body copies nothing and says nothing.
    editor.bar->clear();
    // Select-all followed by Delete empties the body through the field, so the store holds empty
    // content before the copy button is clicked.
    editor.bodyField()->selectAll();
    QTest::keyClick(editor.bodyField(), Qt::Key_Delete);
    QGuiApplication::clipboard()->setText(u"before"_s);
    click(editor.find<QWidget>(u"copyNoteButton"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"before"_s);
    QCOMPARE(editor.bar->currentText(), QString());
}

void TestNoteEditorPanel::trashedNoteShowsBannerAndNoActions()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    // The note is trashed first, and the trash view is selected so that the deleted note can be
    // selected there.
    test::await(editor.notes().softDeleteNote(noteA));
    editor.notes().selectFolder(trashView);
    editor.notes().selectNote(noteA);
    QVERIFY(editor.find<QWidget>(u"trashBanner"_s)->isVisible());
    QCOMPARE(labelText(editor, u"trashBannerTitle"_s), u"This note is in the Trash Bin"_s);
    QVERIFY(editor.find<QWidget>(u"trashChip"_s)->isVisible());
    QVERIFY(!editor.find<QWidget>(u"noteActions"_s)->isVisible());
    QVERIFY(!editor.find<QWidget>(u"folderSelector"_s)->isVisible());
    // The fields stay editable.
    QTest::keyClicks(editor.bodyField(), u"x"_s);
    // No click came first, so the caret is at 0 and x lands before alpha.
    QCOMPARE(editor.note(noteA)->content(), u"xalpha"_s);

    click(editor.find<QWidget>(u"restoreNoteButton"_s));
    QTRY_VERIFY(!editor.note(noteA)->isDeleted());
    // The note stays selected inside the trash view, so hiding the banner and showing the actions
    // must follow the note's own state, not the selected view.
    QCOMPARE(editor.bar->currentText(), u"Restore Note"_s);
    // Live again while the trash is still shown: nothing offers to delete it for good.
    QCOMPARE(editor.notes().selectedFolderId(), trashView);
    QTRY_VERIFY(!editor.find<QWidget>(u"trashBanner"_s)->isVisible());
    QVERIFY(editor.find<QWidget>(u"noteActions"_s)->isVisible());

    test::await(editor.notes().softDeleteNote(noteB));
    editor.notes().selectNote(noteB);
    QVERIFY(editor.find<QWidget>(u"trashBanner"_s)->isVisible());
    // Permanent deletion removes the record, so note() returns null instead of a deleted note.
    click(editor.find<QWidget>(u"deletePermanentlyButton"_s));
    QTRY_VERIFY(!editor.note(noteB));
}

void TestNoteEditorPanel::folderSelector()
{
    AppData data = collection();
    // The third note points at a folder id that no folder has; its fresh id from test::newId() is
    // read back on the next line.
    data.notes.append(test::makeNote(test::newId(), u"gone-folder"_s, u"Orphan"_s, u"o"_s, 2));
    const QString orphan = data.notes.last().id();
    test::EditorFixture editor(data);
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    auto *selector = editor.find<QComboBox>(u"folderSelector"_s);
    QVERIFY(selector->isVisible());
    // Only the two real folders are listed, Work first, and each has an icon.
    QCOMPARE(selector->count(), 2);
    QCOMPARE(selector->currentText(), u"Work"_s);
    QCOMPARE(selector->itemText(1), u"Ideas"_s);
    QVERIFY(!selector->itemIcon(1).isNull());

    // A note whose folder is not listed shows the first folder and stays where it is.
    editor.notes().selectFolder(allView);
    // The all-notes view is selected first so that the orphan, which belongs to no listed folder,
    // can be selected.
    editor.notes().selectNote(orphan);
    QCOMPARE(selector->currentText(), u"Work"_s);
    // Showing Work as a fallback in the selector must not move the note into Work.
    QCOMPARE(editor.note(orphan)->folderId(), u"gone-folder"_s);

    editor.notes().selectNote(noteA);
    selector = editor.find<QComboBox>(u"folderSelector"_s);
    selector->setFocus();
    // With focus, Down moves the combo box from Work to the next item, Ideas, and that moves note
    // A there through the store.
    QTest::keyClick(selector, Qt::Key_Down);
    QTRY_COMPARE(editor.note(noteA)->folderId(), ideasId);
    QCOMPARE(selector->currentText(), u"Ideas"_s);
}

void TestNoteEditorPanel::noFolderSelectorWithoutFolders()
{
    AppData data;
    // There are no folders at all, and the note sits in defaultFolderId: the selector is hidden,
    // but the note actions still show.
    data.notes = {test::makeNote(noteA, defaultFolderId, u"A"_s, u"a"_s)};
    test::EditorFixture editor(data);
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QVERIFY(editor.body());
    QVERIFY(!editor.find<QWidget>(u"folderSelector"_s)->isVisible());
    QVERIFY(editor.find<QWidget>(u"noteActions"_s)->isVisible());
}

void TestNoteEditorPanel::saveIndicatorFollowsTheStore()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    QCOMPARE(labelText(editor, u"saveStatusText"_s), u"Saved locally"_s);
    QTest::keyClicks(editor.bodyField(), u"x"_s);
    // The status turns to Saving as soon as a key is typed, and to the just-now text once the
    // debounced write is done.
    QCOMPARE(labelText(editor, u"saveStatusText"_s), u"Saving..."_s);
    QTRY_COMPARE(labelText(editor, u"saveStatusText"_s), u"Saved locally just now"_s);
    const QString updated = labelText(editor, u"noteUpdated"_s);
    // The Updated label format is a capitalised three-letter month, the day without a leading
    // zero, a comma, a four-digit year, two spaces, then two-digit hours and minutes.
    QVERIFY2(QRegularExpression(u"^Updated [A-Z][a-z]{2} \\d{1,2}, \\d{4}  \\d{2}:\\d{2}$"_s)
                 .match(updated)
                 .hasMatch(),
             qPrintable(updated));
}

void TestNoteEditorPanel::failedSaveIsShown()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    // While the hook is installed it answers differently for the writeTemp step than for every
    // other step, and the test expects each save attempt to fail.
    editor.storage.context->setSaveFaultHook([](SaveStep step) { return step != SaveStep::writeTemp; });
    QTest::keyClicks(editor.bodyField(), u"x"_s);
    QTRY_COMPARE(editor.notes().autoSaveStatus(), AutoSaveStatus::failed);
    auto *text = editor.find<QLabel>(u"saveStatusText"_s);
    // The visible text says a retry is pending, and the tooltip carries the store's exact last
    // error.
    QCOMPARE(text->text(), u"Not saved \u2014 retrying"_s);
    QVERIFY(!editor.notes().lastSaveError().isEmpty());
    QCOMPARE(text->toolTip(), editor.notes().lastSaveError());
    // Switching the language re-renders the status text at once, without a new save attempt.
    editor.stores->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(text->text(), u"未保存 \u2014 再試行中"_s);

    // The retry after the fault is gone saves the kept change.
    editor.storage.context->setSaveFaultHook({});
    // Clearing the hook lets the next retry succeed; the wait is raised from QTRY's default 5
    // seconds to 15 to leave room for that retry.
    QTRY_COMPARE_WITH_TIMEOUT(text->text(), u"Saved locally just now"_s, 15000);
    // xalpha: the x typed at caret 0, before alpha, was kept through the failed attempts and is
    // the content written.
    QCOMPARE(editor.saved()->notes.at(0).content(), u"xalpha"_s);
}

// Each row names a tile in the export dialog, its label, the file name the fake save dialog
// answers, the message prefix (the path is appended), and the bytes the file must start with.
// Traced for note A, titled A with content alpha: Markdown writes # A, a blank line and alpha;
// plain text underlines the title with one = per title character; HTML begins with a doctype line.
void TestNoteEditorPanel::exportWritesFileAndReports_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("choiceText");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("markdown") << u"exportMdChoice"_s << u"Markdown (.md)"_s << u"a.md"_s
                              << u"Exported Markdown note to "_s << "# A\n\nalpha"_ba;
    QTest::newRow("plain text") << u"exportTxtChoice"_s << u"Plain Text (.txt)"_s << u"a.txt"_s
                                << u"Exported Plain Text note to "_s << "A\n=\n\nalpha"_ba;
    QTest::newRow("html page") << u"exportHtmlChoice"_s << u"Standalone HTML (.html)"_s << u"a.html"_s
                               << u"Exported Standalone HTML note to "_s << "<!DOCTYPE html>\n"_ba;
}

void TestNoteEditorPanel::exportWritesFileAndReports()
{
    QFETCH(QString, choice);
    QFETCH(QString, choiceText);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QFETCH(QByteArray, start);
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);

    // Cancel closes the dialog and writes nothing.
    click(editor.find<QWidget>(u"exportNoteButton"_s));
    // A QPointer becomes null once the dialog is deleted, which is how the QTRY_VERIFY(!dialog)
    // checks detect that it closed.
    QPointer<ExportNoteDialog> dialog = editor.exportDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), u"Export Single Note"_s);
    QCOMPARE(dialog->accessibleName(), u"Export Single Note"_s);
    click(dialog->findChild<QWidget *>(u"exportCancelButton"_s));
    QTRY_VERIFY(!dialog);
    // No file dialog was requested, so cancelling ends the export before any path is asked for.
    QVERIFY(editor.storage.dialogs.requests.isEmpty());

    const QString path = editor.storage.dir.filePath(fileName);
    // The fake dialog will answer the next file request with this path inside the storage
    // directory.
    editor.storage.dialogs.nextAnswer = path;
    click(editor.find<QWidget>(u"exportNoteButton"_s));
    dialog = editor.exportDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    auto *tile = dialog->findChild<QAbstractButton *>(choice);
    QVERIFY(tile);
    QCOMPARE(tile->text(), choiceText);
    click(tile);
    // The bar reports the format's message followed by the full chosen path.
    QTRY_COMPARE(editor.bar->currentText(), message + path);
    QVERIFY(test::readFile(path).startsWith(start));
    // The dialog closes after a successful export.
    QTRY_VERIFY(!dialog);
}

void TestNoteEditorPanel::exportFailureIsReported()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    // The path points into a subfolder that is never created, so the write fails and the bar
    // reports the missing folder.
    editor.storage.dialogs.nextAnswer = editor.storage.dir.filePath(u"missing/a.md"_s);
    click(editor.find<QWidget>(u"exportNoteButton"_s));
    ExportNoteDialog *dialog = editor.exportDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    click(dialog->findChild<QWidget *>(u"exportMdChoice"_s));
    QTRY_COMPARE(editor.bar->currentText(), u"Export failed: the folder does not exist"_s);
}

void TestNoteEditorPanel::imageButtonAsksForAnImage()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    click(editor.find<QWidget>(u"imageButton"_s));
    // Exactly one open-file request is recorded, with the image title and filter; no image is
    // chosen here, so the content stays alpha.
    QCOMPARE(editor.storage.dialogs.requests.size(), 1);
    QCOMPARE(editor.storage.dialogs.requests.at(0).kind, u"open"_s);
    QCOMPARE(editor.storage.dialogs.requests.at(0).title, u"Select Screenshot or Image"_s);
    QCOMPARE(editor.storage.dialogs.requests.at(0).extension, u"Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png)"_s);
    QCOMPARE(editor.note(noteA)->content(), u"alpha"_s);
}

void TestNoteEditorPanel::everyButtonDrawsAnIcon()
{
    test::EditorFixture editor(collection());
    QVERIFY(editor.ready());
    editor.notes().selectNote(noteA);
    // findChildren searches recursively under the body, so the count covers both the note actions
    // and the toolbar; adding or removing a button changes the expected 15.
    const QList<TesselIconButton *> buttons = editor.body()->findChildren<TesselIconButton *>();
    QCOMPARE(buttons.size(), 15); // six note actions and nine toolbar buttons
    // Every glyph must map to an icon resource and every button must have an accessible name; the
    // failure message names the glyph or button at fault.
    for (const TesselIconButton *button : buttons) {
        QVERIFY2(!icons::resourcePath(button->glyph()).isEmpty(), qPrintable(button->glyph()));
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
    }
}

// QTEST_MAIN creates a QApplication here, which the widget, focus and clipboard tests need.
QTEST_MAIN(TestNoteEditorPanel)
#include "test_note_editor_panel.moc"
