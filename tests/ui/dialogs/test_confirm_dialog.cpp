/*
 * Tests ConfirmDialog: it shows its title, message and button texts and is modal; each way of
 * answering emits confirmed only through the confirm button and finishes with Accepted or Rejected
 * before the dialog deletes itself; and the confirm button's style sheet holds the destructive
 * colour when destructive and the theme accent otherwise. Each test builds its own
 * ComponentFixture and parents its dialog to the fixture window.
 */
#include "../components/component_fixture.h"

#include "ui/dialogs/confirm_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

enum class Answer
{
    confirmButton,
    cancelButton,
    escape,
    // Presses Space on whichever widget has the initial focus; the row expects this to cancel.
    enterOnFocusedButton,
};

} // namespace

class TestConfirmDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsItsTexts();
    void answers_data();
    void answers();
    void confirmButtonIsRedOnlyWhenDestructive_data();
    void confirmButtonIsRedOnlyWhenDestructive();
};

void TestConfirmDialog::showsItsTexts()
{
    test::ComponentFixture fixture;
    fixture.window.show();
    auto *dialog =
        new ConfirmDialog(fixture.theme, QStringLiteral("Delete Folder?"), QStringLiteral("Are you sure?"),
                          QStringLiteral("Cancel"), QStringLiteral("Delete"), true, &fixture.window);
    // QDialog::open shows the dialog window-modal, so isModal reports true.
    dialog->open();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Delete Folder?"));
    QCOMPARE(dialog->accessibleName(), QStringLiteral("Delete Folder?"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(),
             QStringLiteral("Delete Folder?"));
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure?"));
    QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Delete"));
    QVERIFY(dialog->isModal());
    // Closes the dialog before the fixture and its theme are destroyed.
    dialog->reject();
}

void TestConfirmDialog::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("the confirm button confirms") << Answer::confirmButton << true;
    QTest::newRow("cancel closes without confirming") << Answer::cancelButton << false;
    QTest::newRow("escape closes without confirming") << Answer::escape << false;
    QTest::newRow("enter on the initially focused button cancels") << Answer::enterOnFocusedButton << false;
}

void TestConfirmDialog::answers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, confirms);
    test::ComponentFixture fixture;
    fixture.window.show();
    // Held through QPointer because the dialog deletes itself after finishing, as the final check
    // shows.
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(fixture.theme, QStringLiteral("Delete?"), QStringLiteral("Sure?"),
                          QStringLiteral("Cancel"), QStringLiteral("Delete"), true, &fixture.window);
    // Both spies exist before the dialog opens, so no emission is missed.
    QSignalSpy confirmed(dialog.data(), &ConfirmDialog::confirmed);
    QSignalSpy finished(dialog.data(), &QDialog::finished);
    dialog->open();
    // The dialog must be exposed before clicks and keys can reach it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    switch (answer) {
    case Answer::confirmButton:
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        break;
    case Answer::cancelButton:
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        break;
    case Answer::escape:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case Answer::enterOnFocusedButton:
        // The row expects a rejection, so the initially focused widget must be the cancel button.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
        break;
    }
    QCOMPARE(confirmed.count(), confirms ? 1 : 0);
    QCOMPARE(finished.count(), 1);
    // The first argument of finished is the result code: Accepted only for the confirm path.
    QCOMPARE(finished.at(0).at(0).toInt(), confirms ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The self-deletion is deferred, so the check polls.
    QTRY_VERIFY(dialog.isNull());
}

void TestConfirmDialog::confirmButtonIsRedOnlyWhenDestructive_data()
{
    QTest::addColumn<bool>("destructive");
    QTest::newRow("a destructive confirm button is red") << true;
    QTest::newRow("any other confirm button takes the accent") << false;
}

void TestConfirmDialog::confirmButtonIsRedOnlyWhenDestructive()
{
    QFETCH(bool, destructive);
    test::ComponentFixture fixture;
    auto *dialog =
        new ConfirmDialog(fixture.theme, QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("No"),
                          QStringLiteral("Yes"), destructive, &fixture.window);
    // Opened without showing the fixture window, since only the style sheet is read.
    dialog->open();
    const QString style = dialog->confirmButton()->styleSheet();
    // cssColor formats a colour the way the style sheet writes it, so each colour is found as
    // plain text in the sheet.
    QCOMPARE(style.contains(cssColor(QColor::fromRgba(ConfirmDialog::destructiveColor))), destructive);
    QCOMPARE(style.contains(cssColor(QColor::fromRgba(fixture.theme.accentColor()))), !destructive);
    dialog->reject();
}

QTEST_MAIN(TestConfirmDialog)
#include "test_confirm_dialog.moc"
