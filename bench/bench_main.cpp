/*
 * Starts the benchmark executable: creates a widget or core Qt application object, depending on
 * QB_BENCH_UI, then hands the command line to runAll.
 */
#include "bench_harness.h"

#ifdef QB_BENCH_UI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char *argv[])
{
#ifdef QB_BENCH_UI
    // Widgets are measured off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is set before this line because QApplication picks its platform plugin
    // when it is constructed.
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return qb::bench::runAll(argc, argv);
}
