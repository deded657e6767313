/*
 * Keeps the bench executable's registry of groups and hidden command modes, filled by BenchGroup
 * and BenchCommand constructors during static initialisation, and dispatches over it in runAll.
 * Groups receive a BenchContext whose scratch folder lives only for that runAll call. Timing
 * helpers take medians of wall times, and a steady-clock reading passed on the command line lets a
 * child process report how long its first painted frame took since the parent started it. Setup
 * helpers build a fresh portable data root and wait out a note store's post-load work.
 */
#include "bench_harness.h"

#include "document_generator.h"

#include "core/state/note_provider.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace qb::bench {

namespace {

struct Group
{
    const char *name;
    std::function<void(BenchContext &)> run;
};

struct Command
{
    const char *flag;
    std::function<int(int, char *[])> run;
};

// Function-local statics are built on first use, so registrations from other translation units'
// static objects never meet an unconstructed vector.
std::vector<Group> &groups()
{
    static std::vector<Group> registered;
    return registered;
}

std::vector<Command> &commands()
{
    static std::vector<Command> registered;
    return registered;
}

} // namespace

// Values of magnitude 100 or more get one decimal, others three: 1234.5678 prints as 1234.6,
// 0.12345 as 0.123. Flushing lets a parent reading the pipe see each line at once.
void BenchContext::report(const char *name, double value) const
{
    const int decimals = std::abs(value) >= 100 ? 1 : 3;
    std::printf("%s %s\n", name, QByteArray::number(value, 'f', decimals).constData());
    std::fflush(stdout);
}

BenchGroup::BenchGroup(const char *name, std::function<void(BenchContext &)> run)
{
    groups().push_back({name, std::move(run)});
}

BenchCommand::BenchCommand(const char *flag, std::function<int(int, char *[])> run)
{
    commands().push_back({flag, std::move(run)});
}

// A matching command flag takes precedence over groups. Its callback gets argc - 2 and argv + 2,
// so its argv[0] is the first argument after the flag.
int runAll(int argc, char *argv[])
{
    if (argc > 1) {
        for (const Command &command : commands()) {
            if (std::strcmp(argv[1], command.flag) == 0)
                return command.run(argc - 2, argv + 2);
        }
    }
    QTemporaryDir workDir;
    if (!workDir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    BenchContext context(workDir.path());
    int ran = 0;
    for (const Group &group : groups()) {
        // With no arguments every group runs. Otherwise a group runs when any argument equals its
        // name exactly, and unknown names are ignored unless nothing ran at all.
        const bool wanted = argc <= 1 || std::any_of(argv + 1, argv + argc, [&](const char *arg) {
                                return std::strcmp(arg, group.name) == 0;
                            });
        if (!wanted)
            continue;
        group.run(context);
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "no such benchmark group\n");
        return 1;
    }
    return 0;
}

// Each repeat is timed on its own, including fn's whole body; zero repeats yields -1 through
// median.
double medianMs(int repeats, const std::function<void()> &fn)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(repeats));
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return median(std::move(times));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FirstPaintProbe::FirstPaintProbe(QObject *target, qint64 startNs, std::function<bool()> reached)
    : m_startNs(startNs), m_reached(std::move(reached))
{
    target->installEventFilter(this);
}

// reached() is asked only on paint events and only until the first match. The zero-delay timer
// posts the report behind the current paint, and exit(0) then ends the child's event loop.
bool FirstPaintProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_seen && m_reached()) {
        m_seen = true;
        // Report once the paint (and its flush to the window) has completed.
        QTimer::singleShot(0, this, [this] {
            std::printf("first_frame_ms %.3f\n", double(steadyNowNs() - m_startNs) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QObject::eventFilter(watched, event);
}

double measureFirstFrameMs(const char *flag, const QStringList &arguments, int timeoutMs)
{
    return measureChildFigure(flag, arguments, "first_frame_ms", timeoutMs);
}

// The parent's clock reading is the last argument and is taken just before start, so the child's
// start-up is included. Output is parsed from stdout only, regardless of exit code:
// "first_frame_ms 12.5" gives 12.5, and a line with an unparsable number gives 0.
double measureChildFigure(const char *flag, const QStringList &arguments, const char *key, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList args =
        QStringList{QString::fromLatin1(flag)} + arguments + QStringList{QString::number(steadyNowNs())};
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(timeoutMs))
        return -1;
    const QByteArray prefix = QByteArray(key) + ' ';
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).toDouble();
    }
    return -1;
}

void settleAfterLoad(NoteProvider &notes)
{
    // The backup is asked for once the events queued at the load have run; the flush then
    // waits for the digests and for the file work asked for before it.
    QCoreApplication::processEvents();
    waitForFuture(notes.flush());
}

// Lays out root/appdata and root/exe/data/quillbay_data.json. QFile::copy does not overwrite an
// existing file, so the removal below is also what lets a second call with the same name succeed.
QString prepareDataRoot(const QString &workDir, const QString &name, int noteCount)
{
    const QString root = QDir(workDir).filePath(name);
    // Fresh each time: no backups or settings of an earlier run.
    QDir(root).removeRecursively();
    const QString dataDir = root + QStringLiteral("/exe/data");
    QDir().mkpath(root + QStringLiteral("/appdata"));
    QDir().mkpath(dataDir);
    // Generated once per run and size, for every group.
    const QString generated = writeDocumentFile(workDir, noteCount);
    const QString dataFile = dataDir + QStringLiteral("/quillbay_data.json");
    if (generated.isEmpty() || !QFile::copy(generated, dataFile))
        return {};
    return root;
}

} // namespace qb::bench
