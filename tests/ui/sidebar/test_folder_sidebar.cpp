/*
 * Qt Test suite for the folder sidebar. Each test slot builds its own SidebarFixture and waits for
 * ready(). It then drives the sidebar in one of two ways: through simulated clicks, keys, hover
 * and drag events, or through direct NoteProvider calls. Afterwards it checks row counts,
 * selection, open dialogs, the message bar and the stored notes and folders. The `_data` slots
 * supply table rows that the matching slot reads with QFETCH. The last test uses AppFixture
 * instead, so that a shortcut travels through the whole application window.
 */
#include "../shell/app_fixture.h"
#include "sidebar_fixture.h"

#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/folder_edit_dialog.h"
#include "ui/dialogs/password_unlock_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace qb;
using test::SidebarFixture;

namespace {

// Rows that a click or drag is aimed at. workTile and ideasTile are the first and second tiles,
// which hold Work and Ideas in the default collection order.
enum class Target
{
    allNotes,
    favorites,
    trash,
    workTile,
    ideasTile,
};

// Ways a tile can be activated. runFolderAction turns each value into the input events a user
// would produce.
enum class FolderAction
{
    click,
    doubleClick,
    renameButton,
    deleteButton,
    lockButton,
    enterKey,
};

// Nav items are looked up by their view id, while tiles are looked up by position, so workTile and
// ideasTile depend on the default order Work, Ideas, Code Snippets.
QWidget *targetWidget(SidebarFixture &f, Target target)
{
    switch (target) {
    case Target::allNotes:
        return f.sidebar->navItem(allView);
    case Target::favorites:
        return f.sidebar->navItem(favoritesView);
    case Target::trash:
        return f.sidebar->navItem(trashView);
    case Target::workTile:
        return f.tile(0);
    case Target::ideasTile:
        return f.tile(1);
    }
    // Every listed enumerator returns inside the switch, so this is reached only for a value
    // outside the enum.
    return nullptr;
}

// Protects the folder at index with password and locks it.
void lockFolder(SidebarFixture &f, int index, const QString &password)
{
    // The folder's current name, icon and colour are passed back unchanged, so only protection and
    // password change. The update is awaited so that lockFolder runs after the password is stored.
    const Folder folder = f.folder(index);
    test::await(f.notes().updateFolderDetails(folder.id(), folder.name(), folder.iconName(),
                                              folder.colorValue(), true, password));
    f.notes().lockFolder(folder.id());
}

void runFolderAction(FolderTile *tile, FolderAction action)
{
    // Clicks and double clicks land at the tile's centre.
    const QPoint body(tile->width() / 2, tile->height() / 2);
    switch (action) {
    case FolderAction::click:
        QTest::mouseClick(tile, Qt::LeftButton, {}, body);
        break;
    case FolderAction::doubleClick:
        QTest::mouseDClick(tile, Qt::LeftButton, {}, body);
        break;
    // The action buttons are only visible while a tile is hovered (see
    // hoverShowsTheActionButtons), so each button action hovers the tile first.
    case FolderAction::renameButton:
        test::hover(tile, true);
        QTest::mouseClick(tile->renameButton(), Qt::LeftButton);
        break;
    case FolderAction::deleteButton:
        test::hover(tile, true);
        QTest::mouseClick(tile->deleteButton(), Qt::LeftButton);
        break;
    case FolderAction::lockButton:
        test::hover(tile, true);
        QTest::mouseClick(tile->lockButton(), Qt::LeftButton);
        break;
    // Focus is given with a tab reason so the tile owns keyboard focus before Return is sent.
    case FolderAction::enterKey:
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, Qt::Key_Return);
        break;
    }
}

// Collects only the visible dialogs of type T under the window. A dialog that was closed but still
// exists as a child is not counted, which lets QTRY checks see a dialog as gone.
template <typename T> QList<T *> dialogs(SidebarFixture &f)
{
    QList<T *> open;
    for (T *dialog : f.window.findChildren<T *>()) {
        if (dialog->isVisible())
            open.append(dialog);
    }
    return open;
}

} // namespace

