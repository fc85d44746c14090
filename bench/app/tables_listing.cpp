// Listing the tables of a large database in the browser: Setup on a database
// of N tables (1,000 to 20,000), with the browser in a shown main window as
// the user has it; once Setup alone, once up to the list being laid out and
// painted, and once as the user opens the file ("Select Database", the open
// dialog answered with it) up to the list painted. Each size runs five times (median, min and max are reported); at
// the end the growth from 1,000 to 10,000 tables is printed for both (the
// listing should grow about linearly: at most 15 x for 10 x the tables).
//
//     build/bench/tables_listing [--benchmark_filter=...] [--benchmark_repetitions=N]
//
// Under a real display (xvfb-run, QT_QPA_PLATFORM=xcb) the painted case is the
// time a user waits for the list.
#include "App.h"
#include "TestDatabase.h"
#include "BlackListbox.h"
#include "CodeCutting.h"
#include "Dialogs.h"
#include "Main.h"
#include "SQLConnectionMBS.h"
#include "Startup.h"
#include "ccDBHandling.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

QString manyTablesSql(int count)
{
    QString sql = QStringLiteral("BEGIN;\n");
    for (int i = 0; i < count; ++i)
        sql += QStringLiteral("CREATE TABLE table_%1(id INTEGER PRIMARY KEY, name TEXT, price DOUBLE);\n")
                   .arg(i, 5, 10, QLatin1Char('0'));
    sql += QStringLiteral("COMMIT;\n");
    return sql;
}

// Setup alone, or Setup and the events that follow it (the list laid out and
// painted), which is when the user sees the tables.
void runSetup(benchmark::State& state, bool untilPainted)
{
    const int count = int(state.range(0));
    TestDatabase db(manyTablesSql(count));
    Common::CurrentDB = std::make_unique<SQLConnectionMBS>();
    Common::CurrentDB->Connect(db.path(), QString(), QString(), SQLConnectionMBS::kSQLiteClient);

    class Main* window = Main();
    window->ppMain()->setValue(1);  // the browser's page, as after selecting a database
    ccDBHandling* browser = window->DBHandling();
    QApplication::processEvents();

    for (auto _ : state) {
        browser->Setup();
        if (untilPainted) {
            browser->lbTables()->repaint();
            QApplication::processEvents();
        }
        benchmark::DoNotOptimize(browser->lbTables()->ListCount());
    }
    if (browser->lbTables()->ListCount() != count)
        state.SkipWithError("not every table was listed");
    state.counters["tables"] = count;
    state.SetItemsProcessed(state.iterations() * count);

    delete window;
    Common::CurrentDB.reset();
}
void BM_SetupListsTables(benchmark::State& state)
{
    runSetup(state, false);
}
void BM_SetupListsTablesUntilPainted(benchmark::State& state)
{
    runSetup(state, true);
}

// Answers the open dialog with one file.
class OpenAnswerer : public platform::DialogAnswerer {
public:
    explicit OpenAnswerer(QString path) : mPath(std::move(path)) {}
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override { return mPath; }
    void message(const platform::MessageRequest& request) override { messages << request.text; }
    QStringList messages;

private:
    QString mPath;
};

// What the user does: "Select Database" with the file chosen in the open
// dialog, up to the list laid out and painted (connecting included).
void BM_OpenDatabaseUntilPainted(benchmark::State& state)
{
    const int count = int(state.range(0));
    TestDatabase db(manyTablesSql(count));
    auto answerer = std::make_shared<OpenAnswerer>(db.path());
    const auto previous = platform::SetDialogAnswerer(answerer);
    class Main* window = Main();
    QApplication::processEvents();
    ccDBHandling* browser = window->DBHandling();

    for (auto _ : state) {
        window->btnSelectDB_Action(window->btnSelectDB());
        browser->lbTables()->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(browser->lbTables()->ListCount());
    }
    if (!answerer->messages.isEmpty())
        state.SkipWithError(answerer->messages.first().toStdString().c_str());
    else if (browser->lbTables()->ListCount() != count)
        state.SkipWithError("not every table was listed");
    state.counters["tables"] = count;
    state.SetItemsProcessed(state.iterations() * count);

    delete window;
    Common::CurrentDB.reset();
    platform::SetDialogAnswerer(previous);
}

double smallest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
double largest(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

void listingSizes(benchmark::internal::Benchmark* b)
{
    for (int count : {1000, 2500, 5000, 10000, 20000})
        b->Arg(count);
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", smallest)
        ->ComputeStatistics("max", largest);
}
BENCHMARK(BM_SetupListsTables)->Apply(listingSizes);
BENCHMARK(BM_SetupListsTablesUntilPainted)->Apply(listingSizes);
BENCHMARK(BM_OpenDatabaseUntilPainted)->Apply(listingSizes);

// The console's report, and at its end the growth of each benchmark's median
// from 1,000 to 10,000 tables.
class GrowthReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            const int count = std::stoi(run.run_name.args);
            mMedians[name][count] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, medians] : mMedians) {
            const auto small = medians.find(1000);
            const auto large = medians.find(10000);
            if (small == medians.end() || large == medians.end() || small->second <= 0)
                continue;
            std::printf("%s: growth from 1,000 to 10,000 tables %.2f x (goal at most 15 x)\n", name.c_str(),
                        large->second / small->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::map<int, double>> mMedians;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    class App app(argc, argv);
    // Measured and shown without the update check, which would wait on the network.
    SetUpdateCheck([](const QString&) {});
    NewAppInstance(app);
    benchmark::Initialize(&argc, argv);
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    DestroyWindows();
    ReleaseSharedState();
    return 0;
}
