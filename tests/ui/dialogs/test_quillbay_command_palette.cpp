/*
 * Tests the note command palette that Ctrl+K opens over the main window. One AppFixture, loaded
 * once with paletteDocument, serves every test. init selects l9 so that any unwanted selection
 * change shows. cleanup locks fL again, restores English and closes any open palette, waiting
 * until it is destroyed. Tests type into the search field, press keys or click entries. They read
 * rows through the model's roles and check the heading, the empty label, the highlight and its
 * animation, and the selection and focus that result.
 */
#include "dialog_fixture.h"

#include "core/services/password_digest.h"
#include "core/state/locale_provider.h"
#include "ui/dialogs/quillbay_command_palette.h"
#include "ui/editor/note_editor_panel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace qb;
using namespace Qt::StringLiterals;
using test::NoteFields;

namespace {

// Live notes l1..l4, l8, l9 in folder fA; s5 in the protected folder fL (password "pw");
// d6 in the trash; t7 in the trashed folder fT. Every search rule has one note of its own.
AppData paletteDocument()
{
    AppData document;
    // fL carries a digest of "pw", so it can be unlocked; the true flag on fT is what makes it a
    // trashed folder.
    document.folders = {test::fixtureFolder("fA"),
                        test::fixtureFolder("fL", false, passwordDigest::create(QStringLiteral("pw"))),
                        test::fixtureFolder("fT", true)};
    // Fields are id, folder, title, content, then two flags and tags: l1's first flag shows as
    // favoriteRole, and d6's second puts it in the trash. The content of l3 and l4 is markdown, so
    // the previews are checked with the markup removed.
    document.notes = {
        test::fixtureNote({"l1", "fA", "Alpha Plan", "grocery list", true, false, {QStringLiteral("Work")}}),
        test::fixtureNote({"l2", "fA", "", ""}),
        test::fixtureNote({"l3", "fA", "Recipes", "# Bake the *Bread* at 200"}),
        test::fixtureNote(
            {"l4", "fA", "Travel", "- packing > `boots`", false, false, {QStringLiteral("Holiday")}}),
        test::fixtureNote({"s5", "fL", "Secret plan", "bread in the vault"}),
        test::fixtureNote({"d6", "fA", "Deleted bread", "vault", false, true}),
        test::fixtureNote({"t7", "fT", "Trashed folder bread", "vault"}),
        test::fixtureNote({"l8", "fA", "Zeta", "z"}),
        test::fixtureNote({"l9", "fA", "Omega", "o"}),
    };
    return document;
}

// Lists the noteIdRole of every row of column 0, in display order.
QStringList shownIds(const QuillBayCommandPalette *palette)
{
    QStringList ids;
    const QAbstractItemModel *model = palette->resultList()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data(CommandPaletteModel::noteIdRole).toString();
    return ids;
}

QString heading(const QuillBayCommandPalette *palette)
{
    return palette->findChild<QLabel *>(QStringLiteral("commandPaletteHeading"))->text();
}

// Both conditions must hold, so a palette that shows the list and the empty label together, or
// neither, does not count as empty.
bool showsNoResults(const QuillBayCommandPalette *palette)
{
    const auto *empty = palette->findChild<QLabel *>(QStringLiteral("commandPaletteEmpty"));
    return empty->isVisible() && !palette->resultList()->isVisible();
}

} // namespace

class TestQuillBayCommandPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensAsAChildOverlayAtTheTopCentre();
    void resultsFollowTheSearch_data();
    void resultsFollowTheSearch();
    void entriesShowTitleAndPreview();
    void arrowsWrapAroundAndEnterSelects();
    void heldKeysDoNotRepeat();
    void heldKeysWithoutTheRepeatFlagDoNotRepeat_data();
    void heldKeysWithoutTheRepeatFlagDoNotRepeat();
    void openingANoteFocusesItsEditor_data();
    void openingANoteFocusesItsEditor();
    void withoutResultsKeysDoNothing();
    void escapeAndOutsideClickChangeNothing_data();
    void escapeAndOutsideClickChangeNothing();
    void clickOnAnEntrySelectsIt();
    void unlockedFolderNotesAppearAtOnce();
    void eachOpeningStartsAfresh();
    void followsTheLanguage();

