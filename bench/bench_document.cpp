#include "bench_harness.h"
#include "document_generator.h"

#include "core/model/app_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qb::bench {

namespace {

using namespace Qt::StringLiterals;

constexpr int repeats = 7;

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

// Medians of two measurements taken in turns, so that a busy machine weighs on both alike.
std::pair<double, double> interleavedMediansMs(int runs, const std::function<void()> &a,
                                               const std::function<void()> &b)
{
    std::vector<double> timesA;
    std::vector<double> timesB;
    for (int i = 0; i < runs; ++i) {
        timesA.push_back(medianMs(1, a));
        timesB.push_back(medianMs(1, b));
    }
    const auto median = [](std::vector<double> &times) {
        std::sort(times.begin(), times.end());
        const std::size_t mid = times.size() / 2;
        return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    };
    return {median(timesA), median(timesB)};
}

// Results are kept until the timing is over on both sides: freeing them is not reading.
std::pair<double, double> readAndDomParseMs(const QByteArray &bytes, int runs)
{
    std::vector<std::optional<AppData>> documents;
    std::vector<rapidjson::Document> doms;
    documents.reserve(static_cast<std::size_t>(runs));
    doms.reserve(static_cast<std::size_t>(runs));
    return interleavedMediansMs(
        runs,
        [&] {
            if (!documents.emplace_back(AppData::fromJson(bytes)))
                std::abort();
        },
        [&] {
            rapidjson::Document &dom = doms.emplace_back();
            dom.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            if (dom.HasParseError())
                std::abort();
        });
}

// AppData::toJson against RapidJSON's PrettyWriter re-emitting the parsed tree: the first
// write of freshly read records (every note encoded) and a later one (encodings reused).
struct WriteFigures
{
    double firstMs;
    double againMs;
    double domMs;
};

WriteFigures writeAndDomWriteMs(const QByteArray &bytes, int runs)
{
    std::vector<AppData> fresh;
    for (int i = 0; i < runs; ++i) {
        std::optional<AppData> data = AppData::fromJson(bytes);
        if (!data)
            std::abort();
        fresh.push_back(std::move(*data));
    }
    rapidjson::Document dom;
    dom.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (dom.HasParseError())
        std::abort();
    std::size_t next = 0;
    const auto domWrite = [&] {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        dom.Accept(writer);
    };
    const auto [firstMs, domMs] = interleavedMediansMs(
        runs, [&] { (void)fresh[next++].toJson(); }, domWrite);
    const auto [againMs, domAgainMs] = interleavedMediansMs(
        runs, [&] { (void)fresh.front().toJson(); }, domWrite);
    return {firstMs, againMs, (domMs + domAgainMs) / 2};
}

// Timestamp::parse against QDateTime's ISO reading of the same 200,000 local times.
void timestamps(BenchContext &context)
{
    constexpr int count = 200000;
    std::vector<std::string> texts;
    QStringList qtexts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Spread over five years, with and without microseconds.
        const qint64 wall =
            1577836800LL * 1000000 + static_cast<qint64>(i) * 789123457LL % (5LL * 365 * 86400 * 1000000);
        std::string text;
        Timestamp::fromLocalWallMicros(i % 3 ? wall - wall % 1000 : wall).appendTo(text);
        qtexts.append(QString::fromStdString(text));
        texts.push_back(std::move(text));
    }
    const double parseMs = medianMs(repeats, [&] {
        for (const std::string &text : texts) {
            if (!Timestamp::parse(text))
                std::abort();
        }
    });
    const double qtMs = medianMs(repeats, [&] {
        for (const QString &text : qtexts) {
            if (!QDateTime::fromString(text, Qt::ISODateWithMs).isValid())
                std::abort();
        }
    });
    context.report("parse_200k_timestamps_ms", parseMs);
    context.report("parse_200k_timestamps_ratio_to_qdatetime", parseMs / qtMs);
}

void run(BenchContext &context)
{
    timestamps(context);
    const QByteArray small = readFile(writeDocumentFile(context.workDir(), 10000));
    const auto [readMs, domReadMs] = readAndDomParseMs(small, repeats);
    context.report("read_10k_ms", readMs);
    context.report("read_10k_ratio", readMs / domReadMs);
    const WriteFigures write = writeAndDomWriteMs(small, repeats);
    context.report("write_10k_ms", write.firstMs);
    context.report("write_10k_ratio", write.firstMs / write.domMs);
    context.report("write_10k_again_ratio", write.againMs / write.domMs);

    const QString largePath = writeDocumentFile(context.workDir(), 100000);
    {
        const QByteArray large = readFile(largePath);
        std::vector<std::optional<AppData>> kept;
        context.report("read_100k_ms", medianMs(3, [&] { kept.push_back(AppData::fromJson(large)); }));
        if (!kept.back())
            std::abort();
        // Each of the three documents read above is written once: a first write, with every
        // note encoded (later writes reuse the encodings of unchanged notes).
        std::size_t next = 0;
        context.report("write_100k_ms", medianMs(3, [&] { (void)kept.at(next++)->toJson(); }));
    }
    context.report("read_100k_peak_rss_over_file",
                   childReadRss(largePath) / static_cast<double>(QFile(largePath).size()));
}

BenchGroup group("document", &run);

} // namespace

} // namespace qb::bench
