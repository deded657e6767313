/*
 * Checks that the real application window and three of its dialogs expose accessible names, press
 * actions and readable rows to assistive technology. unnamedControls walks a widget and all its
 * children, skips hidden and non-interactive ones, and collects one message per problem; each test
 * passes when that list is empty and prints it otherwise. The window test first makes sure a note
 * is selected so the editor's text field is showing. The dialog test runs once per app intent,
 * opens the dialog through the screen, finds it among top-level widgets and closes it afterwards.
 */
#include "qb_test/await.h"

#include "app_fixture.h"

#include "ui/editor/note_editor_panel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

using namespace qb;

namespace {

// Controls a keyboard or screen-reader user can reach or press.
bool isInteractive(QWidget *widget)
{
    // A widget counts if it is one of these control classes or accepts Tab focus, so custom
    // focusable widgets are checked too.
    return qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
           qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QTextEdit *>(widget) ||
           qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QTabBar *>(widget) ||
           (widget->focusPolicy() & Qt::TabFocus);
}

// Builds the prefix of each problem message, class name then object name, so a failure points at
// the widget.
QString describe(QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// Every showing interactive widget below root has a name; buttons can be pressed; the rows
// of item views read as text.
QStringList unnamedControls(QWidget *root)
{
    QStringList problems;
    // The root itself is prepended because findChildren returns only descendants.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisible() || !isInteractive(widget))
            continue;
        // Scroll areas' inner viewports and the like are not controls of their own.
        if (widget->focusPolicy() == Qt::NoFocus && !qobject_cast<QAbstractButton *>(widget))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible) {
            problems << describe(widget) + QStringLiteral(" has no accessible interface");
            continue;
        }
        if (accessible->text(QAccessible::Name).trimmed().isEmpty())
            problems << describe(widget) + QStringLiteral(" has no accessible name");
        if (qobject_cast<QAbstractButton *>(widget)) {
            QAccessibleActionInterface *actions = accessible->actionInterface();
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                problems << describe(widget) + QStringLiteral(" cannot be pressed by a screen reader");
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            // Only the first 20 rows under the view's root index are read, so a long note list
            // does not slow the test.
            const int rows = std::min(view->model()->rowCount(view->rootIndex()), 20);
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                const QString text =
                    index.data(Qt::AccessibleTextRole).toString() + index.data(Qt::DisplayRole).toString();
                if (text.trimmed().isEmpty())
                    problems << describe(widget) + QStringLiteral(" row %1 reads as nothing").arg(row);
            }
        }
    }
    return problems;
}

// Returns the first visible QDialog among top-level widgets, or nullptr when none is showing.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlOfTheWindowHasAName();
    void everyControlOfEachDialogHasAName_data();
    void everyControlOfEachDialogHasAName();
};

void TestAccessibility::everyControlOfTheWindowHasAName()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    // A note selected, so the editor column shows its controls too.
    QTRY_VERIFY(app.notes().selectedNote().has_value() || !app.notes().filteredNotes().isEmpty());
    if (!app.notes().selectedNote())
        app.notes().selectNote(app.notes().filteredNotes().first().id());
    QTRY_VERIFY(app.screen()->editor()->findChild<QPlainTextEdit *>() &&
                app.screen()->editor()->findChild<QPlainTextEdit *>()->isVisible());

    const QStringList problems = unnamedControls(app.window());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestAccessibility::everyControlOfEachDialogHasAName_data()
{
    QTest::addColumn<AppIntent>("intent");
    QTest::newRow("settings dialog") << AppIntent::openSettings;
    QTest::newRow("help guide") << AppIntent::showShortcutsHelp;
    QTest::newRow("new folder dialog") << AppIntent::createFolder;
}

void TestAccessibility::everyControlOfEachDialogHasAName()
{
    QFETCH(AppIntent, intent);
    test::AppFixture app;
    QVERIFY(app.ready());

    app.screen()->trigger(intent);
    QTRY_VERIFY(openDialog() != nullptr);
    // Fetched again because QTRY_VERIFY only waits for the condition and keeps no result.
    QDialog *dialog = openDialog();

    QVERIFY2(!dialog->accessibleName().isEmpty() || !dialog->windowTitle().isEmpty(),
             "the dialog has neither a title nor a name");
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(dialog);
    QVERIFY(accessible);
    // The accessible name must equal the window title, so a separate accessibleName that differs
    // from the title fails here.
    QCOMPARE(accessible->text(QAccessible::Name), dialog->windowTitle());
    const QStringList problems = unnamedControls(dialog);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Rejecting closes the dialog before the fixture that opened it is destroyed.
    dialog->reject();
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