private:
    // Returns null if Ctrl+K created no palette; each test checks that with QVERIFY before using
    // it.
    QuillBayCommandPalette *open();
    void type(QuillBayCommandPalette *palette, const QString &text);

    // Created in initTestCase, so the application and its loaded collection outlive each test and
    // are shared by them.
    std::unique_ptr<test::AppFixture> m_app;
};

void TestQuillBayCommandPalette::initTestCase()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
    test::loadCollection(*m_app, paletteDocument());
}

void TestQuillBayCommandPalette::init()
{
    m_app->notes().selectNote(QStringLiteral("l9"));
}

void TestQuillBayCommandPalette::cleanup()
{
    // Undoes what single tests change in the shared app: the unlock of fL and the switch to
    // Japanese.
    m_app->notes().lockFolder(QStringLiteral("fL"));
    m_app->root.stores().locale().setLanguage(AppLanguage::en);
    // Each palette is closed and awaited until its QPointer goes null, so the next test's open()
    // finds a new palette, not a leftover one.
    for (auto *palette : m_app->screen()->findChildren<QuillBayCommandPalette *>()) {
        QPointer<QuillBayCommandPalette> closing = palette;
        palette->close();
        QTRY_VERIFY(closing.isNull());
    }
}

QuillBayCommandPalette *TestQuillBayCommandPalette::open()
{
    QTest::keyClick(m_app->handle(), Qt::Key_K, Qt::ControlModifier);
    auto *palette = m_app->screen()->findChild<QuillBayCommandPalette *>();
    if (palette)
        (void)QTest::qWaitForWindowExposed(palette->window());
    return palette;
}

void TestQuillBayCommandPalette::type(QuillBayCommandPalette *palette, const QString &text)
{
    QTest::keyClicks(palette->searchField(), text);
}

void TestQuillBayCommandPalette::opensAsAChildOverlayAtTheTopCentre()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    QVERIFY(!palette->isWindow());
    QCOMPARE(palette->window(), m_app->window());
    QTRY_VERIFY(palette->searchField()->hasFocus());
    QCOMPARE(palette->panel()->width(), QuillBayCommandPalette::panelWidth);
    const QRect panel(palette->panel()->mapTo(m_app->window(), QPoint()), palette->panel()->size());
    // The panel's top edge sits 80 px below the top of the screen widget, and its centre lies
    // within 1 px of the window's centre line.
    QCOMPARE(panel.top() - m_app->screen()->mapTo(m_app->window(), QPoint()).y(), 80);
    QVERIFY(qAbs(panel.center().x() - m_app->window()->rect().center().x()) <= 1);
    QCOMPARE(palette->searchField()->placeholderText(), QStringLiteral("Type a command or search notes..."));

    // Ctrl+K again keeps the one palette.
    QTest::keyClick(m_app->handle(), Qt::Key_K, Qt::ControlModifier);
    // A second Ctrl+K while the palette is open must not create another one.
    QCOMPARE(m_app->screen()->findChildren<QuillBayCommandPalette *>().size(), 1);

    // The panel stays at the top centre when the window changes size.
    const QSize before = m_app->window()->size();
    m_app->window()->resize(before.width() + 300, before.height());
    // The palette keeps covering the whole screen widget after a resize, and the panel keeps its
    // fixed width, centred.
    QTRY_COMPARE(palette->size(), m_app->screen()->size());
    QVERIFY(qAbs(palette->panel()->geometry().center().x() - palette->rect().center().x()) <= 1);
    QCOMPARE(palette->panel()->width(), QuillBayCommandPalette::panelWidth);
    m_app->window()->resize(before);
}

