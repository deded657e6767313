/*
 * Widget tests for the note list panel, driven as a user would drive it. open builds a stores
 * fixture and a 340 by 620 window holding the panel and a message bar, then loads the store and
 * waits for the list view to appear. Tests find card geometry through the view's cardLayout and
 * send simulated mouse and key events there. They then check the store, the listed ids read
 * through IdRole, message bar texts, tooltips, and painted pixels. Hover checks move the pointer
 * away first, because a move to the current position sends no event.
 */
#include "notelist_fixture.h"
#include "qb_test/await.h"

#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/message_bar.h"
#include "ui/components/note_mime.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/notelist/note_list_model.h"
#include "ui/notelist/note_list_panel.h"
#include "ui/notelist/note_list_view.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace qb;
using namespace Qt::StringLiterals;
using test::NoteRow;

namespace {

// Three notes in folder Alpha, newest first: n1 "Alpha plan", n2 "Two" (five tags), n3 "Three".
AppData threeNotes()
{
    // n1's content has a heading mark and a link, for the snippet check. n2 has five tags, but
    // cards show three. n3 is a favourite with empty content.
    return test::makeDocument({
        {.id = "n1",
         .title = "Alpha plan",
         .content = "## Plan - see [docs](x) now",
         .updatedAt = "2024-03-07T10:00:00.000"},
        {.id = "n2",
         .title = "Two",
         .content = "body",
         .updatedAt = "2024-03-06T10:00:00.000",
         .tags = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}},
        {.id = "n3",
         .title = "Three",
         .content = "",
         .updatedAt = "2024-03-05T10:00:00.000",
         .favorite = true},
    });
}

// count notes "n0".. in folder Alpha, each older than the one before.
AppData manyNotes(int count)
{
    // Reserved up front so the list never grows while earlier rows hold pointers into its byte
    // arrays.
    QList<QByteArray> texts; // owns the texts the rows point to until the document is made
    texts.reserve(3 * count);
    QList<NoteRow> rows;
    for (int i = 0; i < count; ++i) {
        // Each note is an hour older than the one before. For example i = 0 gives 03-28T23, i = 23
        // gives 03-28T00, and i = 24 gives 03-27T23.
        texts << QByteArray("n") + QByteArray::number(i) << QByteArray("Note ") + QByteArray::number(i)
              << QString::asprintf("2024-03-%02dT%02d:00:00.000", 28 - i / 24, 23 - i % 24).toUtf8();
        // The row points into the three texts just appended: the third from last is the id, the
        // second from last the title, and the last the timestamp.
        rows.append({.id = texts[texts.size() - 3].constData(),
                     .title = texts[texts.size() - 2].constData(),
                     .content = "text",
                     .updatedAt = texts.last().constData(),
                     .orderIndex = i});
    }
    return test::makeDocument(rows);
}

// Collects the regions a widget paints.
class PaintRegions : public QObject
{
public:
    // The filter is installed at construction, so only paints after that are collected. painted is
    // the union of their regions.
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent *>(event)->region();
            ++paints;
        }
        // Passes the event on, so the widget still paints normally.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestNoteListPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void showsLoadingUntilTheStoreIsReady();
    void typingSearchesAndTheChipClearsBoth();
    void blankSearchShowsNoChip();
    void clickingACardSelectsIt();
    void cardButtons_data();
    void cardButtons();
    void undoBringsADeletedNoteBack();
    void trashViewRestoresAndDeletesForGood();
    void emptyTrashButtonFollowsTheListedNotes();
    void emptyTrashAsksFirst_data();
    void emptyTrashAsksFirst();
    void tagBadgeSetsTheSearchButKeepsTheField();
    void sortMenuChoosesAnOrder();
    void keysMoveSelectAndDelete();
    void dragFromTheBodyCarriesTheNoteId();
    void dragFromTheHandleReorders();
    void editOfTheSelectedNoteKeepsScrollAndSelection();
    void editRepaintsOnlyTheEditedCard();
    void emptyStatesAndFooter_data();
    void emptyStatesAndFooter();
    void actionButtonsFollowStyleAndState();
    void hoverFollowsThePointerWhenTheListChanges_data();
    void hoverFollowsThePointerWhenTheListChanges();
    void aClickShowsNoFocusRingButTheKeyboardDoes();
    void selectedNoteStaysInViewWhenItMoves_data();
    void selectedNoteStaysInViewWhenItMoves();
    void compactTitleEndsBeforeTheActionStrip_data();
    void compactTitleEndsBeforeTheActionStrip();
    void hoveredCardKeepsItsThreeTags();
    void newNoteButtonShowsAFocusRingFromTheKeyboard();

private:
    void open(const AppData &document, bool waitForLoad = true);
    NoteListView *view() const { return m_panel->listView(); }
    // The centre of the whole card rectangle that the view reports for that row.
    QPoint centreOf(int row) const { return view()->cardLayout(row).card.center(); }
    void hover(int row);
    CardButton button(int row, CardAction action);
    // Looks the footer label up by object name each time.
    QString footer() const { return m_panel->findChild<QLabel *>(QStringLiteral("noteListFooter"))->text(); }
    QStringList listedIds();
    // The id of the card under the pointer; empty when none.
    QString idUnderPointer() const;
    void activate();

    std::unique_ptr<test::StoresFixture> m_fixture;
    std::unique_ptr<QWidget> m_window;
    NoteListPanel *m_panel = nullptr;
    MessageBar *m_bar = nullptr;
};

