/*
 * Tests TesselIconButton: it shows a tooltip only when given one, takes icon and fill colours from
 * hover and theme unless a fixed colour is set, clicks only on a release inside it, can be pressed
 * from the keyboard, shows a focus ring only after Tab focus, and offers an accessible push-button
 * interface. init creates fresh temporary storage and a ThemeProvider on it; each test then calls
 * makeButton for its own 120×80 window holding a button at (40,20). Hover is driven by real
 * pointer moves through hover(). cleanup hides tooltips, parks the pointer, and releases the
 * window, theme and storage in that order.
 */
#include "ui/components/tessel_icon_button.h"

#include "component_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <optional>

using namespace qb;

// The optional types must be declared as metatypes before they can be QTest data columns and be
// read with QFETCH.
Q_DECLARE_METATYPE(std::optional<QColor>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTesselIconButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void toolTipOnlyWhenGiven_data();
    void toolTipOnlyWhenGiven();
    void iconColourFollowsHoverUnlessFixed_data();
    void iconColourFollowsHoverUnlessFixed();
    void hoverFillFadesInAndOut();
    void clickRunsOnlyWhenReleasedInside_data();
    void clickRunsOnlyWhenReleasedInside();
    void themeSwitchRecolours();
    void keyboardPressesTheButton_data();
    void keyboardPressesTheButton();
    void tabFocusDrawsAccentRing();
    void screenReadersSeeANamedPushButton();

private:
    // A shown button in its own window, with the pointer away from it.
    TesselIconButton *makeButton();
    void hover(bool inside);

    // Storage must outlive the theme built on its context, and the theme must outlive the window
    // whose button uses it; cleanup releases them in reverse order.
    std::unique_ptr<test::StorageFixture> m_storage;
    std::unique_ptr<ThemeProvider> m_theme;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window; replaced on each makeButton call.
    TesselIconButton *m_button = nullptr;
};

void TestTesselIconButton::init()
{
    m_storage = std::make_unique<test::StorageFixture>();
    m_theme = std::make_unique<ThemeProvider>(*m_storage->context);
}

void TestTesselIconButton::cleanup()
{
    // The tooltip is an application-wide popup and would otherwise carry over into the next test.
    QToolTip::hideText();
    // Leave the pointer where the next test's button is not.
    if (m_window)
        hover(false);
    m_window.reset();
    m_theme.reset();
    m_storage.reset();
}

TesselIconButton *TestTesselIconButton::makeButton()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(120, 80);
    m_button = new TesselIconButton(*m_theme, QStringLiteral("close"), 16, m_window.get());
    m_button->setObjectName(QStringLiteral("closeButton"));
    // Point (5,5) lies left of and above the top-left corner (40,20), so it is outside the button.
    m_button->move(40, 20);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // The pointer is parked outside, so no test starts with the button already hovered from an
    // earlier pointer position.
    QTest::mouseMove(m_window.get(), QPoint(5, 5));
    return m_button;
}

void TestTesselIconButton::hover(bool inside)
{
    // The button is a direct child of the window, so its geometry is already in the window
    // coordinates mouseMove expects.
    QTest::mouseMove(m_window.get(), inside ? m_button->geometry().center() : QPoint(5, 5));
}

void TestTesselIconButton::toolTipOnlyWhenGiven_data()
{
    QTest::addColumn<std::optional<QString>>("toolTip");
    // An empty optional means no tooltip text is set.
    QTest::newRow("a button without a tooltip shows none") << std::optional<QString>();
    QTest::newRow("a button with a tooltip shows it on hover") << std::optional(QStringLiteral("Close"));
}

void TestTesselIconButton::toolTipOnlyWhenGiven()
{
    QFETCH(std::optional<QString>, toolTip);
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    button->setToolTipText(toolTip);
    hover(true);
    if (toolTip) // the offscreen platform cannot raise the tooltip window
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");

    const QPoint pos = button->rect().center();
    // A ToolTip help event is sent directly, so the test does not wait on the hover delay before a
    // tooltip appears.
    QHelpEvent event(QEvent::ToolTip, pos, button->mapToGlobal(pos));
    QCoreApplication::sendEvent(button, &event);
    // The tooltip is visible exactly when text was given; with none the button shows no tooltip.
    QCOMPARE(QToolTip::isVisible(), toolTip.has_value());
    if (toolTip)
        QCOMPARE(QToolTip::text(), *toolTip);
}

void TestTesselIconButton::iconColourFollowsHoverUnlessFixed_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<std::optional<QColor>>("fixed");
    QTest::addColumn<QColor>("idle");
    QTest::addColumn<QColor>("hovered");

    // An empty optional leaves the button on its theme's default colours.
    const std::optional<QColor> none;
    const std::optional<QColor> red = QColor::fromRgba(0xFFFF5252);
    QTest::newRow("dark default turns white on hover")
        << true << none << QColor::fromRgba(0xFF9CA3AF) << QColor(Qt::white);
    QTest::newRow("light default turns black at 87 percent on hover")
        << false << none << QColor::fromRgba(0xFF6B7280) << QColor::fromRgba(0xDD000000);
    // With a fixed colour, the idle and hovered values are the same red in both themes.
    QTest::newRow("a fixed red stays red on hover in dark") << true << red << *red << *red;
    QTest::newRow("a fixed red stays red on hover in light") << false << red << *red << *red;
}

