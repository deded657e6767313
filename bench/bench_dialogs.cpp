// The command palette over 10,000 notes: the median time from one character typed into
// its search field until its result list has repainted.
#ifdef QB_BENCH_UI

#include "bench_harness.h"
#include "document_generator.h"

#include "core/state/note_provider.h"
#include "core/storage/file_dialogs.h"
#include "core/storage/storage_context.h"
#include "core/storage/system_launcher.h"
#include "ui/dialogs/quillbay_command_palette.h"
#include "ui/shell/app_stores.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int noteCount = 10000;
constexpr int keystrokes = 40;

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Milliseconds from the key press until the list has painted once more.
double typeAndWaitForPaint(QLineEdit *field, PaintCounter &counter, int key, const QString &text)
{
    const int before = counter.paints;
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
    QDeadlineTimer deadline(5000);
    while (counter.paints == before && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return double(timer.nsecsElapsed()) / 1e6;
}

void runDialogs(qb::bench::BenchContext &context)
{
    const QString root =
        qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("dialogs_palette"), noteCount);
    if (root.isEmpty()) {
        std::fprintf(stderr, "dialogs: could not write the data file\n");
        return;
    }

    qb::InertLauncher launcher;
    qb::InertFileDialogs dialogs;
    qb::StorageContext storage({root + QStringLiteral("/appdata"), root + QStringLiteral("/exe")}, launcher,
                               dialogs);
    qb::AppStores stores(storage);
    qb::NoteProvider &notes = stores.notes();
    QDeadlineTimer loading(60000);
    while (!notes.isLoaded() && !loading.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (notes.allNotes().size() < noteCount) {
        std::fprintf(stderr, "dialogs: the collection did not load\n");
        return;
    }
    qb::bench::settleAfterLoad(notes);

    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto *palette = new qb::QuillBayCommandPalette(notes, stores.theme(), stores.locale(), &window);
    palette->open();
    QCoreApplication::processEvents();
    QLineEdit *field = palette->searchField();
    QWidget *viewport = palette->resultList()->viewport();
    PaintCounter counter(viewport);

    // The first search makes each note's lower-cased search texts once; it is reported
    // apart. Then a letter that most notes contain (thousands of results) is typed again
    // and again, each time after a Backspace back to the five recent notes.
    const double first = typeAndWaitForPaint(field, counter, Qt::Key_E, QStringLiteral("e"));
    std::vector<double> times;
    for (int i = 0; i < keystrokes; ++i) {
        typeAndWaitForPaint(field, counter, Qt::Key_Backspace, QString());
        times.push_back(typeAndWaitForPaint(field, counter, Qt::Key_E, QStringLiteral("e")));
    }
    std::sort(times.begin(), times.end());
    context.report("palette_keystroke_10k_ms", times[times.size() / 2]);
    context.report("palette_first_keystroke_10k_ms", first);
    delete palette;
}

const qb::bench::BenchGroup dialogsGroup("dialogs", &runDialogs);

} // namespace

#endif // QB_BENCH_UI
