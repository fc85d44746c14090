#pragma once
// Database files for the application's benchmarks and its screenshot, built
// from SQL into a temporary folder that goes with the object.

#include <QString>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

class BenchDatabase {
public:
    explicit BenchDatabase(const QString& sql, const QString& fileName = QStringLiteral("bench.db"))
        : mPath(mDir.filePath(fileName))
    {
        sqlite3* db = nullptr;
        if (sqlite3_open(mPath.toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            throw std::runtime_error("cannot create " + mPath.toStdString());
        }
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("database SQL failed: " + message);
    }

    QString path() const { return mPath; }

private:
    QTemporaryDir mDir;
    QString mPath;
};
