#include "FixtureDb.h"

#include "CodeCutting.h"
#include "SQLConnectionMBS.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace fixture {

QString longColumnName()
{
    return QString(59, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9") + QString(9, QLatin1Char('b'));
}

QString longColumnNameCut()
{
    return QString(59, QLatin1Char('a'));
}

const char* standardSql()
{
    // The 70-byte name below is 59 x 'a', U+00E9, 9 x 'b'.
    return R"SQL(
CREATE TABLE all_types (
  id INTEGER PRIMARY KEY,
  s TEXT, v varchar(255), c CHAR(10), i Integer, l longint,
  n numeric, d double, cur currency, da date, dt DATETIME, ts timestamp, b boolean
);
INSERT INTO all_types VALUES
  (1, 'plain', 'v1', 'c', 42, 9007199254740993, 1.5, 0.1, 12.34,
   '2024-02-29', '2024-02-29 13:45:10', '1999-12-31 23:59:59', 1),
  (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'gr' || char(252) || 'n "q" \ tab' || char(9) || 'nl' || char(10) || char(1),
   'Stra' || char(223) || 'e ' || char(0x1F600), '', -9223372036854775808, 9223372036854775807,
   -0.0, 1e308, -2.5, 'not a date', 12345, '', 0),
  (4, CAST(x'41FF42C3' AS TEXT), 'x', 'y', 0, -1, 3, 2.2250738585072014e-308, 0,
   '2024-01-01T08:00:00', '2024-01-01 08:00', '2024-01-01 08:00:00.250', 'yes');

CREATE TABLE unmatched (
  raw BLOB, i INTEGER, r REAL, f FLOAT, dec DECIMAL(10,2), vs VARCHAR (20),
  untyped, small INT, s TEXT, x VARIANT
);
INSERT INTO unmatched VALUES
  (x'00FF10', 7, 0.5, 1e-7, 10.25, 'twenty', 'text here', 3, 'after', 1),
  (NULL, NULL, NULL, NULL, NULL, NULL, 5, NULL, NULL, 2.5),
  ('blob column text', 8, 12, 'not a number', x'', 'v', x'DEADBEEF', 9, 's', 'word');

CREATE TABLE text_key (code TEXT PRIMARY KEY, name varchar(40), amount currency);
INSERT INTO text_key VALUES ('A1', 'first', 1.25), ('B2', 'second', NULL);

CREATE TABLE composite_key (a Integer, b TEXT, c double, PRIMARY KEY (a, b));
INSERT INTO composite_key VALUES (1, 'x', 0.25);

CREATE TABLE no_key (x TEXT, y integer, z boolean);
INSERT INTO no_key VALUES ('one', 1, 0), ('two', 2, 1);

CREATE TABLE long_name (
  "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa)SQL"
           "\xC3\xA9"
           R"SQL(bbbbbbbbb" INTEGER PRIMARY KEY,
  short_one TEXT
);
INSERT INTO long_name VALUES (1, 'long');

CREATE TABLE "my ""odd"" t)SQL" "\xC3\xA4" R"SQL(ble" (
  "first name" TEXT PRIMARY KEY, "gr)SQL" "\xC3\xB6\xC3\x9F" R"SQL(e" integer, "it's" double, "say ""hi""" date
);
INSERT INTO "my ""odd"" t)SQL" "\xC3\xA4" R"SQL(ble" VALUES ('J)SQL" "\xC3\xBC" R"SQL(rgen', 180, 0.5, '2020-05-06 07:08:09');

CREATE TABLE empty_table (id INTEGER PRIMARY KEY, name TEXT);

CREATE TABLE only_booleans (p boolean, q BOOLEAN);
INSERT INTO only_booleans VALUES (1, 0), (0, NULL);
)SQL";
}

void execSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("fixture: cannot open " + path.toStdString() + ": " + msg);
    }
    char* err = nullptr;
    rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        sqlite3_close(db);
        throw std::runtime_error("fixture SQL failed: " + msg);
    }
    sqlite3_close(db);
}

FixtureDb::FixtureDb(const char* sql)
{
    if (!mDir.isValid())
        throw std::runtime_error("fixture: no temporary folder");
    mPath = mDir.filePath(QStringLiteral("fixture.db"));
    execSql(mPath, sql);
}

void FixtureDb::exec(const char* sql) const
{
    execSql(mPath, sql);
}

void FixtureDb::connectAsCurrent() const
{
    Common::CurrentDB.reset();
    auto db = std::make_unique<SQLConnectionMBS>();
    db->Connect(mPath, QString(), QString(), SQLConnectionMBS::kSQLiteClient);
    Common::CurrentDB = std::move(db);
}

}  // namespace fixture
