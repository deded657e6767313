/*
 * Drives the folder edit dialog with simulated clicks and keys, then checks what it passes to its
 * save callback and how it reacts to the answer. Each test builds a DialogFixture. The fixture
 * shows a window, opens the dialog over it and records every FolderEditResult the dialog submits
 * in saves. The callback answers with a ready future holding answer, unless pending is set; in
 * that case the test finishes the promise itself to simulate a slow save. Tests find widgets by
 * object name and watch the QPointer to see the dialog deleted once a save succeeds or it is
 * dismissed.
 */
#include "../components/component_fixture.h"

#include "core/state/locale_provider.h"
#include "ui/dialogs/folder_edit_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace qb;

namespace {

// Picks either a click on the confirm button or Return in the name field, so one data row can
// exercise either submit path.
enum class Submit
{
    confirmButton,
    enterInName,
};

// A dialog over a window, with every save it hands out recorded; saves answer at once
// with `answer` unless a promise is set, which the test completes itself.
struct DialogFixture
{
    // The locale provider is built from the storage context of components, which is declared
    // before it and therefore constructed first; swapping the two member declarations would read
    // an unbuilt fixture.
    explicit DialogFixture(const FolderEditInit &init = {}) : locale(*components.storage.context)
    {
        components.window.show();
        // The dialog is parented to the window and held through a QPointer, so tests can see the
        // pointer become null once the dialog deletes itself.
        dialog = new FolderEditDialog(
            components.theme, locale, init, QStringLiteral("New Folder (新規フォルダ作成)"),
            QStringLiteral("Create"),
            [this](const FolderEditResult &result) {
                // Every submission is recorded before the answer is chosen, so saves counts
                // attempts, including ones that later fail.
                saves.append(result);
                // With a pending promise the returned future stays unfinished until the test adds
                // a result and finishes it, which keeps the dialog waiting in between.
                if (pending) {
                    pending->start();
                    return pending->future();
                }
                return QtFuture::makeReadyFuture(answer);
            },
            &components.window);
        // The dialog is opened at the end of construction, so every test starts with it on screen.
        dialog->open();
    }

    // Looks a widget up by object name among the dialog's descendants; findChild returns null when
    // no child has that name and type.
    template <typename T> T *find(const QString &name) const { return dialog->findChild<T *>(name); }
    QLineEdit *name() const { return find<QLineEdit>(QStringLiteral("folderNameField")); }
    QLineEdit *password() const { return find<QLineEdit>(QStringLiteral("folderPasswordField")); }
    QAbstractButton *protection() const { return find<QAbstractButton>(QStringLiteral("protectionSwitch")); }
    QPushButton *confirm() const { return find<QPushButton>(QStringLiteral("folderEditConfirm")); }

    // Return is sent to the name field and not to the dialog, because Return in the password field
    // is expected to do nothing.
    void submit(Submit how) const
    {
        if (how == Submit::confirmButton)
            QTest::mouseClick(confirm(), Qt::LeftButton);
        else
            QTest::keyClick(name(), Qt::Key_Return);
    }

    // Declared first so it is built before locale, which reads its storage context.
    test::ComponentFixture components;
    LocaleProvider locale;
    QPointer<FolderEditDialog> dialog;
    // Every result handed to the save callback, in call order.
    QList<FolderEditResult> saves;
    // Value of the ready future when no promise is set; false makes the dialog show its error and
    // stay open.
    bool answer = true;
    // When set, the callback starts this promise and returns its future; the test later calls
    // addResult and finish on it.
    std::unique_ptr<QPromise<bool>> pending;
};

} // namespace

class TestFolderEditDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithTheDefaults();
    void saveResults_data();
    void saveResults();
    void blankNameIsRefusedSilently_data();
    void blankNameIsRefusedSilently();
    void enterInThePasswordFieldDoesNothing();
    void switchShowsThePasswordField();
    void selectedColourRecoloursAndTicksOneCircle();
    void unknownColourAndIconAreKept();
    void busyWhileTheSaveRuns();
    void failedSaveShowsAnErrorAndStaysOpen();
    void escapeDismissesWithoutSaving();
};

