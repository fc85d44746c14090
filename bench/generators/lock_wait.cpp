// How long an export waits for another program's lock: a child process takes
// the database's exclusive lock (rollback journal, as a writer holds it while
// it commits), holds it for --hold seconds and commits; the moment it holds
// the lock, this process runs the real CodeCutting::CreateJSONFile on an open
// connection. The time from the lock being taken to the file being written,
// less the same export without a lock, is the wait.
//
//   lock_wait [--hold 1.0] [--runs 5] [--rows 10000] [--dir /tmp/varnolt-bench]

#include "CodeCutting.h"
#include "Dialogs.h"
#include "SQLConnectionMBS.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void buildDatabase(const std::string& path, long rows)
{
    QFile::remove(QString::fromStdString(path));
    RunSqlScript(QString::fromStdString(path),
                 QStringLiteral(
                     "PRAGMA journal_mode=DELETE; CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, v double);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO t SELECT i, 'row ' || i, i * 0.5 FROM n;")
                     .arg(rows));
}

// The other program: takes the lock, says so on the pipe, holds it, commits.
[[noreturn]] void holdLock(const std::string& path, double seconds, int ready)
{
    try {
        // The child opens its own connection, because an SQLite connection must not be used across
        // a fork.
        SqlWriter writer(QString::fromStdString(path));
        writer.exec(QStringLiteral("BEGIN EXCLUSIVE; UPDATE t SET v = v + 1 WHERE id = 1;"));
        const char byte = 1;
        // Sent only once the transaction holds the lock, as the parent starts its timed export on
        // this byte.
        if (write(ready, &byte, 1) != 1)
            _exit(1);
        // Seconds become microseconds: 0.25 gives 250000.
        usleep(static_cast<useconds_t>(seconds * 1e6));
        writer.exec(QStringLiteral("COMMIT"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "writer: %s\n", e.what());
        _exit(1);
    }
    // Leaves by _exit so that the child neither runs the parent's exit handlers nor flushes its
    // copied stdio buffers.
    _exit(0);
}

// Times one export on Common::CurrentDB; out must be the path the dialog answerer gives. The clock
// stops before the file is checked and deleted, and the deletion keeps a leftover from passing the
// next check.
double exportSeconds(const QString& out)
{
    const auto start = std::chrono::steady_clock::now();
    CodeCutting::CreateJSONFile(QStringLiteral("t"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!QFileInfo::exists(out)) {
        std::fprintf(stderr, "the export wrote no file\n");
        std::exit(1);
    }
    QFile::remove(out);
    return seconds;
}

// Takes a copy, so the caller's order stays. The list must not be empty; for an even count the
// upper middle value is taken, such as index 2 of 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    double hold = 1.0;
    int runs = 5;
    long rows = 10000;
    std::string dir = "/tmp/varnolt-bench";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--hold") == 0)
            hold = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--hold S] [--runs N] [--rows N] [--dir DIR]\n", argv[0]);
            return 2;
        }
    }
    QDir().mkpath(QString::fromStdString(dir));
    const std::string db = dir + "/lock_wait.db";
    buildDatabase(db, rows);
    const QString out = QString::fromStdString(dir + "/lock_wait.json");
    platform::SetDialogAnswerer(std::make_shared<FixedFileAnswer>(out));

    std::vector<double> free, locked;
    for (int run = 0; run < runs; ++run) {
        Common::CurrentDB = std::make_unique<SQLConnectionMBS>();
        Common::CurrentDB->Connect(QString::fromStdString(db), QString(), QString(), SQLConnectionMBS::kSQLiteClient);
        free.push_back(exportSeconds(out));

        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            std::perror("pipe");
            return 1;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            holdLock(db, hold, pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        if (read(pipeFds[0], &byte, 1) != 1) {
            std::fprintf(stderr, "the writer did not take the lock\n");
            return 1;
        }
        close(pipeFds[0]);
        try {
            locked.push_back(exportSeconds(out));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "export under the lock failed: %s\n", e.what());
            return 1;
        }
        int status = 0;
        waitpid(child, &status, 0);
        Common::CurrentDB.reset();
    }

    std::printf("lock held %.3f s, %ld rows, %d runs\n", hold, rows, runs);
    std::printf("export without a lock:   median %.3f s (min %.3f, max %.3f)\n", median(free),
                *std::min_element(free.begin(), free.end()), *std::max_element(free.begin(), free.end()));
    std::printf("export under the lock:   median %.3f s (min %.3f, max %.3f)\n", median(locked),
                *std::min_element(locked.begin(), locked.end()), *std::max_element(locked.begin(), locked.end()));
    std::printf("wait for the lock:       median %.3f s\n", median(locked) - median(free));
    return 0;
}