void TestQuillBayCommandPalette::resultsFollowTheSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("expectedHeading");
    const auto ids = [](const char *list) {
        return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
    };
    // The five rows are l1, l2, l3, l4 and l8; l9 is the sixth live note and is cut off. s5 is
    // locked, and d6 and t7 are trashed.
    QTest::newRow("an empty search lists the first five live notes")
        << QString() << ids("l1 l2 l3 l4 l8") << QStringLiteral("RECENT KNOWLEDGE NOTES");
    QTest::newRow("a title match") << QStringLiteral("alpha") << ids("l1") << QStringLiteral("NOTES (1)");
    // "bread" also occurs in s5, d6 and t7, and matching ignores case ("Bread" in l3), yet only l3
    // is shown.
    QTest::newRow("a content match, locked and trashed notes left out")
        << QStringLiteral("bread") << ids("l3") << QStringLiteral("NOTES (1)");
    // "holi" is part of l4's tag "Holiday", and no title or content contains it.
    QTest::newRow("a tag match") << QStringLiteral("holi") << ids("l4") << QStringLiteral("NOTES (1)");
    QTest::newRow("spaces at both ends and capitals do not matter")
        << QStringLiteral("  RECIPES  ") << ids("l3") << QStringLiteral("NOTES (1)");
    // "a" matches Alpha, Bake, Travel, Zeta and Omega, and l9 appears too. Unlike the empty
    // search, this list is not cut at five; l2 has no text and is left out.
    QTest::newRow("several notes in note-list order, no limit")
        << QStringLiteral("a") << ids("l1 l3 l4 l8 l9") << QStringLiteral("NOTES (5)");
    // "vault" occurs only in the locked and the trashed notes, so nothing is shown and the heading
    // counts 0.
    QTest::newRow("a search matching nothing")
        << QStringLiteral("vault") << QStringList() << QStringLiteral("NOTES (0)");
    QTest::newRow("only spaces count as an empty search")
        << QStringLiteral("   ") << ids("l1 l2 l3 l4 l8") << QStringLiteral("RECENT KNOWLEDGE NOTES");
}

void TestQuillBayCommandPalette::resultsFollowTheSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(QString, expectedHeading);
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    // The tester watches every model signal raised while typing changes the rows, and reports
    // inconsistencies as test failures.
    QAbstractItemModelTester tester(palette->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    type(palette, typed);
    QCOMPARE(shownIds(palette), expected);
    QCOMPARE(heading(palette), expectedHeading);
    QCOMPARE(showsNoResults(palette), expected.isEmpty());
    if (expected.isEmpty()) {
        QCOMPARE(palette->findChild<QLabel *>(QStringLiteral("commandPaletteEmpty"))->text(),
                 QStringLiteral("No notes found"));
    } else {
        // However many rows match, the list is never taller than maxListHeight.
        QVERIFY(palette->resultList()->height() <= QuillBayCommandPalette::maxListHeight);
    }
}

void TestQuillBayCommandPalette::entriesShowTitleAndPreview()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    const QAbstractItemModel *model = palette->resultList()->model();
    const auto entry = [model](int row, int role) { return model->index(row, 0).data(role).toString(); };
    QCOMPARE(entry(0, Qt::DisplayRole), QStringLiteral("Alpha Plan"));
    // l2 has an empty title and content: it shows "Untitled" with an empty preview.
    QCOMPARE(entry(1, Qt::DisplayRole), QStringLiteral("Untitled"));
    QCOMPARE(entry(1, CommandPaletteModel::previewRole), QString());
    // l3's "# Bake the *Bread* at 200" loses its heading mark and asterisks.
    QCOMPARE(entry(2, CommandPaletteModel::previewRole), QStringLiteral("Bake the Bread at 200"));
    // "- packing > `boots`" loses the list dash, the quote mark and the backticks, which leaves
    // two spaces between the words.
    QCOMPARE(entry(3, CommandPaletteModel::previewRole), QStringLiteral("packing  boots"));
    // The accessible text is the title and the preview, joined by ", ".
    QCOMPARE(entry(2, Qt::AccessibleTextRole), QStringLiteral("Recipes, Bake the Bread at 200"));
    QVERIFY(model->index(0, 0).data(CommandPaletteModel::favoriteRole).toBool());
    QVERIFY(!model->index(2, 0).data(CommandPaletteModel::favoriteRole).toBool());
    // Five entries fit without a scroll bar at most 280 px high.
    QCOMPARE(palette->resultList()->height(), QuillBayCommandPalette::maxListHeight);
}

