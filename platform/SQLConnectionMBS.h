#pragma once
// Stand-in for the SQL plug-in's SQLite classes, on libsqlite3. Only what the
// program uses is here. Every failing call throws SQLErrorExceptionMBS carrying
// SQLite's own message, or, where SQLite's words would not tell the user what
// is wrong (a lock, an empty file, a hot journal, a full temporary folder),
// one of this layer's own (isExplained).
//
// The program never changes the user's database: connections are opened
// read-only (and with query_only on), also for databases in WAL mode.
//
// Another program may be writing to the database: every connection waits up
// to platform::BusyTimeout() (kBusyTimeoutMs unless changed) for a lock (at
// Connect and in every Execute) before it gives up with a message that names
// the file.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QByteArray>
#include <memory>
#include <stdexcept>
#include <string_view>

class QTemporaryDir;
struct sqlite3;
struct sqlite3_stmt;

class SQLErrorExceptionMBS : public std::runtime_error {
public:
    explicit SQLErrorExceptionMBS(const QString& message, bool locked = false);
    // A failure this layer explains in its own words (a file it refuses to
    // open, a state of the file only another program can mend).
    static SQLErrorExceptionMBS Explained(const QString& message);

    QString Message() const;
    // True when another program's lock outlasted the wait.
    bool isLocked() const { return mLocked; }
    // True when Message says, for the user, what is wrong and what to do: a
    // lock, or one of the explained failures; false for SQLite's own words.
    bool isExplained() const { return mLocked || mExplained; }

private:
    bool mLocked = false;
    bool mExplained = false;
};

namespace platform {
// How long connections wait for another program's lock, in milliseconds.
int BusyTimeout();
// Sets that wait for every Connect and Execute from now on (0 or less: no
// wait); returns the previous one.
int SetBusyTimeout(int milliseconds);
// True when name is a keyword of the linked SQLite (any letter case), so that
// SQL must quote it to use it as a name.
bool IsSqlKeyword(const QString& name);
}  // namespace platform

// Selects the built-in SQLite engine. Returns false when it cannot be used.
namespace InternalSQLiteLibraryMBS {
bool Use();
}

class SQLConnectionMBS {
public:
    static constexpr int kSQLiteClient = 11;
    // How long a statement waits for another program's lock on the file,
    // unless platform::SetBusyTimeout changed it.
    static constexpr int kBusyTimeoutMs = 5000;

    SQLConnectionMBS();
    ~SQLConnectionMBS();
    SQLConnectionMBS(const SQLConnectionMBS&) = delete;
    SQLConnectionMBS& operator=(const SQLConnectionMBS&) = delete;

    // Opens the database file read-only. client must be kSQLiteClient. The
    // schema is read once, so a file that is not a database (or is corrupt)
    // fails here: an exception is thrown and isConnected stays false.
    //
    // Refused with an explained exception, before SQLite sees the file (so
    // that nothing beside it is touched either): an empty file, and anything
    // that is not a regular file. SQLite would take an empty file for a new
    // database and delete a -wal file left beside it. Also explained: a hot
    // journal beside the file (a transaction cut short, which only a
    // connection that may write can roll back), and a private copy (see the
    // .cpp) that the temporary folder has no room for.
    void Connect(const QString& database, const QString& user, const QString& password, int client);
    bool isConnected() const;
    void Disconnect();

    sqlite3* handle() const;  // for the commands; null when not connected

    // The database file as given to Connect, made absolute (also when a
    // private copy is read); empty when not connected.
    QString DatabasePath() const { return mPath; }

    // The message for an SQLite result code of this connection: SQLite's own,
    // or for a lock that outlasted the wait and for a hot journal, one that
    // names the file.
    QString ErrorMessage(int rc) const;

private:
    sqlite3* mDB = nullptr;
    QString mPath;
    std::unique_ptr<QTemporaryDir> mPrivateCopy;  // see Connect: a WAL file that cannot be read in place
};

class SQLCommandMBS;

// How SQLite holds one value (its storage class).
enum class StorageClass { Integer, Float, Text, Blob, Null };

// One column of the current row of a command.
class SQLFieldMBS {
public:
    bool isNull() const;
    QString asStringValue() const;  // NULL gives empty text
    qint32 asLong() const;          // 32-bit, as the plug-in's asLong
    qint64 asInt64() const;
    double asDouble() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;  // invalid QDateTime when the value is not a date-time
    QByteArray asBlob() const;
    // Views into SQLite's own buffer, valid until the command moves on: for
    // readers that must not copy every value.
    std::string_view asUtf8() const;      // the value as UTF-8 text (NULL: empty)
    std::string_view asBlobView() const;  // the value's bytes
    StorageClass storageClass() const;

private:
    friend class SQLCommandMBS;
    SQLFieldMBS(sqlite3_stmt* stmt, int column) : mStmt(stmt), mColumn(column) {}
    sqlite3_stmt* mStmt;
    int mColumn;
};

class SQLCommandMBS {
public:
    // commandType 0 is the plug-in's "unknown" type: the text is run as it is.
    SQLCommandMBS(SQLConnectionMBS* connection, const QString& commandText, int commandType = 0);
    ~SQLCommandMBS();
    SQLCommandMBS(const SQLCommandMBS&) = delete;
    SQLCommandMBS& operator=(const SQLCommandMBS&) = delete;

    void Execute();
    bool isResultSet() const;
    bool FetchNext();
    SQLFieldMBS Field(const QString& name) const;  // throws when no column has that name
    SQLFieldMBS Field(int index) const;            // zero-based
    int FieldCount() const;
    QStringList FieldNames() const;
    int FieldIndex(const QString& name) const;  // -1 when no column has that name

private:
    [[noreturn]] void fail(int rc) const;

    SQLConnectionMBS* mConnection;
    QString mText;
    sqlite3_stmt* mStmt = nullptr;
    bool mHasRow = false;
    bool mFirstStepDone = false;
    bool mOnRow = false;
};
