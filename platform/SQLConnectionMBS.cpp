#include "SQLConnectionMBS.h"

#include "SQLDateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>
#include <utility>
#include <sqlite3.h>

namespace {

int& busyTimeout()
{
    static int milliseconds = SQLConnectionMBS::kBusyTimeoutMs;
    return milliseconds;
}

}  // namespace

namespace platform {

int BusyTimeout()
{
    return busyTimeout();
}

int SetBusyTimeout(int milliseconds)
{
    return std::exchange(busyTimeout(), milliseconds > 0 ? milliseconds : 0);
}

bool IsSqlKeyword(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return sqlite3_keyword_check(utf8.constData(), static_cast<int>(utf8.size())) != 0;
}

}  // namespace platform

namespace {

QString errorText(sqlite3* db, int rc)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

bool isLocked(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// SQLite's "database is locked" does not say which file, nor that we waited.
QString lockedText(const QString& path)
{
    return QStringLiteral("The database file \"%1\" is locked by another program and stayed locked for %2 seconds. "
                          "Try again when that program has finished writing.")
        .arg(QDir::toNativeSeparators(path))
        .arg(QString::number(platform::BusyTimeout() / 1000.0));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// SQLite reads an empty file as a new, empty database, and deletes a -wal
// file left beside it; so does a connection that may not write.
QString emptyFileText(const QString& path)
{
    return QStringLiteral("The file \"%1\" is empty (0 bytes), so it holds no database. It was not opened. "
                          "Nothing was changed, also not the files beside it.")
        .arg(native(path));
}

QString notAFileText(const QString& path)
{
    return QStringLiteral("\"%1\" is not a regular file (it is a folder, a device, a pipe or a socket), so it "
                          "cannot be opened as a database. Nothing was changed.")
        .arg(native(path));
}

// SQLite's "attempt to write a readonly database" for a hot journal does not
// say what happened, nor what to do.
QString hotJournalText(const QString& path)
{
    return QStringLiteral("The database file \"%1\" has an unfinished transaction: a program stopped while "
                          "writing to it and left its journal \"%2\" beside it. Only a program allowed to write to "
                          "the database can roll that transaction back, and this program only reads: nothing was "
                          "changed. Open the database once in a program that may write to it (the sqlite3 "
                          "command, say), then try again.")
        .arg(native(path), native(path + QStringLiteral("-journal")));
}

QString privateCopyText(const QString& path)
{
    return QStringLiteral("The database file \"%1\" has changes in its -wal file that a program left there when "
                          "it stopped, and its folder cannot be written, so this program reads a copy of the two "
                          "files instead. ")
        .arg(native(path));
}

QString temporaryFolderFullText(const QString& path, const QString& folder, qint64 needed, qint64 free)
{
    const QLocale c = QLocale::c();
    return privateCopyText(path)
           + QStringLiteral("But the temporary folder \"%1\" is full: the copy needs %2, and %3 is free there. "
                            "Make room in that folder, or point the TMPDIR environment variable at a folder with "
                            "room, then try again. Nothing was changed.")
                 .arg(native(folder), c.formattedDataSize(needed), c.formattedDataSize(free));
}

QString copyFailedText(const QString& path, const QString& folder, const QString& reason)
{
    return privateCopyText(path)
           + QStringLiteral("But the copy could not be made in the temporary folder \"%1\" (%2). Nothing was "
                            "changed.")
                 .arg(native(folder), reason);
}

// The failure for an SQLite result code on the database at path.
SQLErrorExceptionMBS failure(int rc, const QString& path, const QString& message)
{
    if (isLocked(rc))
        return SQLErrorExceptionMBS(lockedText(path), true);
    if (rc == SQLITE_READONLY_ROLLBACK)
        return SQLErrorExceptionMBS::Explained(hotJournalText(path));
    return SQLErrorExceptionMBS(message);
}

// "file:" URI for a path, with the given query (SQLite's URI rules: '?' and '#' escaped).
QByteArray fileUri(const QString& path, const char* query)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QByteArray uri = "file:" + QUrl::toPercentEncoding(absolute, "/");
    uri += '?';
    uri += query;
    return uri;
}

// Opens, switches writing off and reads the schema once; returns SQLite's code.
int openReadOnly(const QByteArray& uri, sqlite3** out, QString* message)
{
    sqlite3* db = nullptr;
    // NOMUTEX: a connection is only ever used from the event-loop thread, so
    // SQLite need not lock around every column read.
    int rc = sqlite3_open_v2(uri.constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // Before the first read: reading the schema already needs a shared lock.
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, platform::BusyTimeout());
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        *message = errorText(db, rc);
        sqlite3_close_v2(db);
        return rc;
    }
    *out = db;
    return SQLITE_OK;
}

// Copies the database and its -wal file into a new temporary folder, for a
// connection of their own. Throws an explained failure when the temporary
// folder cannot take them; the copy goes with the returned folder.
std::unique_ptr<QTemporaryDir> makePrivateCopy(const QFileInfo& database, const QFileInfo& wal, QString* copied)
{
    // Empty when the folder TMPDIR names does not exist.
    const QString folder = QDir::tempPath();
    const QString path = database.absoluteFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        throw SQLErrorExceptionMBS::Explained(copyFailedText(path,
                                                             folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder,
                                                             QStringLiteral("there is no such folder")));
    }
    const qint64 needed = database.size() + wal.size();
    // The free space when it is known to be too little.
    auto tooLittleRoom = [&]() -> std::optional<qint64> {
        const QStorageInfo storage(folder);
        const qint64 free = storage.isValid() ? storage.bytesAvailable() : -1;
        if (free >= 0 && free < needed)
            return free;
        return std::nullopt;
    };
    if (const auto free = tooLittleRoom())
        throw SQLErrorExceptionMBS::Explained(temporaryFolderFullText(path, folder, needed, *free));

