// The SQLite stand-in: what counts as connected, read-only use (also for WAL
// databases and read-only folders), files it refuses, commands and their errors.
#include "FileBytes.h"
#include "ReadOnlyFolder.h"
#include "SQLConnectionMBS.h"
#include "ScopedOverride.h"
#include "ScratchMount.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <chrono>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

// Hashes of the database and of the companion files that hold data, to show
// nothing was written. (A reader of a WAL database may leave an empty -wal
// file where there was none, as every SQLite reader does; it holds nothing.)
QList<QByteArray> snapshot(const QString& db)
{
    // The list has two entries, or three when the -wal file holds data, so a -wal that gains or
    // loses its content changes the length of the list and a plain == notices it.
    QList<QByteArray> hashes{fileHash(db), fileHash(db + "-journal")};
    // size() is 0 for a missing file too, so no -wal and an empty -wal give the same snapshot.
    if (QFileInfo(db + "-wal").size() > 0)
        hashes << fileHash(db + "-wal");
    return hashes;
}

// Needs an open connection, and a table name that can stand unquoted, because it is pasted into
// the SQL text. The checks are EXPECT and not ASSERT because ASSERT can only be used in functions
// returning void. An exception from Execute goes straight up to the calling test.
qint64 countRows(SQLConnectionMBS& conn, const QString& table)
{
    SQLCommandMBS cmd(&conn, "SELECT count(*) AS n FROM " + table, 0);
    cmd.Execute();
    EXPECT_TRUE(cmd.isResultSet());
    EXPECT_TRUE(cmd.FetchNext());
    return cmd.Field("n").asInt64();
}

// Another program writing: an exclusive lock on the file (rollback journal),
// as a writer holds it while it commits.
class ExclusiveLock {
public:
    // Takes the lock before returning, so whatever the test does next meets a locked file. The
    // database needs a table t with one column.
    explicit ExclusiveLock(const QString& path) : mWriter(path)
    {
        // EXCLUSIVE takes the lock at once instead of at the first write. The extra row shows
        // later how the transaction ended: a commit raises the count by one, a rollback leaves it.
        mWriter.exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES (100);");
    }
    // Either the thread from commitAfter ends the transaction, or this does. The join has to come
    // first: the thread still uses mWriter, and destroying a joinable std::thread ends the
    // program.
    ~ExclusiveLock()
    {
        if (mReleaser.joinable())
            mReleaser.join();
        else
            release("ROLLBACK");
    }
    // Commits from another thread after the delay, while this one waits for the lock.
    void commitAfter(std::chrono::milliseconds delay)
    {
        // The thread keeps this, so the object must stay in place until the destructor joins. Call
        // it at most once per lock, since assigning to a thread that is still joinable terminates
        // the program.
        mReleaser = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            release("COMMIT");
        });
    }

private:
    // Ends the transaction; a failure here shows as the lock not going away.
    void release(const char* sql) noexcept
    {
        // Runs inside a destructor or at the top of a thread, where an escaping exception would
        // end the whole test program. It is recorded as a test failure instead.
        try {
            mWriter.exec(sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql << ": " << e.what();
        }
    }

    SqlWriter mWriter;
    std::thread mReleaser;
};

// Returns a file that is not locked yet and has one row in t. The caller locks it by building an
// ExclusiveLock on the path.
QString lockedDatabase(const QTemporaryDir& dir)
{
    const QString db = dir.filePath("busy.db");
    // Rollback journal mode matters: there an exclusive lock keeps readers out as well, while in
    // WAL mode they could read on beside the writer.
    SqlWriter(db).exec("PRAGMA journal_mode=DELETE; CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    return db;
}

}  // namespace

TEST(SQLConnection, BuiltInEngineIsUsable)
{
    EXPECT_TRUE(InternalSQLiteLibraryMBS::Use());
}

