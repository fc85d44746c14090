#pragma once
// Runs SQL into a database file, creating it when missing. Used by the tests
// and the benchmarks to build their sample databases; the program itself
// never writes a database.

#include <QString>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

inline void RunSqlScript(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("database SQL failed: " + message);
}
