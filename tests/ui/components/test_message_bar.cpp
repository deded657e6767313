/*
 * Tests MessageBar, which stays hidden until used, shows a text with an optional action button,
 * hides when a message times out, and keeps a persistent message underneath transient ones. Each
 * test gets a fresh ComponentFixture with an 800×500 window and a MessageBar parented to it;
 * cleanup drops the fixture, and the bar goes with it. The bar's parts are found by object name,
 * and its state is read through currentText, currentActionText and persistentText. verifyPlacement
 * checks that the bar floats centred in the lower half of its parent.
 */
#include "ui/components/message_bar.h"

#include "component_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace qb;
using namespace std::chrono_literals;

class TestMessageBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTextAndAction_data();
    void showsTextAndAction();
    void newMessageReplacesTheCurrentOne();
    void clearRemovesTheMessage();
    void messageTimesOut();
    void actionRunsOnceAndHidesTheBar();
    void actionMayShowTheNextMessage();
    void followsTheParentsSize();
    void persistentMessageStaysUntilDismissed();

private:
    // findChild returns nullptr when no child has this name, so tests that dereference the result
    // rely on the bar creating the button even for plain messages.
    QPushButton *actionButton() const
    {
        return m_bar->findChild<QPushButton *>(QStringLiteral("messageAction"));
    }
    QLabel *textLabel() const { return m_bar->findChild<QLabel *>(QStringLiteral("messageText")); }
    // Floating centred above the bottom edge, inside the parent.
    void verifyPlacement() const;

    // Deleting the fixture also deletes the bar, its child; m_bar is then stale until the next
    // init assigns it again.
    std::unique_ptr<test::ComponentFixture> m_fixture;
    MessageBar *m_bar = nullptr;
};

void TestMessageBar::init()
{
    m_fixture = std::make_unique<test::ComponentFixture>();
    m_fixture->window.resize(800, 500);
    m_bar = new MessageBar(m_fixture->theme, &m_fixture->window);
    m_fixture->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->window));
    // A new bar starts hidden.
    QVERIFY(!m_bar->isVisible());
}

void TestMessageBar::cleanup()
{
    m_fixture.reset();
}

void TestMessageBar::verifyPlacement() const
{
    const QRect bar = m_bar->geometry();
    const QRect parent = m_fixture->window.rect();
    QVERIFY(parent.contains(bar));
    // Allows one pixel of rounding: the 800-wide parent has centre x 399, and a bar of even width
    // may land one pixel off.
    QVERIFY(qAbs(bar.center().x() - parent.center().x()) <= 1);
    QVERIFY(bar.bottom() < parent.bottom());
    // With a 500-tall parent the centre y is 249, so the bar's top must be at 250 or below.
    QVERIFY(bar.top() > parent.center().y());
}

void TestMessageBar::showsTextAndAction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::newRow("a plain message has no action button") << QStringLiteral("Saved") << QString();
    QTest::newRow("a message with an action shows its button")
        << QStringLiteral("Note \"Groceries\" moved to trash") << QStringLiteral("Undo");
}

void TestMessageBar::showsTextAndAction()
{
    QFETCH(QString, text);
    QFETCH(QString, action);
    // An empty action selects the overload without a callback, so the first row tests plain
    // showMessage.
    if (action.isEmpty())
        m_bar->showMessage(text);
    else
        m_bar->showMessage(text, action, [] {});

    QVERIFY(m_bar->isVisible());
    QCOMPARE(textLabel()->text(), text);
    QCOMPARE(m_bar->currentText(), text);
    // The button shows exactly when an action text was given.
    QCOMPARE(actionButton()->isVisible(), !action.isEmpty());
    QCOMPARE(m_bar->currentActionText(), action);
    verifyPlacement();
}

