#include "app_fixture.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/termination_signals.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace qb;

namespace {

using qb::test::readFile;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QRgb titleBarPixel(MainWindow *window)
{
    // A point of the title bar's empty middle.
    return window->grab().toImage().pixel(window->width() / 2, 16);
}

} // namespace

class TestTesselNotesApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFrameUsesDefaultsUntilSavedSettingsLoad();
    void noteStoreIsAskedForWhileTheScreenIsBuilt();
    void themeChangeRestylesTheWindowWithAFade();
    void editJustBeforeCloseReachesTheDataFile();
    void terminationSignalQuitsThroughTheEventLoop();
};

void TestTesselNotesApp::firstFrameUsesDefaultsUntilSavedSettingsLoad()
{
    test::StorageFixture storage;
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_theme.json"), R"({"themeMode":"light"})");
    writeFile(storage.portableDir() + QStringLiteral("/quillbay_lang.json"), R"({"language":"ja"})");
    // Hold the file thread so no load can complete before the first frame.
    QSemaphore gate;
    struct Opener
    {
        QSemaphore &gate;
        ~Opener() { gate.release(); }
    } opener{gate};
    storage.context->executor().run([&gate] { gate.acquire(); });

    TesselNotesApp root(*storage.context);
    root.start();
    QVERIFY(QTest::qWaitForWindowExposed(root.window()));
    auto *zen = root.window()->findChild<TesselIconButton *>(QStringLiteral("zenButton"));
    // Built and shown without waiting for any load: dark, default accent, English.
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFF0E0F12));
    QCOMPARE(root.theme().primary, QColor::fromRgba(defaultAccentColor));
    QCOMPARE(zen->toolTip(), LocaleProvider::english(TextKey::zenModeLabel));

    // The saved state replaces it as soon as the loads complete.
    gate.release();
    QTRY_COMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F8FA));
    QTRY_COMPARE(zen->toolTip(), LocaleProvider::japanese(TextKey::zenModeLabel));
    QTRY_VERIFY(root.stores().notes().isLoaded());
}

void TestTesselNotesApp::noteStoreIsAskedForWhileTheScreenIsBuilt()
{
    test::StorageFixture storage;
    TesselNotesApp root(*storage.context);
    // Its load runs on the storage thread; the first frame does not wait for it (above).
    QVERIFY(root.stores().hasNotes());
    root.start();
    QTRY_VERIFY(root.stores().notes().isLoaded());
}

void TestTesselNotesApp::themeChangeRestylesTheWindowWithAFade()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    MainWindow *window = app.window();
    QCOMPARE(titleBarPixel(window), 0xFF15161Au);

    app.root.stores().theme().toggleTheme();

    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor::fromRgba(0xFFF7F8FA));
    QVERIFY(app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QTRY_VERIFY(!app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QCOMPARE(titleBarPixel(window), 0xFFF0F1F5u);

    app.root.stores().theme().toggleTheme();
    QTRY_VERIFY(!app.find<QWidget>(QStringLiteral("themeFadeOverlay")));
    QCOMPARE(titleBarPixel(window), 0xFF15161Au);
}

void TestTesselNotesApp::editJustBeforeCloseReachesTheDataFile()
{
    test::AppFixture app;
    QVERIFY(app.ready());
    NoteProvider &notes = app.notes();
    const Note note = test::await(notes.createNote());
    const QString typed = QStringLiteral("typed just before closing");

    notes.updateNoteContent(note.id(), typed);
    QVERIFY(!readFile(app.storage.dataFile()).contains(typed.toUtf8()));
    auto *close = app.find<TesselIconButton>(QStringLiteral("closeButton"));
    const QPoint closeCentre = close->mapTo(app.window(), close->rect().center());
    // Well inside the save delay after the last edit.
    QTimer::singleShot(100, app.window(),
                       [&] { QTest::mouseClick(app.handle(), Qt::LeftButton, {}, closeCentre); });

    QTRY_VERIFY(!app.window()->isVisible());
    QVERIFY(readFile(app.storage.dataFile()).contains(typed.toUtf8()));
}

void TestTesselNotesApp::terminationSignalQuitsThroughTheEventLoop()
{
    TerminationSignals termination;
    QVERIFY(termination.isActive());
    QSignalSpy received(&termination, &TerminationSignals::received);

    std::raise(SIGTERM);

    QVERIFY(received.wait());
}

QTEST_MAIN(TestTesselNotesApp)
#include "test_tessel_notes_app.moc"