// Each private slot is one test case, and a slot named `x_data` supplies the rows for slot x.
class TestFolderSidebar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsEntriesFoldersAndCounts();
    void onlyTheSelectedRowIsFilled();
    void countsIncludeLockedFoldersAndTrashedFolders();
    void countsFollowChangesAfterTyping_data();
    void countsFollowChangesAfterTyping();
    void clickSelectsTheView_data();
    void clickSelectsTheView();
    void lockedFolderOpensOnlyThePasswordDialog_data();
    void lockedFolderOpensOnlyThePasswordDialog();
    void doubleClickEditsAndSaveUpdatesTheFolder();
    void deletingTheCurrentFolderSwitchesToAllNotes();
    void editingWithAnEmptyPasswordKeepsThePassword();
    void noteDropRules_data();
    void noteDropRules();
    void emptyTitleIsQuotedAsNote();
    void vanishedNoteChangesNothing();
    void hoverShowsTheActionButtons();
    void lockButtonLocksAnOpenFolder();
    void reorderPassesBothIndicesAndKeepsTiles();
    void keyboardReachesAndActivatesRows();
    void hoverFollowsThePointerWhenTilesMove();
    void withoutFoldersTheHeaderStays();
    void plusButtonCreatesAFolder();
    void ctrlShiftNOpensTheSameDialog();
};

// Before loading, the All Notes row shows no count and its accessible name is just the label.
// After loading, the counts follow the default collection: three notes, one favourite, an empty
// trash, and one note per tile.
void TestFolderSidebar::showsEntriesFoldersAndCounts()
{
    SidebarFixture f;
    // While the collection loads no count shows: a 0 would read as notes gone.
    QVERIFY(!f.notes().isLoaded());
    // -1 is the count shown while the collection is not yet loaded.
    QCOMPARE(f.sidebar->navItem(allView)->count(), -1);
    QCOMPARE(f.sidebar->navItem(allView)->accessibleName(), QStringLiteral("All Notes"));
    QVERIFY(f.ready());
    QCOMPARE(f.sidebar->navItem(allView)->label(), QStringLiteral("All Notes"));
    QCOMPARE(f.sidebar->navItem(allView)->count(), 3);
    QCOMPARE(f.sidebar->navItem(favoritesView)->count(), 1);
    QCOMPARE(f.sidebar->navItem(trashView)->count(), 0);
    // Once loaded, a count is appended to the accessible name, as in "Trash Bin, 0 notes". Tiles
    // use the same form, as in "Ideas, 1 notes".
    QCOMPARE(f.sidebar->navItem(trashView)->accessibleName(), QStringLiteral("Trash Bin, 0 notes"));
    QVERIFY(f.sidebar->navItem(allView)->isSelected());
    QCOMPARE(f.sidebar->findChild<QLabel *>(QStringLiteral("foldersHeader"))->text(),
             QStringLiteral("FOLDERS"));
    QCOMPARE(f.sidebar->findChild<TesselIconButton *>(QStringLiteral("newFolderButton"))->toolTip(),
             QStringLiteral("New Folder"));
    QStringList names;
    for (FolderTile *tile : f.sidebar->tiles()) {
        names << tile->folder().name();
        QCOMPARE(tile->noteCount(), 1);
        QVERIFY(tile->isVisible());
    }
    QCOMPARE(names,
             (QStringList{QStringLiteral("Work"), QStringLiteral("Ideas"), QStringLiteral("Code Snippets")}));
    QCOMPARE(f.tile(1)->accessibleName(), QStringLiteral("Ideas, 1 notes"));
}

// Grabs the painted sidebar and compares pixels. The selected All Notes row must show the fixed
// fill colour, and every other row checked must show the same colour as the column just above it,
// meaning it paints no fill of its own.
void TestFolderSidebar::onlyTheSelectedRowIsFilled()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    // The expected fill colour holds for the dark theme, so the test first confirms the theme is
    // dark.
    QVERIFY(f.stores.theme().isDark());
    const QImage shown = f.sidebar->grab().toImage();
    // Near a row's top edge, where no text is drawn; the column shows between the rows.
    const auto fill = [&](QWidget *row) {
        return shown.pixelColor(row->mapTo(f.sidebar, QPoint(row->width() / 2, 4)));
    };
    const auto column = [&](QWidget *row) {
        return shown.pixelColor(row->mapTo(f.sidebar, QPoint(row->width() / 2, -2)));
    };
    // Sampled 4 px below the row's top edge, away from any text, while column() samples 2 px above
    // the row, in the gap between rows.
    QCOMPARE(fill(f.sidebar->navItem(allView)), QColor::fromRgba(0xFF262831));
    for (QWidget *row : {static_cast<QWidget *>(f.sidebar->navItem(favoritesView)),
                         static_cast<QWidget *>(f.sidebar->navItem(trashView)),
                         static_cast<QWidget *>(f.tile(0)), static_cast<QWidget *>(f.tile(2))})
        QCOMPARE(fill(row), column(row));
}