// With waitForLoad false the panel is shown over a store that is not yet loaded, so the loading
// state can be seen.
void TestNoteListPanel::open(const AppData &document, bool waitForLoad)
{
    m_fixture = std::make_unique<test::StoresFixture>(document);
    m_window = std::make_unique<QWidget>();
    m_window->resize(340, 620);
    // The panel and the bar are children of the window, which deletes them; the raw pointers own
    // nothing.
    m_panel = new NoteListPanel(*m_fixture->stores, m_window.get());
    m_panel->setGeometry(m_window->rect());
    m_bar = new MessageBar(m_fixture->stores->theme(), m_window.get());
    m_panel->setMessageBar(m_bar);
    m_window->show();
    // Mouse and key events are sent only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    if (waitForLoad) {
        QVERIFY(m_fixture->load());
        // The list view appears only after the load, so waiting for it means the rows are in
        // place.
        QTRY_VERIFY(view()->isVisible());
    }
}

void TestNoteListPanel::cleanup()
{
    // The window, and with it the panel, goes before the fixture whose stores the panel was built
    // over.
    m_window.reset();
    m_fixture.reset();
}

void TestNoteListPanel::hover(int row)
{
    // From elsewhere first: a move to where the pointer already is sends no event.
    QTest::mouseMove(view()->viewport(), QPoint(1, 1));
    QTest::mouseMove(view()->viewport(), centreOf(row));
    // Polled until the delegate's hovered id is the id of the row under the pointer.
    QTRY_COMPARE(m_panel->cardDelegate()->hoveredId(),
                 view()->model()->index(row, 0).data(NoteListModel::IdRole).toString());
}

CardButton TestNoteListPanel::button(int row, CardAction action)
{
    for (const CardButton &candidate : view()->cardLayout(row).buttons) {
        if (candidate.action == action)
            return candidate;
    }
    // A default button, with an empty rect, when that row shows no button for the action; callers
    // check the rect before clicking.
    return {};
}

QStringList TestNoteListPanel::listedIds()
{
    QStringList ids;
    for (int row = 0; row < view()->model()->rowCount(); ++row)
        ids << view()->model()->index(row, 0).data(NoteListModel::IdRole).toString();
    return ids;
}

QString TestNoteListPanel::idUnderPointer() const
{
    // Uses the real cursor position mapped into the viewport, so a card that moved under a still
    // pointer is what counts.
    const QPoint pos = view()->viewport()->mapFromGlobal(QCursor::pos());
    return view()->indexAt(pos).data(NoteListModel::IdRole).toString();
}

void TestNoteListPanel::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestNoteListPanel::showsLoadingUntilTheStoreIsReady()
{
    open(threeNotes(), false);
    auto *emptyText = m_panel->findChild<QLabel *>(QStringLiteral("noteListEmptyText"));
    auto *footer = m_panel->findChild<QLabel *>(QStringLiteral("noteListFooter"));
    // The loading state is checked only while the store still reports that it is not loaded.
    if (!m_fixture->notes().isLoaded()) {
        QVERIFY(emptyText->isVisible());
        // While loading, the empty-state label shows loading text, the view stays hidden, and the
        // footer is blank.
        QCOMPARE(emptyText->text(), QStringLiteral("Loading notes…"));
        QVERIFY(!view()->isVisible());
        // No "0 notes" either.
        QCOMPARE(footer->text(), QString());
    }
    QVERIFY(m_fixture->load());
    QTRY_VERIFY(view()->isVisible());
    QVERIFY(!emptyText->isVisible());
    QCOMPARE(view()->model()->rowCount(), 3);
    QVERIFY(footer->text().startsWith(u"3 notes"_s));
}

void TestNoteListPanel::typingSearchesAndTheChipClearsBoth()
{
    open(threeNotes());
    auto *field = m_panel->findChild<QLineEdit *>();
    // Each keystroke updates the provider's search query directly. The filtered list is then
    // polled.
    QTest::keyClicks(field, QStringLiteral("thr"));
    QCOMPARE(m_fixture->notes().searchQuery(), QStringLiteral("thr"));
    QTRY_COMPARE(listedIds(), QStringList{u"n3"_s});
    auto *chip = m_panel->findChild<QWidget *>(QStringLiteral("searchChip"));
    QVERIFY(chip->isVisible());
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("searchChipText"))->text(), QStringLiteral("thr"));
    // The footer has no singular form: one match reads "1 notes", followed by the sort name.
    QCOMPARE(footer(), QStringLiteral("1 notes  •  Updated (Newest)"));

    // The chip's close button clears both the field and the query, and brings back all three
    // notes.
    QTest::mouseClick(m_panel->findChild<TesselIconButton *>(QStringLiteral("searchChipClose")),
                      Qt::LeftButton);
    QCOMPARE(field->text(), QString());
    QCOMPARE(m_fixture->notes().searchQuery(), QString());
    QVERIFY(!chip->isVisible());
    QTRY_COMPARE(listedIds(), (QStringList{u"n1"_s, u"n2"_s, u"n3"_s}));
}

void TestNoteListPanel::blankSearchShowsNoChip()
{
    open(threeNotes());
    // A query of spaces is stored as typed, but it filters nothing and shows no chip.
    QTest::keyClicks(m_panel->findChild<QLineEdit *>(), QStringLiteral("   "));
    QCOMPARE(m_fixture->notes().searchQuery(), QStringLiteral("   "));
    QVERIFY(!m_panel->findChild<QWidget *>(QStringLiteral("searchChip"))->isVisible());
    QCOMPARE(view()->model()->rowCount(), 3);
}

void TestNoteListPanel::clickingACardSelectsIt()
{
    open(threeNotes());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centreOf(2));
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("n3")));
    QVERIFY(view()->model()->index(2, 0).data(NoteListModel::SelectedRole).toBool());
}

