#pragma once

#include <QObject>
#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qb {
class NoteProvider;
}

namespace qb::bench {

// What a benchmark group gets: where to put files and how to report figures.
class BenchContext
{
public:
    explicit BenchContext(QString workDir) : m_workDir(std::move(workDir)) {}

    // A scratch folder that lives for the whole run.
    const QString &workDir() const { return m_workDir; }
    // Prints one figure as "name value".
    void report(const char *name, double value) const;

private:
    QString m_workDir;
};

// Registers a group at static-initialisation time: BenchGroup group("storage", &run);
struct BenchGroup
{
    BenchGroup(const char *name, std::function<void(BenchContext &)> run);
};

// Registers a hidden mode of the bench executable, run instead of the groups when the
// first argument is flag; run gets the arguments after it and returns the exit code.
// Used for measurements that need a fresh process.
struct BenchCommand
{
    BenchCommand(const char *flag, std::function<int(int, char *[])> run);
};

// Runs every group (or only the named ones) in registration order.
int runAll(int argc, char *argv[]);

// Median wall time in milliseconds of `repeats` runs of fn.
double medianMs(int repeats, const std::function<void()> &fn);

// Median of values; -1 when there are none.
double median(std::vector<double> values);

// Nanoseconds on the steady clock, comparable between processes on one machine.
qint64 steadyNowNs();

// Prints "first_frame_ms <ms since startNs>" once target has been painted with reached() true,
// then leaves the event loop. Installed in a child started by measureFirstFrameMs.
class FirstPaintProbe : public QObject
{
public:
    FirstPaintProbe(
        QObject *target, qint64 startNs, std::function<bool()> reached = [] { return true; });

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_startNs;
    std::function<bool()> m_reached;
    bool m_seen = false;
};

// Starts this executable offscreen in the mode of flag with arguments and the current
// steadyNowNs() appended; returns the number the child printed after "<key> ", or -1 when
// it gave none within timeoutMs.
double measureChildFigure(const char *flag, const QStringList &arguments, const char *key, int timeoutMs);

// The same for a child's first_frame_ms.
double measureFirstFrameMs(const char *flag, const QStringList &arguments, int timeoutMs);

// A portable working directory workDir/name holding a generated collection of noteCount
// notes as its data file; empty when it could not be written.
QString prepareDataRoot(const QString &workDir, const QString &name, int noteCount);

// Runs the event loop until future has finished (store operations complete there).
template <typename T> void waitForFuture(const QFuture<T> &future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// After its load a note store backs up the day's collection and turns clear-text folder
// passwords into digests; a figure taken meanwhile shares the processor with both. Returns
// once they are done.
void settleAfterLoad(NoteProvider &notes);

} // namespace qb::bench
