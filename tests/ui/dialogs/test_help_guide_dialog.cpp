/*
 * Runs the help guide dialog inside a full application fixture and checks how it opens and closes,
 * dims the window, moves focus, and follows language and theme changes. One AppFixture is built in
 * initTestCase and shared by every test. For that reason cleanup resets the language to English,
 * closes any guide still open and waits for the backdrop to leave the window before the next test.
 * Tests open the guide through open(), which sends F1, Ctrl+slash or a click on the title bar's
 * help button, then waits for a visible guide and its activation. The helpers in the anonymous
 * namespace read tab text, card labels and grabbed pixels, so checks compare what is actually
 * drawn.
 */
#include "../shell/app_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/help_guide_dialog.h"
#include "ui/shell/custom_title_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>

using namespace qb;

namespace {

// The three ways to open the guide; open() sends the matching key or click to the main window's
// handle.
enum class Entry
{
    f1,
    ctrlSlash,
    titleBarButton,
};

// The four ways to close the guide that closesWithoutChangingAnything runs through.
enum class CloseBy
{
    cross,
    closeButton,
    escape,
    clickOutside,
};

// The labels named name of every card, tab after tab, in their order on the page.
QList<QLabel *> cardLabels(const HelpGuideDialog *dialog, const QString &name)
{
    // Searches one tab page at a time in tab order, so the first entry is the first card of the
    // first tab and the last entry belongs to the last tab.
    QList<QLabel *> labels;
    for (int tab = 0; tab < dialog->tabs()->count(); ++tab)
        labels += dialog->tabs()->widget(tab)->findChildren<QLabel *>(name);
    return labels;
}

// A tab label as drawn: "&&" shows one "&", a single "&" only marks a mnemonic.
QString shownTabText(const HelpGuideDialog *dialog, int tab)
{
    // Example: a tab text "Links && Export" is shown as "Links & Export", and "E&xport" is shown
    // as "Export".
    const QString label = dialog->tabs()->tabText(tab);
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        // A doubled ampersand keeps one and skips the second by advancing i; a lone one is
        // dropped, including one at the very end.
        if (label[i] != u'&')
            shown += label[i];
        else if (i + 1 < label.size() && label[i + 1] == u'&')
            shown += label[++i];
    }
    return shown;
}

// The guide open over window, if any.
HelpGuideDialog *openGuide(const QWidget *window)
{
    // Only a visible guide counts, so a guide that has been closed but not yet deleted is skipped.
    for (HelpGuideDialog *dialog : window->findChildren<HelpGuideDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QString plainText(const QLabel *label)
{
    // Card texts are compared as plain text, so any HTML markup in the label is stripped first.
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

} // namespace

class TestHelpGuideDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void opensAtTheFirstTabFromEveryEntry_data();
    void opensAtTheFirstTabFromEveryEntry();
    void closesWithoutChangingAnything_data();
    void closesWithoutChangingAnything();
    void clickInsideThePanelKeepsItOpen();
    void dimsTheWindowFromInside();
    void tabShowsAFocusRingInReadingOrder();
    void focusRingLeavesTheTabLabelWhole();
    void textsFollowTheLanguageWhileOpen();
    void coloursFollowTheThemeWhileOpen();

private:
    HelpGuideDialog *open(Entry entry);
    // Maps a widget's centre into the coordinates of the given window, because the mouse clicks
    // are sent to that window's handle rather than to the widget.
    QPoint centreIn(QWidget *widget, QWidget *window) const
    {
        return widget->mapTo(window, widget->rect().center());
    }

    // Created once in initTestCase and kept for all tests, which is why cleanup must restore
    // whatever a test changed.
    std::unique_ptr<test::AppFixture> m_app;
};

void TestHelpGuideDialog::initTestCase()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
}

void TestHelpGuideDialog::cleanup()
{
    m_app->root.stores().locale().setLanguage(AppLanguage::en);
    // Each guide is closed and waited on until the object is deleted, so the loop does not find
    // the same guide twice.
    while (HelpGuideDialog *dialog = openGuide(m_app->window())) {
        QPointer<QWidget> closing = dialog;
        dialog->close();
        QTRY_VERIFY(closing.isNull());
    }
    // The backdrop is checked separately, and the next test starts only after none remains over
    // the window.
    QTRY_VERIFY(!DialogBackdrop::over(m_app->window()));
}

