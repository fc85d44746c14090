// Benchmark of the JSON export: builds an SQLite file of N rows x 8 columns,
// runs the real CodeCutting::CreateJSONFile with the save dialog answered, and
// runs `sqlite3 -json` on the same table. Each run is a child process of its
// own, so wall time and peak RSS are that run's alone. Peak RSS is the
// child's own high-water mark (VmHWM of the export process, GNU time's %M for
// sqlite3): the figure that wait4 gives would include this launcher's memory,
// which the kernel carries into an exec'd child.
//
//   json_export [--rows 1000000,5000000] [--dir /tmp/varnolt-bench] [--sqlite3 /usr/bin/sqlite3]
//
// The goal: at 1,000,000 rows at most 0.65 of sqlite3's wall time, and peak
// RSS under 64 MB at 1,000,000 and at 5,000,000 rows.

#include "CodeCutting.h"
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "SQLConnectionMBS.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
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
        // Peak RSS of this process, for the launcher.
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status))
                if (std::strncmp(line, "VmHWM:", 6) == 0)
                    std::printf("%ld\n", std::strtol(line + 6, nullptr, 10));
            std::fclose(status);
        }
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child-export") == 0)
        return runExport(argv[2], argv[3], argv[4]);

    std::vector<long> sizes{1000000, 5000000};
    std::string dir = "/tmp/varnolt-bench";
    std::string sqlite3Path = "/usr/bin/sqlite3";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0) {
            sizes.clear();
            for (const QString& part : QString::fromUtf8(argv[i + 1]).split(',', Qt::SkipEmptyParts))
                sizes.push_back(part.toLong());
        } else if (std::strcmp(argv[i], "--dir") == 0) {
            dir = argv[i + 1];
        } else if (std::strcmp(argv[i], "--sqlite3") == 0) {
            sqlite3Path = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: %s [--rows N,N] [--dir DIR] [--sqlite3 PATH]\n", argv[0]);
            return 2;
        }
    }
    QDir().mkpath(QString::fromStdString(dir));
    const std::string self = QFileInfo("/proc/self/exe").symLinkTarget().toStdString();

    std::printf("%-9s %-14s %9s %12s %11s %11s\n", "rows", "run", "wall s", "rows/s", "output MB", "peak RSS MB");
    for (long rows : sizes) {
        const std::string db = dir + "/bench_" + std::to_string(rows) + ".db";
        if (countRows(db) != rows) {
            std::fprintf(stderr, "building %s ...\n", db.c_str());
            buildDatabase(db, rows);
        }
        const std::string ours = dir + "/export_" + std::to_string(rows) + ".json";
        const std::string theirs = dir + "/sqlite3_" + std::to_string(rows) + ".json";
        // Warm the page cache so both runs read the same way.
        measure({sqlite3Path, db, "SELECT count(*) FROM bench"}, "/dev/null");

        const std::string rssFile = dir + "/rss.txt";
        RunResult e = measure({self, "--child-export", db, kTable, ours}, rssFile);
        e.maxRssKb = readNumber(rssFile);
        RunResult s;
        if (QFileInfo::exists("/usr/bin/time")) {
            // GNU time adds a few milliseconds of its own start-up to the wall time.
            s = measure({"/usr/bin/time", "-f", "%M", "-o", rssFile, sqlite3Path, "-json", db, "SELECT * FROM bench"},
                        theirs);
            s.maxRssKb = readNumber(rssFile);
        } else {
            s = measure({sqlite3Path, "-json", db, "SELECT * FROM bench"}, theirs);
        }
        if (e.status != 0 || s.status != 0) {
            std::fprintf(stderr, "a run failed (export %d, sqlite3 %d)\n", e.status, s.status);
            return 1;
        }
        auto line = [&](const char* what, const RunResult& r, const std::string& out) {
            std::printf("%-9ld %-14s %9.3f %12.0f %11.1f %11.1f\n", rows, what, r.seconds, double(rows) / r.seconds,
                        double(fileSize(out)) / 1e6, double(r.maxRssKb) / 1024.0);
        };
        line("CreateJSONFile", e, ours);
        line("sqlite3 -json", s, theirs);
        std::printf("%-9ld ratio export/sqlite3 wall time: %.3f (goal <= 0.65), export peak RSS %s 64 MB\n", rows,
                    e.seconds / s.seconds, e.maxRssKb < 64 * 1024 ? "under" : "NOT under");
        std::fflush(stdout);
        std::remove(ours.c_str());
        std::remove(theirs.c_str());
    }
    return 0;
}
