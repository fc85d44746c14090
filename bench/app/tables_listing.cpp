// Listing the tables of a large database in the browser: Setup on a database
// of N tables (10,000 is the goal: well under a second), with the browser in
// a shown main window as the user has it; once Setup alone, once up to the
// list being laid out and painted.
//
//     build/bench/tables_listing [--benchmark_filter=...]
#include "App.h"
#include "TestDatabase.h"
#include "BlackListbox.h"
#include "CodeCutting.h"
#include "Main.h"
#include "SQLConnectionMBS.h"
#include "Startup.h"
#include "ccDBHandling.h"

#include <QApplication>
#include <benchmark/benchmark.h>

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
void BM_SetupListsTables(benchmark::State& state) { runSetup(state, false); }
void BM_SetupListsTablesUntilPainted(benchmark::State& state) { runSetup(state, true); }
BENCHMARK(BM_SetupListsTables)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetupListsTablesUntilPainted)->Arg(10000)->Unit(benchmark::kMillisecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindows();
    ReleaseSharedState();
    return 0;
}