void TestNoteListPanel::cardButtons_data()
{
    // The action is stored as an int and cast back to CardAction in the test.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("message");
    QTest::newRow("the star makes the note a favourite")
        << int(CardAction::favorite) << QStringLiteral("Favorite") << QString();
    QTest::newRow("the pin pins the note")
        << int(CardAction::pin) << QStringLiteral("Pin to top") << QString();
    QTest::newRow("duplicate copies the note and says so")
        << int(CardAction::duplicate) << QStringLiteral("Duplicate Note (複製)")
        << QStringLiteral("Note duplicated (メモを複製しました)");
    QTest::newRow("delete moves the note to the trash with its title in the message")
        << int(CardAction::remove) << QStringLiteral("Delete Note")
        << QStringLiteral("\"Two\" moved to Trash");
}

void TestNoteListPanel::cardButtons()
{
    QFETCH(int, action);
    QFETCH(QString, toolTip);
    QFETCH(QString, message);
    open(threeNotes());
    // n2 shows no buttons until hovered, so the pointer is put on its card first.
    hover(1);
    const CardButton target = button(1, CardAction(action));
    QVERIFY(!target.rect.isEmpty());
    QCOMPARE(target.toolTip, toolTip);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, target.rect.center());

    const NoteProvider &notes = m_fixture->notes();
    // Looks n2 up afresh on each call, so polled checks see the store's current state.
    // Dereferencing it relies on n2 still existing.
    const auto two = [&notes]() -> std::optional<Note> {
        for (const Note &note : notes.allNotes()) {
            if (note.id() == QStringLiteral("n2"))
                return note;
        }
        return std::nullopt;
    };
    switch (CardAction(action)) {
    case CardAction::favorite:
        QTRY_VERIFY(two()->isFavorite());
        break;
    case CardAction::pin:
        QTRY_VERIFY(two()->isPinned());
        QTRY_COMPARE(listedIds().first(), QStringLiteral("n2")); // pinned notes come first
        break;
    case CardAction::duplicate:
        QTRY_COMPARE(view()->model()->rowCount(), 4);
        break;
    case CardAction::remove:
        QVERIFY(notes.isInTrash(*two()));
        QTRY_COMPARE(listedIds(), (QStringList{u"n1"_s, u"n3"_s}));
        // A delete offers Undo on the message bar.
        QCOMPARE(m_bar->currentActionText(), QStringLiteral("Undo"));
        break;
    default:
        break;
    }
    // Favourite and pin expect an empty message; duplicate and delete expect their texts.
    QCOMPARE(m_bar->currentText(), message);
}

void TestNoteListPanel::undoBringsADeletedNoteBack()
{
    open(threeNotes());
    hover(0);
    // Deletes n1, the top card. The bar's action button then brings it back to its place.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, button(0, CardAction::remove).rect.center());
    QTRY_COMPARE(listedIds(), (QStringList{u"n2"_s, u"n3"_s}));
    QTRY_VERIFY(m_bar->isVisible());
    QTest::mouseClick(m_bar->findChild<QPushButton *>(QStringLiteral("messageAction")), Qt::LeftButton);
    QTRY_COMPARE(listedIds(), (QStringList{u"n1"_s, u"n2"_s, u"n3"_s}));
}

void TestNoteListPanel::trashViewRestoresAndDeletesForGood()
{
    AppData document = threeNotes();
    // t1 has no update time given and t2 an old one. The trash view is expected to list t1 before
    // t2.
    document.notes.append(test::makeNote({.id = "t1", .title = "Old", .deleted = true}));
    document.notes.append(test::makeNote(
        {.id = "t2", .title = "Older", .updatedAt = "2024-01-01T00:00:00.000", .deleted = true}));
    open(document);
    m_fixture->notes().selectFolder(trashView);
    QTRY_COMPARE(listedIds(), (QStringList{u"t1"_s, u"t2"_s}));
    hover(0);
    const CardLayout layout = view()->cardLayout(0);
    // Trashed cards show only restore and permanent delete, and no reorder handle.
    QVERIFY2(layout.handle.isEmpty(), "no reorder handle in the trash");
    QCOMPARE(layout.buttons.size(), 2);
    QCOMPARE(layout.buttons.at(0).toolTip, QStringLiteral("Restore Note (元に戻す)"));
    QCOMPARE(layout.buttons.at(1).toolTip, QStringLiteral("Delete Permanently (完全に削除)"));

    // No drag from a trashed card.
    bool dragged = false;
    // The drag runner stands in for a real drag, so any drag start would only set the flag.
    view()->setDragRunner([&dragged](QDrag &) { dragged = true; });
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, centreOf(1));
    QTest::mouseMove(view()->viewport(), centreOf(1) + QPoint(0, 30));
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, centreOf(1) + QPoint(0, 30));
    QVERIFY(!dragged);

    hover(1);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      button(1, CardAction::deleteForever).rect.center());
    QTRY_COMPARE(listedIds(), QStringList{u"t1"_s});
    // Three live notes plus t1 remain in the store. A permanent delete shows no message.
    QCOMPARE(m_fixture->notes().allNotes().size(), 4);
    QCOMPARE(m_bar->currentText(), QString());

    hover(0);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, button(0, CardAction::restore).rect.center());
    // Restoring t1 empties the trash view, which then shows its empty text.
    QTRY_COMPARE(view()->model()->rowCount(), 0);
    QCOMPARE(m_bar->currentText(), QStringLiteral("Note restored from Trash"));
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("noteListEmptyText"))->text(),
             QStringLiteral("Trash is empty"));
}

