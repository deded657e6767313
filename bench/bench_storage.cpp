// Storage figures: what a save costs the interface thread, and how long a crash-safe save
// takes against one plain durable write of the same bytes.
#include "bench_harness.h"
#include "document_generator.h"

#include "core/model/app_data.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/storage_service.h"
#include "core/storage/system_launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

using namespace qb;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The baseline: the same bytes written once, synced and renamed into place.
void plainDurableWrite(const QString &dir, const QByteArray &bytes)
{
    const QString temp = dir + QStringLiteral("/plain.json.tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        qFatal("plain write failed");
#ifdef Q_OS_UNIX
    ::fsync(file.handle());
#endif
    file.close();
    std::rename(QFile::encodeName(temp).constData(),
                QFile::encodeName(dir + QStringLiteral("/plain.json")).constData());
}

void run(bench::BenchContext &bench)
{
    constexpr int repeats = 15;
    const AppData document = bench::generateDocument(10000);
    const QString root = bench.workDir() + QStringLiteral("/storage");
    StorageRoots roots{root + QStringLiteral("/appdata"), root + QStringLiteral("/exe")};
    QDir().mkpath(roots.appDataDir);
    QDir().mkpath(roots.executableDir);
    InertLauncher launcher;
    InertFileDialogs dialogs;
    StorageContext context(roots, launcher, dialogs);
    StorageService service(context);
    const QString workingDir = roots.executableDir + QStringLiteral("/data");

    // Warm up: settles the mode, creates the folder and the file.
    if (!service.saveData(document).result())
        qFatal("save failed");

    std::vector<double> callerMs;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFuture<bool> saved = service.saveData(document); // snapshot copy + queueing
        callerMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        saved.waitForFinished();
    }
    bench.report("save_ui_thread_ms", median(callerMs));

    // Saves and plain writes take turns, so a change in the machine's load hits both alike.
    // Between saves of a session only edited notes are encoded again; the rest is reused.
    const QByteArray bytes = document.toJson();
    std::vector<double> saveRuns;
    std::vector<double> plainRuns;
    for (int i = 0; i < repeats; ++i) {
        saveRuns.push_back(bench::medianMs(1, [&] { service.saveData(document).waitForFinished(); }));
        plainRuns.push_back(bench::medianMs(1, [&] { plainDurableWrite(workingDir, bytes); }));
    }
    const double saveMs = median(saveRuns);
    const double plainMs = median(plainRuns);
    const double serialiseMs = bench::medianMs(repeats, [&] { (void)document.toJson(); });
    bench.report("save_durable_ratio", saveMs / plainMs);
    // Context for the ratio: how much of a save is turning the document into JSON.
    bench.report("save_serialise_share", serialiseMs / saveMs);
}

const bench::BenchGroup group("storage", &run);

} // namespace
