// Cost of a keystroke in the note editor with 10,000 notes loaded and the three columns
// shown offscreen, from the key press until the body, the status bar and the note list
// have repainted, against the same keystroke into a bare QPlainTextEdit holding the same
// text; and the single-note HTML export of a 1 MB note against a plain write of its bytes.
#ifdef QB_BENCH_UI

#include "bench_harness.h"

#include "core/services/single_note_export_service.h"
#include "core/state/note_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/notelist/note_list_panel.h"
#include "ui/shell/main_3column_screen.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tessel_notes_app.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Odd counts keep each median a single sample: with 41 keystrokes, median() returns the 21st
// smallest time rather than an average of two.
constexpr int noteCount = 10000;
constexpr int keystrokes = 41;
constexpr int exportRuns = 9;

// Answers every save dialog with one path.
class FixedSaveDialogs final : public qb::FileDialogs
{
public:
    explicit FixedSaveDialogs(QString path) : m_path(std::move(path)) {}
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override
    {
        return m_path;
    }
    std::optional<QString> openFile(const QString &, const QString &) override { return {}; }
    std::optional<QString> openFolder(const QString &) override { return {}; }

private:
    QString m_path;
};

// Notes which of the watched widgets (or their descendants) have painted.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QList<QWidget *> watched) : m_watched(std::move(watched)), m_painted(m_watched.size())
    {
        qApp->installEventFilter(this);
    }
    ~PaintProbe() override { qApp->removeEventFilter(this); }

    // Clears every flag before a keystroke, so only paints caused by that keystroke count.
    void reset() { std::fill(m_painted.begin(), m_painted.end(), false); }
    bool painted(int index) const { return m_painted.at(index); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            for (int i = 0; i < m_watched.size(); ++i) {
                if (m_watched.at(i) == widget || m_watched.at(i)->isAncestorOf(widget))
                    m_painted[i] = true;
            }
        }
        return false;
    }

private:
    QList<QWidget *> m_watched;
    std::vector<bool> m_painted;
};

// Sorts a copy. An odd size gives the middle value; an even size averages the two middle ones, for
// example {1, 2, 3, 10} gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// sendEvent delivers both events synchronously, so the character is in the document on return,
// while the repaints it causes arrive later through processEvents.
void typeKey(QWidget *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
}

// Median milliseconds from a typed character until every required widget has painted
// (then the rest of that pass is drained too). Negative when a paint never came.
double measureKeystrokes(QPlainTextEdit *field, PaintProbe &probe, int required)
{
    std::vector<double> samples;
    for (int i = 0; i < keystrokes; ++i) {
        // Drains paints still pending from the previous keystroke (or the setup) so they are not
        // credited to this one.
        QApplication::processEvents();
        probe.reset();
        QElapsedTimer timer;
        timer.start();
        typeKey(field);
        QDeadlineTimer deadline(2000);
        for (;;) {
            QApplication::processEvents();
            bool all = true;
            // Only the first `required` widgets of the probe's list must paint. Later entries are
            // recorded but not waited for.
            for (int w = 0; w < required; ++w)
                all = all && probe.painted(w);
            if (all)
                break;
            // The deadline is checked after the flags, so a paint that lands in the last pass
            // still counts.
            if (deadline.hasExpired())
                return -1;
        }
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(samples);
}

// Appends numbered lines until the text reaches `size` UTF-16 units, then cuts it to exactly
// `size`, so the last line may end mid-way. The reserve leaves room for the one line that
// overshoots.
QString noteText(qsizetype size)
{
    const QString line =
        QStringLiteral("- [ ] Review the **quarterly** plan with `notes` and 日本語のメモ #%1\n");
    QString text;
    text.reserve(size + line.size() + 8);
    for (int i = 0; text.size() < size; ++i)
        text += line.arg(i);
    text.truncate(size);
    return text;
}

// The bare baseline: the same text in a plain field of the editor column's size.
double bareKeystroke(const QString &text, QSize size)
{
    QPlainTextEdit field;
    field.resize(size);
    field.setPlainText(text);
    field.show();
    field.activateWindow();
    field.setFocus();
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(int(text.size() / 2));
    field.setTextCursor(cursor);
    QApplication::processEvents();
    PaintProbe probe({field.viewport()});
    return measureKeystrokes(&field, probe, 1);
}

struct EditorFigures
{
    double appMs = -1;
    double bareMs = -1;
    bool listPainted = false;
};

// Writes text into the fourth listed note, selects it, types into its body, then runs the bare
// baseline. A missing widget or a mismatched note leaves both times at -1, which runEditor treats
// as failure.
EditorFigures measureEditor(qb::TesselNotesApp &app, const QString &text)
{
    EditorFigures figures;
    qb::NoteProvider &notes = app.stores().notes();
    // Needs at least four filtered notes, which runEditor's load loop waits for.
    const QString id = notes.filteredNotes().at(3).id();
    // Operations wait while the store finishes start-up work (password digests).
    qb::bench::waitForFuture(notes.updateNoteContent(id, text));
    notes.selectNote(id);
    QApplication::processEvents();
    qb::Main3ColumnScreen *screen = app.window()->mainScreen();
    auto *field = screen->findChild<QPlainTextEdit *>(QStringLiteral("bodyField"));
    auto *counts = screen->findChild<QLabel *>(QStringLiteral("noteCounts"));
    if (!field || !counts)
        return figures;
    // A QTextDocument counts one extra paragraph separator, so a body holding exactly text has
    // text.size() + 1 characters.
    if (field->document()->characterCount() - 1 != text.size() || notes.selectedNoteId() != id) {
        std::fprintf(stderr, "editor: the note typed into is not the one prepared\n");
        return figures;
    }
    field->setFocus();
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(int(text.size() / 2));
    field->setTextCursor(cursor);
    QApplication::processEvents();

    // The order matters: required = 3 below waits for all three, and index 2 is the note list read
    // into listPainted.
    PaintProbe probe({field->viewport(), counts, screen->noteList()});
    figures.appMs = measureKeystrokes(field, probe, 3);
    figures.listPainted = probe.painted(2);
    figures.bareMs = bareKeystroke(text, field->size());
    return figures;
}

// The app lives in an inner block so it is destroyed before the executor is waited on and before
// storage leaves scope. Both text sizes go through the same app and the same note: the 1 MiB text
// replaces the 5,000-character one.
void runEditor(qb::bench::BenchContext &context)
{
    const QString root = qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("editor"), noteCount);
    if (root.isEmpty()) {
        std::fprintf(stderr, "editor: could not write the data file\n");
        return;
    }

    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    qb::StorageContext storage({root + QStringLiteral("/appdata"), root + QStringLiteral("/exe")}, launcher,
                               dialogs);
    {
        qb::TesselNotesApp app(storage);
        app.start();
        QDeadlineTimer loaded(60000);
        // Waits for the load and for at least four filtered notes (measureEditor uses index 3),
        // giving up after 60 seconds.
        while (!app.stores().notes().isLoaded() || app.stores().notes().filteredNotes().size() < 4) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (loaded.hasExpired()) {
                std::fprintf(stderr, "editor: the collection did not load\n");
                return;
            }
        }
        qb::bench::settleAfterLoad(app.stores().notes());

        const EditorFigures small = measureEditor(app, noteText(5000));
        const EditorFigures large = measureEditor(app, noteText(1 << 20));
        if (small.appMs < 0 || large.appMs < 0) {
            std::fprintf(stderr, "editor: a keystroke was not painted\n");
            return;
        }
        if (!small.listPainted)
            std::fprintf(stderr, "editor: the note list did not repaint on an edit\n");
        context.report("editor_keystroke_10k_ms", small.appMs);
        context.report("editor_keystroke_10k_ratio", small.appMs / small.bareMs);
        context.report("editor_keystroke_bare_ms", small.bareMs);
        context.report("editor_keystroke_1mb_ms", large.appMs);
        context.report("editor_keystroke_1mb_bare_ms", large.bareMs);
        // Leave nothing pending for the storage context's teardown.
        qb::bench::waitForFuture(app.stores().notes().flush());
    }
    // Waits until the storage executor is idle after the app's destruction, before storage itself
    // is destroyed.
    storage.executor().waitForIdle();
}

