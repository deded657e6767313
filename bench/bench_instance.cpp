// A second start on a working directory that a running QuillBay holds: how long until it
// has asked the first to raise its window and exited.
#include "bench_harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace qb::bench {
namespace {

#ifdef QB_APP_PATH
void runInstance(BenchContext &context)
{
    // A portable install in a scratch folder: the executable with its data folder beside it.
    const QString dir = context.workDir() + QStringLiteral("/instance");
    QDir().mkpath(dir + QStringLiteral("/home"));
    const QString app = dir + QStringLiteral("/quillbay");
    QFile::remove(app);
    if (!QFile::copy(QStringLiteral(QB_APP_PATH), app)) {
        context.report("second_instance_ms", -1);
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), dir + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/home/share"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(app, {});
    const QString lock = dir + QStringLiteral("/data/quillbay.lock");
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(lock) && waited.elapsed() < 10000)
        QThread::msleep(10);
    // Let the first instance reach its event loop, where it answers.
    QThread::msleep(500);

    bool allRaised = true;
    const double ms = medianMs(5, [&] {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(app, {});
        allRaised = second.waitForFinished(10000) && second.exitCode() == 0 && allRaised;
    });
    context.report("second_instance_ms", allRaised ? ms : -1);

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
}

const BenchGroup group("instance", &runInstance);
#endif

} // namespace
} // namespace qb::bench
