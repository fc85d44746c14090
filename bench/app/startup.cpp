// Start-up to the main window being shown, as a user gets it: with the update
// check that runs while the main window opens.
//
// BM_ProcessStartToMainWindowShown starts this program again as a child that
// runs the program's start-up (application object, menu bar, opening with its
// update check, main window) and reports on its output when the main window
// is exposed; the time is from starting the child to that report, so it
// includes loading the program and Qt. Two cases:
//
//   default        the build's own update settings: the child has a private,
//                  empty settings and data location, so whatever the build
//                  does when nothing is set is what is measured;
//   local_server   the settings "update/url" and "update/publicKey" point at a
//                  server of this benchmark on 127.0.0.1, which answers with a
//                  packet signed by a key made for this run, offering nothing
//                  newer than the running version.
//
// A dialog that the check puts up (Try Again / Later when it fails) is
// answered at once with its cancel button, "Later", and counted in the label.
// BM_MainWindowShown is the main window alone, built and shown in a running
// application, with the build's own update settings as well.
//
//     build/bench/startup_time [--benchmark_filter=...] [--benchmark_repetitions=N]
#include "App.h"
#include "Dialogs.h"
#include "LocalHttpServer.h"
#include "Main.h"
#include "Startup.h"
#include "TestKeys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "--start-up-child";
const QByteArray kPacketPath = "/varnolt/UpdateInformation.html";
constexpr int kRuns = 20;
QString gSelf;

// Answers every dialog the way a user who wants to get on would: no file,
// messages dismissed, message dialogs with their cancel button ("Later").
// Counts them and keeps the first one's text, for the report.
class LaterDialogs : public platform::DialogAnswerer {
public:
    std::optional<QString> fileDialog(const platform::FileDialogRequest& request) override
    {
        note(request.title);
        return std::nullopt;
    }
    void message(const platform::MessageRequest& request) override { note(request.text); }
    platform::DialogButton messageDialog(const platform::MessageDialogRequest& request) override
    {
        note(request.explanation.isEmpty() ? request.message : request.explanation);
        return platform::DialogButton::Cancel;
    }
    int count = 0;
    QString first;

private:
    void note(const QString& text)
    {
        if (count++ == 0)
            first = text.simplified();
    }
};

// "answered N dialog(s), the first: TEXT", or empty when there was none.
std::string dialogLabel(int count, const QString& first)
{
    if (count == 0)
        return {};
    return QStringLiteral("answered %1 dialog(s) with Later, the first: %2").arg(count).arg(first).toStdString();
}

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

// The child: the program's own start-up, then one line once the window
// shows: "shown <dialogs> <first dialog's text>", or "not shown ...".
int runChild(int argc, char** argv)
{
    class App app(argc, argv);
    auto dialogs = std::make_shared<LaterDialogs>();
    platform::SetDialogAnswerer(dialogs);
    NewAppInstance(app);
    OpenApplication(app);
    const bool shown = waitUntilShown(Main());
    std::fprintf(stdout, "%s %d %s\n", shown ? "shown" : "not shown", dialogs->count, qPrintable(dialogs->first));
    std::fflush(stdout);
    DestroyWindows();
    ReleaseSharedState();
    platform::SetDialogAnswerer(nullptr);
    return shown ? 0 : 1;
}

// A private home for one child: settings and data folders of its own, empty
// unless the case writes settings into them.
struct PrivateHome {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    PrivateHome()
    {
        for (const char* sub : {"config", "data", "cache", "runtime"})
            QDir().mkpath(dir.filePath(QLatin1String(sub)));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    }