// Each run times the whole export through the service, then, separately, building the same page
// with fileBytes and a plain QFile write of those bytes. If export takes 30 ms and the plain write
// 3 ms, the reported ratio is 10. Any failed write ends the group without reports.
void runExport(qb::bench::BenchContext &context)
{
    // Its own appdata/exe layout under the export folder, apart from the editor's data root.
    const QString dir = QDir(context.workDir()).filePath(QStringLiteral("export"));
    QDir().mkpath(dir);
    const QString exportPath = dir + QStringLiteral("/note.html");
    const QString plainPath = dir + QStringLiteral("/plain.html");
    const QString content = noteText(1 << 20);

    qb::InertLauncher launcher;
    FixedSaveDialogs dialogs(exportPath);
    qb::StorageContext storage({dir + QStringLiteral("/appdata"), dir + QStringLiteral("/exe")}, launcher,
                               dialogs);

    std::vector<double> exports;
    std::vector<double> plains;
    std::vector<double> builds;
    for (int i = 0; i < exportRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFuture<qb::NoteExportResult> future = qb::SingleNoteExportService::exportSingleNote(
            storage, content, QStringLiteral("html"), QStringLiteral("Plan"));
        future.waitForFinished();
        exports.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (future.result().outcome != qb::NoteExportResult::Outcome::written) {
            std::fprintf(stderr, "export: the file was not written\n");
            return;
        }

        timer.restart();
        const QByteArray bytes =
            qb::SingleNoteExportService::fileBytes(content, QStringLiteral("html"), QStringLiteral("Plan"));
        builds.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        QFile plain(plainPath);
        // The plain write counts only if every byte was written; otherwise the group returns with
        // nothing reported.
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) || plain.write(bytes) != bytes.size())
            return;
        plain.close();
        plains.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double exportMs = median(exports);
    const double plainMs = median(plains);
    context.report("export_html_1mb_ratio", exportMs / plainMs);
    context.report("export_html_1mb_ms", exportMs);
    context.report("export_plain_write_1mb_ms", plainMs);
    // The page's text alone; the rest of export_html_1mb_ms is the durable write.
    context.report("export_html_1mb_build_ms", median(builds));
}

// Both measurements run under the single group name "editor", editor first.
void runAll(qb::bench::BenchContext &context)
{
    runEditor(context);
    runExport(context);
}

const qb::bench::BenchGroup editorGroup("editor", &runAll);

} // namespace

#endif // QB_BENCH_UI
