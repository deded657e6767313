// The folder column with a long folder list: how long the sidebar takes to reflect one
// note store notification (a note moved between two folders) with 500 folders and 5,000
// notes, shown offscreen.
#ifdef QB_BENCH_UI

#include "bench_harness.h"
#include "document_generator.h"

#include "core/state/note_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/shell/app_stores.h"
#include "ui/sidebar/folder_sidebar.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef Q_OS_UNIX
#include <time.h>
#endif

namespace qb::bench {

namespace {

constexpr int folderCount = 500;
constexpr int noteCount = 5000;
constexpr int repeats = 31;

// CPU time of the calling thread in ns (0 where the platform has no such clock): on a busy
// machine wall time also counts the time the thread waited for a core.
qint64 threadCpuNs()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    return 0;
#endif
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The generated collection spread over folderCount live folders.
QByteArray fiveHundredFolders()
{
    AppData data = generateDocument(noteCount);
    QList<Folder> folders;
    for (int i = 0; i < folderCount; ++i) {
        folders.append(Folder({.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                               .name = QStringLiteral("Folder %1").arg(i),
                               .orderIndex = i,
                               .iconName = QStringLiteral("folder"),
                               .colorValue = 0xFF5E6AD2}));
    }
    for (qsizetype i = 0; i < data.notes.size(); ++i)
        data.notes[i] = data.notes.at(i).copyWith({.folderId = folders.at(i % folderCount).id()});
    data.folders = folders;
    return data.toJson();
}

void run(BenchContext &context)
{
    const QString root = QDir(context.workDir()).filePath(QStringLiteral("sidebar"));
    StorageRoots roots;
    roots.appDataDir = root + QStringLiteral("/appdata");
    roots.executableDir = root + QStringLiteral("/exe");
    const QString dataDir = roots.executableDir + QStringLiteral("/data");
    QDir().mkpath(roots.appDataDir);
    QDir().mkpath(dataDir);
    QFile file(dataDir + QStringLiteral("/quillbay_data.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fiveHundredFolders()) < 0)
        std::abort();
    file.close();

    InertLauncher launcher;
    InertFileDialogs dialogs;
    StorageContext storage(roots, launcher, dialogs);
    AppStores stores(storage);
    NoteProvider &notes = stores.notes();

    // The timer starts in the first receiver of changed() and stops in the last, so it
    // covers exactly the sidebar's own work for the notification.
    QElapsedTimer timer;
    qint64 cpuStart = 0;
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    QObject::connect(&notes, &NoteProvider::changed, &notes, [&] {
        cpuStart = threadCpuNs();
        timer.start();
    });
    QWidget window;
    window.resize(260, 800);
    auto *sidebar = new FolderSidebar(stores, &window);
    sidebar->setGeometry(window.rect());
    window.show();
    bool measuring = false;
    QObject::connect(&notes, &NoteProvider::changed, &notes, [&] {
        if (!measuring)
            return;
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuSamples.push_back(double(threadCpuNs() - cpuStart) / 1e6);
    });
    while (!notes.isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    qb::bench::settleAfterLoad(notes);
    if (sidebar->tiles().size() != folderCount)
        std::abort();

    const QList<Folder> folders = notes.folders();
    const QString noteId = notes.notes().first().id();
    measuring = true;
    for (int run = 0; run < repeats; ++run) {
        const QString target = folders.at(run % 2 ? 10 : 20).id();
        QFuture<void> moved = notes.updateNoteFolder(noteId, target);
        while (!moved.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    measuring = false;
    if (samples.size() < std::size_t(repeats))
        std::abort();
    context.report("sidebar_rebuild_500_ms", median(samples));
    context.report("sidebar_rebuild_500_cpu_ms", median(cpuSamples));
    storage.executor().waitForIdle();
}

BenchGroup group("sidebar", &run);

} // namespace

} // namespace qb::bench

#endif