void TestQuillBayCommandPalette::arrowsWrapAroundAndEnterSelects()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    QLineEdit *field = palette->searchField();
    QCOMPARE(palette->highlightedIndex(), 0);
    QTest::keyClick(field, Qt::Key_Up);
    // Up from the first of five entries wraps to index 4, and Down from there wraps back to 0.
    QCOMPARE(palette->highlightedIndex(), 4);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(palette->highlightedIndex(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(palette->highlightedIndex(), 2);
    // The highlight moves over 100 ms and ends fully on the new entry.
    QVERIFY(palette->highlightAmount(1) > 0 || palette->highlightAmount(2) < 1);
    QTRY_COMPARE(palette->highlightAmount(2), 1.0);
    QCOMPARE(palette->highlightAmount(1), 0.0);

    // Typing starts the highlight at the top again.
    type(palette, QStringLiteral("a"));
    QCOMPARE(palette->highlightedIndex(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    QPointer<QuillBayCommandPalette> guard = palette;
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("l3")));
    // Choosing an entry closes the palette, which then destroys itself.
    QTRY_VERIFY(guard.isNull());
}

void TestQuillBayCommandPalette::heldKeysDoNotRepeat()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    // The last argument marks the event as auto-repeated. Both Down events are ignored and the
    // highlight stays at 0.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(palette->searchField(), &held);
    QApplication::sendEvent(palette->searchField(), &held);
    QCOMPARE(palette->highlightedIndex(), 0);
    // An auto-repeated Return neither selects anything nor closes the palette; l9 stays selected.
    QKeyEvent heldEnter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(palette->searchField(), &heldEnter);
    QVERIFY(palette->isVisible());
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("l9")));
}

// One key event of a sequence: pressed or released, at a time in milliseconds.
struct KeyStep
{
    QEvent::Type type;
    quint64 timestamp;
};

void TestQuillBayCommandPalette::heldKeysWithoutTheRepeatFlagDoNotRepeat_data()
{
    QTest::addColumn<QList<KeyStep>>("steps");
    QTest::addColumn<int>("highlighted");
    constexpr auto press = QEvent::KeyPress;
    constexpr auto release = QEvent::KeyRelease;
    // After the first press at 1000, further presses come without a release in between and count
    // as the key being held: one move, to index 1.
    QTest::newRow("presses without releases count once")
        << QList<KeyStep>{{press, 1000}, {press, 1600}, {press, 1640}, {press, 1680}, {release, 1700}} << 1;
    // A release and a press with the same timestamp count as a continued hold, so again only one
    // move.
    QTest::newRow("release and press pairs of one instant count once")
        << QList<KeyStep>{{press, 1000},   {release, 1600}, {press, 1600},
                          {release, 1640}, {press, 1640},   {release, 1700}}
        << 1;
    // Presses at distinct times after a release each move the highlight: three moves reach index
    // 3.
    QTest::newRow("separate presses each count")
        << QList<KeyStep>{{press, 1000},   {release, 1100}, {press, 1300},
                          {release, 1400}, {press, 1500},   {release, 1600}}
        << 3;
}

void TestQuillBayCommandPalette::heldKeysWithoutTheRepeatFlagDoNotRepeat()
{
    QFETCH(QList<KeyStep>, steps);
    QFETCH(int, highlighted);
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    for (const KeyStep &step : steps) {
        // Built without the auto-repeat flag.
        QKeyEvent key(step.type, Qt::Key_Down, Qt::NoModifier);
        key.setTimestamp(step.timestamp);
        QApplication::sendEvent(palette->searchField(), &key);
    }
    QCOMPARE(palette->highlightedIndex(), highlighted);
}

void TestQuillBayCommandPalette::openingANoteFocusesItsEditor_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("a click") << true;
}

void TestQuillBayCommandPalette::openingANoteFocusesItsEditor()
{
    QFETCH(bool, byClick);
    // The focus starts in the note list's search field.
    m_app->screen()->trigger(AppIntent::focusSearch);
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    type(palette, u"travel"_s);
    if (byClick) {
        QListView *list = palette->resultList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    } else {
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
    }
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(u"l4"_s));

    auto *body = m_app->screen()->editor()->findChild<QPlainTextEdit *>(u"bodyField"_s);
    QVERIFY(body);
    QTRY_COMPARE(QApplication::focusWidget(), body);
    // What the user types next lands in the note.
    QTest::keyClicks(QApplication::focusWidget(), u"go "_s);
    // The typed text lands at the start of l4's content, ahead of the existing text.
    QCOMPARE(m_app->notes().selectedNote()->content(), u"go - packing > `boots`"_s);
    // The collection is shared by all tests, so l4's content is put back.
    m_app->notes().updateNoteContent(u"l4"_s, u"- packing > `boots`"_s);
}