// Checks the untouched dialog: title and accessible name, an empty focused name field, the default
// icon and colour, protection off with the password hidden. It also checks that labels already
// built are retranslated when the language changes while the dialog is open.
void TestFolderEditDialog::startsWithTheDefaults()
{
    DialogFixture f;
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("New Folder (新規フォルダ作成)"));
    QCOMPARE(f.dialog->accessibleName(), QStringLiteral("New Folder (新規フォルダ作成)"));
    QCOMPARE(f.name()->text(), QString());
    QCOMPARE(f.name()->placeholderText(), QStringLiteral("Enter folder name..."));
    QCOMPARE(f.dialog->focusWidget(), f.name());
    QCOMPARE(f.dialog->selectedIcon(), QStringLiteral("folder"));
    // The starting colour value; saveResults expects this same value whenever no colour circle is
    // clicked.
    QCOMPARE(f.dialog->selectedColor(), 0xFF5E6AD2u);
    QVERIFY(!f.protection()->isChecked());
    QVERIFY(!f.password()->isVisible());
    QVERIFY(f.find<QAbstractButton>(QStringLiteral("folderIcon_folder"))->isChecked());
    QVERIFY(f.find<QAbstractButton>(QStringLiteral("folderColor_0"))->isChecked());
    QCOMPARE(f.find<QLabel>(QStringLiteral("privacyNote"))->text(),
             QStringLiteral("Hides the notes in QuillBay; the data file is not encrypted."));
    // The privacy note and protection label are read again after the switch, so the dialog must
    // update its existing labels in place.
    f.locale.setLanguage(AppLanguage::ja);
    QCOMPARE(f.find<QLabel>(QStringLiteral("privacyNote"))->text(),
             QStringLiteral("QuillBay 内で非表示にします。データファイルは暗号化されません。"));
    QCOMPARE(f.find<QLabel>(QStringLiteral("protectionLabel"))->text(),
             LocaleProvider::japanese(TextKey::passwordProtectionLabel));
}

// Each row gives a name to type, an optional icon, a colour index (-1 for none), protection, a
// password and a submit path, then the expected saved name and password. The optional password
// separates having no password (unprotected) from an empty one (protected with nothing typed).
void TestFolderEditDialog::saveResults_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("protect");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<Submit>("submit");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<std::optional<QString>>("savedPassword");

    QTest::newRow("an unprotected folder passes no password")
        << QStringLiteral("Work") << QString() << -1 << false << QString() << Submit::confirmButton
        << QStringLiteral("Work") << std::optional<QString>();
    // Example: "  Trips  " is saved as "Trips", with icon rocket and colour choice 3, submitted by
    // Return.
    QTest::newRow("the name loses the white space at its ends, Enter saves")
        << QStringLiteral("  Trips  ") << QStringLiteral("rocket") << 3 << false << QString()
        << Submit::enterInName << QStringLiteral("Trips") << std::optional<QString>();
    // Switching protection on without typing yields a present but empty password, not an absent
    // one.
    QTest::newRow("protection with an empty field passes the empty text")
        << QStringLiteral("Vault") << QString() << -1 << true << QString() << Submit::confirmButton
        << QStringLiteral("Vault") << std::optional<QString>(QString());
    QTest::newRow("the password loses the white space at its ends")
        << QStringLiteral("Vault") << QStringLiteral("personal") << 7 << true << QStringLiteral(" s3cret ")
        << Submit::enterInName << QStringLiteral("Vault") << std::optional<QString>(QStringLiteral("s3cret"));
}