void TestNoteListPanel::emptyTrashButtonFollowsTheListedNotes()
{
    AppData document = threeNotes();
    document.notes.append(test::makeNote({.id = "t1", .title = "Old", .deleted = true}));
    open(document);
    auto *newNote = m_panel->findChild<QPushButton *>(QStringLiteral("newNoteButton"));
    auto *emptyTrash = m_panel->findChild<QPushButton *>(QStringLiteral("emptyTrashButton"));
    QVERIFY(newNote->isVisible());
    QVERIFY(!emptyTrash->isVisible());
    m_fixture->notes().selectFolder(trashView);
    // In the trash the new-note button gives way to the empty-trash button.
    QVERIFY(!newNote->isVisible());
    QVERIFY(emptyTrash->isVisible());
    QVERIFY(emptyTrash->isEnabled());
    QCOMPARE(emptyTrash->text(), QStringLiteral("Trash Bin"));
    // The button follows the listed notes rather than the stored ones: a search that lists no
    // trashed note disables it even though t1 is still in the trash.
    m_fixture->notes().setSearchQuery(QStringLiteral("nothing like this"));
    QVERIFY2(!emptyTrash->isEnabled(), "disabled while the search hides the trashed notes");
}

void TestNoteListPanel::emptyTrashAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirming empties the trash and says so") << true;
    QTest::newRow("cancelling keeps every trashed note") << false;
}

void TestNoteListPanel::emptyTrashAsksFirst()
{
    QFETCH(bool, confirm);
    AppData document = threeNotes();
    document.notes.append(test::makeNote({.id = "t1", .title = "Old", .deleted = true}));
    open(document);
    m_fixture->notes().selectFolder(trashView);
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("emptyTrashButton")), Qt::LeftButton);
    // The dialog is looked up among the window's children by object name.
    auto *dialog = m_window->findChild<ConfirmDialog *>(QStringLiteral("emptyTrashDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Empty Trash?"));
    QCOMPARE(
        dialog->message(),
        QStringLiteral("All items in the trash will be permanently deleted. This action cannot be undone."));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Empty Trash"));
    // The store still holds three live notes plus t1 while the dialog is open.
    QVERIFY2(m_fixture->notes().allNotes().size() == 4, "nothing is deleted before the answer");
    QTest::mouseClick(confirm ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
    if (confirm) {
        QTRY_COMPARE(m_fixture->notes().allNotes().size(), 3);
        QTRY_COMPARE(view()->model()->rowCount(), 0);
        QCOMPARE(m_bar->currentText(), QStringLiteral("Trash emptied successfully"));
    } else {
        // Lets any queued work run before checking that cancelling changed nothing.
        QCoreApplication::processEvents();
        QCOMPARE(m_fixture->notes().allNotes().size(), 4);
        QCOMPARE(m_bar->currentText(), QString());
    }
}

void TestNoteListPanel::tagBadgeSetsTheSearchButKeepsTheField()
{
    open(threeNotes());
    hover(1);
    const CardLayout layout = view()->cardLayout(1);
    // n2 has five tags, but its card lays out only three, the third being "c".
    QCOMPARE(layout.tags.size(), 3);
    QCOMPARE(layout.tags.at(2).tag, QStringLiteral("c"));
    // Clicking the second badge, "b", sets the query to "#b" but leaves the search field empty;
    // the chip still shows.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, layout.tags.at(1).rect.center());
    QCOMPARE(m_fixture->notes().searchQuery(), QStringLiteral("#b"));
    QCOMPARE(m_panel->findChild<QLineEdit *>()->text(), QString());
    QTRY_COMPARE(listedIds(), QStringList{u"n2"_s});
    QVERIFY(m_panel->findChild<QWidget *>(QStringLiteral("searchChip"))->isVisible());
}

void TestNoteListPanel::sortMenuChoosesAnOrder()
{
    open(threeNotes());
    auto *sort = m_panel->findChild<TesselIconButton *>(QStringLiteral("sortButton"));
    QCOMPARE(sort->toolTip(), QStringLiteral("Sort by Updated"));
    QTest::mouseClick(sort, Qt::LeftButton);
    QMenu *menu = m_panel->sortMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The menu is expected to offer six orders, each entry 36 px high.
    QCOMPARE(menu->actions().size(), 6);
    QWidget *entry = menu->findChild<QWidget *>(QStringLiteral("sortEntry_titleDesc"));
    QVERIFY(entry);
    QCOMPARE(entry->height(), 36);
    QTest::mouseClick(entry, Qt::LeftButton);
    QCOMPARE(m_fixture->notes().sortOrder(), NoteSortOrder::titleDesc);
    // Title Z to A gives Two, Three, Alpha plan, that is n2, n3, n1.
    QTRY_COMPARE(listedIds(), (QStringList{u"n2"_s, u"n3"_s, u"n1"_s}));
    QCOMPARE(footer(), QStringLiteral("3 notes  •  Title (Z → A)"));
    // The panel's menu pointer becomes null once the menu closes after a choice.
    QTRY_VERIFY(!m_panel->sortMenu());
    // Still the same tooltip whatever the order.
    QCOMPARE(sort->toolTip(), QStringLiteral("Sort by Updated"));
}