// Locking Work keeps its note in the tile, All Notes and Favorites counts. Deleting Code Snippets
// removes its tile and moves its one note to the trash: all 3→2, trash 0→1.
void TestFolderSidebar::countsIncludeLockedFoldersAndTrashedFolders()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    lockFolder(f, 0, QStringLiteral("pw"));
    QVERIFY(f.tile(0)->isLocked());
    QCOMPARE(f.tile(0)->noteCount(), 1);
    QCOMPARE(f.sidebar->navItem(allView)->count(), 3);
    QCOMPARE(f.sidebar->navItem(favoritesView)->count(), 1);
    QVERIFY(f.tile(0)->accessibleName().endsWith(QStringLiteral(", locked")));

    test::await(f.notes().deleteFolder(f.folder(2).id()));
    QCOMPARE(f.sidebar->tiles().size(), 2);
    QCOMPARE(f.sidebar->navItem(trashView)->count(), 1);
    QCOMPARE(f.sidebar->navItem(allView)->count(), 2);
}

// Each row names a change applied to a note after typing, followed by the expected All Notes,
// Favorites, Trash and first-folder counts. For example, the move row expects the first folder to
// go from 1 to 2 notes while All Notes stays at 3.
void TestFolderSidebar::countsFollowChangesAfterTyping_data()
{
    QTest::addColumn<int>("change"); // 0 favourite, 1 trash, 2 move to the first folder
    QTest::addColumn<int>("all");
    QTest::addColumn<int>("favorites");
    QTest::addColumn<int>("trash");
    QTest::addColumn<int>("firstFolder");
    QTest::newRow("a note made favourite after typing counts at once") << 0 << 3 << 2 << 0 << 1;
    QTest::newRow("a note trashed after typing leaves the counts") << 1 << 2 << 1 << 1 << 1;
    QTest::newRow("a note moved after typing counts in its new folder") << 2 << 3 << 1 << 0 << 2;
}

// Typing into a note must not disturb the counts, and the change that follows must show in them at
// once, since the checks run right after the awaited change with no retry.
void TestFolderSidebar::countsFollowChangesAfterTyping()
{
    QFETCH(int, change);
    QFETCH(int, all);
    QFETCH(int, favorites);
    QFETCH(int, trash);
    QFETCH(int, firstFolder);
    SidebarFixture f;
    QVERIFY(f.ready());
    NoteProvider &store = f.notes();
    // A note outside the first folder that is not a favourite.
    std::optional<Note> target;
    // The loop keeps overwriting target, so it ends on the last note in allNotes order that lies
    // outside Work and is not a favourite.
    for (const Note &note : store.allNotes()) {
        if (note.folderId() != f.folder(0).id() && !note.isFavorite())
            target = note;
    }
    QVERIFY(target);

    // Neither edit is awaited. The checks that follow confirm that typing alone leaves the counts
    // at 3, 1 and 1.
    store.updateNoteContent(target->id(), QStringLiteral("typed"));
    store.updateNoteTitle(target->id(), QStringLiteral("Typed"));
    QCOMPARE(f.sidebar->navItem(allView)->count(), 3);
    QCOMPARE(f.sidebar->navItem(favoritesView)->count(), 1);
    QCOMPARE(f.tile(0)->noteCount(), 1);

    // Case 0 toggles favourite (favourites 1→2), case 1 soft-deletes (all 3→2, trash 0→1), and any
    // other value moves the note into Work (first folder 1→2).
    switch (change) {
    case 0:
        test::await(store.toggleNoteFavorite(target->id()));
        break;
    case 1:
        test::await(store.softDeleteNote(target->id()));
        break;
    default:
        test::await(store.updateNoteFolder(target->id(), f.folder(0).id()));
        break;
    }
    QCOMPARE(f.sidebar->navItem(allView)->count(), all);
    QCOMPARE(f.sidebar->navItem(favoritesView)->count(), favorites);
    QCOMPARE(f.sidebar->navItem(trashView)->count(), trash);
    QCOMPARE(f.tile(0)->noteCount(), firstFolder);
}

void TestFolderSidebar::clickSelectsTheView_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("clicking Favorites shows the favourites") << Target::favorites;
    QTest::newRow("clicking Trash Bin shows the trash") << Target::trash;
    QTest::newRow("clicking a folder shows the folder") << Target::ideasTile;
}

// Clicking a row selects its view: the view id for a nav item, or the folder id for a tile. All
// Notes loses its selection, and no dialog is left open.
void TestFolderSidebar::clickSelectsTheView()
{
    QFETCH(Target, target);
    SidebarFixture f;
    QVERIFY(f.ready());
    // Favorites and Trash map to their view constants, and the Ideas tile maps to the id of folder
    // 1.
    const QString expected = target == Target::favorites ? favoritesView
                             : target == Target::trash   ? trashView
                                                         : f.folder(1).id();
    QWidget *widget = targetWidget(f, target);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    QCOMPARE(f.notes().selectedFolderId(), expected);
    QVERIFY(!f.sidebar->navItem(allView)->isSelected());
    // Tiles and nav items are different classes, so the selected state is read through the
    // matching type. The static_cast is only used for the nav item targets.
    if (target == Target::ideasTile)
        QVERIFY(f.tile(1)->isSelected());
    else
        QVERIFY(static_cast<SidebarNavItem *>(widget)->isSelected());
    QVERIFY(!f.sidebar->openDialog());
}