// SQLite opens files lazily and finds bad content at the first read, so these cases pass only if
// Connect reads from the file before it reports success.
TEST(SQLConnection, FilesThatAreNoDatabaseDoNotConnect)
{
    QTemporaryDir dir;
    // A valid database to corrupt: its header kept, its pages overwritten.
    const QString good = dir.filePath("good.db");
    {
        // The block ends the writer before the file is read back below.
        SqlWriter w(good);
        w.exec("CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('x');");
    }
    QByteArray corrupt = readFile(good);
    // An SQLite file starts with a 100-byte header. Overwriting from offset 100 leaves signature
    // and page size intact, so the damage shows only when the first page's content is read.
    for (qsizetype i = 100; i < corrupt.size(); ++i)
        corrupt[i] = char(0xA5);

    // The zero bytes and the last case need explicit lengths, as a C string would stop at the
    // first zero. The last file is the 16-byte signature plus 200 filler bytes, 216 in all, too
    // short for the rest of a database.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.db", "just some text, not a database\n"},
        {"zeros.db", QByteArray(8192, '\0')},
        {"corrupt.db", corrupt},
        {"truncated.db", QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\x01')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeFile(path, c.bytes);
        // A new connection for each case, so the isConnected check below cannot see the state of
        // an earlier one.
        SQLConnectionMBS conn;
        try {
            conn.Connect(path, "", "", SQLConnectionMBS::kSQLiteClient);
            ADD_FAILURE() << "connected";
        } catch (const SQLErrorExceptionMBS& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_FALSE(conn.isConnected());
        EXPECT_EQ(readFile(path), c.bytes) << "the file was changed";
    }
}

TEST(SQLConnection, MissingFileOrWrongClientThrows)
{
    QTemporaryDir dir;
    SQLConnectionMBS conn;
    EXPECT_THROW(conn.Connect(dir.filePath("none.db"), "", "", SQLConnectionMBS::kSQLiteClient), SQLErrorExceptionMBS);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.db"))) << "opening must not create the file";
    EXPECT_THROW(conn.Connect(dir.path(), "", "", SQLConnectionMBS::kSQLiteClient), SQLErrorExceptionMBS);
    const QString db = dir.filePath("ok.db");
    SqlWriter(db).exec("CREATE TABLE t(a);");
    EXPECT_THROW(conn.Connect(db, "", "", 5), SQLErrorExceptionMBS);
    EXPECT_FALSE(conn.isConnected());
}

// A statement may throw or do nothing; both are accepted. The proof is in the row count and in the
// file hashes afterwards.
TEST(SQLConnection, NothingCanBeWritten)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("plain.db");
    SqlWriter(db).exec("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    const auto before = snapshot(db);

    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    ASSERT_TRUE(conn.isConnected());
    // The fourth text tries to lift a query_only setting before it writes. The last would switch
    // the file to WAL mode, which is stored in the file and so would change its hash.
    for (const char* sql : {"INSERT INTO t VALUES (2)", "DROP TABLE t", "CREATE TABLE u(b)",
                            "PRAGMA query_only=OFF; INSERT INTO t VALUES (3)", "PRAGMA journal_mode=WAL"}) {
        SCOPED_TRACE(sql);
        SQLCommandMBS cmd(&conn, sql, 0);
        try {
            cmd.Execute();  // the journal mode query answers, but cannot change the file
        } catch (const SQLErrorExceptionMBS&) {
        }
    }
    // A successful insert would give 2 or more here, and a dropped table would make the query
    // throw. It also shows that the connection still works after the refused statements.
    EXPECT_EQ(countRows(conn, "t"), 1);
    // Disconnect first, so that anything written while closing is part of the comparison.
    conn.Disconnect();
    EXPECT_EQ(snapshot(db), before);
}

// WAL databases in the states a user's file may be in.
TEST(SQLConnection, WalDatabasesAreReadWithoutChange)
{
    // Clean is a WAL database whose writer has closed; LiveWriter keeps the writer open during the
    // read. The Leftover states are copies with rows still in -wal. Without -shm, SQLite has to
    // rebuild the index of the -wal file, which in a read-only folder it cannot do in a new file
    // there.
    enum class State { Clean, LiveWriter, LeftoverWal, LeftoverWalOnly, LeftoverReadOnlyFiles };
    const struct {
        const char* name;
        State state;
        bool readOnlyFolder;
    } cases[] = {
        {"clean", State::Clean, false},
        {"clean, read-only folder", State::Clean, true},
        {"writer open", State::LiveWriter, false},
        {"leftover -wal/-shm", State::LeftoverWal, false},
        {"leftover -wal/-shm, read-only folder", State::LeftoverWal, true},
        {"leftover -wal/-shm as read-only files, read-only folder", State::LeftoverReadOnlyFiles, true},
        {"leftover -wal without -shm", State::LeftoverWalOnly, false},
        {"leftover -wal without -shm, read-only folder", State::LeftoverWalOnly, true},
    };
    std::vector<std::string> notReadOnly;  // the cases left out for want of a read-only folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir work;
        QString db = dir.filePath("wal.db");
        // Declared after the folders, so it is destroyed before them and the database is closed
        // when its folder is removed.
        std::unique_ptr<SqlWriter> writer;
        if (c.state != State::Clean && c.state != State::LiveWriter) {
            // Files as a crashed writer leaves them: rows only in the -wal file.
            const QString live = work.filePath("wal.db");
            SqlWriter w(live);
            // With automatic checkpoints off, nothing moves from -wal into the main file. Even
            // table t exists only in -wal, so a reader that ignored it would fail instead of
            // counting too few rows.
            w.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                   "CREATE TABLE t(a); INSERT INTO t VALUES (1),(2),(3);");
            // The copies are made while w is open. When the last connection closes, SQLite
            // checkpoints and deletes the -wal file, and the leftover state would be gone.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                if (c.state == State::LeftoverWalOnly && QByteArray(suffix) == "-shm")
                    continue;
                ASSERT_TRUE(QFile::copy(live + suffix, db + suffix)) << suffix;
                if (c.state == State::LeftoverReadOnlyFiles)
                    QFile::setPermissions(db + suffix, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            }
        } else {
            writer = std::make_unique<SqlWriter>(db);
            writer->exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE t(a); INSERT INTO t VALUES (1),(2),(3);");
            // Closing the last connection moves the rows into the main file and removes -wal and
            // -shm, but the file stays in WAL mode.
            if (c.state == State::Clean)
                writer.reset();
        }
        const auto before = snapshot(db);
        {
            // This block ends ro and conn before the hashes are compared and before dir is
            // removed.
            std::unique_ptr<ReadOnlyFolder> ro;
            if (c.readOnlyFolder) {
                ro = std::make_unique<ReadOnlyFolder>(dir.path());
                // Where the folder still accepts writes, as it does for root on Unix, the case
                // would prove nothing. It is noted and left out, and the loop goes on with the
                // others.
                if (!ro->refusesWrites()) {
                    notReadOnly.push_back(c.name);
                    continue;
                }
            }
            SQLConnectionMBS conn;
            ASSERT_NO_THROW(conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient));
            ASSERT_TRUE(conn.isConnected());
            EXPECT_EQ(countRows(conn, "t"), 3);
            conn.Disconnect();
        }
        EXPECT_EQ(snapshot(db), before);
    }
    // Skipping comes after the loop because GTEST_SKIP leaves the test at once, and the remaining
    // cases should have run by then.
    if (!notReadOnly.empty())
        GTEST_SKIP() << ReadOnlyFolder::kSkipReason << "; left out: " << ::testing::PrintToString(notReadOnly);
}