void TestNoteListPanel::keysMoveSelectAndDelete()
{
    open(threeNotes());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centreOf(0));
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("n1")));
    // Down goes from n1 to n2. Down then Up lands on n2 again.
    QTest::keyClick(view(), Qt::Key_Down);
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("n2")));
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Up);
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("n2")));
    // Delete trashes the selected n2 and offers Undo, as the card button does.
    QTest::keyClick(view(), Qt::Key_Delete);
    QTRY_COMPARE(listedIds(), (QStringList{u"n1"_s, u"n3"_s}));
    QCOMPARE(m_bar->currentText(), QStringLiteral("\"Two\" moved to Trash"));
    QCOMPARE(m_bar->currentActionText(), QStringLiteral("Undo"));
    // Up and Down typed in the search field move through the list too.
    QTest::keyClick(m_panel->findChild<QLineEdit *>(), Qt::Key_Down);
    QVERIFY(m_fixture->notes().selectedNoteId().has_value());
    // n1 is not a favourite, so its accessible text is just the title and date.
    QCOMPARE(view()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Alpha plan, Mar 7"));
}

void TestNoteListPanel::dragFromTheBodyCarriesTheNoteId()
{
    open(threeNotes());
    QByteArray carried;
    QSize imageSize;
    QString dimmed;
    // The runner records the drag's data, its image size and the delegate's dragged id while the
    // drag is running.
    view()->setDragRunner([&](QDrag &drag) {
        carried = drag.mimeData()->data(noteMimeType);
        imageSize = drag.pixmap().deviceIndependentSize().toSize();
        dimmed = m_panel->cardDelegate()->draggedId();
    });
    const QPoint start = centreOf(1);
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, start);
    // A 30 px move from the card body starts a drag that carries the note id rather than a
    // reorder.
    QTest::mouseMove(view()->viewport(), start + QPoint(30, 0));
    QCOMPARE(carried, QByteArray("n2"));
    QCOMPARE(dimmed, QStringLiteral("n2"));
    // The drag image is dragImageWidth wide plus a margin on each side.
    QCOMPARE(imageSize.width(), NoteCardDelegate::dragImageWidth + 2 * NoteCardDelegate::dragImageMargin);
    // Once the runner returns, the dimmed card is cleared.
    QCOMPARE(m_panel->cardDelegate()->draggedId(), QString());
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, start + QPoint(30, 0));
    // Dropping the drag on the list itself creates or removes nothing.
    QCOMPARE(m_fixture->notes().allNotes().size(), 3);
}

void TestNoteListPanel::dragFromTheHandleReorders()
{
    open(threeNotes());
    // By title ascending: Alpha plan, Three, Two, that is n1, n3, n2.
    m_fixture->notes().setSortOrder(NoteSortOrder::titleAsc);
    QTRY_COMPARE(listedIds(), (QStringList{u"n1"_s, u"n3"_s, u"n2"_s}));
    bool dragged = false;
    view()->setDragRunner([&dragged](QDrag &) { dragged = true; });
    hover(0);
    const QRect handle = view()->cardLayout(0).handle;
    QVERIFY(!handle.isEmpty());
    QVERIFY2(view()->cardLayout(1).card.left() < view()->cardLayout(0).card.left(),
             "the hovered card is narrower by the handle");
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, handle.center());
    // Down to the lower half of the last card: the gap after it, index 3 of the list as it was.
    const QPoint drop(handle.center().x(), view()->cardLayout(2).card.bottom() - 4);
    // A first short move from the handle starts the reorder before the pointer reaches the drop
    // point.
    QTest::mouseMove(view()->viewport(), handle.center() + QPoint(0, 20));
    QTest::mouseMove(view()->viewport(), drop);
    QCOMPARE(view()->reorderGap(), 3);
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, drop);
    QVERIFY(!dragged);
    // Moving n1 to gap 3 puts it last, giving n3, n2, n1. The sort order switches to manual.
    QTRY_COMPARE(listedIds(), (QStringList{u"n3"_s, u"n2"_s, u"n1"_s}));
    QCOMPARE(m_fixture->notes().sortOrder(), NoteSortOrder::manual);
    QCOMPARE(footer(), QStringLiteral("3 notes  •  Custom Order (Drag)"));
}

void TestNoteListPanel::editOfTheSelectedNoteKeepsScrollAndSelection()
{
    QList<NoteRow> rows;
    QList<QByteArray> keep; // owns the texts the rows point to
    keep.reserve(3 * 40);
    // The days repeat every 28 notes, so i = 0 and i = 28 share a date. Forty notes are enough to
    // need a scrollbar.
    for (int i = 0; i < 40; ++i) {
        keep << QByteArray("n") + QByteArray::number(i) << QByteArray("Note ") + QByteArray::number(i)
             << QString::asprintf("2024-03-%02dT10:00:00.000", 28 - i % 28).toUtf8();
        rows.append({.id = keep[keep.size() - 3].constData(),
                     .title = keep[keep.size() - 2].constData(),
                     .content = "text",
                     .updatedAt = keep.last().constData(),
                     .orderIndex = i});
    }
    open(test::makeDocument(rows));
    QScrollBar *bar = view()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Scrolled to the middle, then the card at the middle of the viewport is clicked. The click
    // may scroll a little, but by less than one card height.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    const QModelIndex visible = view()->indexAt(QPoint(60, view()->viewport()->height() / 2));
    QVERIFY(visible.isValid());
    const QString id = visible.data(NoteListModel::IdRole).toString();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(visible).center());
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(id));
    const int scrolledAfterClick = bar->value();
    QVERIFY(std::abs(scrolledAfterClick - scrolled) < view()->visualRect(visible).height());

    // The edit makes that note the newest, so it moves to row 0. The scroll position stays where
    // it was, and the selection and current index follow the note.
    m_fixture->notes().updateNoteContent(id, QStringLiteral("edited"));
    QCoreApplication::processEvents();
    QTRY_COMPARE(listedIds().first(), id); // the newest now
    QCOMPARE(bar->value(), scrolledAfterClick);
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(id));
    QCOMPARE(view()->currentIndex().row(), 0);
    QVERIFY(view()->model()->index(0, 0).data(NoteListModel::SelectedRole).toBool());
}