void TestFolderSidebar::lockedFolderOpensOnlyThePasswordDialog_data()
{
    QTest::addColumn<FolderAction>("action");
    QTest::newRow("a click") << FolderAction::click;
    QTest::newRow("a double click") << FolderAction::doubleClick;
    QTest::newRow("the rename button") << FolderAction::renameButton;
    QTest::newRow("the delete button") << FolderAction::deleteButton;
    QTest::newRow("the unlock button") << FolderAction::lockButton;
    QTest::newRow("Enter on the focused tile") << FolderAction::enterKey;
}

// Each way of activating a locked folder must open exactly one unlock dialog for that folder. It
// must open no edit or confirm dialog, leave the selection alone, delete nothing and keep the
// folder locked.
void TestFolderSidebar::lockedFolderOpensOnlyThePasswordDialog()
{
    QFETCH(FolderAction, action);
    SidebarFixture f;
    QVERIFY(f.ready());
    lockFolder(f, 1, QStringLiteral("pw"));
    // Favorites is selected first, so an action that opened the folder by mistake would change the
    // selected id checked below.
    f.notes().selectFolder(favoritesView);
    FolderTile *tile = f.tile(1);
    runFolderAction(tile, action);

    const auto unlock = dialogs<PasswordUnlockDialog>(f);
    QCOMPARE(unlock.size(), 1);
    QCOMPARE(unlock.first()->folder().id(), f.folder(1).id());
    QVERIFY(dialogs<FolderEditDialog>(f).isEmpty());
    QVERIFY(dialogs<ConfirmDialog>(f).isEmpty());
    QCOMPARE(f.notes().selectedFolderId(), favoritesView);
    // Three default folders, so the delete button did not delete Ideas.
    QCOMPARE(f.notes().folders().size(), 2 + 1);
    QVERIFY(f.notes().isFolderLocked(f.folder(1).id()));

    // The dialog itself opens the folder once the password is right.
    auto *field = unlock.first()->findChild<QLineEdit *>(QStringLiteral("unlockPasswordField"));
    QTest::keyClicks(field, QStringLiteral("pw"));
    QTest::keyClick(field, Qt::Key_Return);
    // Polled, because the unlock happens after the dialog accepts the password rather than during
    // the key press.
    QTRY_COMPARE(f.notes().selectedFolderId(), f.folder(1).id());
    QVERIFY(!f.tile(1)->isLocked());
}

// A double click opens the edit dialog prefilled with the folder's name. Saving trims the typed
// name, "  Snippets  " becoming "Snippets", and keeps the icon and colour. The existing tile
// object is updated in place.
void TestFolderSidebar::doubleClickEditsAndSaveUpdatesTheFolder()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    FolderTile *tile = f.tile(2);
    runFolderAction(tile, FolderAction::doubleClick);
    const auto edit = dialogs<FolderEditDialog>(f);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.first()->windowTitle(), QStringLiteral("Edit Folder (フォルダ設定の編集)"));
    auto *name = edit.first()->findChild<QLineEdit *>(QStringLiteral("folderNameField"));
    QCOMPARE(name->text(), QStringLiteral("Code Snippets"));
    QCOMPARE(edit.first()->findChild<QPushButton *>(QStringLiteral("folderEditConfirm"))->text(),
             QStringLiteral("Save"));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("  Snippets  "));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(f.folder(2).name(), QStringLiteral("Snippets"));
    QCOMPARE(f.folder(2).iconName(), QStringLiteral("code"));
    QCOMPARE(f.folder(2).colorValue(), 0xFFF59E0Bu);
    QTRY_VERIFY(dialogs<FolderEditDialog>(f).isEmpty());
    // The same tile shows the new name.
    QCOMPARE(f.tile(2), tile);
    QCOMPARE(tile->folder().name(), QStringLiteral("Snippets"));
}

