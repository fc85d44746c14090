// The three class generators on wide tables whose column names stand inside
// one another (c1 the key, then c2 ... c2000; c2 stands in c20, c200, c2000): time per class for 500, 1,000 and
// 2,000 columns, median, min and max of alternated runs, and the ratio of the
// RecordSet class to the MBS class (which binds real parameters).
//
//     build/bench/wide_class [runs]     (default 7 runs per generator and width)

#include "CodeCutting.h"
#include "SQLConnectionMBS.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Stats {
    double median, min, max;
};

Stats StatsOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front(), ms.back()};
}

double TimeOnce(void (*generator)(const QString&), const QString& path)
{
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    QElapsedTimer timer;
    timer.start();
    generator(QStringLiteral("wide"));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (QFile(path).size() == 0)
        std::fprintf(stderr, "wide_class: no class written\n");
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const struct {
        const char* name;
        void (*generator)(const QString&);
    } generators[] = {{"RecordSet", CodeCutting::CreateTableHandling},
                      {"MBS", CodeCutting::CreateTableHandlingMBS},
                      {"Swift", CodeCutting::CreateTableHandlingSwift}};
    std::printf("| columns | class | median ms | min ms | max ms |\n|---|---|---|---|---|\n");
    for (int columns : {500, 1000, 2000}) {
        // c1 is the key (SQLite allows at most 2,000 columns)
        QString sql = QStringLiteral("CREATE TABLE wide (c1 INTEGER PRIMARY KEY");
        for (int c = 2; c <= columns; ++c)
            sql += QStringLiteral(", c%1 %2").arg(c).arg(c % 3 == 0 ? "TEXT" : c % 3 == 1 ? "integer" : "double");
        sql += QStringLiteral(");");
        TestDatabase db(sql);
        auto connection = std::make_unique<SQLConnectionMBS>();
        connection->Connect(db.path(), QString(), QString(), SQLConnectionMBS::kSQLiteClient);
        Common::CurrentDB = std::move(connection);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        std::vector<std::vector<double>> times(3);
        for (int r = 0; r < runs; ++r)
            for (int g = 0; g < 3; ++g)
                times[g].push_back(TimeOnce(generators[g].generator, path));  // alternated
        std::vector<Stats> stats;
        for (int g = 0; g < 3; ++g) {
            stats.push_back(StatsOf(times[g]));
            std::printf("| %d | %s | %.1f | %.1f | %.1f |\n", columns, generators[g].name, stats[g].median,
                        stats[g].min, stats[g].max);
        }
        std::printf("| %d | RecordSet / MBS (medians) | %.2f | | |\n", columns, stats[0].median / stats[1].median);
        Common::CurrentDB.reset();
    }
    return 0;
}