    // The update settings, where the program reads them.
    void setUpdateSettings(const QString& url, const QString& publicKey)
    {
        QSettings settings(dir.filePath(QStringLiteral("config/Varnolt/Varnolt.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("update/url"), url);
        settings.setValue(QStringLiteral("update/publicKey"), publicKey);
        settings.sync();
    }
};

// Starts one child and waits, with the event loop running (the local server
// answers meanwhile), for its line. The seconds from the start to the line,
// or nothing when no line came within ten seconds.
std::optional<double> startChild(const QProcessEnvironment& environment, QByteArray* line)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QElapsedTimer clock;
    double seconds = -1;
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        *line += child.readAllStandardOutput();
        if (line->contains('\n') && seconds < 0) {
            seconds = clock.nsecsElapsed() / 1e9;
            loop.quit();
        }
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    child.start(gSelf, {QString::fromLatin1(kChildFlag)});
    loop.exec();
    // The child ends by itself once it has reported; the server keeps serving.
    QEventLoop ending;
    QObject::connect(&child, &QProcess::finished, &ending, &QEventLoop::quit);
    QTimer::singleShot(10000, &ending, &QEventLoop::quit);
    if (child.state() != QProcess::NotRunning)
        ending.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
    }
    if (seconds < 0)
        return std::nullopt;
    return seconds;
}

enum class Check { Default, LocalServer };

void BM_ProcessStartToMainWindowShown(benchmark::State& state, Check check)
{
    PrivateHome home;
    LocalHttpServer server;
    std::unique_ptr<TestKey> key;
    if (check == Check::LocalServer) {
        if (!server.Listen()) {
            state.SkipWithError("the local update server could not listen");
            return;
        }
        key = std::make_unique<TestKey>();
        // The running version itself: a good packet with nothing newer in it.
        class App* app = ::App();
        const QByteArray version = QStringLiteral("%1.%2.%3")
                                       .arg(app->MajorVersion())
                                       .arg(app->MinorVersion())
                                       .arg(app->BugVersion())
                                       .toUtf8();
        const QByteArray entries = "[{\"AppName\": \"Varnolt\", \"Version\": \"" + version
                                   + "\", \"LinuxBinary\": {\"URL\": \"" + server.Url("/Varnolt.zip").toUtf8()
                                   + "\", \"Hash\": \"00\", \"ExecutableName\": \"varnolt\"}}]";
        server.Route(kPacketPath, LocalHttpServer::Body(key->Packet(entries)));
        home.setUpdateSettings(server.Url(QString::fromLatin1(kPacketPath)), key->PublicKeyHex());
    }

    int dialogs = 0;
    QString first;
    for (auto _ : state) {
        QByteArray line;
        const std::optional<double> seconds = startChild(home.environment, &line);
        if (!seconds || !line.startsWith("shown ")) {
            state.SkipWithError("the child did not show its main window");
            break;
        }
        state.SetIterationTime(*seconds);
        const QString report = QString::fromUtf8(line.mid(6)).trimmed();
        const int count = report.section(QLatin1Char(' '), 0, 0).toInt();
        if (count > 0 && dialogs == 0)
            first = report.section(QLatin1Char(' '), 1);
        dialogs += count;
    }
    state.SetLabel(dialogLabel(dialogs, first));
    if (check == Check::LocalServer && server.Hits(kPacketPath) != state.iterations())
        state.SkipWithError("the child did not fetch the packet from the local server each time");
    if (check == Check::LocalServer)
        state.counters["requests"] = benchmark::Counter(server.Hits(kPacketPath), benchmark::Counter::kAvgIterations);
}

double smallest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// One child per repetition, so that median, min and max are over children.
void perChild(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest);
}
BENCHMARK_CAPTURE(BM_ProcessStartToMainWindowShown, default, Check::Default)->Apply(perChild);
BENCHMARK_CAPTURE(BM_ProcessStartToMainWindowShown, local_server, Check::LocalServer)->Apply(perChild);

std::shared_ptr<LaterDialogs> gDialogs;

void BM_MainWindowShown(benchmark::State& state)
{
    gDialogs->count = 0;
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
    state.SetLabel(dialogLabel(gDialogs->count, gDialogs->first));
}
BENCHMARK(BM_MainWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0)
        return runChild(argc, argv);

    // This process opens main windows too: it gets a private home of its own,
    // so that the build's own update settings apply here as well and nothing
    // of the user's is read or written.
    PrivateHome* home = new PrivateHome;  // kept until the end of the run
    const QProcessEnvironment own = home->environment;
    for (const QString& name : own.keys()) {
        if (name.startsWith(QLatin1String("XDG_")))
            qputenv(name.toLocal8Bit().constData(), own.value(name).toLocal8Bit());
    }

    class App app(argc, argv);
    gDialogs = std::make_shared<LaterDialogs>();
    platform::SetDialogAnswerer(gDialogs);
    NewAppInstance(app);
    gSelf = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindows();
    ReleaseSharedState();
    platform::SetDialogAnswerer(nullptr);
    gDialogs.reset();
    delete home;
    return 0;
}
