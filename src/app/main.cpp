#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/dialogs/native_file_dialogs.h"
#include "ui/shell/main_window.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/tessel_notes_app.h"
#include "ui/shell/termination_signals.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char *argv[])
{
    // The program takes no command-line options: Qt sees the program name only.
    int qtArgc = std::min(argc, 1);
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillBay"));
    // Matches the desktop entry, so docks and launchers pair the window with its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillbay.QuillBay"));
    // The toolkit's own texts stay English whatever language the interface uses.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    qb::PlatformLauncher launcher;
    qb::NativeFileDialogs dialogs;
    // Outlives the context: file work still running at quit may tell it where the lock went.
    qb::InstanceServer instanceServer;
    qb::StorageContext context(qb::StorageRoots::platformDefault(), launcher, dialogs);

    // Before any window or store: a second QuillBay on the same data only raises the
    // first one's window, so two processes never write over each other's saves.
    const qb::WorkingDirClaim claim =
        context.executor().run([&context] { return context.claimWorkingDir(); }).result();
    if (claim.result == qb::InstanceLock::Result::heldElsewhere) {
        if (qb::askRunningInstanceToRaise(claim.dir, std::chrono::seconds(2)))
            return 0;
        QMessageBox::information(nullptr, QStringLiteral("QuillBay"),
                                 QStringLiteral("QuillBay is already running with this data folder."));
        return 1;
    }

    qb::TerminationSignals terminationSignals;
    qb::TesselNotesApp root(context);
    // Before the quit closes the window: a signal has nobody to answer the close question, so
    // the no-question path runs first and the close then finds the exit settled (it asks only
    // when not even a copy of the changes could be kept).
    QObject::connect(&terminationSignals, &qb::TerminationSignals::received, &root,
                     &qb::TesselNotesApp::saveBeforeExit);
    dialogs.setDialogParent(root.window());
    if (claim.result == qb::InstanceLock::Result::acquired)
        instanceServer.listen(claim.dir);
    context.setWorkingDirLockedHook([&instanceServer](const QString &dir) {
        QMetaObject::invokeMethod(&instanceServer, [&instanceServer, dir] { instanceServer.listen(dir); });
    });
    QObject::connect(&instanceServer, &qb::InstanceServer::activationRequested, root.window(),
                     [window = root.window()] {
                         if (window->isMinimized())
                             window->showNormal();
                         window->raise();
                         window->activateWindow();
                     });
    root.start();
    // After the first frame: decoding the icon is not worth delaying it for.
    QTimer::singleShot(0, &app, [] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/org.quillbay.QuillBay.png")));
    });
    return app.exec();
}
