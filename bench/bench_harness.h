#pragma once

#include <QString>

#include <functional>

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

} // namespace qb::bench
