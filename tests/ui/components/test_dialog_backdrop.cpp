/*
 * Tests that DialogBackdrop::open dims the dialog's parent window with a child scrim, centres a
 * frameless, non-modal dialog over it, and removes the scrim again when the dialog closes. Each
 * test gets a fresh 600×400 white window from init, holding one focused button, and cleanup
 * deletes it. openDialog parents every dialog to that button, so DialogBackdrop::over finds the
 * scrim on the button's window. The ways of dismissing the dialog are data rows driven by the
 * Dismiss enum; the other tests check accepting, focus return and resizing.
 */
#include "ui/components/dialog_backdrop.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace qb;

namespace {

// Chooses how dismissRejectsAndRemovesTheScrim closes the dialog; each value is one data row.
enum class Dismiss
{
    clickOnScrim,
    escapeInDialog,
    // Escape is sent to the scrim widget itself rather than to the dialog's window.
    escapeOnWindow,
};

} // namespace

class TestDialogBackdrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dimsInsideTheWindowAndCentresTheDialog();
    void dismissRejectsAndRemovesTheScrim_data();
    void dismissRejectsAndRemovesTheScrim();
    void acceptingRemovesTheScrimAndReturnsFocus();
    void followsTheWindowSize();

private:
    QDialog *openDialog();

    // Held by unique_ptr so that cleanup's reset deletes the window together with its button and
    // anything still parented under it.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window and never deleted on its own.
    QPushButton *m_button = nullptr;
};

void TestDialogBackdrop::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(600, 400);
    m_window->setStyleSheet(QStringLiteral("background: white;"));
    // Placed at (10,10), where the scrim later covers it, so a click at its centre tests that the
    // scrim takes the click.
    m_button = new QPushButton(QStringLiteral("Below"), m_window.get());
    m_button->setObjectName(QStringLiteral("buttonBelow"));
    m_button->setGeometry(10, 10, 100, 30);
    m_window->show();
    // Focus is set only after the window is active; acceptingRemovesTheScrimAndReturnsFocus
    // expects focus to come back to this button.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_button->setFocus();
}

void TestDialogBackdrop::cleanup()
{
    m_window.reset();
}

QDialog *TestDialogBackdrop::openDialog()
{
    // Parented to the button, not the window; the scrim still lands on the button's window, as the
    // tests check through DialogBackdrop::over.
    auto *dialog = new QDialog(m_button);
    dialog->setWindowTitle(QStringLiteral("Question"));
    // The dialog deletes itself on close, which the tests observe through a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(200, 100);
    DialogBackdrop::open(dialog, 8);
    // Returns nullptr instead of using QVERIFY, which cannot return a value here; every caller
    // checks the result with QVERIFY(dialog).
    if (!QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

void TestDialogBackdrop::dimsInsideTheWindowAndCentresTheDialog()
{
    QDialog *dialog = openDialog();
    QVERIFY(dialog);
    DialogBackdrop *scrim = DialogBackdrop::over(m_window.get());
    QVERIFY(scrim);
    QVERIFY(!scrim->isWindow());
    QCOMPARE(scrim->parentWidget(), m_window.get());
    // The scrim covers the whole client area: QRect(0, 0, 600, 400).
    QCOMPARE(scrim->geometry(), m_window->rect());
    QCOMPARE(scrim->accessibleName(), QStringLiteral("Question"));
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));

    const QPoint centre = m_window->mapToGlobal(m_window->rect().center());
    // QRect::center rounds down (the 600×400 rect gives (299,199)), so a tolerance of 2 absorbs
    // off-by-one placement of the 200×100 dialog.
    QVERIFY((dialog->geometry().center() - centre).manhattanLength() <= 2);
    // The corners are cut by a mask, the middle is not.
    QVERIFY(!dialog->mask().contains(QPoint(0, 0)));
    // (100,50) is the middle of the 200×100 dialog.
    QVERIFY(dialog->mask().contains(QPoint(100, 50)));

    // White under a 54 % black scrim: grey, not black.
    const QColor dimmed = m_window->grab().toImage().pixelColor(300, 380);
    // (300,380) lies below the centred dialog, so only the scrim over white is sampled; plain
    // white would read 255 and black 0.
    QVERIFY(dimmed.lightness() > 60 && dimmed.lightness() < 160);
}

void TestDialogBackdrop::dismissRejectsAndRemovesTheScrim_data()
{
    // One row per Dismiss value; each must reject the dialog, leave the button unpressed and
    // delete both the dialog and the scrim.
    QTest::addColumn<Dismiss>("dismiss");
    QTest::newRow("a click on the scrim rejects the dialog") << Dismiss::clickOnScrim;
    QTest::newRow("Escape in the dialog rejects it") << Dismiss::escapeInDialog;
    QTest::newRow("Escape reaching the window rejects it") << Dismiss::escapeOnWindow;
}

void TestDialogBackdrop::dismissRejectsAndRemovesTheScrim()
{
    QFETCH(Dismiss, dismiss);
    QDialog *dialog = openDialog();
    QVERIFY(dialog);
    // The guard turns null when WA_DeleteOnClose deletes the dialog, so the test can wait for that
    // without holding a dangling pointer.
    QPointer<QDialog> guard = dialog;
    QSignalSpy rejected(dialog, &QDialog::rejected);
    // A press of the button would show that a click went through the scrim.
    QSignalSpy pressed(m_button, &QPushButton::clicked);

    switch (dismiss) {
    case Dismiss::clickOnScrim:
        // Right over the button: the click reaches the scrim, not the button.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, m_button->geometry().center());
        break;
    case Dismiss::escapeInDialog:
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        break;
    case Dismiss::escapeOnWindow:
        // over returns the scrim, so the key arrives as if Escape had reached the window.
        QTest::keyClick(DialogBackdrop::over(m_window.get()), Qt::Key_Escape);
        break;
    }

    QCOMPARE(rejected.count(), 1);
    QCOMPARE(pressed.count(), 0);
    // Deletion through WA_DeleteOnClose is deferred, so this check polls.
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(m_window->findChildren<DialogBackdrop *>().isEmpty());
}

void TestDialogBackdrop::acceptingRemovesTheScrimAndReturnsFocus()
{
    QDialog *dialog = openDialog();
    QVERIFY(dialog);
    // The accept path, as opposed to the reject paths tested above.
    dialog->accept();
    QTRY_VERIFY(m_window->findChildren<DialogBackdrop *>().isEmpty());
    // The dialog was its own top-level window and held activation, so the main window is activated
    // again before focus is checked.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY(m_button->hasFocus());

    // The window takes clicks again.
    QSignalSpy pressed(m_button, &QPushButton::clicked);
    // A click reaching the button shows that nothing is left over the window to swallow clicks.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

void TestDialogBackdrop::followsTheWindowSize()
{
    QDialog *dialog = openDialog();
    QVERIFY(dialog);
    m_window->resize(800, 500);
    DialogBackdrop *scrim = DialogBackdrop::over(m_window.get());
    QVERIFY(scrim);
    // Polled, because the scrim catches up with the resize through events that come later.
    QTRY_COMPARE(scrim->geometry(), QRect(0, 0, 800, 500));
    const QPoint centre = m_window->mapToGlobal(m_window->rect().center());
    // The new centre is (399,249) in window coordinates, mapped to global coordinates like the
    // dialog's geometry.
    QTRY_VERIFY((dialog->geometry().center() - centre).manhattanLength() <= 2);
}

QTEST_MAIN(TestDialogBackdrop)
#include "test_dialog_backdrop.moc"
