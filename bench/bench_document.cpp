#include "bench_harness.h"
#include "document_generator.h"

#include "core/model/app_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <vector>

namespace qb::bench {

namespace {

using namespace Qt::StringLiterals;

constexpr int repeats = 5;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Peak resident set size of this process so far, in bytes (VmHWM of /proc/self/status).
qint64 peakRssBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Child side of read_100k_peak_rss_over_file: the peak memory that reading the file adds
// to this fresh process (loading the bytes included), printed in bytes.
int measureReadRss(int argc, char *argv[])
{
    if (argc < 1)
        return 2;
    const qint64 baseline = peakRssBytes();
    {
        const QByteArray bytes = readFile(QString::fromLocal8Bit(argv[0]));
        const std::optional<AppData> data = AppData::fromJson(bytes);
        if (!data || bytes.isEmpty())
            return 1;
        std::printf("%lld\n", static_cast<long long>(peakRssBytes() - baseline));
    }
    return 0;
}

BenchCommand measureCommand("--measure-read-rss", &measureReadRss);

double childReadRss(const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--measure-read-rss"_s, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

// Results are kept until the timing is over on both sides: freeing them is not reading.
double domParseMs(const QByteArray &bytes)
{
    std::vector<rapidjson::Document> kept;
    kept.reserve(repeats);
    return medianMs(repeats, [&] {
        rapidjson::Document &dom = kept.emplace_back();
        dom.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (dom.HasParseError())
            std::abort();
    });
}

double readMs(const QByteArray &bytes, int runs)
{
    std::vector<std::optional<AppData>> kept;
    kept.reserve(static_cast<std::size_t>(runs));
    return medianMs(runs, [&] {
        if (!kept.emplace_back(AppData::fromJson(bytes)))
            std::abort();
    });
}

double domWriteMs(const QByteArray &bytes)
{
    rapidjson::Document dom;
    dom.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return medianMs(repeats, [&] {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        dom.Accept(writer);
    });
}

void run(BenchContext &context)
{
    const QByteArray small = readFile(writeDocumentFile(context.workDir(), 10000));
    const double smallReadMs = readMs(small, repeats);
    context.report("read_10k_ms", smallReadMs);
    context.report("read_10k_ratio", smallReadMs / domParseMs(small));
    std::optional<AppData> data = AppData::fromJson(small);
    const double writeMs = medianMs(repeats, [&] { (void)data->toJson(); });
    context.report("write_10k_ms", writeMs);
    context.report("write_10k_ratio", writeMs / domWriteMs(small));
    data.reset();

    const QString largePath = writeDocumentFile(context.workDir(), 100000);
    {
        const QByteArray large = readFile(largePath);
        context.report("read_100k_ms", readMs(large, 3));
        const std::optional<AppData> largeData = AppData::fromJson(large);
        context.report("write_100k_ms", medianMs(3, [&] { (void)largeData->toJson(); }));
    }
    context.report("read_100k_peak_rss_over_file",
                   childReadRss(largePath) / static_cast<double>(QFile(largePath).size()));
}

BenchGroup group("document", &run);

} // namespace

} // namespace qb::bench
