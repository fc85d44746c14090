// Benchmark of the JSON export: builds an SQLite file of N rows x 8 columns,
// runs the real CodeCutting::CreateJSONFile with the save dialog answered,
// `sqlite3 -json` on the same table, and the read floor: a program that only
// steps through every row and reads every column with sqlite3_column_* (what
// no export of the table can go below). The three are run in turn, in a
// different order each round, and each run is a child process of its own, so
// wall time and peak RSS are that run's alone. Peak RSS is the child's own
// high-water mark (VmHWM of the export and floor processes, GNU time's %M for
// sqlite3): the figure that wait4 gives would include this launcher's memory,
// which the kernel carries into an exec'd child.
//
//   json_export [--rows 1000000,5000000] [--rounds 5] [--dir /tmp/varnolt-bench] [--out-dir DIR]
//               [--sqlite3 /usr/bin/sqlite3]
//   json_export --blob-mb 200,900 [--rounds 3] [--dir ...] [--out-dir DIR]
//
// The databases are kept in --dir between runs; the output files go to
// --out-dir (default: --dir). The export waits until its file is on disk
// before the file takes its place (sqlite3 does not), so on a slow disk the
// disk's write rate bounds the export; --out-dir /dev/shm/... measures the
// export itself.
//
// Goals: the export at most 1.3 x the read floor at 1,000,000 and 5,000,000
// rows, with peak RSS under 32 MB. With --blob-mb: a table of one row that
// holds a BLOB of that many megabytes (10^6 bytes); a 900 MB BLOB exports in
// under 1.2 GB peak RSS.

#include "CodeCutting.h"
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "SQLConnectionMBS.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* kTable = "bench";

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The benchmark table: integer key, text, double, currency, datetime, boolean,
// integer, varchar(40).
void buildDatabase(const std::string& path, long rows)
{
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                       "CREATE TABLE bench (id INTEGER PRIMARY KEY, name TEXT, price double, amount currency,"
                       " created datetime, active boolean, qty integer, code varchar(40));"
                       "BEGIN;",
                       nullptr, nullptr, nullptr),
          db, "schema");
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO bench VALUES (?,?,?,?,?,?,?,?)", -1, &ins, nullptr), db, "prepare");
    char name[64], created[32], code[48];
    for (long i = 1; i <= rows; ++i) {
        std::snprintf(name, sizeof name, "Customer %ld M\xC3\xBCller \"%ld\"", i, i % 97);
        std::snprintf(created, sizeof created, "20%02ld-%02ld-%02ld %02ld:%02ld:%02ld", 10 + i % 15, 1 + i % 12,
                      1 + i % 28, i % 24, i % 60, (i * 7) % 60);
        std::snprintf(code, sizeof code, "C-%08lX-%ld", i * 2654435761UL & 0xFFFFFFFFUL, i % 1000);
        sqlite3_bind_int64(ins, 1, i);
        sqlite3_bind_text(ins, 2, name, -1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 3, double(i) * 0.37 + 0.01);
        sqlite3_bind_double(ins, 4, double(i % 100000) / 100.0);
        sqlite3_bind_text(ins, 5, created, -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 6, int(i % 2));
        sqlite3_bind_int64(ins, 7, (i * 7919) % 100003);
        sqlite3_bind_text(ins, 8, code, -1, SQLITE_STATIC);
        check(sqlite3_step(ins), db, "insert");
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

long countRows(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* st = nullptr;
    long n = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM bench", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = long(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

void printPeakRss();

// The export as the program runs it, in this (child) process.
int runExport(const char* dbPath, const char* table, const char* outPath)
{
    try {
        platform::SetDialogAnswerer(std::make_shared<FixedFileAnswer>(QString::fromUtf8(outPath)));
        auto db = std::make_unique<SQLConnectionMBS>();
        db->Connect(QString::fromUtf8(dbPath), QString(), QString(), SQLConnectionMBS::kSQLiteClient);
        Common::CurrentDB = std::move(db);
        CodeCutting::CreateJSONFile(QString::fromUtf8(table));
        Common::CurrentDB.reset();
        printPeakRss();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    return 0;
}

struct RunResult {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

// Runs argv as a child (stdout to outFile when given) and measures it.
RunResult measure(const std::vector<std::string>& args, const std::string& outFile)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outFile.empty())
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    struct rusage usage {};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxRssKb = usage.ru_maxrss;
    result.status = status;
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

long readNumber(const std::string& path)
{
    long value = 0;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &value) != 1)
            value = 0;
        std::fclose(f);
    }
    std::remove(path.c_str());
    return value;
}

long long fileSize(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).size();
}