HelpGuideDialog *TestHelpGuideDialog::open(Entry entry)
{
    switch (entry) {
    case Entry::f1:
        QTest::keyClick(m_app->handle(), Qt::Key_F1);
        break;
    case Entry::ctrlSlash:
        QTest::keyClick(m_app->handle(), Qt::Key_Slash, Qt::ControlModifier);
        break;
    // The click goes to the main window's handle at the button's centre, so it takes the same
    // route a real click would.
    case Entry::titleBarButton: {
        auto *help = m_app->find<TesselIconButton>(QStringLiteral("helpButton"));
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreIn(help, m_app->window()));
        break;
    }
    }
    (void)QTest::qWaitFor([this] { return openGuide(m_app->window()) != nullptr; });
    HelpGuideDialog *dialog = openGuide(m_app->window());
    if (dialog)
        (void)QTest::qWaitForWindowActive(dialog);
    return dialog;
}

void TestHelpGuideDialog::opensAtTheFirstTabFromEveryEntry_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::newRow("F1") << Entry::f1;
    QTest::newRow("Ctrl+slash") << Entry::ctrlSlash;
    QTest::newRow("the title bar's help button") << Entry::titleBarButton;
}

// From every entry, the guide opens as a 580 by 520 panel with four tabs and the first one
// current. It then moves to the third tab, closes with Escape and opens again, checking the new
// guide does not carry over the previous tab.
void TestHelpGuideDialog::opensAtTheFirstTabFromEveryEntry()
{
    QFETCH(Entry, entry);
    HelpGuideDialog *dialog = open(entry);
    QVERIFY(dialog);
    QCOMPARE(dialog->panel()->size(), QSize(580, 520));
    QCOMPARE(dialog->tabs()->count(), 4);
    QCOMPARE(dialog->tabs()->currentIndex(), 0);
    QCOMPARE(shownTabText(dialog, 0), QStringLiteral("🚀 Basics"));

    // Move to another tab, close, and open again: a new guide starts at the first tab.
    QTabBar *bar = dialog->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(dialog->tabs()->currentIndex(), 2);
    QPointer<HelpGuideDialog> first = dialog;
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(first.isNull());

    dialog = open(entry);
    QVERIFY(dialog);
    QCOMPARE(dialog->tabs()->currentIndex(), 0);
}

void TestHelpGuideDialog::closesWithoutChangingAnything_data()
{
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("by the cross") << CloseBy::cross;
    QTest::newRow("by the Close button") << CloseBy::closeButton;
    QTest::newRow("by Escape") << CloseBy::escape;
    QTest::newRow("by a click outside the panel") << CloseBy::clickOutside;
}

// Records the notes and the focus mode before opening, closes the guide in the given way, and
// checks both are unchanged once the guide and its backdrop are gone.
void TestHelpGuideDialog::closesWithoutChangingAnything()
{
    QFETCH(CloseBy, closeBy);
    const QList<Note> notesBefore = m_app->notes().allNotes();
    const bool zenBefore = m_app->screen()->isFocusMode();
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    QPointer<HelpGuideDialog> guard = dialog;
    QWindow *handle = dialog->windowHandle();

    switch (closeBy) {
    case CloseBy::cross:
        QTest::mouseClick(
            handle, Qt::LeftButton, {},
            centreIn(dialog->findChild<QWidget *>(QStringLiteral("helpGuideCloseCross")), dialog));
        break;
    case CloseBy::closeButton:
        QTest::mouseClick(
            handle, Qt::LeftButton, {},
            centreIn(dialog->findChild<QPushButton *>(QStringLiteral("helpGuideCloseButton")), dialog));
        break;
    case CloseBy::escape:
        QTest::keyClick(handle, Qt::Key_Escape);
        break;
    case CloseBy::clickOutside: {
        // Right on the zen button: the click closes the guide and reaches nothing below.
        auto *zen = m_app->find<TesselIconButton>(QStringLiteral("zenButton"));
        QVERIFY(zen);
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreIn(zen, m_app->window()));
        break;
    }
    }

    // The guide must be deleted, not just hidden, before the backdrop check.
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(!DialogBackdrop::over(m_app->window()));
    QCOMPARE(m_app->notes().allNotes(), notesBefore);
    QCOMPARE(m_app->screen()->isFocusMode(), zenBefore);
}

// A click on the title, inside the panel, must leave the guide alive and visible.
void TestHelpGuideDialog::clickInsideThePanelKeepsItOpen()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    QPointer<HelpGuideDialog> guard = dialog;
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("helpGuideTitle"));
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, centreIn(title, dialog));
    // Processing events lets any close that was queued by the click run before the checks, so such
    // a close would be caught.
    QCoreApplication::processEvents();
    QVERIFY(guard);
    QVERIFY(dialog->isVisible());
}

