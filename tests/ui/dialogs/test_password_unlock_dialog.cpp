/*
 * Tests PasswordUnlockDialog against a real NoteProvider working over the storage fixture.
 * UnlockFixture waits for the notes to load, then gives the first folder a password and locks it.
 * It moves the selection to favoritesView and opens the dialog for that folder over a shown
 * window. Tests type into the field found by object name and press Return. They then check the
 * dialog, the error label and the provider's lock and selection state. Results arrive after the
 * event loop has run, which is why the QTRY macros are used; every test checks loaded first.
 */
#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/dialogs/password_unlock_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

// A store with one locked folder "Work" (password as given) and the dialog open for it.
struct UnlockFixture
{
    explicit UnlockFixture(const QString &password)
        : theme(*storage.context), notes(*storage.context), locale(*storage.context)
    {
        // If loading does not finish within qWaitFor's timeout, the constructor stops here, loaded
        // stays false and dialog stays null.
        loaded = QTest::qWaitFor([this] { return notes.isLoaded(); });
        if (!loaded)
            return;
        const Folder work = notes.folders().first();
        // await lets the password change finish before the folder is locked. The boolean turns
        // protection on, with the given password, which may be empty.
        test::await(notes.updateFolderDetails(work.id(), work.name(), work.iconName(), work.colorValue(),
                                              true, password));
        notes.lockFolder(work.id());
        // Moving the selection away from the folder lets tests detect an unlock: only a successful
        // unlock makes selectedFolderId switch to the folder.
        notes.selectFolder(favoritesView);
        window.resize(400, 300);
        window.show();
        // The folder is read again here rather than reusing work, which is a copy taken before the
        // password change.
        dialog = new PasswordUnlockDialog(theme, locale, notes, notes.folders().first(), &window);
        dialog->open();
    }

    QString folderId() { return notes.folders().first().id(); }
    QLineEdit *field() const { return dialog->findChild<QLineEdit *>(QStringLiteral("unlockPasswordField")); }
    QLabel *error() const { return dialog->findChild<QLabel *>(QStringLiteral("unlockError")); }
    // Clearing first makes each attempt exactly the given text, even after an earlier wrong
    // attempt left its text in the field.
    void attempt(const QString &text) const
    {
        field()->clear();
        QTest::keyClicks(field(), text);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    test::StorageFixture storage;
    ThemeProvider theme;
    NoteProvider notes;
    LocaleProvider locale;
    QWidget window;
    QPointer<PasswordUnlockDialog> dialog;
    // Set only when loading finished; everything after the wait in the constructor depends on it.
    bool loaded = false;
};

} // namespace

class TestPasswordUnlockDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheFolderAndStartsEmpty();
    void checksTheTextExactlyAsTyped_data();
    void checksTheTextExactlyAsTyped();
    void errorStaysUntilACorrectAttempt();
    void cancelAfterAWrongAttemptChangesNothing();
    void emptyPasswordOpensWithEnter();
    void japaneseTextsComeFromTheCatalogue();
};

void TestPasswordUnlockDialog::showsTheFolderAndStartsEmpty()
{
    UnlockFixture f(QStringLiteral("pw"));
    QVERIFY(f.loaded);
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Unlock Folder: Work"));
    QCOMPARE(f.dialog->accessibleName(), QStringLiteral("Unlock Folder: Work"));
    QCOMPARE(f.dialog->findChild<QLabel *>(QStringLiteral("unlockNotice"))->text(),
             QStringLiteral("This folder is password protected"));
    QCOMPARE(f.field()->text(), QString());
    QCOMPARE(f.field()->echoMode(), QLineEdit::Password);
    QCOMPARE(f.dialog->focusWidget(), f.field());
    QVERIFY(!f.error()->isVisible());
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("unlockButton"))->text(),
             QStringLiteral("Unlock"));
}

void TestPasswordUnlockDialog::checksTheTextExactlyAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("opens");
    // The check is exact: no trimming, case-sensitive, and an empty text does not match a
    // non-empty password.
    QTest::newRow("the password opens the folder") << QStringLiteral("pw") << true;
    QTest::newRow("a trailing space is refused") << QStringLiteral("pw ") << false;
    QTest::newRow("a leading space is refused") << QStringLiteral(" pw") << false;
    QTest::newRow("another case is refused") << QStringLiteral("PW") << false;
    QTest::newRow("the empty text is refused") << QString() << false;
}