    auto copy = std::make_unique<QTemporaryDir>(folder + QStringLiteral("/varnolt-XXXXXX"));
    QString reason;
    if (copy->isValid()) {
        *copied = copy->filePath(database.fileName());
        QFile main(path), log(wal.absoluteFilePath());
        if (!main.copy(*copied))
            reason = main.errorString();
        else if (!log.copy(*copied + QStringLiteral("-wal")))
            reason = log.errorString();
        else
            return copy;
    } else {
        reason = copy->errorString();
    }
    copy.reset();  // removes what was copied
    if (const auto free = tooLittleRoom())
        throw SQLErrorExceptionMBS::Explained(temporaryFolderFullText(path, folder, needed, *free));
    throw SQLErrorExceptionMBS::Explained(copyFailedText(path, folder, reason));
}

}  // namespace

SQLErrorExceptionMBS::SQLErrorExceptionMBS(const QString& message, bool locked)
    : std::runtime_error(message.toStdString()), mLocked(locked)
{
}

SQLErrorExceptionMBS SQLErrorExceptionMBS::Explained(const QString& message)
{
    SQLErrorExceptionMBS e(message);
    e.mExplained = true;
    return e;
}

QString SQLErrorExceptionMBS::Message() const
{
    return QString::fromStdString(what());
}

bool InternalSQLiteLibraryMBS::Use()
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

SQLConnectionMBS::SQLConnectionMBS() = default;

SQLConnectionMBS::~SQLConnectionMBS()
{
    Disconnect();
}

