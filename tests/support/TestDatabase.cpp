/*
 * Opens or creates SQLite files for tests and runs SQL in them, turning failures into
 * std::runtime_error. TestDatabase keeps its file in a temporary folder.
 */
#include "TestDatabase.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

SqlWriter::SqlWriter(const QString& path)
{
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
        // A failed open can still leave a handle to close, and the destructor won't run after a
        // throwing constructor. The message is copied first because it belongs to the handle.
        sqlite3_close(mDb);
        throw std::runtime_error("cannot open " + path.toStdString() + ": " + message);
    }
}

SqlWriter::~SqlWriter()
{
    sqlite3_close(mDb);
}

void SqlWriter::exec(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(mDb, sql.toUtf8().constData(), nullptr, nullptr, &error);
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

TestDatabase::TestDatabase(const QString& sql, const QString& fileName)
{
    if (!mDir.isValid())
        throw std::runtime_error("no temporary folder for a test database");
    mPath = mDir.filePath(fileName);
    exec(sql);
}