void TestNoteListPanel::editRepaintsOnlyTheEditedCard()
{
    open(threeNotes());
    QCOMPARE(listedIds(), QStringList({u"n1"_s, u"n2"_s, u"n3"_s}));
    // Waits until the viewport is visible before the paints are watched.
    QTRY_VERIFY(!view()->viewport()->visibleRegion().isEmpty());
    QCoreApplication::processEvents();
    PaintRegions regions(view()->viewport());

    // The first edit moves n2 to the top; its repaint is not measured.
    m_fixture->notes().updateNoteContent(u"n2"_s, u"# Fresh words"_s);
    QTRY_COMPARE(listedIds().first(), u"n2"_s); // newest now: the card moves to the top
    QTRY_VERIFY(regions.paints > 0);

    // Typing on: the card stays on top, and only it is painted again. What the move left
    // to do (a save, a layout, a repaint) is done first.
    QVERIFY(test::await(m_fixture->notes().flush()));
    view()->doItemsLayout();
    view()->viewport()->repaint();
    QCoreApplication::processEvents();
    // Counts start afresh, so only paints caused by the second edit are measured.
    regions.painted = {};
    regions.paints = 0;
    m_fixture->notes().updateNoteContent(u"n2"_s, u"# Fresh words typed"_s);
    QTRY_VERIFY(regions.paints > 0);
    // Whatever the change scheduled for the following passes has run too.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
    const QRect card = view()->visualRect(view()->model()->index(0, 0));
    // Everything painted after the second edit must fall inside the top card.
    QVERIFY2(card.contains(regions.painted.boundingRect()),
             qPrintable(u"painted %1 px high, the card is %2"_s.arg(regions.painted.boundingRect().height())
                            .arg(card.height())));
    QCOMPARE(listedIds(), QStringList({u"n2"_s, u"n1"_s, u"n3"_s}));
}

void TestNoteListPanel::emptyStatesAndFooter_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<QString>("footer");
    // Each row gives the view to select, the expected title, the empty text (none when cards are
    // listed) and the footer.
    QTest::newRow("an empty trash") << trashView << QStringLiteral("Trash Bin")
                                    << QStringLiteral("Trash is empty")
                                    << QStringLiteral("0 notes  •  Updated (Newest)");
    QTest::newRow("favourites with one note say notes all the same")
        << favoritesView << QStringLiteral("Favorites") << QString()
        << QStringLiteral("1 notes  •  Updated (Newest)");
    // fA is the folder that holds the three notes, so its title is the folder name.
    QTest::newRow("a folder shows its name") << QStringLiteral("fA") << QStringLiteral("Alpha") << QString()
                                             << QStringLiteral("3 notes  •  Updated (Newest)");
    QTest::newRow("a search that finds nothing")
        << allView << QStringLiteral("All Notes") << QStringLiteral("No notes found")
        << QStringLiteral("0 notes  •  Updated (Newest)");
}

void TestNoteListPanel::emptyStatesAndFooter()
{
    QFETCH(QString, view);
    QFETCH(QString, title);
    QFETCH(QString, emptyText);
    QFETCH(QString, footer);
    open(threeNotes());
    m_fixture->notes().selectFolder(view);
    // In All Notes, a query that matches nothing gives the "No notes found" state.
    if (view == allView)
        m_fixture->notes().setSearchQuery(QStringLiteral("zzz"));
    QCOMPARE(m_panel->findChild<QLabel *>(QStringLiteral("viewTitle"))->accessibleName(), title);
    auto *empty = m_panel->findChild<QLabel *>(QStringLiteral("noteListEmptyText"));
    // The empty label shows only when an empty text is expected.
    QCOMPARE(empty->isVisible(), !emptyText.isEmpty());
    if (!emptyText.isEmpty())
        QCOMPARE(empty->text(), emptyText);
    QCOMPARE(this->footer(), footer);
}

void TestNoteListPanel::actionButtonsFollowStyleAndState()
{
    open(threeNotes());
    // Detailed: the favourite n3 shows its buttons unhovered and unselected; n2 does not.
    QCOMPARE(view()->cardLayout(2).buttons.size(), 4);
    QCOMPARE(view()->cardLayout(1).buttons.size(), 0);
    QCOMPARE(button(2, CardAction::favorite).glyph, QStringLiteral("star_rounded"));
    QVERIFY(!view()->cardLayout(0).snippet.isEmpty());
    // The expected snippet has the heading mark, the dash and the link markup stripped from n1's
    // content.
    QCOMPARE(m_panel->cardDelegate()->snippetFor(m_fixture->notes().allNotes().first()),
             QStringLiteral("Plan  see docs now"));
    const int detailedHeight = view()->visualRect(view()->model()->index(0, 0)).height();

    // The compact style makes cards shorter and drops the snippet. Buttons then show only on
    // hover, in a strip, and the pin tooltip is shorter.
    m_fixture->stores->settings().setNoteCardStyle(NoteCardStyle::compactTitleOnly);
    QTRY_VERIFY(m_panel->cardDelegate()->isCompact());
    QTRY_VERIFY(view()->visualRect(view()->model()->index(0, 0)).height() < detailedHeight);
    QCOMPARE(view()->cardLayout(2).buttons.size(), 0); // compact: a favourite alone shows none
    hover(1);
    const CardLayout compact = view()->cardLayout(1);
    QVERIFY(!compact.strip.isEmpty());
    QCOMPARE(compact.buttons.size(), 4);
    QCOMPARE(compact.buttons.at(2).toolTip, QStringLiteral("Pin"));
    QVERIFY(compact.snippet.isEmpty());
}

