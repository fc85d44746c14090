#pragma once
// Database files that tests and benchmarks build for themselves from SQL. The
// program opens databases read-only and never writes one; only these helpers
// do, and only files of their own.
//
//     TestDatabase db("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
//     db.path();                      // <temporary folder>/fixture.db
//     SqlWriter live(db.path());      // a writer that stays open (WAL tests)

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

struct sqlite3;

// A read-write connection to a database file, created when missing, open for
// the writer's lifetime. Every failure throws std::runtime_error with
// SQLite's message.
class SqlWriter {
public:
    explicit SqlWriter(const QString& path);
    ~SqlWriter();
    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;

    void exec(const QString& sql);
    // The SQL's bytes as they are, also where they are not valid UTF-8 (a
    // table name no text can hold, say).
    void execBytes(const QByteArray& sql);

private:
    sqlite3* mDb = nullptr;
};

// Runs sql into the database file at path (created when missing).
void RunSqlScript(const QString& path, const QString& sql);

// Writes path and path + "-journal" as a writer that stopped in the middle of
// a transaction leaves them (a hot journal): the file already holds some of
// the transaction's pages, the journal the old ones. Table t holds 100 rows
// once the transaction is rolled back. Throws std::runtime_error on failure.
void WriteHotJournalDatabase(const QString& path);

// A database file built from SQL in a fresh temporary folder that goes with
// the object.
class TestDatabase {
public:
    explicit TestDatabase(const QString& sql, const QString& fileName = QStringLiteral("fixture.db"));

    QString path() const { return mPath; }
    QString folder() const { return mDir.path(); }

    // Runs more SQL on the file.
    void exec(const QString& sql) const { RunSqlScript(mPath, sql); }
    void execBytes(const QByteArray& sql) const { SqlWriter(mPath).execBytes(sql); }

private:
    QTemporaryDir mDir;
    QString mPath;
};