void TestHelpGuideDialog::dimsTheWindowFromInside()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    // The backdrop is looked up from the main window and must name this guide as its dialog.
    DialogBackdrop *scrim = DialogBackdrop::over(m_app->window());
    QVERIFY(scrim);
    // A child widget of the main window, not a window of its own, covering all of it.
    QVERIFY(!scrim->isWindow());
    QCOMPARE(scrim->window(), m_app->window());
    QCOMPARE(scrim->geometry(), m_app->window()->rect());
    QCOMPARE(scrim->dialog(), dialog);
    // The guide is centred over the window.
    const QPoint windowCentre = m_app->window()->mapToGlobal(m_app->window()->rect().center());
    // A tolerance of two pixels in Manhattan distance allows for rounding of the two centres.
    QVERIFY((dialog->frameGeometry().center() - windowCentre).manhattanLength() <= 2);

    // The window's pixels are dimmed, not replaced: the title bar still shows through.
    const QImage dimmed = m_app->window()->grab().toImage();
    // Samples the pixel two rows from the top at half width, inside the title bar.
    const QColor bar = dimmed.pixelColor(m_app->window()->width() / 2, 2);
    QVERIFY(bar != QColor(Qt::black));
    // The pixel must be darker than the reference colour but not black, so the window shows
    // through a dim rather than an opaque cover.
    QVERIFY(bar.lightness() < QColor::fromRgba(0xFF15161A).lightness());

    // Keys meant for the window do nothing while the guide is open.
    const bool zen = m_app->screen()->isFocusMode();
    // Ctrl+B is sent to the main window, and focus mode must stay as it was while the guide is
    // open.
    QTest::keyClick(m_app->handle(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(m_app->screen()->isFocusMode(), zen);
}

namespace {

// Counts pixels that exactly match a colour; used to compare how much accent a widget shows with
// and without focus.
int countColour(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

} // namespace

// Presses Tab and records the first time each of the cross, the tab bar and the Close button takes
// focus, expecting that order. Along the way the cross must report a focus ring, a focused scroll
// page must show the accent at its left edge, and the tab bar must gain accent pixels.
void TestHelpGuideDialog::tabShowsAFocusRingInReadingOrder()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    auto *cross = dialog->findChild<TesselIconButton *>(QStringLiteral("helpGuideCloseCross"));
    QTabBar *tabBar = dialog->tabs()->tabBar();
    auto *closeButton = dialog->findChild<QPushButton *>(QStringLiteral("helpGuideCloseButton"));
    const QColor accent = QColor::fromRgba(m_app->root.stores().theme().accentColor());
    // Baselines taken before any Tab press: the tab bar's accent pixel count and the colour of the
    // Close button's left border.
    const int tabAccentBefore = countColour(tabBar->grab().toImage(), accent);
    const QColor closeBorderBefore = closeButton->grab().toImage().pixelColor(1, closeButton->height() / 2);

    // Tab walks the header's cross, the tab bar, then the Close button at the bottom.
    QList<QWidget *> order;
    if (QApplication::focusWidget() == cross)
        order << cross; // the guide opened with the focus on its first control
    // Stops at the Close button or after eight presses, so a wrong order fails the comparison
    // below instead of looping forever.
    for (int i = 0; i < 8 && !order.contains(closeButton); ++i) {
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (focused && !order.contains(focused) &&
            (focused == cross || focused == tabBar || focused == closeButton))
            order << focused;
        if (focused == cross)
            QVERIFY(cross->showsFocusRing());
        if (auto *page = qobject_cast<QScrollArea *>(focused)) {
            // The page, focused to scroll with the keys, is outlined too.
            const QImage shown = page->grab().toImage();
            QCOMPARE(shown.pixelColor(0, shown.height() / 2), accent);
        }
        if (focused == tabBar) {
            // The ring adds at least the two sides of the current tab in the accent colour.
            const int accentNow = countColour(tabBar->grab().toImage(), accent);
            // Example: with a tab 30 pixels high and 100 accent pixels before, at least 130 are
            // needed once the tab bar has focus.
            QVERIFY2(accentNow >= tabAccentBefore + tabBar->tabRect(0).height(),
                     qPrintable(QStringLiteral("%1 -> %2").arg(tabAccentBefore).arg(accentNow)));
        }
    }
    QCOMPARE(order, (QList<QWidget *>{cross, tabBar, closeButton}));
    QVERIFY(closeButton->hasFocus());
    // The same left-edge pixel sampled for the baseline must now show the fixed ring colour.
    const QColor ring = closeButton->grab().toImage().pixelColor(1, closeButton->height() / 2);
    QVERIFY(ring != closeBorderBefore);
    QCOMPARE(ring, QColor::fromRgba(0xFFF3F4F6));
}

// Gives tab 1 focus, grabs the tab bar, moves focus on and grabs again, then compares the tab's
// pixels. None may differ inside the label area, and at least twice the tab height must differ on
// its edges.
void TestHelpGuideDialog::focusRingLeavesTheTabLabelWhole()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    QTabBar *tabBar = dialog->tabs()->tabBar();
    // The longest label, on the current tab.
    dialog->tabs()->setCurrentIndex(1);
    for (int i = 0; i < 4 && QApplication::focusWidget() != tabBar; ++i)
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tabBar);
    const QImage focused = tabBar->grab().toImage();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
    QVERIFY(!tabBar->hasFocus());
    const QImage unfocused = tabBar->grab().toImage();

    // The ring runs along the tab's edges; inside them the label is drawn as without focus.
    const QRect tab = tabBar->tabRect(1);
    // Tab coordinates are logical and the images are in device pixels, so each point is scaled and
    // rounded; at ratio 2, point (10, 5) reads device pixel (20, 10).
    const qreal ratio = focused.devicePixelRatio();
    // The label area is the tab shrunk by 8 pixels on the left and right and 6 on the top and
    // bottom; any change outside it counts as ring.
    const QRect label = tab.adjusted(8, 6, -8, -6);
    int changedInside = 0;
    int changedOnEdges = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y) {
        for (int x = tab.left(); x <= tab.right(); ++x) {
            const QPoint device(qRound(x * ratio), qRound(y * ratio));
            if (focused.pixel(device) == unfocused.pixel(device))
                continue;
            if (label.contains(x, y))
                ++changedInside;
            else
                ++changedOnEdges;
        }
    }
    QCOMPARE(changedInside, 0);
    QVERIFY(changedOnEdges >= 2 * tab.height());
}

