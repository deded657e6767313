// The note list with 10,000 notes, widgets shown offscreen: one character typed into the
// search field until the list has repainted (and against the store's own search), one edit
// of the selected note until the list has repainted, one page of detailed cards painted
// after a page-down, and the start-up until the first cards are painted against a raw DOM
// parse of the same file plus a bare window's first frame (fresh child processes). The raw
// parse is timed in a fresh child too, as the app's start-up is: a process that has parsed
// before reuses memory it already has and parses faster. The same figure against a parse
// in this process is printed beside it.
#ifdef QB_BENCH_UI

#include "bench_app.h"
#include "bench_harness.h"
#include "document_generator.h"

#include "core/state/note_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/notelist/note_list_model.h"
#include "ui/notelist/note_list_panel.h"
#include "ui/notelist/note_list_view.h"
#include "ui/shell/app_stores.h"
#include "ui/shell/main_window.h"
#include "ui/shell/tessel_notes_app.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int noteCount = 10000;
constexpr int keystrokes = 40;
constexpr int edits = 40;
constexpr int pages = 40;
constexpr int startupRuns = 5;
const char *const listedFlag = "--notelist-first-cards";
const char *const bareFlag = "--notelist-bare-frame";
const char *const writeFlag = "--notelist-write-collection";
const char *const rawParseFlag = "--notelist-raw-parse";
const int childTimeoutMs = 120000;