// Deleting the selected folder through its delete button asks for confirmation. Confirming removes
// the tile, moves its note to the trash and switches the selection to All Notes.
void TestFolderSidebar::deletingTheCurrentFolderSwitchesToAllNotes()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    const Folder ideas = f.folder(1);
    const Note note = f.noteIn(1);
    f.notes().selectFolder(ideas.id());
    runFolderAction(f.tile(1), FolderAction::deleteButton);
    const auto confirm = dialogs<ConfirmDialog>(f);
    QCOMPARE(confirm.size(), 1);
    QCOMPARE(confirm.first()->windowTitle(), QStringLiteral("Delete Folder?"));
    QCOMPARE(confirm.first()->message(),
             QStringLiteral("Are you sure you want to delete \"Ideas\" and all notes inside it?"));
    QCOMPARE(confirm.first()->confirmButton()->text(), QStringLiteral("Delete"));
    QTest::mouseClick(confirm.first()->confirmButton(), Qt::LeftButton);
    // The store notifies once the change is written.
    QTRY_COMPARE(f.sidebar->tiles().size(), 2);
    QCOMPARE(f.notes().selectedFolderId(), allView);
    QVERIFY(f.sidebar->navItem(allView)->isSelected());
    // The lookup by id of the deleted folder must now return no tile.
    QVERIFY(!f.sidebar->tile(ideas.id()));
    QCOMPARE(f.notes().trashNotes().size(), 1);
    QCOMPARE(f.notes().trashNotes().first().id(), note.id());
    QCOMPARE(f.sidebar->navItem(trashView)->count(), 1);
}

// After unlocking, the edit dialog shows the folder as protected with an empty password field.
// Saving with that field empty renames the folder and keeps the old password: once relocked, an
// empty password fails and "pw" still works.
void TestFolderSidebar::editingWithAnEmptyPasswordKeepsThePassword()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    lockFolder(f, 0, QStringLiteral("pw"));
    const QString id = f.folder(0).id();
    QVERIFY(test::await(f.notes().unlockFolder(id, QStringLiteral("pw"))));
    runFolderAction(f.tile(0), FolderAction::renameButton);
    const auto edit = dialogs<FolderEditDialog>(f);
    QCOMPARE(edit.size(), 1);
    QVERIFY(edit.first()->isProtected());
    auto *password = edit.first()->findChild<QLineEdit *>(QStringLiteral("folderPasswordField"));
    QVERIFY(password->isVisible());
    QCOMPARE(password->text(), QString());
    auto *name = edit.first()->findChild<QLineEdit *>(QStringLiteral("folderNameField"));
    name->setText(QStringLiteral("Office"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(f.tile(0)->folder().name(), QStringLiteral("Office"));
    f.notes().lockFolder(id);
    QVERIFY(!test::await(f.notes().unlockFolder(id, QString())));
    QVERIFY(test::await(f.notes().unlockFolder(id, QStringLiteral("pw"))));
}

// noteFolder indexes the default folders. Folder 0, Work, holds the only favourite, which is why
// the "refuses a favourite" row uses it.
void TestFolderSidebar::noteDropRules_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("noteFolder"); // the folder holding the dragged note
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // %1: the note's title in quotes

    QTest::newRow("the trash bin takes any note")
        << Target::trash << 0 << true << QStringLiteral("%1 moved to Trash");
    QTest::newRow("favorites refuses a favourite") << Target::favorites << 0 << false << QString();
    QTest::newRow("favorites takes a note that is no favourite")
        << Target::favorites << 1 << true << QStringLiteral("Added %1 to Favorites");
    QTest::newRow("all notes takes nothing") << Target::allNotes << 1 << false << QString();
    QTest::newRow("a folder refuses its own note") << Target::ideasTile << 1 << false << QString();
    QTest::newRow("a folder takes a note of another")
        << Target::workTile << 1 << true << QStringLiteral("Moved %1 to \"Work\"");
}