void TestMessageBar::newMessageReplacesTheCurrentOne()
{
    int undone = 0;
    m_bar->showMessage(QStringLiteral("first"), QStringLiteral("Undo"), [&undone] { ++undone; });
    m_bar->showMessage(QStringLiteral("second"), 50ms);

    QCOMPARE(m_bar->currentText(), QStringLiteral("second"));
    QVERIFY(!actionButton()->isVisible());
    // Exactly one label, so a replacement reuses the text label instead of adding another.
    QCOMPARE(m_bar->findChildren<QLabel *>().size(), 1);
    // The replacement's own duration applies, not the first message's.
    QTRY_VERIFY(!m_bar->isVisible());
    // The callback of a replaced message never runs.
    QCOMPARE(undone, 0);
}

void TestMessageBar::clearRemovesTheMessage()
{
    int undone = 0;
    m_bar->showMessage(QStringLiteral("first"), QStringLiteral("Undo"), [&undone] { ++undone; });
    m_bar->clear();
    QVERIFY(!m_bar->isVisible());
    QCOMPARE(m_bar->currentText(), QString());
    QCOMPARE(m_bar->currentActionText(), QString());
    // Clearing drops the pending action without running it.
    QCOMPARE(undone, 0);
}

void TestMessageBar::messageTimesOut()
{
    m_bar->showMessage(QStringLiteral("brief"), 30ms);
    QVERIFY(m_bar->isVisible());
    // QTRY polls for up to several seconds, well beyond the 30 ms duration.
    QTRY_VERIFY(!m_bar->isVisible());
    QCOMPARE(m_bar->currentText(), QString());
}

void TestMessageBar::actionRunsOnceAndHidesTheBar()
{
    int undone = 0;
    m_bar->showMessage(QStringLiteral("Moved"), QStringLiteral("Undo"), [&undone] { ++undone; });
    QPushButton *button = actionButton();
    QTest::mouseClick(button, Qt::LeftButton);
    // One click runs the callback exactly once and hides the bar at the same time.
    QCOMPARE(undone, 1);
    QVERIFY(!m_bar->isVisible());

    // Clicking the gone button again does nothing.
    button->click();
    QCOMPARE(undone, 1);
}

void TestMessageBar::actionMayShowTheNextMessage()
{
    m_bar->showMessage(QStringLiteral("Moved"), QStringLiteral("Undo"),
                       [this] { m_bar->showMessage(QStringLiteral("Restored")); });
    QTest::mouseClick(actionButton(), Qt::LeftButton);
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->currentText(), QStringLiteral("Restored"));
    QVERIFY(!actionButton()->isVisible());
}

void TestMessageBar::followsTheParentsSize()
{
    m_bar->showMessage(QStringLiteral("Saved"));
    verifyPlacement();
    m_fixture->window.resize(1200, 900);
    // Waits for the resize to take effect before placement is checked again.
    QTRY_COMPARE(m_fixture->window.height(), 900);
    verifyPlacement();
    // Shrinking is checked too, not only growing.
    m_fixture->window.resize(420, 300);
    QTRY_COMPARE(m_fixture->window.height(), 300);
    verifyPlacement();
}

void TestMessageBar::persistentMessageStaysUntilDismissed()
{
    m_bar->showPersistentMessage(QStringLiteral("kept"));
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->currentText(), QStringLiteral("kept"));
    verifyPlacement();

    // A transient message covers it for its duration; then it is back.
    m_bar->showMessage(QStringLiteral("brief"), 30ms);
    QCOMPARE(m_bar->currentText(), QStringLiteral("brief"));
    // After the 30 ms transient ends, the persistent text comes back without being shown again.
    QTRY_COMPARE(m_bar->currentText(), QStringLiteral("kept"));
    QVERIFY(m_bar->isVisible());

    auto *dismiss = m_bar->findChild<QPushButton *>(QStringLiteral("messageDismiss"));
    QVERIFY(dismiss && dismiss->isVisible());
    // The dismiss button must carry a non-empty accessible name.
    QVERIFY(!dismiss->accessibleName().isEmpty());
    QTest::mouseClick(dismiss, Qt::LeftButton);
    QVERIFY(!m_bar->isVisible());
    // Dismissing clears the persistent text as well as hiding the bar.
    QCOMPARE(m_bar->persistentText(), QString());
}

QTEST_MAIN(TestMessageBar)
#include "test_message_bar.moc"