using qb::bench::FirstPaintProbe;
using qb::bench::measureChildFigure;
using qb::bench::measureFirstFrameMs;
using qb::bench::median;
using qb::bench::steadyNowNs;

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the widget has been painted once more.
void untilPainted(PaintCounter &counter)
{
    const int before = counter.count;
    QElapsedTimer guard;
    guard.start();
    while (counter.count == before && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Stores
{
    explicit Stores(const QString &root)
        : context({root + QStringLiteral("/appdata"), root + QStringLiteral("/exe")}, launcher, dialogs),
          stores(context)
    {}
    bool load()
    {
        QElapsedTimer guard;
        guard.start();
        while (!stores.notes().isLoaded() && guard.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!stores.notes().isLoaded())
            return false;
        qb::bench::settleAfterLoad(stores.notes());
        return true;
    }

    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    qb::StorageContext context;
    qb::AppStores stores;
};

void typeKey(QWidget *target, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void runListFigures(qb::bench::BenchContext &context)
{
    const QString root = qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("notelist"), noteCount);
    const QString baselineRoot =
        qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("notelist_store"), noteCount);
    if (root.isEmpty() || baselineRoot.isEmpty()) {
        std::fprintf(stderr, "notelist: could not write the collection\n");
        return;
    }
    Stores app(root);
    Stores baseline(baselineRoot); // the same collection with nobody listening
    if (!app.load() || !baseline.load()) {
        std::fprintf(stderr, "notelist: the collection did not load\n");
        return;
    }

    QWidget window;
    window.resize(320, 860);
    auto *panel = new qb::NoteListPanel(app.stores, &window);
    panel->setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();
    qb::NoteListView *view = panel->listView();
    QLineEdit *search = panel->findChild<QLineEdit *>();
    PaintCounter painted(view->viewport());
    view->viewport()->repaint();

    // Typing: a character and its erasure, each one keystroke.
    std::vector<double> keyTimes;
    std::vector<double> storeTimes;
    const QString letters = QStringLiteral("eaiotn");
    qsizetype shown = 0;
    for (int i = 0; i < keystrokes; ++i) {
        const QChar letter = letters.at(i % letters.size());
        for (const bool erase : {false, true}) {
            QElapsedTimer timer;
            timer.start();
            if (erase)
                typeKey(search, Qt::Key_Backspace, QString());
            else
                typeKey(search, Qt::Key_A, QString(letter));
            untilPainted(painted);
            keyTimes.push_back(double(timer.nsecsElapsed()) / 1e6);

            const QString query = search->text();
            timer.restart();
            baseline.stores.notes().setSearchQuery(query);
            shown += baseline.stores.notes().filteredNotes().size();
            storeTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double keyMs = median(keyTimes);
    context.report("list_search_keystroke_10k_ms", keyMs);
    context.report("list_search_keystroke_10k_ratio", keyMs / median(storeTimes));
    if (shown == 0)
        std::fprintf(stderr, "notelist: the searches listed nothing\n");

    // Editing the selected note, shown on screen: the first edit moves it to the top, where
    // the following ones repaint it.
    qb::NoteProvider &notes = app.stores.notes();
    view->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const QModelIndex visible = view->indexAt(QPoint(40, 200));
    const QString id = visible.data(qb::NoteListModel::IdRole).toString();
    notes.selectNote(id);
    untilPainted(painted);
    std::vector<double> editTimes;
    QString content = notes.selectedNote()->content();
    for (int i = 0; i < edits; ++i) {
        content.append(QLatin1Char('x'));
        QElapsedTimer timer;
        timer.start();
        notes.updateNoteContent(id, content);
        untilPainted(painted);
        editTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    context.report("list_edit_10k_ms", median(editTimes));
    // For reading the edit figure: the store's own view of the 10,000 notes, which every
    // notification asks for once.
    qsizetype listed = 0;
    context.report("list_store_view_10k_ms",
                   qb::bench::medianMs(edits, [&] { listed += notes.filteredNotes().size(); }));
    if (listed == 0)
        std::fprintf(stderr, "notelist: the view listed nothing\n");

    // Paging through cards never painted before.
    view->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    std::vector<double> pageTimes;
    for (int i = 0; i < pages; ++i) {
        QElapsedTimer timer;
        timer.start();
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
        pageTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    context.report("list_scroll_page_10k_ms", median(pageTimes));
    // The flush completes from the event loop, so it is waited for there.
    qb::bench::waitForFuture(notes.flush());
}

int firstCards(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const qint64 startNs = QByteArray(argv[1]).toLongLong();
    qb::bench::BenchApp child(QString::fromLocal8Bit(argv[0]));
    qb::TesselNotesApp &app = child.app;
    auto *view = app.window()->findChild<qb::NoteListView *>(QStringLiteral("noteList"));
    if (!view)
        return 3;
    FirstPaintProbe probe(view->viewport(), startNs, [view] { return view->model()->rowCount() > 0; });
    // For reading the figure by hand: when the note store has applied its load.
    QObject::connect(&app.stores().notes(), &qb::NoteProvider::ready, [startNs] {
        std::printf("notes_ready_ms %.3f\n", double(steadyNowNs() - startNs) / 1e6);
    });
    app.start();
    return QApplication::exec();
}

int bareFrame(int argc, char *argv[])
{
    if (argc < 1)
        return 2;
    const qint64 startNs = QByteArray(argv[0]).toLongLong();
    QWidget window;
    window.resize(qb::MainWindow::initialWidth, qb::MainWindow::initialHeight);
    FirstPaintProbe probe(&window, startNs, [] { return true; });
    window.show();
    return QApplication::exec();
}

// Writes the benchmark collection as the data file of a portable working directory, for
// trying the list by hand: quillbay_bench --notelist-write-collection <exe dir>.
int writeCollection(int argc, char *argv[])
{
    if (argc < 1)
        return 2;
    const QString dataDir = QString::fromLocal8Bit(argv[0]) + QStringLiteral("/data");
    QDir().mkpath(dataDir);
    const QString generated = qb::bench::writeDocumentFile(dataDir, noteCount);
    const QString target = dataDir + QStringLiteral("/quillbay_data.json");
    QFile::remove(target);
    const bool copied = !generated.isEmpty() && QFile::rename(generated, target);
    return copied ? 0 : 1;
}

// Milliseconds to read the file and build RapidJSON's tree of it; -1 when it is not JSON.
double rawParseMs(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = input.readAll();
    rapidjson::Document dom;
    dom.Parse(bytes.constData(), std::size_t(bytes.size()));
    if (dom.HasParseError())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

int rawParse(int argc, char *argv[])
{
    if (argc < 1)
        return 2;
    const double ms = rawParseMs(QString::fromLocal8Bit(argv[0]));
    if (ms < 0)
        return 1;
    std::printf("raw_parse_ms %.3f\n", ms);
    return 0;
}

const qb::bench::BenchCommand listedCommand(listedFlag, &firstCards);
const qb::bench::BenchCommand rawParseCommand(rawParseFlag, &rawParse);
const qb::bench::BenchCommand bareCommand(bareFlag, &bareFrame);
const qb::bench::BenchCommand writeCommand(writeFlag, &writeCollection);

void runStartup(qb::bench::BenchContext &context)
{
    const QString root =
        qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("notelist_startup"), noteCount);
    if (root.isEmpty()) {
        std::fprintf(stderr, "notelist: could not write the collection\n");
        return;
    }
    const QString file = root + QStringLiteral("/exe/data/quillbay_data.json");
    std::vector<double> listed;
    std::vector<double> bare;
    std::vector<double> coldParse;
    std::vector<double> warmParse;
    for (int i = 0; i < startupRuns; ++i) {
        const double a = measureFirstFrameMs(listedFlag, {root}, childTimeoutMs);
        const double b = measureFirstFrameMs(bareFlag, {}, childTimeoutMs);
        const double c = measureChildFigure(rawParseFlag, {file}, "raw_parse_ms", childTimeoutMs);
        const double w = rawParseMs(file);
        if (a < 0 || b < 0 || c < 0 || w < 0) {
            std::fprintf(stderr, "notelist: a start-up measurement failed\n");
            return;
        }
        listed.push_back(a);
        bare.push_back(b);
        coldParse.push_back(c);
        warmParse.push_back(w);
    }
    const double listedMs = median(listed);
    const double unavoidableMs = median(coldParse) + median(bare);
    context.report("startup_listed_10k_ratio", listedMs / unavoidableMs);
    context.report("startup_listed_10k_ratio_warm_parse", listedMs / (median(warmParse) + median(bare)));
    context.report("startup_listed_10k_ms", listedMs);
    context.report("startup_unavoidable_10k_ms", unavoidableMs);
    context.report("startup_raw_parse_cold_ms", median(coldParse));
    context.report("startup_raw_parse_warm_ms", median(warmParse));
}

const qb::bench::BenchGroup noteListGroup("notelist", &runListFigures);
const qb::bench::BenchGroup noteListStartupGroup("notelist_startup", &runStartup);

} // namespace

#endif // QB_BENCH_UI