// A drag-over must be accepted or refused as the row says, and the row's drag highlight must match
// and clear on leave. A drop must then be accepted or refused the same way, showing the message
// bar only when accepted. Afterwards the store must reflect the drop, and the selected view must
// not change.
void TestFolderSidebar::noteDropRules()
{
    QFETCH(Target, target);
    QFETCH(int, noteFolder);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    SidebarFixture f;
    QVERIFY(f.ready());
    // Code Snippets is selected first, so a drop that switched views would change the id compared
    // at the end.
    f.notes().selectFolder(f.folder(2).id());
    const QString viewBefore = f.notes().selectedFolderId();
    const auto selectedBefore = f.notes().selectedNoteId();
    const Note note = f.noteIn(noteFolder);
    const auto mime = test::noteMime(note.id());
    // Nav items and tiles are both reached through SidebarRow here, for isDragOver.
    auto *row = static_cast<SidebarRow *>(targetWidget(f, target));

    QCOMPARE(test::dragOver(row, mime.get()), accepted);
    QCOMPARE(row->isDragOver(), accepted);
    test::leaveDrag(row);
    QVERIFY(!row->isDragOver());

    QCOMPARE(test::drop(row, mime.get()), accepted);
    QVERIFY(!row->isDragOver());
    // For a title X, quoted is "\"X\"", so the trash row expects "\"X\" moved to Trash".
    const QString quoted = QStringLiteral("\"%1\"").arg(note.title());
    if (accepted) {
        QCOMPARE(f.messageBar->currentText(), message.arg(quoted));
        QVERIFY(f.messageBar->isVisible());
    } else {
        QVERIFY(!f.messageBar->isVisible());
    }
    // Returns the note's current state from the store by id, or the snapshot taken before the drop
    // if the id is no longer listed.
    const auto stored = [&] {
        for (const Note &n : f.notes().allNotes()) {
            if (n.id() == note.id())
                return n;
        }
        return note;
    };
    switch (target) {
    case Target::trash:
        // Store changes from a drop are polled with QTRY rather than read once.
        QTRY_VERIFY(f.notes().isInTrash(stored()));
        break;
    case Target::favorites:
        QTRY_VERIFY(stored().isFavorite());
        break;
    case Target::workTile:
        QTRY_COMPARE(stored().folderId(), f.folder(0).id());
        QTRY_COMPARE(f.tile(0)->noteCount(), 2);
        break;
    case Target::allNotes:
    case Target::ideasTile:
        QCOMPARE(stored().folderId(), note.folderId());
        QCOMPARE(stored().isFavorite(), note.isFavorite());
        QVERIFY(!f.notes().isInTrash(stored()));
        break;
    }
    QCOMPARE(f.notes().selectedFolderId(), viewBefore);
    // The selected note is not compared after a trash drop, since trashing may remove the note
    // that was selected.
    if (target != Target::trash)
        QCOMPARE(f.notes().selectedNoteId(), selectedBefore);
}

// A note whose title is empty is quoted as "Note" in the drop message.
void TestFolderSidebar::emptyTitleIsQuotedAsNote()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    const Note note = f.noteIn(1);
    test::await(f.notes().updateNoteTitle(note.id(), QString()));
    const auto mime = test::noteMime(note.id());
    QVERIFY(test::drop(f.sidebar->navItem(trashView), mime.get()));
    QCOMPARE(f.messageBar->currentText(), QStringLiteral("\"Note\" moved to Trash"));
}

// A drop carrying an id that matches no note is refused by both the trash row and a tile. It shows
// no message, and the store emits no changed signal.
void TestFolderSidebar::vanishedNoteChangesNothing()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    const auto mime = test::noteMime(QStringLiteral("no-such-note"));
    QSignalSpy changed(&f.notes(), &NoteProvider::changed);
    QVERIFY(!test::drop(f.sidebar->navItem(trashView), mime.get()));
    QVERIFY(!test::drop(f.tile(0), mime.get()));
    QVERIFY(!f.messageBar->isVisible());
    QCOMPARE(changed.count(), 0);
}

// Hovering an open tile shows rename and delete but no lock button. A locked tile also shows the
// lock button, with the unlock tooltip and the filled lock glyph. A note dragged over the tile
// hides the buttons in favour of the drop badge, and leaving the drag brings them back while the
// tile is still hovered.
void TestFolderSidebar::hoverShowsTheActionButtons()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    lockFolder(f, 1, QStringLiteral("pw"));
    FolderTile *plain = f.tile(0);
    FolderTile *locked = f.tile(1);
    QVERIFY(!plain->showsButtons());

    test::hover(plain, true);
    QVERIFY(plain->showsButtons());
    QVERIFY(plain->renameButton()->isVisible());
    QCOMPARE(plain->renameButton()->toolTip(), QStringLiteral("Rename"));
    QCOMPARE(plain->deleteButton()->toolTip(), QStringLiteral("Delete"));
    QVERIFY(!plain->lockButton()->isVisible());

    test::hover(locked, true);
    QVERIFY(locked->lockButton()->isVisible());
    QCOMPARE(locked->lockButton()->toolTip(), QStringLiteral("Unlock Folder (ロック解除)"));
    QCOMPARE(locked->lockButton()->glyph(), QStringLiteral("lock_rounded"));

    // A note dragged over a hovered tile: the badge, not the buttons.
    const auto mime = test::noteMime(f.noteIn(2).id());
    QVERIFY(test::dragOver(plain, mime.get()));
    QVERIFY(!plain->showsButtons());
    QVERIFY(!plain->renameButton()->isVisible());
    test::leaveDrag(plain);
    QVERIFY(plain->renameButton()->isVisible());

    test::hover(plain, false);
    QVERIFY(!plain->showsButtons());
    QVERIFY(!plain->renameButton()->isVisible());
}