void TestFolderEditDialog::saveResults()
{
    QFETCH(QString, typedName);
    QFETCH(QString, icon);
    QFETCH(int, color);
    QFETCH(bool, protect);
    QFETCH(QString, typedPassword);
    QFETCH(Submit, submit);
    QFETCH(QString, savedName);
    QFETCH(std::optional<QString>, savedPassword);

    DialogFixture f;
    // keyClicks types character by character, so the field holds the leading and trailing spaces
    // exactly as given.
    QTest::keyClicks(f.name(), typedName);
    // An empty icon means no icon click, and the result must then carry the default icon name
    // "folder".
    if (!icon.isEmpty())
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("folderIcon_%1").arg(icon)), Qt::LeftButton);
    if (color >= 0)
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("folderColor_%1").arg(color)),
                          Qt::LeftButton);
    if (protect) {
        QTest::mouseClick(f.protection(), Qt::LeftButton);
        QTest::keyClicks(f.password(), typedPassword);
    }
    f.submit(submit);

    QCOMPARE(f.saves.size(), 1);
    const FolderEditResult &saved = f.saves.first();
    QCOMPARE(saved.name, savedName);
    QCOMPARE(saved.iconName, icon.isEmpty() ? QStringLiteral("folder") : icon);
    // A colour index maps to colorChoices().at(index); with no click the default value is
    // expected.
    QCOMPARE(saved.colorValue, color >= 0 ? FolderEditDialog::colorChoices().at(color) : 0xFF5E6AD2u);
    QCOMPARE(saved.isProtected, protect);
    QCOMPARE(saved.password, savedPassword);
    // The dialog may delete itself through a later event after the save succeeds, so QTRY_VERIFY
    // polls until the QPointer clears.
    QTRY_VERIFY(f.dialog.isNull());
}

void TestFolderEditDialog::blankNameIsRefusedSilently_data()
{
    QTest::addColumn<Submit>("submit");
    QTest::newRow("the confirm button") << Submit::confirmButton;
    QTest::newRow("Enter in the name field") << Submit::enterInName;
}

// Three spaces trim to an empty name, so neither submit path reaches the callback. The dialog
// stays visible and its error label stays hidden, so the refusal shows no message.
void TestFolderEditDialog::blankNameIsRefusedSilently()
{
    QFETCH(Submit, submit);
    DialogFixture f;
    QTest::keyClicks(f.name(), QStringLiteral("   "));
    f.submit(submit);
    QVERIFY(f.saves.isEmpty());
    QVERIFY(f.dialog && f.dialog->isVisible());
    QVERIFY(!f.find<QLabel>(QStringLiteral("folderEditError"))->isVisible());
}

// Return in the password field neither submits nor closes, even with a valid name and a typed
// password.
void TestFolderEditDialog::enterInThePasswordFieldDoesNothing()
{
    DialogFixture f;
    QTest::keyClicks(f.name(), QStringLiteral("Vault"));
    QTest::mouseClick(f.protection(), Qt::LeftButton);
    QTest::keyClicks(f.password(), QStringLiteral("pw"));
    QTest::keyClick(f.password(), Qt::Key_Return);
    QVERIFY(f.saves.isEmpty());
    QVERIFY(f.dialog && f.dialog->isVisible());
}

// Starting from a protected folder, the switch is on and the password field shows masked and
// empty. Turning the switch off hides the field and drops the typed text, so the result has
// isProtected false and no password at all.
void TestFolderEditDialog::switchShowsThePasswordField()
{
    FolderEditInit init;
    init.name = QStringLiteral("Vault");
    init.isProtected = true;
    DialogFixture f(init);
    QVERIFY(f.protection()->isChecked());
    QVERIFY(f.password()->isVisible());
    QCOMPARE(f.password()->text(), QString());
    QCOMPARE(f.password()->echoMode(), QLineEdit::Password);
    QCOMPARE(f.password()->placeholderText(), QStringLiteral("Enter password..."));
    QTest::keyClicks(f.password(), QStringLiteral("typed"));
    QTest::mouseClick(f.protection(), Qt::LeftButton);
    QVERIFY(!f.password()->isVisible());
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    QCOMPARE(f.saves.size(), 1);
    QVERIFY(!f.saves.first().isProtected);
    QVERIFY(!f.saves.first().password.has_value());
}

// Clicking colour 1 selects its value and leaves exactly one circle checked. The confirm button's
// style sheet takes the colour at once, while the protection label uses it only after protection
// is switched on.
void TestFolderEditDialog::selectedColourRecoloursAndTicksOneCircle()
{
    DialogFixture f;
    QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("folderColor_1")), Qt::LeftButton);
    QCOMPARE(f.dialog->selectedColor(), 0xFF10B981u);
    int ticked = 0;
    // The loop checks the eight circles folderColor_0 to folderColor_7.
    for (int i = 0; i < 8; ++i)
        ticked += f.find<QAbstractButton>(QStringLiteral("folderColor_%1").arg(i))->isChecked() ? 1 : 0;
    QCOMPARE(ticked, 1);
    QVERIFY(f.confirm()->styleSheet().contains(cssColor(QColor::fromRgba(0xFF10B981))));
    QVERIFY(!f.find<QLabel>(QStringLiteral("protectionLabel"))
                 ->styleSheet()
                 .contains(cssColor(QColor::fromRgba(0xFF10B981))));
    QTest::mouseClick(f.protection(), Qt::LeftButton);
    QVERIFY(f.find<QLabel>(QStringLiteral("protectionLabel"))
                ->styleSheet()
                .contains(cssColor(QColor::fromRgba(0xFF10B981))));
}