// Peak RSS of this process, printed for the launcher.
void printPeakRss()
{
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                std::printf("%ld\n", std::strtol(line + 6, nullptr, 10));
        std::fclose(status);
    }
}

volatile unsigned long long gFloorSink;

// The read floor: every row stepped, every column read by its storage class.
int runFloor(const char* dbPath, const char* table)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    const std::string sql = std::string("SELECT * FROM \"") + table + "\"";
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    const int columns = sqlite3_column_count(st);
    unsigned long long sum = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: sum += static_cast<unsigned long long>(sqlite3_column_int64(st, c)); break;
            case SQLITE_FLOAT: sum += static_cast<unsigned long long>(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(st, c);
                const int n = sqlite3_column_bytes(st, c);
                sum += n ? text[n - 1] : 0;
                break;
            }
            case SQLITE_BLOB: {
                const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(st, c));
                const int n = sqlite3_column_bytes(st, c);
                sum += n ? blob[n - 1] : 0;
                break;
            }
            default: break;
            }
        }
    }
    check(rc, db, "step");
    sqlite3_finalize(st);
    sqlite3_close(db);
    gFloorSink = sum;  // so that no read can be left out
    printPeakRss();
    return 0;
}

// One row holding a BLOB of the given size.
void buildBlobDatabase(const std::string& path, long long bytes)
{
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    const std::string sql = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                            "CREATE TABLE big (id INTEGER PRIMARY KEY, data BLOB);"
                            "INSERT INTO big VALUES (1, randomblob("
                            + std::to_string(bytes) + "));";
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "blob table");
    sqlite3_close(db);
}