void TestTesselIconButton::iconColourFollowsHoverUnlessFixed()
{
    QFETCH(bool, dark);
    QFETCH(std::optional<QColor>, fixed);
    QFETCH(QColor, idle);
    QFETCH(QColor, hovered);

    // The theme is set before the button is built, so the colours checked are those of the wanted
    // theme.
    if (m_theme->isDark() != dark)
        m_theme->toggleTheme();
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    button->setColor(fixed);
    // Hover state follows enter and leave events delivered later, so every hover check polls.
    QTRY_VERIFY(!button->isHovered());
    QCOMPARE(button->currentIconColor(), idle);

    hover(true);
    QTRY_VERIFY(button->isHovered());
    QCOMPARE(button->currentIconColor(), hovered);

    hover(false);
    QTRY_VERIFY(!button->isHovered());
    QCOMPARE(button->currentIconColor(), idle);
}

void TestTesselIconButton::hoverFillFadesInAndOut()
{
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    // With no hover, the fill is fully transparent.
    QCOMPARE(button->currentFillColor().alpha(), 0);

    hover(true);
    // The fill fades in, so the test polls until the final colour is reached.
    QTRY_COMPARE(button->currentFillColor(), QColor::fromRgba(0xFF262831));
    const QImage shown = button->grab().toImage();
    // The pixel two columns in from the left edge, at mid-height, must match the reported fill,
    // showing the colour is actually painted.
    QCOMPARE(QColor(shown.pixel(2, shown.height() / 2)), QColor::fromRgba(0xFF262831));

    hover(false);
    QTRY_COMPARE(button->currentFillColor().alpha(), 0);
}

void TestTesselIconButton::clickRunsOnlyWhenReleasedInside_data()
{
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::newRow("press and release on the button clicks once") << true << 1;
    QTest::newRow("releasing outside the button does not click") << false << 0;
}

void TestTesselIconButton::clickRunsOnlyWhenReleasedInside()
{
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    QSignalSpy clicked(button, &TesselIconButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QTest::mouseRelease(button, Qt::LeftButton, {},
                        releaseInside ? button->rect().center() : QPoint(button->width() + 20, 0));
    QCOMPARE(clicked.count(), clicks);
}

void TestTesselIconButton::themeSwitchRecolours()
{
    // Precondition: a fresh ThemeProvider on new storage starts dark, so toggling later switches
    // to light.
    QVERIFY(m_theme->isDark());
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    hover(true);
    QTRY_COMPARE(button->currentFillColor(), QColor::fromRgba(0xFF262831));
    QCOMPARE(button->currentIconColor(), QColor(Qt::white));

    // Installed just before the toggle, so any paints counted come after the switch.
    test::PaintCounter paints(button);
    m_theme->toggleTheme();
    // By the first repaint after the toggle, the hovered colours are already the light-theme
    // values.
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(button->currentFillColor(), QColor::fromRgba(0xFFE5E7EB));
    QCOMPARE(button->currentIconColor(), QColor::fromRgba(0xDD000000));
}

void TestTesselIconButton::keyboardPressesTheButton_data()
{
    QTest::addColumn<int>("key");
    // Keys are stored as int and cast back to Qt::Key when sent.
    QTest::newRow("Space presses the focused button") << int(Qt::Key_Space);
    QTest::newRow("Enter presses the focused button") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter presses the focused button") << int(Qt::Key_Enter);
}

void TestTesselIconButton::keyboardPressesTheButton()
{
    QFETCH(int, key);
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    QSignalSpy clicked(button, &TesselIconButton::clicked);
    // The window is activated so that focus and key events reach the button.
    m_window->activateWindow();
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QVERIFY(!button->showsFocusRing()); // no keyboard move yet in this window
    QTest::keyClick(button, Qt::Key(key));
    QTRY_COMPARE(clicked.count(), 1);
}

void TestTesselIconButton::tabFocusDrawsAccentRing()
{
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    auto *field = new QLineEdit(m_window.get());
    field->setGeometry(0, 60, 60, 20);
    field->show();
    // Tab order from the field to the button, so Tab moves focus from one to the other.
    QWidget::setTabOrder(field, button);
    m_window->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    // A click does not take the focus; Tab does, and then the ring shows.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The mouse click left focus in the field, so the button does not take focus on click.
    QVERIFY(field->hasFocus());
    QVERIFY(!button->showsFocusRing());
    QTest::keyClick(field, Qt::Key_Tab);
    QTRY_VERIFY(button->hasFocus());
    QVERIFY(button->showsFocusRing());
    const QColor accent = QColor::fromRgba(m_theme->accentColor());
    QCOMPARE(button->focusRingColor(), accent);
    const QImage shown = button->grab().toImage();
    // The ring covers the outermost column at both the left and right edges at mid-height.
    QCOMPARE(QColor(shown.pixel(0, shown.height() / 2)), accent);
    QCOMPARE(QColor(shown.pixel(shown.width() - 1, shown.height() / 2)), accent);
}

void TestTesselIconButton::screenReadersSeeANamedPushButton()
{
    TesselIconButton *button = makeButton();
    QVERIFY(button);
    button->setToolTipText(QStringLiteral("Close"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    // With no accessible text set, the accessible name comes from the tooltip text.
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Close"));
    QVERIFY(face->state().focusable);
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    button->setAccessibleText(QStringLiteral("Close the window"));
    // Explicit accessible text takes precedence over the tooltip.
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Close the window"));
    QSignalSpy clicked(button, &TesselIconButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The accessible press emits clicked as a mouse click does; polled in case it is delivered
    // later.
    QTRY_COMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestTesselIconButton)
#include "test_tessel_icon_button.moc"
