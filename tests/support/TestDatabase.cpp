#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

SqlWriter::SqlWriter(const QString& path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
        sqlite3_close(mDb);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
    // Test databases are scratch files: they need not wait for the disk on
    // every statement (a test that needs the syncs turns them back on).
    sqlite3_exec(mDb, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

SqlWriter::~SqlWriter()
{
    sqlite3_close(mDb);
}

void SqlWriter::exec(const QString& sql)
{
    execBytes(sql.toUtf8());
}

void SqlWriter::execBytes(const QByteArray& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(mDb, sql.constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : sqlite3_errmsg(mDb);
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throw std::runtime_error("database SQL failed: " + message);
}

void RunSqlScript(const QString& path, const QString& sql)
{
    // The temporary writer closes the database when the statement ends, even if exec throws.
    SqlWriter(path).exec(sql);
}

void WriteHotJournalDatabase(const QString& path)
{
    QTemporaryDir work;
    const QString live = work.filePath(QStringLiteral("live.db"));
    SqlWriter writer(live);
    // The journal is synced before the file changes, as a writer's is.
    writer.exec(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE; CREATE TABLE t(x);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
                               " INSERT INTO t SELECT randomblob(300) FROM n;"));
    // A cache of two pages spills the changed pages into the file before the
    // commit, after the journal holding the old ones has been synced.
    writer.exec(QStringLiteral("PRAGMA cache_size=2; BEGIN; UPDATE t SET x = randomblob(300);"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::copy(live, path) || !QFile::copy(live + QStringLiteral("-journal"), path + QStringLiteral("-journal")))
        throw std::runtime_error("cannot copy the files of a transaction in progress");
    writer.exec(QStringLiteral("ROLLBACK"));
}

TestDatabase::TestDatabase(const QString& sql, const QString& fileName)
{
    if (!mDir.isValid())
        throw std::runtime_error("no temporary folder for a test database");
    mPath = mDir.filePath(fileName);
    exec(sql);
}
