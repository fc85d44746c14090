#pragma once
// The generator tests' sample database (fixtures/standard.sql) and the way
// they make a database the current connection.
//
//     TestDatabase db(fixture::standardSql());   // the standard tables
//     fixture::connectAsCurrent(db);             // Common::CurrentDB now reads it
//     TestDatabase custom("CREATE TABLE t(a TEXT);");

#include "TestDatabase.h"

#include <QString>

namespace fixture {

// Table names of the standard content.
inline const QString kAllTypes = QStringLiteral("all_types");       // integer key id, one column per declared type
inline const QString kUnmatched = QStringLiteral("unmatched");      // BLOB first, REAL after INTEGER, ...
inline const QString kTextKey = QStringLiteral("text_key");         // code TEXT PRIMARY KEY
inline const QString kComposite = QStringLiteral("composite_key");  // PRIMARY KEY (a, b)
inline const QString kNoKey = QStringLiteral("no_key");
inline const QString kLongName = QStringLiteral("long_name");  // key column with a 70-byte name
inline const QString kOddNames = QString::fromUtf8("my \"odd\" t\xC3\xA4"
                                                   "ble");  // my "odd" täble
inline const QString kEmpty = QStringLiteral("empty_table");
inline const QString kBooleans = QStringLiteral("only_booleans");  // every column boolean, no key

// The 70-byte column name of long_name: 59 x 'a', "é" across bytes 60/61, 9 x 'b';
// and what is left of it after the cut to at most 60 bytes (59 x 'a').
QString longColumnName();
QString longColumnNameCut();

// The SQL of the standard content (schema and rows), read from the repository.
QString standardSql();
// The SQL of the round-trip tests' own tables (fixtures/faults.sql).
QString faultsSql();

// Replaces Common::CurrentDB with a new connection to the database file.
void connectAsCurrent(const TestDatabase& db);

}  // namespace fixture