void SQLConnectionMBS::Connect(const QString& database, const QString& /*user*/, const QString& /*password*/,
                               int client)
{
    Disconnect();
    if (client != kSQLiteClient)
        throw SQLErrorExceptionMBS(QStringLiteral("Unsupported database client %1.").arg(client));
    const QFileInfo info(database);
    if (database.isEmpty() || !info.exists())
        throw SQLErrorExceptionMBS(QStringLiteral("unable to open database file: ") + database);
    // Links are followed: what counts is the file they lead to.
    if (!info.isFile())
        throw SQLErrorExceptionMBS::Explained(notAFileText(info.absoluteFilePath()));
    if (info.size() == 0)
        throw SQLErrorExceptionMBS::Explained(emptyFileText(info.absoluteFilePath()));

    QString message;
    sqlite3* db = nullptr;
    int rc = openReadOnly(fileUri(database, "mode=ro"), &db, &message);
    if (rc != SQLITE_OK && ((rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_READONLY)) {
        // A WAL database whose -wal/-shm files SQLite may not create (a folder
        // we cannot write to). Every connection that is open on a WAL database
        // keeps a -shm file, so without one no writer is at work and:
        // - with no rows in a -wal file, the main file holds everything and is
        //   read as immutable;
        // - with rows left in a -wal file (a writer crashed), a private copy of
        //   the database and its -wal file is read instead.
        // A rollback journal left beside the file means a transaction was cut
        // short; only SQLite's own recovery may read such a file, so the
        // failure stands (and is explained below).
        const QFileInfo wal(database + QStringLiteral("-wal"));
        const QFileInfo journal(database + QStringLiteral("-journal"));
        const bool shm = QFileInfo::exists(database + QStringLiteral("-shm"));
        const bool hotJournal = journal.exists() && journal.size() > 0;
        QString second;
        if (!hotJournal && !shm && (!wal.exists() || wal.size() == 0)) {
            if (openReadOnly(fileUri(database, "mode=ro&immutable=1"), &db, &second) == SQLITE_OK)
                rc = SQLITE_OK;
        } else if (!hotJournal && !shm) {
            QString copied;
            auto copy = makePrivateCopy(info, wal, &copied);
            if (openReadOnly(fileUri(copied, "mode=ro"), &db, &second) == SQLITE_OK) {
                rc = SQLITE_OK;
                mPrivateCopy = std::move(copy);
            }
        }
    }
    if (rc != SQLITE_OK)
        throw failure(rc, info.absoluteFilePath(), message);
    mDB = db;
    mPath = info.absoluteFilePath();
}

QString SQLConnectionMBS::ErrorMessage(int rc) const
{
    if (mPath.isEmpty())
        return errorText(mDB, rc);
    return failure(rc, mPath, errorText(mDB, rc)).Message();
}

bool SQLConnectionMBS::isConnected() const
{
    return mDB != nullptr;
}

void SQLConnectionMBS::Disconnect()
{
    if (mDB) {
        sqlite3_close_v2(mDB);
        mDB = nullptr;
    }
    mPath.clear();
    mPrivateCopy.reset();
}

sqlite3* SQLConnectionMBS::handle() const
{
    return mDB;
}

// --- fields ---------------------------------------------------------------

bool SQLFieldMBS::isNull() const
{
    return sqlite3_column_type(mStmt, mColumn) == SQLITE_NULL;
}

QString SQLFieldMBS::asStringValue() const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, mColumn));
    if (!text)
        return QString();
    return QString::fromUtf8(text, sqlite3_column_bytes(mStmt, mColumn));
}

std::string_view SQLFieldMBS::asUtf8() const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, mColumn));
    if (!text)
        return {};
    return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(mStmt, mColumn)));
}

qint32 SQLFieldMBS::asLong() const
{
    return static_cast<qint32>(sqlite3_column_int64(mStmt, mColumn));
}

qint64 SQLFieldMBS::asInt64() const
{
    return sqlite3_column_int64(mStmt, mColumn);
}

double SQLFieldMBS::asDouble() const
{
    return sqlite3_column_double(mStmt, mColumn);
}

bool SQLFieldMBS::asBoolean() const
{
    switch (sqlite3_column_type(mStmt, mColumn)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(mStmt, mColumn) != 0;
    case SQLITE_FLOAT: return sqlite3_column_double(mStmt, mColumn) != 0.0;
    case SQLITE_NULL: return false;
    default: {
        const QString text = asStringValue().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toDouble() != 0.0;
    }
    }
}

QDateTime SQLFieldMBS::asDateTime() const
{
    if (sqlite3_column_type(mStmt, mColumn) != SQLITE_TEXT)
        return QDateTime();
    return platform::toQDateTime(asUtf8());
}

QByteArray SQLFieldMBS::asBlob() const
{
    const void* data = sqlite3_column_blob(mStmt, mColumn);
    const int n = sqlite3_column_bytes(mStmt, mColumn);
    if (!data || n <= 0)
        return QByteArray();
    return QByteArray(static_cast<const char*>(data), n);
}

std::string_view SQLFieldMBS::asBlobView() const
{
    const void* data = sqlite3_column_blob(mStmt, mColumn);
    const int n = sqlite3_column_bytes(mStmt, mColumn);
    if (!data || n <= 0)
        return {};
    return std::string_view(static_cast<const char*>(data), static_cast<size_t>(n));
}