// Protects and locks Ideas, then updates its details with std::nullopt as the password, after
// which the tile reports itself unlocked. Clicking the lock button of this open folder locks it
// again at once. No password dialog opens, the selected note is cleared and the filtered note list
// empties.
void TestFolderSidebar::lockButtonLocksAnOpenFolder()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    lockFolder(f, 1, QStringLiteral("pw"));
    // The update keeps Ideas' name and passes true for protection, so the folder stays protected.
    test::await(f.notes().updateFolderDetails(f.folder(1).id(), QStringLiteral("Ideas"),
                                              QStringLiteral("idea"), 0xFF10B981, true, std::nullopt));
    FolderTile *tile = f.tile(1);
    QVERIFY(!tile->isLocked());
    f.notes().selectFolder(f.folder(1).id());
    QVERIFY(f.notes().selectedNoteId().has_value());
    test::hover(tile, true);
    QCOMPARE(tile->lockButton()->toolTip(), QStringLiteral("Lock Folder (再ロック)"));
    QCOMPARE(tile->lockButton()->glyph(), QStringLiteral("lock_outline_rounded"));
    QTest::mouseClick(tile->lockButton(), Qt::LeftButton);
    QVERIFY(f.notes().isFolderLocked(f.folder(1).id()));
    QVERIFY(tile->isLocked());
    QCOMPARE(tile->lockButton()->toolTip(), QStringLiteral("Unlock Folder (ロック解除)"));
    QVERIFY(!f.notes().selectedNoteId().has_value());
    QVERIFY(f.notes().filteredNotes().isEmpty());
    QVERIFY(dialogs<PasswordUnlockDialog>(f).isEmpty());
}

// Adds three folders, for six in total, and drops a reorder payload for folder 2 into the gap
// above the sixth tile. The store ends with it at index 4. The same tile object moves there and
// keeps the hover, because the pointer already rests where it lands.
void TestFolderSidebar::reorderPassesBothIndicesAndKeepsTiles()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    for (const char *name : {"D", "E", "F"})
        test::await(f.notes().createFolder(QString::fromLatin1(name), 0xFF5E6AD2, QStringLiteral("folder"),
                                           false, QString()));
    QCOMPARE(f.sidebar->tiles().size(), 6);
    const QString moved = f.folder(2).id();
    FolderTile *movedTile = f.tile(2);
    // The pointer rests on the place the folder lands in.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // The window must be active for the mouse move to register as hover on tile 4.
    QTest::mouseMove(f.tile(4), f.tile(4)->rect().center());

    // Old index 2, dropped in the gap before the sixth tile: reported new index 5.
    auto mime = std::make_unique<QMimeData>();
    // The reorder payload is the old index written as text.
    mime->setData(FolderTile::reorderMimeType, "2");
    QWidget *list = f.sidebar->folderList();
    // 3 px below tile 5's top edge, inside the list, so the drop lands in the gap before that tile
    // rather than on a tile.
    const QPoint gap(20, f.tile(5)->geometry().top() + 3);
    QVERIFY(test::dragOver(list, mime.get(), gap));
    QVERIFY(test::drop(list, mime.get(), gap));
    // Six folders with old index 2 and reported new index 5 end at index 4, as the name list
    // shows: Code Snippets lies between E and F.
    QTRY_COMPARE(f.folder(4).id(), moved);
    QStringList names;
    for (const Folder &folder : f.notes().folders())
        names << folder.name();
    QCOMPARE(names, (QStringList{QStringLiteral("Work"), QStringLiteral("Ideas"), QStringLiteral("D"),
                                 QStringLiteral("E"), QStringLiteral("Code Snippets"), QStringLiteral("F")}));
    QTRY_COMPARE(f.tile(4), movedTile);
    QCOMPARE(movedTile->index(), 4);
    QVERIFY(movedTile->isHovered());
    // Polled, because the tile reaches its new position only after its geometry is updated.
    QTRY_VERIFY(movedTile->geometry().top() > f.tile(3)->geometry().top());

    // A note dragged over the list between tiles is not a reorder.
    const auto note = test::noteMime(f.noteIn(0).id());
    // The list only takes reorder payloads, so a note payload over the same gap is refused.
    QVERIFY(!test::dragOver(list, note.get(), gap));
}

