// Start-up to the main window being shown.
//
// BM_ProcessStartToMainWindowShown starts this program again as a child that
// runs the program's start-up (application object, menu bar, opening, main
// window) and reports on its output when the main window is exposed; the
// time is from starting the child to that report, so it includes loading
// the program and Qt. BM_MainWindowShown is the main window alone, built and
// shown in a running application.
//
//     build/bench/startup_time [--benchmark_filter=...]
#include "App.h"
#include "Main.h"
#include "Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

const char* const kChildFlag = "--start-up-child";
QString gSelf;

// Waits until the window can be seen (or a few seconds have passed).
bool waitUntilShown(QWidget* window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The child: the program's own start-up, then one line once the window shows.
int runChild(int argc, char** argv)
{
    class App app(argc, argv);
    // Measured and shown without the update check, which would wait on the network.
    SetUpdateCheck([](const QString&) {});
    NewAppInstance(app);
    OpenApplication(app);
    const bool shown = waitUntilShown(Main());
    std::fputs(shown ? "shown\n" : "not shown\n", stdout);
    std::fflush(stdout);
    DestroyWindows();
    ReleaseSharedState();
    return shown ? 0 : 1;
}

void BM_ProcessStartToMainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(gSelf, {QString::fromLatin1(kChildFlag)});
        QByteArray line;
        while (!line.contains('\n') && child.waitForReadyRead(10000))
            line += child.readAllStandardOutput();
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        child.waitForFinished(10000);
        if (!line.startsWith("shown")) {
            state.SkipWithError("the child did not show its main window");
            break;
        }
    }
}
BENCHMARK(BM_ProcessStartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        class Main* window = Main();
        if (!waitUntilShown(window)) {
            state.SkipWithError("the main window was not shown");
            break;
        }
        state.PauseTiming();
        delete window;  // without closing it, which would quit
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);

    class App app(argc, argv);
    // Measured and shown without the update check, which would wait on the network.
    SetUpdateCheck([](const QString&) {});
    NewAppInstance(app);
    gSelf = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindows();
    ReleaseSharedState();
    return 0;
}