// Grabs the labels once, switches to Japanese, and reads the same label objects again, so the open
// guide must retranslate its existing widgets.
void TestHelpGuideDialog::textsFollowTheLanguageWhileOpen()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    auto *title = dialog->findChild<QLabel *>(QStringLiteral("helpGuideTitle"));
    auto *closeButton = dialog->findChild<QPushButton *>(QStringLiteral("helpGuideCloseButton"));
    const QList<QLabel *> cardTitles = cardLabels(dialog, QStringLiteral("guideCardTitle"));
    const QList<QLabel *> cardTexts = cardLabels(dialog, QStringLiteral("guideCardText"));
    // Sixteen cards across the four tabs; the first, last and index-12 checks rely on the page
    // order that cardLabels returns.
    QCOMPARE(cardTitles.size(), 16);
    QCOMPARE(cardTexts.size(), 16);

    QCOMPARE(title->text(), QStringLiteral("QuillBay User Guide & Quick Manual"));
    QCOMPARE(closeButton->text(), QStringLiteral("Close"));
    QCOMPARE(shownTabText(dialog, 3), QStringLiteral("🔗 Links & Export"));
    QCOMPARE(plainText(cardTexts.first()),
             QStringLiteral("Click \"+ Note\" or press Ctrl + N to instantly create a new note."));
    QCOMPARE(cardTitles.last()->text(), QStringLiteral("Full Database Backup & Restore"));
    QCOMPARE(plainText(cardTexts.last()),
             QStringLiteral(
                 "Use the Export / Import buttons in the left sidebar to save all notes and folders as a "
                 "JSON file and restore them at any time."));

    m_app->root.stores().locale().setLanguage(AppLanguage::ja);

    QCOMPARE(title->text(), QStringLiteral("QuillBay 使い方ガイド & クイックマニュアル"));
    QCOMPARE(closeButton->text(), QStringLiteral("閉じる"));
    QCOMPARE(shownTabText(dialog, 0), QStringLiteral("🚀 基本操作"));
    QCOMPARE(shownTabText(dialog, 3), QStringLiteral("🔗 リンク・書き出し"));
    QCOMPARE(cardTitles.last()->text(), QStringLiteral("全データベースのバックアップ & 復元"));
    QCOMPARE(plainText(cardTexts[12]),
             QStringLiteral("エディタ上の 🔗 ボタンから Web URL、ローカルファイル (C:\\file.pdf)、"
                            "PCフォルダ (C:\\MyFolder) のリンクを埋め込めます。"));
}

// Samples one margin pixel, toggles the theme twice and expects the colour to switch and then
// return, so the open panel repaints on every theme change.
void TestHelpGuideDialog::coloursFollowTheThemeWhileOpen()
{
    HelpGuideDialog *dialog = open(Entry::f1);
    QVERIFY(dialog);
    // A point of the panel's inner margin, away from its rounded corners and content.
    const QPoint margin(HelpGuideDialog::panelWidth - 8, HelpGuideDialog::panelHeight / 2);
    QCOMPARE(dialog->panel()->grab().toImage().pixel(margin), 0xFF15161Au);

    m_app->root.stores().theme().toggleTheme();
    QCOMPARE(dialog->panel()->grab().toImage().pixel(margin), 0xFFFFFFFFu);

    m_app->root.stores().theme().toggleTheme();
    QCOMPARE(dialog->panel()->grab().toImage().pixel(margin), 0xFF15161Au);
}

QTEST_MAIN(TestHelpGuideDialog)
#include "test_help_guide_dialog.moc"