TEST(SQLConnection, PathsWithUriCharacters)
{
    QTemporaryDir dir;
    // In an SQLite URI, ? starts the parameters, # the fragment and % an escape, so an unescaped
    // path would name another file. The bytes C3 AF are one accented letter in UTF-8; the r after
    // them is no hex digit and ends the escape.
    const QString folder = dir.filePath(QString::fromUtf8("odd ?#%&= d\xC3\xAFr"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = folder + "/my db?.sqlite";
    SqlWriter(db).exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);");
    SQLConnectionMBS conn;
    ASSERT_NO_THROW(conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient));
    EXPECT_EQ(countRows(conn, "t"), 2);
}

TEST(SQLCommand, FetchesRowsAndReadsFields)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("f.db");
    SqlWriter(db).exec(
        "CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB, d TEXT);"
        "INSERT INTO t VALUES (9223372036854775807, 2.5, 'gr\xC3\xBCn', x'0001FF', '2024-02-29 13:45:10');"
        "INSERT INTO t VALUES (NULL, NULL, NULL, NULL, 'soon');");
    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    SQLCommandMBS cmd(&conn, "SELECT * FROM t", 0);
    cmd.Execute();
    ASSERT_TRUE(cmd.isResultSet());
    EXPECT_EQ(cmd.FieldNames(), QStringList({"i", "r", "s", "b", "d"}));
    ASSERT_TRUE(cmd.FetchNext());
    EXPECT_EQ(cmd.Field("I").asInt64(), 9223372036854775807LL);  // names ignore case
    EXPECT_EQ(cmd.Field("i").asLong(), -1);                      // the low 32 bits, as asLong gives
    EXPECT_EQ(cmd.Field("r").asDouble(), 2.5);
    EXPECT_EQ(cmd.Field("s").asStringValue(), QString::fromUtf8("gr\xC3\xBCn"));
    EXPECT_EQ(cmd.Field("b").asBlob(), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(cmd.Field("b").storageClass(), StorageClass::Blob);
    EXPECT_EQ(cmd.Field("d").asDateTime().toString("yyyy-MM-dd HH:mm:ss"), "2024-02-29 13:45:10");
    EXPECT_THROW(cmd.Field("missing"), SQLErrorExceptionMBS);
    EXPECT_THROW(cmd.Field(5), SQLErrorExceptionMBS);
    ASSERT_TRUE(cmd.FetchNext());
    EXPECT_TRUE(cmd.Field("i").isNull());
    EXPECT_EQ(cmd.Field("s").asStringValue(), QString());
    EXPECT_FALSE(cmd.Field("d").asDateTime().isValid());
    EXPECT_FALSE(cmd.FetchNext());
    EXPECT_FALSE(cmd.FetchNext());
    EXPECT_THROW(cmd.Field(0), SQLErrorExceptionMBS);
}