StorageClass SQLFieldMBS::storageClass() const
{
    switch (sqlite3_column_type(mStmt, mColumn)) {
    case SQLITE_INTEGER: return StorageClass::Integer;
    case SQLITE_FLOAT: return StorageClass::Float;
    case SQLITE_BLOB: return StorageClass::Blob;
    case SQLITE_NULL: return StorageClass::Null;
    default: return StorageClass::Text;
    }
}

// --- commands -------------------------------------------------------------

SQLCommandMBS::SQLCommandMBS(SQLConnectionMBS* connection, const QString& commandText, int /*commandType*/)
    : mConnection(connection), mText(commandText)
{
}

SQLCommandMBS::~SQLCommandMBS()
{
    sqlite3_finalize(mStmt);
}

void SQLCommandMBS::fail(int rc) const
{
    if (mConnection && !mConnection->DatabasePath().isEmpty())
        throw failure(rc, mConnection->DatabasePath(), errorText(mConnection->handle(), rc));
    throw SQLErrorExceptionMBS(errorText(mConnection ? mConnection->handle() : nullptr, rc));
}

void SQLCommandMBS::Execute()
{
    if (!mConnection || !mConnection->isConnected())
        throw SQLErrorExceptionMBS(QStringLiteral("The database is not connected."));
    sqlite3_finalize(mStmt);
    mStmt = nullptr;
    mHasRow = mFirstStepDone = mOnRow = false;
    // Again for every statement: a command may have changed it (PRAGMA busy_timeout).
    sqlite3_busy_timeout(mConnection->handle(), platform::BusyTimeout());

    const QByteArray sql = mText.toUtf8();
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(mConnection->handle(), sql.constData(), static_cast<int>(sql.size()), &mStmt, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
    if (!mStmt)
        throw SQLErrorExceptionMBS(QStringLiteral("The command holds no SQL statement."));
    // One statement per command: text after it would otherwise be dropped unseen.
    if (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const int nextRc = sqlite3_prepare_v2(mConnection->handle(), tail, -1, &next, nullptr);
        sqlite3_finalize(next);
        if (nextRc != SQLITE_OK || next) {
            sqlite3_finalize(mStmt);
            mStmt = nullptr;
            throw SQLErrorExceptionMBS(QStringLiteral("A command may hold only one SQL statement."));
        }
    }
    // The first step runs now, so that a failing statement fails in Execute.
    rc = sqlite3_step(mStmt);
    if (rc == SQLITE_ROW)
        mHasRow = true;
    else if (rc != SQLITE_DONE)
        fail(rc);
}

bool SQLCommandMBS::isResultSet() const
{
    return mStmt && sqlite3_column_count(mStmt) > 0;
}

bool SQLCommandMBS::FetchNext()
{
    if (!mStmt)
        throw SQLErrorExceptionMBS(QStringLiteral("The command has not been executed."));
    if (!mFirstStepDone) {
        mFirstStepDone = true;
        mOnRow = mHasRow;
        return mOnRow;
    }
    if (!mOnRow)
        return false;
    const int rc = sqlite3_step(mStmt);
    if (rc == SQLITE_ROW)
        return true;
    mOnRow = false;
    if (rc != SQLITE_DONE)
        fail(rc);
    return false;
}

int SQLCommandMBS::FieldCount() const
{
    return mStmt ? sqlite3_column_count(mStmt) : 0;
}

QStringList SQLCommandMBS::FieldNames() const
{
    QStringList names;
    for (int i = 0; i < FieldCount(); ++i)
        names << QString::fromUtf8(sqlite3_column_name(mStmt, i));
    return names;
}

int SQLCommandMBS::FieldIndex(const QString& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (name.compare(QString::fromUtf8(sqlite3_column_name(mStmt, i)), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

SQLFieldMBS SQLCommandMBS::Field(const QString& name) const
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw SQLErrorExceptionMBS(QStringLiteral("No field named \"%1\" in the result.").arg(name));
    return Field(index);
}

SQLFieldMBS SQLCommandMBS::Field(int index) const
{
    if (!mOnRow)
        throw SQLErrorExceptionMBS(QStringLiteral("The command is not on a row."));
    if (index < 0 || index >= FieldCount())
        throw SQLErrorExceptionMBS(QStringLiteral("Field index %1 out of range.").arg(index));
    return SQLFieldMBS(mStmt, index);
}