// Ways the list can change under a pointer that stays still over a card.
enum class ListChange
{
    pinAnother,
    tagClick,
    duplicate,
    handleDragToTop,
};

void TestNoteListPanel::hoverFollowsThePointerWhenTheListChanges_data()
{
    QTest::addColumn<ListChange>("change");
    QTest::newRow("pinning another note brings it under the pointer") << ListChange::pinAnother;
    QTest::newRow("a tag click leaves no card under the pointer") << ListChange::tagClick;
    QTest::newRow("a duplicate pushes the next card under the pointer") << ListChange::duplicate;
    QTest::newRow("a card dragged by its handle to the top lands under the pointer")
        << ListChange::handleDragToTop;
}

void TestNoteListPanel::hoverFollowsThePointerWhenTheListChanges()
{
    QFETCH(ListChange, change);
    open(threeNotes());
    // The window is made active before the pointer is tracked across list changes.
    activate();
    NoteCardDelegate *delegate = m_panel->cardDelegate();
    switch (change) {
    case ListChange::pinAnother:
        hover(1);
        // With the pointer on row 1, pinning n3 brings it to the top, so n1 ends up at row 1 under
        // the pointer.
        m_fixture->notes().toggleNotePin(QStringLiteral("n3"));
        QTRY_COMPARE(listedIds(), (QStringList{u"n3"_s, u"n1"_s, u"n2"_s}));
        break;
    case ListChange::tagClick: {
        hover(1);
        // Clicking tag "b" leaves only n2 at row 0, so no card is left under the pointer at row 1.
        const QPoint tag = view()->cardLayout(1).tags.at(1).rect.center();
        QTest::mouseMove(view()->viewport(), tag);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, tag);
        QTRY_COMPARE(listedIds(), QStringList{u"n2"_s});
        break;
    }
    case ListChange::duplicate: {
        hover(1);
        // Duplicating adds a row, so whichever card is now at row 1 sits under the pointer.
        const QPoint duplicate = button(1, CardAction::duplicate).rect.center();
        QTest::mouseMove(view()->viewport(), duplicate);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, duplicate);
        QTRY_COMPARE(view()->model()->rowCount(), 4);
        break;
    }
    case ListChange::handleDragToTop: {
        hover(2);
        const QPoint handle = view()->cardLayout(2).handle.center();
        // Four pixels into the first card's top: the gap before it.
        const QPoint drop(handle.x(), view()->cardLayout(0).card.top() + 4);
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, handle);
        QTest::mouseMove(view()->viewport(), handle - QPoint(0, 20));
        QTest::mouseMove(view()->viewport(), drop);
        // The pointer is where the card was dropped, and stays there.
        QCursor::setPos(view()->viewport()->mapToGlobal(drop));
        QCoreApplication::processEvents();
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, drop);
        QTRY_COMPARE(listedIds(), (QStringList{u"n3"_s, u"n1"_s, u"n2"_s}));
        break;
    }
    }
    // The delegate's hovered id is polled until it matches the card under the real cursor.
    QTRY_COMPARE(delegate->hoveredId(), idUnderPointer());
    if (change == ListChange::tagClick)
        QCOMPARE(delegate->hoveredId(), QString());
    else
        QVERIFY(!delegate->hoveredId().isEmpty());
    // What the user sees: the handle on the card under the pointer, and on no other.
    for (int row = 0; row < view()->model()->rowCount(); ++row) {
        // Only the card under the pointer may show its reorder handle.
        const bool underPointer =
            view()->model()->index(row, 0).data(NoteListModel::IdRole) == idUnderPointer();
        QCOMPARE(!view()->cardLayout(row).handle.isEmpty(), underPointer);
    }
}

void TestNoteListPanel::aClickShowsNoFocusRingButTheKeyboardDoes()
{
    open(threeNotes());
    activate();
    QTest::mouseMove(view()->viewport(), centreOf(0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centreOf(0));
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("n1")));
    QVERIFY(view()->hasFocus());
    // The pointer leaves, so the pictures differ in the focus alone.
    QTest::mouseMove(m_panel, QPoint(2, 2));
    QTRY_COMPARE(m_panel->cardDelegate()->hoveredId(), QString());
    QTRY_VERIFY(!m_panel->cardDelegate()->isFading());
    const QRect card = view()->cardLayout(0).card;
    // Two grabs of the same card, with and without focus, must be equal after a click.
    const QImage clicked = view()->viewport()->grab(card).toImage();
    view()->clearFocus();
    const QImage unfocused = view()->viewport()->grab(card).toImage();
    QVERIFY2(clicked == unfocused, "a click draws no focus ring on the card");

    auto *newNote = m_panel->findChild<QPushButton *>(QStringLiteral("newNoteButton"));
    // Tabbing from the new-note button moves the focus into the list, and the card must then look
    // different.
    newNote->setFocus(Qt::TabFocusReason);
    QTest::keyClick(newNote, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view());
    QVERIFY2(view()->viewport()->grab(card).toImage() != unfocused, "Tab into the list shows where it is");
}

void TestNoteListPanel::selectedNoteStaysInViewWhenItMoves_data()
{
    QTest::addColumn<bool>("startCompact");
    QTest::addColumn<int>("change"); // 0: pin it, 1: switch the card style
    QTest::newRow("pinning the selected note scrolls to the top with it") << false << 0;
    QTest::newRow("compact cards keep the selected note in view") << false << 1;
    QTest::newRow("detailed cards keep the selected note in view") << true << 1;
}

