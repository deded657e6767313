// Renders the main window into docs/screenshot-dark.png and docs/screenshot-light.png (or the
// folder given as the only argument), on temporary storage so no user data is touched.
// Meant to run under QT_QPA_PLATFORM=offscreen.
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tessel_notes_app.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFuture>

namespace {

// Runs the event loop until done() holds or the time is up.
template <typename Done> bool spinUntil(Done done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool capture(qb::TesselNotesApp &root, const QString &path)
{
    // Let the theme's cross-fade finish before the picture is taken.
    spinUntil([&] { return !root.window()->findChild<QWidget *>(QStringLiteral("themeFadeOverlay")); });
    QCoreApplication::processEvents();
    return root.window()->grab().save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillBay"));
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(outDir);

    QTemporaryDir storage;
    qb::StorageRoots roots{storage.filePath(QStringLiteral("appdata")),
                           storage.filePath(QStringLiteral("exe"))};
    QDir().mkpath(roots.appDataDir);
    QDir().mkpath(roots.executableDir);
    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    qb::StorageContext context(roots, launcher, dialogs);

    qb::TesselNotesApp root(context);
    root.start();
    qb::NoteProvider &notes = root.stores().notes();
    spinUntil([&] { return notes.isLoaded(); });

    QTextStream err(stderr);
    bool ok = capture(root, QDir(outDir).filePath(QStringLiteral("screenshot-dark.png")));
    root.stores().theme().toggleTheme();
    ok = capture(root, QDir(outDir).filePath(QStringLiteral("screenshot-light.png"))) && ok;
    // The welcome note in the preview, in both themes.
    for (const qb::Note &note : notes.allNotes()) {
        if (note.title().contains(QStringLiteral("Welcome")))
            notes.selectNote(note.id());
    }
    QCoreApplication::processEvents();
    if (auto *preview = root.window()->findChild<QAbstractButton *>(QStringLiteral("previewModeButton")))
        preview->click();
    ok = capture(root, QDir(outDir).filePath(QStringLiteral("screenshot-preview-light.png"))) && ok;
    root.stores().theme().toggleTheme();
    ok = capture(root, QDir(outDir).filePath(QStringLiteral("screenshot-preview-dark.png"))) && ok;
    if (!ok)
        err << "could not write the screenshots to " << outDir << Qt::endl;
    root.flushNotes();
    return ok ? 0 : 1;
}