void TestQuillBayCommandPalette::withoutResultsKeysDoNothing()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    type(palette, QStringLiteral("nothing like this"));
    // With zero rows, Down, Up and Return must all leave the palette open and the selection
    // unchanged.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return})
        QTest::keyClick(palette->searchField(), key);
    QVERIFY(palette->isVisible());
    QVERIFY(showsNoResults(palette));
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("l9")));
}

void TestQuillBayCommandPalette::escapeAndOutsideClickChangeNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("a click outside the panel") << false;
}

void TestQuillBayCommandPalette::escapeAndOutsideClickChangeNothing()
{
    QFETCH(bool, byEscape);
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    type(palette, QStringLiteral("alpha"));
    QPointer<QuillBayCommandPalette> guard = palette;
    if (byEscape) {
        QTest::keyClick(palette->searchField(), Qt::Key_Escape);
    } else {
        // A point 10 px left of and 40 px below the panel's bottom-left corner, inside the palette
        // but outside the panel, mapped to window coordinates.
        const QPoint outside = palette->panel()->geometry().bottomLeft() + QPoint(-10, 40);
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, palette->mapTo(m_app->window(), outside));
    }
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("l9")));
}

void TestQuillBayCommandPalette::clickOnAnEntrySelectsIt()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    QListView *list = palette->resultList();
    // A click inside the panel but off the entries keeps the palette open.
    QTest::mouseClick(m_app->handle(), Qt::LeftButton, {},
                      palette->panel()->mapTo(m_app->window(), QPoint(palette->panel()->width() - 4, 4)));
    QVERIFY(palette->isVisible());

    QPointer<QuillBayCommandPalette> guard = palette;
    // Index 3 is the fourth entry of the empty search, l4.
    const QPoint third = list->visualRect(list->model()->index(3, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(m_app->notes().selectedNoteId(), std::optional<QString>(QStringLiteral("l4")));
    QTRY_VERIFY(guard.isNull());
}

void TestQuillBayCommandPalette::unlockedFolderNotesAppearAtOnce()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    // "secret" matches only s5's title, which is hidden while fL is locked.
    type(palette, QStringLiteral("secret"));
    QVERIFY(showsNoResults(palette));
    (void)m_app->notes().unlockFolder(QStringLiteral("fL"), QStringLiteral("pw"));
    // Unlocking updates the open palette without retyping, and locking again empties it.
    QTRY_COMPARE(shownIds(palette), QStringList{QStringLiteral("s5")});
    QCOMPARE(heading(palette), QStringLiteral("NOTES (1)"));
    m_app->notes().lockFolder(QStringLiteral("fL"));
    QTRY_VERIFY(showsNoResults(palette));
}

void TestQuillBayCommandPalette::eachOpeningStartsAfresh()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    type(palette, QStringLiteral("a"));
    QTest::keyClick(palette->searchField(), Qt::Key_Down);
    QPointer<QuillBayCommandPalette> guard = palette;
    QTest::keyClick(palette->searchField(), Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());

    // The reopened palette has an empty search, highlights index 0 and shows the five-note list
    // again.
    palette = open();
    QVERIFY(palette);
    QCOMPARE(palette->searchField()->text(), QString());
    QCOMPARE(palette->highlightedIndex(), 0);
    QCOMPARE(shownIds(palette).size(), 5);
}

void TestQuillBayCommandPalette::followsTheLanguage()
{
    QuillBayCommandPalette *palette = open();
    QVERIFY(palette);
    m_app->root.stores().locale().setLanguage(AppLanguage::ja);
    // The heading switches language at once, while the palette is open; with a search it shows the
    // catalogue's category name plus the count, " (1)".
    QCOMPARE(heading(palette), QStringLiteral("最近のメモ"));
    QCOMPARE(palette->searchField()->placeholderText(), m_app->root.stores().locale().commandSearchHint());
    type(palette, QStringLiteral("alpha"));
    QCOMPARE(heading(palette), m_app->root.stores().locale().notesCategory() + QStringLiteral(" (1)"));
}

QTEST_MAIN(TestQuillBayCommandPalette)
#include "test_quillbay_command_palette.moc"
