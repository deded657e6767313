/*
 * Exercises LinkInsertDialog only through its widgets. Each test builds a DialogFixture, which
 * opens the dialog over a shown window. It then drives the display and target fields and the
 * buttons found by object name, and checks the finished code, the linkChosen signal, result() or
 * the field texts. File and folder picks go through the storage fixture's dialogs object. That
 * object's nextAnswer is what the next pick returns, and its requests list records every pick the
 * dialog made.
 */
#include "qb_test/storage_fixture.h"

#include "core/state/theme_provider.h"
#include "ui/dialogs/link_insert_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

// Members are built in declaration order: storage first, then theme from storage's context, then
// the window, and the dialog last in the constructor body.
struct DialogFixture
{
    // initialText becomes the dialog's display text; pickedPathBecomesAFileUri relies on this to
    // start with a typed display text. The window is shown before the dialog is created so open()
    // has a visible parent.
    explicit DialogFixture(const QString &initialText = QString()) : theme(*storage.context)
    {
        window.resize(800, 600);
        window.show();
        dialog = new LinkInsertDialog(theme, storage.dialogs, initialText, &window);
        dialog->open();
    }
    // If the dialog has already been destroyed, the QPointer is null and deleting null does
    // nothing, so the fixture never deletes it twice.
    ~DialogFixture() { delete dialog.data(); }

    // Returns null when no child button carries that object name.
    QPushButton *button(const char *name) const
    {
        return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    test::StorageFixture storage;
    ThemeProvider theme;
    QWidget window;
    QPointer<LinkInsertDialog> dialog;
};

} // namespace

class TestLinkInsertDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void submit_data();
    void submit();
    void webUrlButton_data();
    void webUrlButton();
    void pickedPathBecomesAFileUri_data();
    void pickedPathBecomesAFileUri();
    void cancelledPickerChangesNothing();
    void enterDoesNotSubmit();
};

void TestLinkInsertDialog::submit_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("target");
    // An empty expected link means the dialog must finish Rejected and never emit linkChosen.
    QTest::addColumn<QString>("link"); // empty: closes with nothing

    QTest::newRow("both parts are trimmed")
        << QStringLiteral("  Docs ") << QStringLiteral(" https://x.test/a ")
        << QStringLiteral("[Docs](https://x.test/a)");
    QTest::newRow("empty display text repeats the target")
        << QString() << QStringLiteral("file:///C:/Work")
        << QStringLiteral("[file:///C:/Work](file:///C:/Work)");
    // Brackets and parentheses pass through as typed, so "a]b" and "x y)" give "[a]b](x y))".
    QTest::newRow("nothing is escaped")
        << QStringLiteral("a]b") << QStringLiteral("x y)") << QStringLiteral("[a]b](x y))");
    // The target trims to nothing, so the non-empty display text does not rescue the submit.
    QTest::newRow("white-space target gives nothing")
        << QStringLiteral("Docs") << QStringLiteral("   ") << QString();
}

void TestLinkInsertDialog::submit()
{
    QFETCH(QString, display);
    QFETCH(QString, target);
    QFETCH(QString, link);
    DialogFixture fixture;
    QSignalSpy chosen(fixture.dialog.data(), &LinkInsertDialog::linkChosen);
    QSignalSpy finished(fixture.dialog.data(), &QDialog::finished);
    fixture.dialog->displayField()->setText(display);
    // The display text is set directly, while the target is typed key by key, as a user would.
    QTest::keyClicks(fixture.dialog->targetField(), target);
    QTest::mouseClick(fixture.button("linkInsert"), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    // The finished signal's only argument is the result code.
    QCOMPARE(finished.first().first().toInt(), link.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
    // value_or turns an empty result() into an empty string, so it compares equal to the empty
    // expected link.
    QCOMPARE(fixture.dialog->result().value_or(QString()), link);
    QCOMPARE(chosen.size(), link.isEmpty() ? 0 : 1);
}

void TestLinkInsertDialog::webUrlButton_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("a file target is replaced")
        << QStringLiteral("file:///C:/x") << QStringLiteral("https://");
    QTest::newRow("an empty target gets the scheme") << QString() << QStringLiteral("https://");
    // Only a target that is not already a web address is replaced; an http target is kept as it
    // is.
    QTest::newRow("a web target stays") << QStringLiteral("http://a.test") << QStringLiteral("http://a.test");
}

void TestLinkInsertDialog::webUrlButton()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    DialogFixture fixture;
    fixture.dialog->targetField()->setText(before);
    QTest::mouseClick(fixture.button("linkWebUrl"), Qt::LeftButton);
    QCOMPARE(fixture.dialog->targetField()->text(), after);
}

void TestLinkInsertDialog::pickedPathBecomesAFileUri_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("picked folder names an empty display text")
        << true << QString() << QStringLiteral("Q1 plans");
    QTest::newRow("picked file keeps a typed display text")
        << false << QStringLiteral("Mine") << QStringLiteral("Mine");
}

void TestLinkInsertDialog::pickedPathBecomesAFileUri()
{
    QFETCH(bool, folder);
    QFETCH(QString, display);
    QFETCH(QString, shownAfter);
    DialogFixture fixture(display);
    const QString path = QStringLiteral("/home/u/Q1 plans");
    fixture.storage.dialogs.nextAnswer = path;
    QTest::mouseClick(fixture.button(folder ? "linkPickFolder" : "linkPickFile"), Qt::LeftButton);
    // Exactly one pick is requested per click, and its title depends on whether a folder or a file
    // is picked.
    QCOMPARE(fixture.storage.dialogs.requests.size(), 1);
    QCOMPARE(fixture.storage.dialogs.requests.first().title,
             folder ? QStringLiteral("Select Directory/Folder to Link (リンクするフォルダを選択)")
                    : QStringLiteral("Select File to Link (リンクするファイルを選択)"));
    QCOMPARE(fixture.dialog->targetField()->text(), QStringLiteral("file:///home/u/Q1%20plans"));
    // The last path segment "Q1 plans" fills the display field only when it started empty; a typed
    // "Mine" is kept.
    QCOMPARE(fixture.dialog->displayField()->text(), shownAfter);
}

void TestLinkInsertDialog::cancelledPickerChangesNothing()
{
    DialogFixture fixture(QStringLiteral("docs"));
    fixture.dialog->targetField()->setText(QStringLiteral("https://a.test"));
    // No nextAnswer is set, and both fields are expected to keep their earlier texts.
    QTest::mouseClick(fixture.button("linkPickFile"), Qt::LeftButton);
    QCOMPARE(fixture.dialog->targetField()->text(), QStringLiteral("https://a.test"));
    QCOMPARE(fixture.dialog->displayField()->text(), QStringLiteral("docs"));
}

void TestLinkInsertDialog::enterDoesNotSubmit()
{
    DialogFixture fixture(QStringLiteral("docs"));
    QTest::keyClicks(fixture.dialog->targetField(), QStringLiteral("https://a.test"));
    // Return in the target field must neither close the dialog nor set a result.
    QTest::keyClick(fixture.dialog->targetField(), Qt::Key_Return);
    QVERIFY(fixture.dialog->isVisible());
    QVERIFY(!fixture.dialog->result());
}

QTEST_MAIN(TestLinkInsertDialog)
#include "test_link_insert_dialog.moc"
