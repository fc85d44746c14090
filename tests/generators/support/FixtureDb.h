#pragma once
// A database file built by the test itself from SQL, in its own temporary
// folder. The standard content covers what the generators must cope with:
// every type code, declared types with sizes, unmatched declared types, NULLs,
// a text key, an integer key, a composite key, no key, a 70-byte column name
// with a multi-byte character at the 60-byte cut, names with blanks, quotes
// and non-ASCII letters, and an empty table.
//
//     FixtureDb db;                 // standard tables
//     db.connectAsCurrent();        // Common::CurrentDB now reads it
//     FixtureDb custom("CREATE TABLE t(a TEXT);");

#include <QString>
#include <QTemporaryDir>

namespace fixture {

// Table names of the standard content.
inline const QString kAllTypes = QStringLiteral("all_types");      // integer key id, one column per declared type
inline const QString kUnmatched = QStringLiteral("unmatched");     // BLOB first, REAL after INTEGER, ...
inline const QString kTextKey = QStringLiteral("text_key");        // code TEXT PRIMARY KEY
inline const QString kComposite = QStringLiteral("composite_key"); // PRIMARY KEY (a, b)
inline const QString kNoKey = QStringLiteral("no_key");
inline const QString kLongName = QStringLiteral("long_name");      // key column with a 70-byte name
inline const QString kOddNames = QString::fromUtf8("my \"odd\" t\xC3\xA4" "ble"); // my "odd" täble
inline const QString kEmpty = QStringLiteral("empty_table");
inline const QString kBooleans = QStringLiteral("only_booleans");  // every column boolean, no key

// The 70-byte column name of long_name: 59 x 'a', "é" across bytes 60/61, 9 x 'b';
// and what is left of it after the cut to at most 60 bytes (59 x 'a').
QString longColumnName();
QString longColumnNameCut();

// The SQL of the standard content (schema and rows).
const char* standardSql();

class FixtureDb {
public:
    // Runs sql into a new database file "fixture.db" in a fresh temporary folder.
    explicit FixtureDb(const char* sql = standardSql());
    explicit FixtureDb(const QString& sql) : FixtureDb(sql.toUtf8().constData()) {}

    QString path() const { return mPath; }
    QString folder() const { return mDir.path(); }

    // Runs more SQL on the file (read-write; only the test writes the fixture).
    void exec(const char* sql) const;
    void exec(const QString& sql) const { exec(sql.toUtf8().constData()); }

    // Replaces Common::CurrentDB with a new connection to this file.
    void connectAsCurrent() const;

private:
    QTemporaryDir mDir;
    QString mPath;
};

// Runs sql on any database file, creating it when missing; throws std::runtime_error.
void execSql(const QString& path, const char* sql);

}  // namespace fixture