TEST(SQLCommand, FailuresCarrySQLiteMessage)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("e.db");
    SqlWriter(db).exec("CREATE TABLE t(x); INSERT INTO t VALUES (1),(2),(3);");
    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);

    const struct {
        const char* sql;
        const char* message;
        bool atFetch;
    } cases[] = {
        {"SELEC 1", "syntax error", false},
        {"SELECT * FROM nowhere", "no such table: nowhere", false},
        {"SELECT 1; SELECT 2", "only one SQL statement", false},
        {"   -- nothing but a comment", "no SQL statement", false},
        {"SELECT CASE WHEN x = 2 THEN json('{bad') ELSE x END FROM t", "malformed JSON", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        SQLCommandMBS cmd(&conn, c.sql, 0);
        try {
            cmd.Execute();
            while (cmd.FetchNext()) {}
            ADD_FAILURE() << "no exception";
        } catch (const SQLErrorExceptionMBS& e) {
            EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
        }
    }

    SQLConnectionMBS closed;
    SQLCommandMBS cmd(&closed, "SELECT 1", 0);
    EXPECT_THROW(cmd.Execute(), SQLErrorExceptionMBS);
    SQLCommandMBS none(nullptr, "SELECT 1", 0);
    EXPECT_THROW(none.Execute(), SQLErrorExceptionMBS);
}

// Unlike "SELECT 1; SELECT 2", the text after this semicolon holds no second statement, so it must
// not be refused as one.
TEST(SQLCommand, TrailingSemicolonAndCommentAreFine)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("t.db");
    SqlWriter(db).exec("CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    SQLCommandMBS cmd(&conn, "SELECT x FROM t; -- done\n", 0);
    ASSERT_NO_THROW(cmd.Execute());
    ASSERT_TRUE(cmd.FetchNext());
    EXPECT_EQ(cmd.Field(0).asInt64(), 1);
}

// Another program's lock is waited for, at Connect and in every command, also
// after a command has switched the wait off.
TEST(SQLConnection, WaitsForALockThatIsReleased)
{
    QTemporaryDir dir;
    const QString db = lockedDatabase(dir);
    {
        // The constructor has the lock before the delay starts, so Connect meets a locked file.
        // The end of the block joins the thread, and the second half starts unlocked.
        ExclusiveLock lock(db);
        lock.commitAfter(std::chrono::milliseconds(300));
        SQLConnectionMBS conn;
        ASSERT_NO_THROW(conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient));
        // One original row and the one committed by the lock.
        EXPECT_EQ(countRows(conn, "t"), 2);
    }

    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    SQLCommandMBS timeout(&conn, "PRAGMA busy_timeout", 0);
    timeout.Execute();
    ASSERT_TRUE(timeout.FetchNext());
    EXPECT_EQ(timeout.Field(0).asLong(), SQLConnectionMBS::kBusyTimeoutMs);
    // A wait of 0 makes SQLite report a lock at once. The count at the end can then succeed only
    // if the wait is set again for that command.
    SQLCommandMBS off(&conn, "PRAGMA busy_timeout=0", 0);
    off.Execute();

    ExclusiveLock lock(db);
    lock.commitAfter(std::chrono::milliseconds(300));
    EXPECT_EQ(countRows(conn, "t"), 3);
}

