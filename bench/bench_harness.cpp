#include "bench_harness.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    std::sort(times.begin(), times.end());
    const std::size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

} // namespace qb::bench