void TestNoteListPanel::selectedNoteStaysInViewWhenItMoves()
{
    QFETCH(bool, startCompact);
    QFETCH(int, change);
    open(manyNotes(40));
    SettingsProvider &settings = m_fixture->stores->settings();
    if (startCompact) {
        settings.setNoteCardStyle(NoteCardStyle::compactTitleOnly);
        QTRY_VERIFY(m_panel->cardDelegate()->isCompact());
    }
    QScrollBar *bar = view()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // For a pin, or when starting compact, the list is scrolled to the bottom and the card 20 px
    // above the viewport's bottom is picked; otherwise it is scrolled to the middle and the card
    // 20 px below the top is picked.
    bar->setValue(change == 0 || startCompact ? bar->maximum() : bar->maximum() / 2);
    // The card at the bottom (or, in the middle of the list, at the top) of the viewport.
    const int y = change == 0 || startCompact ? view()->viewport()->height() - 20 : 20;
    const QModelIndex picked = view()->indexAt(QPoint(60, y));
    QVERIFY(picked.isValid());
    const QString id = picked.data(NoteListModel::IdRole).toString();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(picked).center());
    QCOMPARE(m_fixture->notes().selectedNoteId(), std::optional<QString>(id));

    if (change == 0) {
        m_fixture->notes().toggleNotePin(id);
        QTRY_COMPARE(listedIds().first(), id);
    } else {
        settings.setNoteCardStyle(startCompact ? NoteCardStyle::detailed : NoteCardStyle::compactTitleOnly);
        QTRY_COMPARE(m_panel->cardDelegate()->isCompact(), !startCompact);
    }
    // The card counts as shown only if its whole rectangle lies inside the viewport.
    const auto shown = [this, &id] {
        const QModelIndex index = view()->model()->index(listedIds().indexOf(id), 0);
        return view()->viewport()->rect().contains(view()->visualRect(index));
    };
    QTRY_VERIFY(shown());
}

void TestNoteListPanel::compactTitleEndsBeforeTheActionStrip_data()
{
    QTest::addColumn<bool>("select");
    QTest::newRow("selected card") << true;
    QTest::newRow("hovered card") << false;
}

void TestNoteListPanel::compactTitleEndsBeforeTheActionStrip()
{
    QFETCH(bool, select);
    open(test::makeDocument(
        {{.id = "n1", .title = "A rather long title that runs on well past the width of the list column"},
         {.id = "n2", .title = "Short"}}));
    m_fixture->stores->settings().setNoteCardStyle(NoteCardStyle::compactTitleOnly);
    QTRY_VERIFY(m_panel->cardDelegate()->isCompact());
    if (select)
        m_fixture->notes().selectNote(QStringLiteral("n1"));
    else
        hover(0);
    // The strip appears once the card is selected or hovered.
    QTRY_VERIFY(!view()->cardLayout(0).strip.isEmpty());
    const CardLayout layout = view()->cardLayout(0);
    // The title is laid out, and cut with its ellipsis, within this rectangle.
    QVERIFY(layout.title.width() > 40);
    // The long title must be cut off before the action strip, not run under it.
    QVERIFY2(layout.title.right() < layout.strip.left(), "the title ends before the action strip");
}

void TestNoteListPanel::hoveredCardKeepsItsThreeTags()
{
    open(test::makeDocument(
        {{.id = "n1",
          .title = "Tagged",
          .content = "body",
          .tags = {u"architecture"_s, u"implementation"_s, u"documentation"_s, u"extra"_s}}}));
    // Of four tags, three are shown both unhovered and hovered, the third being "documentation".
    QCOMPARE(view()->cardLayout(0).tags.size(), 3);
    hover(0);
    const CardLayout layout = view()->cardLayout(0);
    QCOMPARE(layout.buttons.size(), 4);
    QCOMPARE(layout.tags.size(), 3);
    QCOMPARE(layout.tags.at(2).tag, QStringLiteral("documentation"));
    // Badges are laid out left to right without overlap.
    for (int i = 0; i < 2; ++i)
        QVERIFY(layout.tags.at(i).rect.right() < layout.tags.at(i + 1).rect.left());
    QVERIFY2(layout.tags.last().rect.right() < layout.buttons.first().rect.left(),
             "the badges end before the buttons");
}

void TestNoteListPanel::newNoteButtonShowsAFocusRingFromTheKeyboard()
{
    open(threeNotes());
    activate();
    auto *sort = m_panel->findChild<TesselIconButton *>(QStringLiteral("sortButton"));
    auto *newNote = m_panel->findChild<QPushButton *>(QStringLiteral("newNoteButton"));
    // The ring is checked as one pixel, 3 px left of the button at half its height, against the
    // theme's accent colour.
    const QColor accent = QColor::fromRgba(m_fixture->stores->theme().accentColor());
    // A point of the ring: just left of the button, halfway down.
    const QPoint ring = newNote->mapTo(m_panel, QPoint(-3, newNote->height() / 2));
    QVERIFY(m_panel->grab().toImage().pixelColor(ring).rgb() != accent.rgb());
    // Tab from the sort button moves the focus to the new-note button, which then shows the ring.
    sort->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sort, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), newNote);
    QCOMPARE(m_panel->grab().toImage().pixelColor(ring).rgb(), accent.rgb());
    // Gone again when the focus moves on.
    QTest::keyClick(newNote, Qt::Key_Tab);
    QVERIFY(!newNote->hasFocus());
    QVERIFY(m_panel->grab().toImage().pixelColor(ring).rgb() != accent.rgb());
}

QTEST_MAIN(TestNoteListPanel)
#include "test_note_list_panel.moc"
