#pragma once
// Database files for the application's benchmarks and its screenshot, built
// from SQL into a temporary folder that goes with the object.

#include <QString>
#include <QTemporaryDir>
#include "SqlScript.h"

class BenchDatabase {
public:
    explicit BenchDatabase(const QString& sql, const QString& fileName = QStringLiteral("bench.db"))
        : mPath(mDir.filePath(fileName))
    {
        RunSqlScript(mPath, sql);
    }

    QString path() const { return mPath; }

private:
    QTemporaryDir mDir;
    QString mPath;
};
