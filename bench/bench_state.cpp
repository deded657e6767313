#include "bench_harness.h"
#include "document_generator.h"

#include "core/services/password_digest.h"
#include "core/state/note_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qb::bench {

namespace {

constexpr int noteCount = 10000;
constexpr int repeats = 9;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void waitUntilReady(NoteProvider &store)
{
    if (store.isLoaded())
        return;
    QEventLoop loop;
    QObject::connect(&store, &NoteProvider::ready, &loop, &QEventLoop::quit);
    loop.exec();
}

bool hasClearPassword(const NoteProvider &store)
{
    return std::any_of(store.allFolders().cbegin(), store.allFolders().cend(), [](const Folder &folder) {
        return folder.password() && !passwordDigest::isDigest(*folder.password());
    });
}

// A word of at least four letters that occurs in about one note in twenty.
QString wordInFivePercent(const QList<Note> &notes)
{
    static const QRegularExpression wordPattern(QStringLiteral("[a-z]{4,}"));
    QHash<QString, int> noteFrequency;
    for (const Note &note : notes) {
        QSet<QString> seen;
        const QString text = note.searchKeys().title + u' ' + note.searchKeys().content;
        for (auto it = wordPattern.globalMatch(text); it.hasNext();)
            seen.insert(it.next().captured());
        for (const QString &word : seen)
            ++noteFrequency[word];
    }
    const int target = int(notes.size()) / 20;
    QString best;
    int bestDistance = INT_MAX;
    for (auto it = noteFrequency.cbegin(); it != noteFrequency.cend(); ++it) {
        const int distance = std::abs(it.value() - target);
        if (distance < bestDistance || (distance == bestDistance && it.key() < best)) {
            best = it.key();
            bestDistance = distance;
        }
    }
    return best;
}

void run(BenchContext &context)
{
    const QString root = qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("state"), noteCount);
    if (root.isEmpty())
        std::abort();
    StorageRoots roots;
    roots.appDataDir = root + QStringLiteral("/appdata");
    roots.executableDir = root + QStringLiteral("/exe");
    const QString dataFile = roots.executableDir + QStringLiteral("/data/quillbay_data.json");
    const QByteArray bytes = readFile(dataFile);

    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    StorageContext storage(roots, launcher, dialogs);

    // Start-up against parsing the file's JSON alone. Each start is timed until ready();
    // the work it leaves running (the digest of the document's clear folder password) is
    // let finish before the next start, as it would be in a session.
    std::vector<double> startups;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        NoteProvider store(storage);
        waitUntilReady(store);
        startups.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (store.allNotes().size() != noteCount)
            std::abort();
        while (hasClearPassword(store))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        storage.executor().waitForIdle();
    }
    std::sort(startups.begin(), startups.end());
    const double startupMs = startups[startups.size() / 2];
    const double parseMs = medianMs(repeats, [&] {
        rapidjson::Document dom;
        dom.Parse(bytes.constData(), std::size_t(bytes.size()));
        if (dom.HasParseError())
            std::abort();
    });
    context.report("startup_10k_ratio", startupMs / parseMs);

    NoteProvider store(storage);
    waitUntilReady(store);
    const QString word = wordInFivePercent(store.allNotes());

    // Search against a bare substring scan of the same lower-cased texts.
    std::vector<const NoteSearchKeys *> keys;
    for (const Note &note : store.allNotes())
        keys.push_back(&note.searchKeys());
    qsizetype found = 0;
    // The store keeps its view while the query stays the same: each timed search starts from
    // the view of no query.
    std::vector<double> searches;
    for (int i = 0; i < repeats; ++i) {
        store.setSearchQuery(QString());
        store.filteredNotes();
        QElapsedTimer timer;
        timer.start();
        store.setSearchQuery(word);
        found = store.filteredNotes().size();
        searches.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double searchMs = qb::bench::median(searches);
    const double scanMs = medianMs(repeats, [&] {
        qsizetype hits = 0;
        for (const NoteSearchKeys *key : keys)
            hits += key->title.contains(word) || key->content.contains(word);
        if (hits < found / 2)
            std::abort();
    });
    context.report("search_10k_ratio", searchMs / scanMs);
    store.setSearchQuery(QString());

    // One key press in the editor against sorting the collection's change times.
    const QString id = *store.selectedNoteId();
    const QString content = store.selectedNote()->content();
    int keystroke = 0;
    const double keystrokeMs = medianMs(repeats, [&] {
        store.updateNoteContent(id, content + QString::number(++keystroke));
        if (store.filteredNotes().isEmpty())
            std::abort();
    });
    std::vector<qint64> instants;
    for (const Note &note : store.allNotes())
        instants.push_back(note.updatedAt().instantMicros());
    const double sortMs = medianMs(repeats, [&] {
        std::vector<qint64> copy = instants;
        std::sort(copy.begin(), copy.end());
    });
    context.report("keystroke_10k_ratio", keystrokeMs / sortMs);
    // Leave the data file as it was.
    store.updateNoteContent(id, content);
    qb::bench::waitForFuture(store.flush());
}

BenchGroup group("state", &run);

} // namespace

} // namespace qb::bench
