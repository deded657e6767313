// Start-up cost of the application shell: from process start until the main window's
// first frame is painted, with a 10,000-note data file in place, against the same
// measurement for a bare window of the same size (and for one showing a line of text).
// Every figure is measured in fresh child processes of this executable, offscreen.
#ifdef QB_BENCH_UI

#include "bench_app.h"
#include "bench_harness.h"

#include "ui/shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr int noteCount = 10000;
constexpr int runsPerMode = 5;
const char *const appFlag = "--first-frame-app";
const char *const bareFlag = "--first-frame-bare";
const char *const bareTextFlag = "--first-frame-bare-text";
const int childTimeoutMs = 60000;

using qb::bench::FirstPaintProbe;
using qb::bench::measureFirstFrameMs;
using qb::bench::median;

int firstFrameApp(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const qint64 startNs = QByteArray(argv[1]).toLongLong();
    qb::bench::BenchApp child(QString::fromLocal8Bit(argv[0]));
    FirstPaintProbe probe(child.app.window(), startNs);
    child.app.start();
    return QApplication::exec();
}

int runBare(int argc, char *argv[], bool withText)
{
    if (argc < 1)
        return 2;
    const qint64 startNs = QByteArray(argv[0]).toLongLong();
    QWidget window;
    window.resize(qb::MainWindow::initialWidth, qb::MainWindow::initialHeight);
    if (withText)
        (new QLabel(QStringLiteral("QuillBay"), &window))->move(12, 8);
    FirstPaintProbe probe(&window, startNs);
    window.show();
    return QApplication::exec();
}

int firstFrameBare(int argc, char *argv[])
{
    return runBare(argc, argv, false);
}

// The same with one line of text: the font system's own start-up is in this baseline.
int firstFrameBareText(int argc, char *argv[])
{
    return runBare(argc, argv, true);
}

const qb::bench::BenchCommand appCommand(appFlag, &firstFrameApp);
const qb::bench::BenchCommand bareCommand(bareFlag, &firstFrameBare);
const qb::bench::BenchCommand bareTextCommand(bareTextFlag, &firstFrameBareText);

void runShell(qb::bench::BenchContext &context)
{
    const QString root =
        qb::bench::prepareDataRoot(context.workDir(), QStringLiteral("shell_first_frame"), noteCount);
    if (root.isEmpty()) {
        std::fprintf(stderr, "shell: could not write the data file\n");
        return;
    }

    // The same root without a data file: what the collection itself adds to the first frame.
    const QString emptyRoot = QDir(context.workDir()).filePath(QStringLiteral("shell_first_frame_empty"));
    QDir(emptyRoot).removeRecursively();
    QDir().mkpath(emptyRoot + QStringLiteral("/appdata"));
    QDir().mkpath(emptyRoot + QStringLiteral("/exe"));

    std::vector<double> app;
    std::vector<double> empty;
    std::vector<double> bare;
    std::vector<double> bareText;
    // Interleaved, so both modes see the same machine load.
    for (int i = 0; i < runsPerMode; ++i) {
        const double a = measureFirstFrameMs(appFlag, {root}, childTimeoutMs);
        const double b = measureFirstFrameMs(bareFlag, {}, childTimeoutMs);
        const double t = measureFirstFrameMs(bareTextFlag, {}, childTimeoutMs);
        const double e = measureFirstFrameMs(appFlag, {emptyRoot}, childTimeoutMs);
        if (a < 0 || b < 0 || t < 0 || e < 0) {
            std::fprintf(stderr, "shell: a child did not report its first frame\n");
            return;
        }
        app.push_back(a);
        bare.push_back(b);
        bareText.push_back(t);
        empty.push_back(e);
    }
    const double appMs = median(app);
    const double bareMs = median(bare);
    context.report("first_frame_ratio", appMs / bareMs);
    context.report("first_frame_text_ratio", appMs / median(bareText));
    // Near 1: the first frame does not wait for the 10,000 notes.
    context.report("first_frame_data_ratio", appMs / median(empty));
    context.report("first_frame_app_ms", appMs);
    context.report("first_frame_bare_ms", bareMs);
}

const qb::bench::BenchGroup shellGroup("shell", &runShell);

} // namespace

#endif // QB_BENCH_UI