// A lock that outlasts the wait: a message that names the file, not SQLite's
// bare "database is locked".
TEST(SQLConnection, ALockHeldTooLongNamesTheFile)
{
    const platform::ScopedOverride<&platform::SetBusyTimeout> wait(500);
    QTemporaryDir dir;
    const QString db = lockedDatabase(dir);
    SQLConnectionMBS conn;
    conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    ExclusiveLock lock(db);
    SQLCommandMBS cmd(&conn, "SELECT * FROM t", 0);
    try {
        cmd.Execute();
        ADD_FAILURE() << "no exception";
    } catch (const SQLErrorExceptionMBS& e) {
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(db))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("locked by another program and stayed locked for 0.5 seconds"))
            << e.Message().toStdString();
    }
}

TEST(SQLConnection, ConnectingToALockedFileNamesTheFile)
{
    const platform::ScopedOverride<&platform::SetBusyTimeout> wait(500);
    QTemporaryDir dir;
    const QString db = lockedDatabase(dir);
    ExclusiveLock lock(db);
    SQLConnectionMBS conn;
    try {
        conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
        ADD_FAILURE() << "no exception";
    } catch (const SQLErrorExceptionMBS& e) {
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(db))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("locked by another program and stayed locked for 0.5 seconds"))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(conn.isConnected());
}

namespace {

// Every entry of a folder (hidden ones and pipes too) with a hash of its
// bytes: equal before and after means nothing beside the database changed.
std::map<QString, QByteArray> folderSnapshot(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : infos)
        entries[info.fileName()] = info.isFile() ? fileHash(info.absoluteFilePath()) : QByteArray("<not a file>");
    return entries;
}

// Rows only in the -wal file, as a writer that crashed leaves them; no -shm.
void writeLeftoverWal(const QString& db)
{
    QTemporaryDir work;
    const QString live = work.filePath("live.db");
    SqlWriter w(live);
    w.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(a);"
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)"
           " INSERT INTO t SELECT randomblob(400) FROM n;");
    ASSERT_TRUE(QFile::copy(live, db));
    ASSERT_TRUE(QFile::copy(live + "-wal", db + "-wal"));
    ASSERT_GT(QFileInfo(db + "-wal").size(), 40000);
}

// The connection's failure, or an empty text when it connected.
SQLErrorExceptionMBS connectFailure(const QString& db)
{
    SQLConnectionMBS conn;
    try {
        conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient);
    } catch (const SQLErrorExceptionMBS& e) {
        EXPECT_FALSE(conn.isConnected());
        return e;
    }
    ADD_FAILURE() << "connected";
    return SQLErrorExceptionMBS("");
}

void expectExplained(const SQLErrorExceptionMBS& e, const QStringList& parts)
{
    EXPECT_TRUE(e.isExplained()) << e.what();
    for (const QString& part : parts)
        EXPECT_TRUE(e.Message().contains(part, Qt::CaseInsensitive))
            << "no \"" << part.toStdString() << "\" in: " << e.what();
}

// TMPDIR (where the temporary folders go) set for the length of a scope.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const QString& folder)
        : mHad(qEnvironmentVariableIsSet("TMPDIR")), mOld(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", folder.toLocal8Bit());
    }
    ~ScopedTemporaryFolder()
    {
        if (mHad)
            qputenv("TMPDIR", mOld);
        else
            qunsetenv("TMPDIR");
    }

private:
    bool mHad;
    QByteArray mOld;
};

}  // namespace

// Files SQLite must not be given: refused before it sees them, with a message
// that says why, and nothing in their folder changes. (SQLite takes an empty
// file for a new database and deletes the -wal file beside it, which after an
// interrupted copy may hold the only copy of the data; a pipe would block the
// open.)
TEST(SQLConnection, EmptyFilesAndFilesThatAreNotRegularAreRefusedUntouched)
{
    QTemporaryDir dir;
    const QString wal = dir.filePath("x.db-wal");
    writeLeftoverWal(dir.filePath("full.db"));
    ASSERT_TRUE(QFile::rename(dir.filePath("full.db-wal"), wal));
    writeFile(dir.filePath("x.db"), QByteArray());
    ASSERT_TRUE(QFile::link(dir.filePath("x.db"), dir.filePath("to-empty.db")));
    ASSERT_EQ(::mkfifo(dir.filePath("pipe.db").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.db"));

    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"x.db", "is empty (0 bytes)"},
        {"to-empty.db", "is empty (0 bytes)"},
        {"pipe.db", "is not a regular file"},
        {"folder.db", "is not a regular file"},
    };
    const QByteArray walBytes = readFile(wal);
    const auto before = folderSnapshot(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString db = dir.filePath(c.name);
        expectExplained(connectFailure(db), {QDir::toNativeSeparators(db), c.says, "Nothing was changed"});
        EXPECT_EQ(folderSnapshot(dir.path()), before);
    }
    EXPECT_EQ(readFile(wal), walBytes) << "the -wal file beside the empty file changed";
}