void TestPasswordUnlockDialog::checksTheTextExactlyAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    UnlockFixture f(QStringLiteral("pw"));
    QVERIFY(f.loaded);
    QSignalSpy finished(f.dialog.data(), &QDialog::finished);
    f.attempt(typed);
    if (opens) {
        // The unlock completes after the event loop runs, so the test waits for finished instead
        // of checking at once.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!f.notes.isFolderLocked(f.folderId()));
        QCOMPARE(f.notes.selectedFolderId(), f.folderId());
        // A successful unlock also selects a note in the folder it opened.
        QVERIFY(f.notes.selectedNoteId().has_value());
    } else {
        QTRY_VERIFY(f.error()->isVisible());
        QCOMPARE(f.error()->text(), QStringLiteral("Incorrect password"));
        QVERIFY(f.notes.isFolderLocked(f.folderId()));
        QCOMPARE(f.notes.selectedFolderId(), favoritesView);
        QCOMPARE(finished.count(), 0);
        // A refused attempt leaves the typed text in the field.
        QCOMPARE(f.field()->text(), typed);
    }
}

void TestPasswordUnlockDialog::errorStaysUntilACorrectAttempt()
{
    UnlockFixture f(QStringLiteral("secret"));
    QVERIFY(f.loaded);
    for (const QString &wrong : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        f.attempt(wrong);
        // Waiting for both the error and the end of the busy state keeps the next attempt from
        // starting while the previous check is still running.
        QTRY_VERIFY(f.dialog->hasError());
        QTRY_VERIFY(!f.dialog->isBusy());
        QVERIFY(f.error()->isVisible());
        QVERIFY(f.dialog->isVisible());
    }
    // Typing does not clear the error.
    QTest::keyClicks(f.field(), QStringLiteral("x"));
    QVERIFY(f.error()->isVisible());
    f.attempt(QStringLiteral("secret"));
    // After the correct password the dialog destroys itself, which nulls the QPointer.
    QTRY_VERIFY(f.dialog.isNull());
    QCOMPARE(f.notes.selectedFolderId(), f.folderId());
}

void TestPasswordUnlockDialog::cancelAfterAWrongAttemptChangesNothing()
{
    UnlockFixture f(QStringLiteral("pw"));
    QVERIFY(f.loaded);
    f.attempt(QStringLiteral("nope"));
    QTRY_VERIFY(f.error()->isVisible());
    QSignalSpy finished(f.dialog.data(), &QDialog::finished);
    QTest::mouseClick(f.dialog->findChild<QPushButton *>(QStringLiteral("unlockCancel")), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(f.notes.isFolderLocked(f.folderId()));
    QCOMPARE(f.notes.selectedFolderId(), favoritesView);
}

void TestPasswordUnlockDialog::emptyPasswordOpensWithEnter()
{
    // The folder's password is empty, so Return on the empty field opens it.
    UnlockFixture f{QString()};
    QVERIFY(f.loaded);
    QTest::keyClick(f.field(), Qt::Key_Return);
    QTRY_VERIFY(f.dialog.isNull());
    QVERIFY(!f.notes.isFolderLocked(f.folderId()));
}

void TestPasswordUnlockDialog::japaneseTextsComeFromTheCatalogue()
{
    UnlockFixture f(QStringLiteral("pw"));
    QVERIFY(f.loaded);
    // The language is switched while the dialog is already open, and the tests expect the dialog's
    // texts to follow.
    f.locale.setLanguage(AppLanguage::ja);
    f.attempt(QStringLiteral("nope"));
    QTRY_VERIFY(f.error()->isVisible());
    QCOMPARE(f.dialog->windowTitle(),
             LocaleProvider::japanese(TextKey::unlockFolderTitle) + QStringLiteral(": Work"));
    QCOMPARE(f.error()->text(), LocaleProvider::japanese(TextKey::incorrectPasswordError));
    QCOMPARE(f.dialog->findChild<QLabel *>(QStringLiteral("unlockNotice"))->text(),
             LocaleProvider::japanese(TextKey::folderLockedNotice));
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("unlockCancel"))->text(),
             LocaleProvider::japanese(TextKey::cancelBtn));
    QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("unlockButton"))->text(),
             LocaleProvider::japanese(TextKey::unlockFolderBtn));
    QCOMPARE(f.field()->placeholderText(), LocaleProvider::japanese(TextKey::enterPasswordHint));
}

QTEST_MAIN(TestPasswordUnlockDialog)
#include "test_password_unlock_dialog.moc"