long long blobBytes(const std::string& path)
{
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT length(data) FROM big", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// The machine's load averages: the export's threads share the machine with
// whatever else runs, so the figures are worth reading with these.
std::string loadAverage()
{
    std::string text;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char line[128];
        if (std::fgets(line, sizeof line, f))
            text = line;
        std::fclose(f);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread spread(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child-export") == 0)
        return runExport(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "--child-floor") == 0)
        return runFloor(argv[2], argv[3]);

    std::vector<long> sizes{1000000, 5000000};
    std::vector<long> blobMb;
    int rounds = 0;
    std::string dir = "/tmp/varnolt-bench";
    std::string outDir;
    std::string sqlite3Path = "/usr/bin/sqlite3";
    auto numbers = [](const char* text) {
        std::vector<long> out;
        for (const QString& part : QString::fromUtf8(text).split(',', Qt::SkipEmptyParts))
            out.push_back(part.toLong());
        return out;
    };
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            sizes = numbers(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--blob-mb") == 0) {
            blobMb = numbers(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--out-dir") == 0) {
            outDir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--sqlite3") == 0) {
            sqlite3Path = argv[i + 1];
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rows N,N | --blob-mb MB,MB] [--rounds R] [--dir DIR] [--out-dir DIR]"
                         " [--sqlite3 PATH]\n",
                         argv[0]);
            return 2;
        }
    }
    if (outDir.empty())
        outDir = dir;
    QDir().mkpath(QString::fromStdString(dir));
    QDir().mkpath(QString::fromStdString(outDir));
    const std::string self = QFileInfo("/proc/self/exe").symLinkTarget().toStdString();
    const std::string rssFile = dir + "/rss.txt";

    if (!blobMb.empty()) {
        if (rounds == 0)
            rounds = 3;
        std::printf("%-8s %9s %9s %9s %11s %11s %11s\n", "BLOB MB", "wall s", "", "", "peak RSS MB", "min", "max");
        for (long mb : blobMb) {
            const long long bytes = static_cast<long long>(mb) * 1000000;
            const std::string db = dir + "/blob_" + std::to_string(mb) + ".db";
            if (blobBytes(db) != bytes) {
                std::fprintf(stderr, "building %s ...\n", db.c_str());
                buildBlobDatabase(db, bytes);
            }
            const std::string out = outDir + "/blob_" + std::to_string(mb) + ".json";
            std::vector<double> seconds, rss;
            for (int r = 0; r < rounds; ++r) {
                RunResult e = measure({self, "--child-export", db, "big", out}, rssFile);
                e.maxRssKb = readNumber(rssFile);
                if (e.status != 0) {
                    std::fprintf(stderr, "the export failed (%d)\n", e.status);
                    return 1;
                }
                seconds.push_back(e.seconds);
                rss.push_back(double(e.maxRssKb) / 1024.0);
                std::remove(out.c_str());
            }
            const Spread t = spread(seconds), m = spread(rss);
            std::printf("%-8ld %9.3f %9s %9s %11.1f %11.1f %11.1f   (%.2f x the BLOB's size)\n", mb, t.median, "", "",
                        m.median, m.min, m.max, m.median * 1024 * 1024 / double(bytes));
            if (mb == 900)
                std::printf("900 MB BLOB: peak RSS %s 1.2 GB\n",
                            m.max < 1200.0 * 1000 * 1000 / 1024 / 1024 ? "under" : "NOT under");
            std::fflush(stdout);
        }
        return 0;
    }

    if (rounds == 0)
        rounds = 5;
    for (long rows : sizes) {
        const std::string db = dir + "/bench_" + std::to_string(rows) + ".db";
        if (countRows(db) != rows) {
            std::fprintf(stderr, "building %s ...\n", db.c_str());
            buildDatabase(db, rows);
        }
        const std::string ours = outDir + "/export_" + std::to_string(rows) + ".json";
        const std::string theirs = outDir + "/sqlite3_" + std::to_string(rows) + ".json";
        // Warm the page cache so that every run reads the same way.
        measure({sqlite3Path, db, "SELECT count(*) FROM bench"}, "/dev/null");

        enum Kind { Export, Floor, Sqlite3, kKinds };
        const char* names[kKinds] = {"CreateJSONFile", "read floor", "sqlite3 -json"};
        std::vector<double> seconds[kKinds], rss[kKinds], toFloor, toSqlite3;
        double outputMb[kKinds] = {};
        for (int r = 0; r < rounds; ++r) {
            double roundSeconds[kKinds] = {};
            for (int k = 0; k < kKinds; ++k) {
                const Kind kind = static_cast<Kind>((k + r) % kKinds);  // alternated order
                RunResult res;
                std::string out;
                if (kind == Export) {
                    out = ours;
                    res = measure({self, "--child-export", db, kTable, ours}, rssFile);
                    res.maxRssKb = readNumber(rssFile);
                } else if (kind == Floor) {
                    res = measure({self, "--child-floor", db, kTable}, rssFile);
                    res.maxRssKb = readNumber(rssFile);
                } else if (QFileInfo::exists("/usr/bin/time")) {
                    // GNU time adds a few milliseconds of its own start-up to the wall time.
                    out = theirs;
                    res = measure({"/usr/bin/time", "-f", "%M", "-o", rssFile, sqlite3Path, "-json", db,
                                   "SELECT * FROM bench"},
                                  theirs);
                    res.maxRssKb = readNumber(rssFile);
                } else {
                    out = theirs;
                    res = measure({sqlite3Path, "-json", db, "SELECT * FROM bench"}, theirs);
                }
                if (res.status != 0) {
                    std::fprintf(stderr, "the %s run failed (%d)\n", names[kind], res.status);
                    return 1;
                }
                if (!out.empty()) {
                    outputMb[kind] = double(fileSize(out)) / 1e6;
                    std::remove(out.c_str());
                }
                seconds[kind].push_back(res.seconds);
                rss[kind].push_back(double(res.maxRssKb) / 1024.0);
                roundSeconds[kind] = res.seconds;
            }
            toFloor.push_back(roundSeconds[Export] / roundSeconds[Floor]);
            toSqlite3.push_back(roundSeconds[Export] / roundSeconds[Sqlite3]);
        }
        std::printf("%ld rows, %d alternated rounds, output in %s, %u cores, load average after: %s\n", rows, rounds,
                    outDir.c_str(), std::thread::hardware_concurrency(), loadAverage().c_str());
        std::printf("  %-15s %9s %9s %9s %12s %11s %11s\n", "run", "median s", "min s", "max s", "rows/s", "output MB",
                    "peak RSS MB");
        for (int k = 0; k < kKinds; ++k) {
            const Spread t = spread(seconds[k]), m = spread(rss[k]);
            std::printf("  %-15s %9.3f %9.3f %9.3f %12.0f %11.1f %11.1f\n", names[k], t.median, t.min, t.max,
                        double(rows) / t.median, outputMb[k], m.max);
        }
        const Spread f = spread(toFloor), q = spread(toSqlite3);
        const double peak = spread(rss[Export]).max;
        std::printf("  export / read floor:    median %.3f, min %.3f, max %.3f (goal <= 1.3)\n", f.median, f.min,
                    f.max);
        std::printf("  export / sqlite3 -json: median %.3f, min %.3f, max %.3f\n", q.median, q.min, q.max);
        std::printf("  export peak RSS %.1f MB, %s 32 MB\n", peak, peak < 32 ? "under" : "NOT under");
        std::fflush(stdout);
    }
    return 0;
}