// A colour value and an icon name that match none of the choices leave every circle and icon
// button unchecked. Saving without touching them hands both back unchanged.
void TestFolderEditDialog::unknownColourAndIconAreKept()
{
    FolderEditInit init;
    init.name = QStringLiteral("Old");
    init.iconName = QStringLiteral("legacy");
    init.colorValue = 0xFF123456;
    DialogFixture f(init);
    for (int i = 0; i < 8; ++i)
        QVERIFY(!f.find<QAbstractButton>(QStringLiteral("folderColor_%1").arg(i))->isChecked());
    for (const QString &icon : FolderEditDialog::iconChoices())
        QVERIFY(!f.find<QAbstractButton>(QStringLiteral("folderIcon_%1").arg(icon))->isChecked());
    QTest::keyClick(f.name(), Qt::Key_Return);
    QCOMPARE(f.saves.size(), 1);
    QCOMPARE(f.saves.first().colorValue, 0xFF123456u);
    QCOMPARE(f.saves.first().iconName, QStringLiteral("legacy"));
}

// While the promise is unfinished, the dialog reports busy, disables confirm and shows its
// spinner. Finishing the promise with true then closes it.
void TestFolderEditDialog::busyWhileTheSaveRuns()
{
    DialogFixture f;
    f.pending = std::make_unique<QPromise<bool>>();
    QTest::keyClicks(f.name(), QStringLiteral("Slow"));
    QTest::keyClick(f.name(), Qt::Key_Return);
    QCOMPARE(f.saves.size(), 1);
    QVERIFY(f.dialog->isBusy());
    QVERIFY(!f.confirm()->isEnabled());
    QVERIFY(f.find<QWidget>(QStringLiteral("dialogBusySpinner"))->isVisible());
    // No second submit while the first runs.
    QTest::keyClick(f.name(), Qt::Key_Return);
    QCOMPARE(f.saves.size(), 1);

    // The result is added before finish, so the future completes carrying true.
    f.pending->addResult(true);
    f.pending->finish();
    QTRY_VERIFY(f.dialog.isNull());
}

// A false answer shows a non-empty error, keeps the dialog open and clears the busy state, so
// confirm works again. A second attempt answering true closes it, and saves then holds both
// attempts.
void TestFolderEditDialog::failedSaveShowsAnErrorAndStaysOpen()
{
    DialogFixture f;
    f.answer = false;
    QTest::keyClicks(f.name(), QStringLiteral("Vault"));
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    auto *error = f.find<QLabel>(QStringLiteral("folderEditError"));
    // Polled because the answer to the ready future may be handled after the click returns,
    // through the event loop.
    QTRY_VERIFY(error->isVisible());
    QVERIFY(!error->text().isEmpty());
    QVERIFY(f.dialog && f.dialog->isVisible());
    QVERIFY(!f.dialog->isBusy());
    QVERIFY(f.confirm()->isEnabled());

    f.answer = true;
    QTest::mouseClick(f.confirm(), Qt::LeftButton);
    QCOMPARE(f.saves.size(), 2);
    QTRY_VERIFY(f.dialog.isNull());
}

// Escape in the name field closes and deletes the dialog without calling the save callback, even
// with a name typed.
void TestFolderEditDialog::escapeDismissesWithoutSaving()
{
    DialogFixture f;
    QTest::keyClicks(f.name(), QStringLiteral("Work"));
    QTest::keyClick(f.name(), Qt::Key_Escape);
    QVERIFY(f.saves.isEmpty());
    QTRY_VERIFY(f.dialog.isNull());
}

QTEST_MAIN(TestFolderEditDialog)
#include "test_folder_edit_dialog.moc"