// A transaction cut short leaves a hot journal, which only a connection that
// may write can roll back: refused with that said, the files left as they are,
// when connecting and when the journal turns up under an open connection.
TEST(SQLConnection, AHotJournalIsExplainedAndLeftAsItIs)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("hot.db");
    WriteHotJournalDatabase(db);
    const auto before = folderSnapshot(dir.path());
    const QStringList says = {QDir::toNativeSeparators(db), "unfinished transaction",
                              "only a program allowed to write to the database can roll that transaction back",
                              QDir::toNativeSeparators(db + "-journal"), "nothing was changed"};
    expectExplained(connectFailure(db), says);
    EXPECT_EQ(folderSnapshot(dir.path()), before);

    // Connected before the writer stopped: the next statement finds the journal.
    const QString later = dir.filePath("later.db");
    SqlWriter(later).exec("CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    SQLConnectionMBS conn;
    conn.Connect(later, "", "", SQLConnectionMBS::kSQLiteClient);
    EXPECT_EQ(countRows(conn, "t"), 1);
    WriteHotJournalDatabase(later);
    const auto hot = folderSnapshot(dir.path());
    SQLCommandMBS cmd(&conn, "SELECT count(*) FROM t", 0);
    try {
        cmd.Execute();
        ADD_FAILURE() << "no exception";
    } catch (const SQLErrorExceptionMBS& e) {
        expectExplained(e, {QDir::toNativeSeparators(later), "unfinished transaction", "nothing was changed"});
    }
    conn.Disconnect();
    EXPECT_EQ(folderSnapshot(dir.path()), hot);
}

// A WAL database with rows left in its -wal file, in a folder that cannot be
// written, is read from a private copy in the temporary folder. When that
// folder cannot take the copy, the message says so and names it; nothing
// changes beside the database.
TEST(SQLConnection, APrivateCopyWithoutRoomNamesTheTemporaryFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString db = folder + "/wal.db";
    // The database's folder must refuse writes: permissions do that for an
    // ordinary user, a read-only file system for root as well.
    ScratchMount roMount(folder, "size=1m");
    writeLeftoverWal(db);
    std::unique_ptr<ReadOnlyFolder> roFolder;
    if (!roMount.makeReadOnly()) {
        roFolder = std::make_unique<ReadOnlyFolder>(folder);
        SKIP_UNLESS_READ_ONLY(*roFolder);
    }
    const auto before = folderSnapshot(folder);

    const QString full = dir.filePath("tiny");
    ASSERT_TRUE(QDir().mkpath(full));
    ScratchMount tiny(full, "size=16k");
    const struct {
        const char* name;
        QString temporary;
        QStringList says;
        bool needsMount;
    } cases[] = {
        {"full", full, {"temporary folder \"" + QDir::toNativeSeparators(full) + "\" is full", "is free there"}, true},
        {"missing",
         dir.filePath("gone"),
         {"temporary folder \"" + QDir::toNativeSeparators(dir.filePath("gone")) + "\""},
         false},
    };
    bool skipped = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsMount && !tiny.mounted()) {
            skipped = true;
            continue;
        }
        {
            ScopedTemporaryFolder temporary(c.temporary);
            expectExplained(connectFailure(db),
                            c.says + QStringList{QDir::toNativeSeparators(db), "Nothing was changed"});
        }
        EXPECT_EQ(folderSnapshot(folder), before);
        if (c.needsMount) {
            EXPECT_TRUE(QDir(full).isEmpty()) << "the copy was left behind";
        }
    }

    // With room, the same files are read.
    SQLConnectionMBS conn;
    ASSERT_NO_THROW(conn.Connect(db, "", "", SQLConnectionMBS::kSQLiteClient));
    EXPECT_EQ(countRows(conn, "t"), 100);
    conn.Disconnect();
    EXPECT_EQ(folderSnapshot(folder), before);
    if (skipped)
        GTEST_SKIP() << ScratchMount::kSkipReason << "; left out: the full temporary folder";
}
