#include "ui/dialogs/native_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace qb;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// What the open dialog showed when it was answered.
struct Shown
{
    QString title;
    QStringList nameFilters;
    QString selectedName;
};

// Answers the modal file dialog that open() shows: picks path and accepts, or cancels
// when path is empty.
Shown answerNextDialog(const QString &path, const std::function<void()> &open)
{
    Shown shown;
    bool answered = false;
    QDialog *answeredDialog = nullptr;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (modal == answeredDialog)
            return; // its accept is on its way
        if (answered || !dialog) {
            answeredDialog = nullptr; // after a declined question, the file dialog is cancelled too
            modal->reject();          // an unexpected question (e.g. a warning box) must not hang the test
            return;
        }
        answered = true;
        shown.title = dialog->windowTitle();
        shown.nameFilters = dialog->nameFilters();
        const QStringList selected = dialog->selectedFiles();
        shown.selectedName = selected.isEmpty() ? QString() : QFileInfo(selected.constFirst()).fileName();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // A folder is answered by making it the current folder with no name typed, which is
        // what the dialog returns then; selecting it by name would depend on how far the
        // dialog's file model has filled in the background.
        if (QFileInfo(path).isDir()) {
            dialog->setDirectory(path);
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->clear();
        } else {
            dialog->selectFile(path);
        }
        answeredDialog = dialog;
        // QFileDialog::accept checks the choice and may ask a question of its own; from the
        // event loop, so this poll can answer that question too.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
    });
    poll.start();
    open();
    return shown;
}

// The offscreen platform warns about every dialog it shows; nothing to learn from that.
QtMessageHandler previousHandler = nullptr;

void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, message);
}

} // namespace

class TestNativeFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filterNamesTheExtension_data();
    void filterNamesTheExtension();
    void saveFile_data();
    void saveFile();
    void openFile_data();
    void openFile();
    void openFolder_data();
    void openFolder();

private:
    QTemporaryDir m_dir;
};

void TestNativeFileDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QFile existing(m_dir.filePath(QStringLiteral("backup.json")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
}

void TestNativeFileDialogs::filterNamesTheExtension_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("filter");
    QTest::newRow("json") << QStringLiteral("json") << QStringLiteral("JSON (*.json)");
    QTest::newRow("markdown") << QStringLiteral("md") << QStringLiteral("MD (*.md)");
    QTest::newRow("web page") << QStringLiteral("html") << QStringLiteral("HTML (*.html)");
    QTest::newRow("a whole filter keeps its name and lists its patterns")
        << QStringLiteral("Images (*.bmp,*.gif,*.png)") << QStringLiteral("Images (*.bmp *.gif *.png)");
}

void TestNativeFileDialogs::filterNamesTheExtension()
{
    QFETCH(QString, extension);
    QFETCH(QString, filter);
    QCOMPARE(NativeFileDialogs::filterFor(extension), filter);
}

void TestNativeFileDialogs::saveFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<std::optional<QString>>("result");
    const QString dir = m_dir.path();
    QTest::newRow("the chosen path is returned")
        << dir + QStringLiteral("/notes.json") << std::optional(dir + QStringLiteral("/notes.json"));
    QTest::newRow("a name without extension gets the requested one")
        << dir + QStringLiteral("/notes") << std::optional(dir + QStringLiteral("/notes.json"));
    QTest::newRow("cancelling returns nothing") << QString() << std::optional<QString>();
    // backup.json exists: the dialog asks before replacing it, and declining keeps it.
    QTest::newRow("a name that becomes an existing file asks first")
        << dir + QStringLiteral("/backup") << std::optional<QString>();
}

void TestNativeFileDialogs::saveFile()
{
    QFETCH(QString, answer);
    QFETCH(std::optional<QString>, result);
    NativeFileDialogs dialogs;
    std::optional<QString> chosen;
    const Shown shown = answerNextDialog(answer, [&] {
        chosen = dialogs.saveFile(QStringLiteral("Export backup"), QStringLiteral("quillbay_backup_1.json"),
                                  QStringLiteral("json"));
    });
    QCOMPARE(shown.title, QStringLiteral("Export backup"));
    QCOMPARE(shown.nameFilters, QStringList{QStringLiteral("JSON (*.json)")});
    QCOMPARE(shown.selectedName, QStringLiteral("quillbay_backup_1.json"));
    QCOMPARE(chosen, result);
}

void TestNativeFileDialogs::openFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<std::optional<QString>>("result");
    const QString existing = m_dir.filePath(QStringLiteral("backup.json"));
    QTest::newRow("an existing file is returned") << existing << std::optional(existing);
    QTest::newRow("cancelling returns nothing") << QString() << std::optional<QString>();
}

void TestNativeFileDialogs::openFile()
{
    QFETCH(QString, answer);
    QFETCH(std::optional<QString>, result);
    NativeFileDialogs dialogs;
    std::optional<QString> chosen;
    const Shown shown = answerNextDialog(
        answer, [&] { chosen = dialogs.openFile(QStringLiteral("Import backup"), QStringLiteral("json")); });
    QCOMPARE(shown.title, QStringLiteral("Import backup"));
    QCOMPARE(shown.nameFilters, QStringList{QStringLiteral("JSON (*.json)")});
    QCOMPARE(chosen, result);
}

void TestNativeFileDialogs::openFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<std::optional<QString>>("result");
    QTest::newRow("the chosen folder is returned") << m_dir.path() << std::optional(m_dir.path());
    QTest::newRow("cancelling returns nothing") << QString() << std::optional<QString>();
}

void TestNativeFileDialogs::openFolder()
{
    QFETCH(QString, answer);
    QFETCH(std::optional<QString>, result);
    NativeFileDialogs dialogs;
    std::optional<QString> chosen;
    const Shown shown =
        answerNextDialog(answer, [&] { chosen = dialogs.openFolder(QStringLiteral("Pick")); });
    QCOMPARE(shown.title, QStringLiteral("Pick"));
    QCOMPARE(chosen, result);
}

QTEST_MAIN(TestNativeFileDialogs)
#include "test_native_file_dialogs.moc"