// Down from All Notes moves focus through Favorites to Trash Bin, and Space selects the focused
// row. Tab walks into a focused tile's rename and delete buttons before moving to the next tile in
// list order. The action buttons follow the focused tile, Return selects its folder, and F2 opens
// the edit dialog.
void TestFolderSidebar::keyboardReachesAndActivatesRows()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    SidebarNavItem *all = f.sidebar->navItem(allView);
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.sidebar->navItem(trashView));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.notes().selectedFolderId(), trashView);

    // Tab walks the folder tiles in list order, also after a reorder.
    test::await(f.notes().reorderFolders(0, 3));
    f.tile(0)->setFocus(Qt::TabFocusReason);
    QVERIFY(f.tile(0)->showsButtons());
    QTest::keyClick(f.tile(0), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.tile(0)->renameButton());
    QVERIFY(f.tile(0)->showsButtons());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.tile(0)->deleteButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.tile(1));
    QVERIFY(!f.tile(0)->showsButtons());
    QVERIFY(f.tile(1)->showsButtons());
    QTest::keyClick(f.tile(1), Qt::Key_Return);
    QCOMPARE(f.notes().selectedFolderId(), f.folder(1).id());
    QTest::keyClick(f.tile(1), Qt::Key_F2);
    QCOMPARE(dialogs<FolderEditDialog>(f).size(), 1);
}

// With the pointer resting on the first tile, moving the third folder to the top must pass the
// hover to that tile, now under the pointer, and take it from the first tile, all without any
// mouse movement.
void TestFolderSidebar::hoverFollowsThePointerWhenTilesMove()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    FolderTile *first = f.tile(0);
    FolderTile *third = f.tile(2);
    QTest::mouseMove(first, first->rect().center());
    QTRY_VERIFY(first->isHovered());
    QVERIFY(first->showsButtons());

    // The third folder dragged to the top: it now lies under the still pointer.
    test::await(f.notes().reorderFolders(2, 0));
    // Polled, because the tile list is rebuilt from the store's notification.
    QTRY_COMPARE(f.tile(0), third);
    QVERIFY(third->isHovered());
    QVERIFY(third->showsButtons());
    QVERIFY(!first->isHovered());
    QVERIFY(!first->showsButtons());
}

// With every folder deleted, the folder header and the new folder button stay visible, and no
// FolderTile children remain in the list.
void TestFolderSidebar::withoutFoldersTheHeaderStays()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    for (const Folder &folder : f.notes().folders())
        test::await(f.notes().deleteFolder(folder.id()));
    QVERIFY(f.sidebar->tiles().isEmpty());
    QVERIFY(f.sidebar->findChild<QLabel *>(QStringLiteral("foldersHeader"))->isVisible());
    QVERIFY(f.sidebar->findChild<TesselIconButton *>(QStringLiteral("newFolderButton"))->isVisible());
    // Counting child widgets, not just tiles(), shows that the tiles were destroyed, not merely
    // hidden.
    QCOMPARE(f.sidebar->folderList()->findChildren<FolderTile *>().size(), 0);
}

// The plus button opens the new folder dialog with its name field focused. Entering "Travel"
// creates an unprotected fourth folder, which becomes the selected folder and the selected tile.
void TestFolderSidebar::plusButtonCreatesAFolder()
{
    SidebarFixture f;
    QVERIFY(f.ready());
    QTest::mouseClick(f.sidebar->findChild<TesselIconButton *>(QStringLiteral("newFolderButton")),
                      Qt::LeftButton);
    const auto edit = dialogs<FolderEditDialog>(f);
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.first()->windowTitle(), QStringLiteral("New Folder (新規フォルダ作成)"));
    QCOMPARE(edit.first()->findChild<QPushButton *>(QStringLiteral("folderEditConfirm"))->text(),
             QStringLiteral("Create"));
    auto *name = edit.first()->findChild<QLineEdit *>(QStringLiteral("folderNameField"));
    // Passes if the name field holds focus by any of three measures: the application focus widget,
    // hasFocus, or the dialog's own focus widget.
    QCOMPARE(QApplication::focusWidget() == name || name->hasFocus() || edit.first()->focusWidget() == name,
             true);
    QTest::keyClicks(name, QStringLiteral("Travel"));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(f.sidebar->tiles().size(), 4);
    QCOMPARE(f.folder(3).name(), QStringLiteral("Travel"));
    QCOMPARE(f.folder(3).isProtected(), false);
    QCOMPARE(f.notes().selectedFolderId(), f.folder(3).id());
    QVERIFY(f.tile(3)->isSelected());
}

// Ctrl+Shift+N sent to the full application window opens a FolderEditDialog titled for a new
// folder. The dialog is then rejected so it closes before the fixture goes away.
void TestFolderSidebar::ctrlShiftNOpensTheSameDialog()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    QTest::keyClick(app.window(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    auto *dialog = app.window()->findChild<FolderEditDialog *>();
    QVERIFY(dialog);
    // Polled, because the dialog becomes visible only after the shortcut is handled.
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("New Folder (新規フォルダ作成)"));
    dialog->reject();
}

// QTEST_MAIN creates the application object and runs the test slots. The moc include supplies the
// meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestFolderSidebar)
#include "test_folder_sidebar.moc"
