/*
 * Drives the custom title bar of one shared application with real mouse and key events and checks
 * its tooltips, glyphs, colours, focus-mode badge and maximise behaviour. initTestCase builds the
 * fixture once for all tests; cleanup, run after each test function and data row, puts the
 * language back to English, leaves focus mode and restores the window, so tests do not depend on
 * their order. Buttons are looked up by object name and clicked at their centre.
 */
#include "app_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/custom_title_bar.h"

#include <QLabel>
#include <QTest>

using namespace qb;

class TestCustomTitleBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void zenModeShowsBadgeAndOpenEye();
    void maximiseButtonFollowsTheWindow_data();
    void maximiseButtonFollowsTheWindow();
    void doubleClickOnTheBarMaximisesAndRestores();

private:
    TesselIconButton *button(const char *name) const
    {
        return m_app->find<TesselIconButton>(QString::fromLatin1(name));
    }
    // Maps the widget's centre into window coordinates, since clicks are sent to the window's
    // native handle rather than to the widget.
    QPoint centreOf(QWidget *widget) const { return widget->mapTo(m_app->window(), widget->rect().center()); }

    std::unique_ptr<test::AppFixture> m_app;
};

void TestCustomTitleBar::initTestCase()
{
    m_app = std::make_unique<test::AppFixture>();
    QVERIFY(m_app->ready());
}

void TestCustomTitleBar::cleanup()
{
    // Language, focus mode and maximised state are the three things these tests change, so all
    // three are reset.
    m_app->root.stores().locale().setLanguage(AppLanguage::en);
    if (m_app->screen()->isFocusMode())
        m_app->screen()->trigger(AppIntent::toggleFocusMode);
    m_app->window()->showNormal();
    QTRY_VERIFY(!m_app->window()->isMaximized());
}

void TestCustomTitleBar::textsFollowTheLanguage_data()
{
    QTest::addColumn<AppLanguage>("language");
    QTest::newRow("English") << AppLanguage::en;
    QTest::newRow("Japanese, window buttons stay English") << AppLanguage::ja;
}

void TestCustomTitleBar::textsFollowTheLanguage()
{
    QFETCH(AppLanguage, language);
    // Expected texts come from LocaleProvider's tables for the row's language rather than from
    // literals.
    auto text = [language](TextKey key) {
        return language == AppLanguage::ja ? LocaleProvider::japanese(key) : LocaleProvider::english(key);
    };
    m_app->root.stores().locale().setLanguage(language);

    QCOMPARE(button("zenButton")->toolTip(), text(TextKey::zenModeLabel));
    QCOMPARE(button("helpButton")->toolTip(), text(TextKey::helpGuideTooltip));
    QCOMPARE(button("settingsButton")->toolTip(), text(TextKey::settingsTooltip));
    // The window buttons' tooltips are fixed literals, so the Japanese row expects the same
    // English texts.
    QCOMPARE(button("minimizeButton")->toolTip(), QStringLiteral("Minimize"));
    QCOMPARE(button("maximizeButton")->toolTip(), QStringLiteral("Maximize"));
    QCOMPARE(button("closeButton")->toolTip(), QStringLiteral("Close"));
    QCOMPARE(m_app->find<QLabel>(QStringLiteral("appNameLabel"))->text(), QStringLiteral("QuillBay"));

    // Entering focus mode here checks that the exit tooltip and badge text are localised too;
    // cleanup leaves the mode afterwards.
    QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(button("zenButton")));
    QVERIFY(m_app->screen()->isFocusMode());
    QCOMPARE(button("zenButton")->toolTip(), text(TextKey::exitZenModeTooltip));
    QCOMPARE(m_app->find<QLabel>(QStringLiteral("zenBadge"))->text(), text(TextKey::zenModeLabel));
}

void TestCustomTitleBar::zenModeShowsBadgeAndOpenEye()
{
    auto *badge = m_app->find<QLabel>(QStringLiteral("zenBadge"));
    TesselIconButton *zen = button("zenButton");
    // Read before toggling; in focus mode the zen button takes this accent colour, and outside it
    // has no colour of its own.
    const QColor accent = QColor::fromRgba(m_app->root.stores().theme().accentColor());
    QVERIFY(!badge->isVisible());
    QCOMPARE(zen->glyph(), QStringLiteral("visibility_off_outlined"));
    QCOMPARE(zen->color(), std::nullopt);
    QCOMPARE(button("closeButton")->color(), QColor::fromRgba(0xFFFF5252));

    // Ctrl+B switches focus mode on, as the badge and glyph checks that follow confirm.
    QTest::keyClick(m_app->handle(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(badge->isVisible());
    QCOMPARE(zen->glyph(), QStringLiteral("visibility_rounded"));
    QCOMPARE(zen->color(), accent);
    // A small pill centred in the 32 px bar, not a tab of the bar's height.
    QVERIFY2(badge->height() <= 20, qPrintable(QString::number(badge->height())));
    const int above = badge->y();
    // geometry().bottom() is y + height - 1, so this is the gap under the badge: a 20 px badge at
    // y 6 in a 32 px bar gives 32 - 25 - 1 = 6, equal to the gap above.
    const int below = badge->parentWidget()->height() - badge->geometry().bottom() - 1;
    // One pixel of slack allows an odd leftover height that cannot be split evenly.
    QVERIFY(std::abs(above - below) <= 1);

    QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(zen));
    QVERIFY(!m_app->screen()->isFocusMode());
    QVERIFY(!badge->isVisible());
    QCOMPARE(zen->glyph(), QStringLiteral("visibility_off_outlined"));
}

// Covers both the button's own click and a state change made in code, so the glyph must follow the
// window state, not just the click.
void TestCustomTitleBar::maximiseButtonFollowsTheWindow_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("maximised and restored by the button") << true;
    QTest::newRow("maximised and restored elsewhere") << false;
}

void TestCustomTitleBar::maximiseButtonFollowsTheWindow()
{
    QFETCH(bool, byButton);
    MainWindow *window = m_app->window();
    TesselIconButton *maximize = button("maximizeButton");
    QCOMPARE(maximize->glyph(), QStringLiteral("crop_square_rounded"));

    if (byButton)
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(maximize));
    else
        window->showMaximized();
    // Window state changes may land after the call returns, hence the retrying checks.
    QTRY_VERIFY(window->isMaximized());
    QTRY_COMPARE(maximize->glyph(), QStringLiteral("filter_none_rounded"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Restore"));

    if (byButton)
        QTest::mouseClick(m_app->handle(), Qt::LeftButton, {}, centreOf(maximize));
    else
        window->showNormal();
    QTRY_VERIFY(!window->isMaximized());
    QTRY_COMPARE(maximize->glyph(), QStringLiteral("crop_square_rounded"));
    QCOMPARE(maximize->toolTip(), QStringLiteral("Maximize"));
}

void TestCustomTitleBar::doubleClickOnTheBarMaximisesAndRestores()
{
    MainWindow *window = m_app->window();
    const QPoint name = centreOf(m_app->find<QLabel>(QStringLiteral("appNameLabel")));
    // A double-click on the app name label, part of the bar, toggles maximised; the second one
    // restores the window.
    QTest::mouseDClick(m_app->handle(), Qt::LeftButton, {}, name);
    QTRY_VERIFY(window->isMaximized());
    QTest::mouseDClick(m_app->handle(), Qt::LeftButton, {}, name);
    QTRY_VERIFY(!window->isMaximized());
}

QTEST_MAIN(TestCustomTitleBar)
#include "test_custom_title_bar.moc"
