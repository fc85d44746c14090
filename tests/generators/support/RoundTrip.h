#pragma once
// Every row of a table through its generated class, on a scratch copy of the
// database: for each row (those matching an optional condition), a new object
// loads it by its key values and saves it unchanged; then every column of
// that row is compared, value and storage class, with the copy as it was, and
// the table must hold as many rows as before. The database given is only read.
//
//     const classrun::RoundTripReport r = classrun::RoundTrip(path, "items", classrun::ClassKind::MBS);
//     // r.lines: one per changed or failed row; r.summary(): "rows R, unchanged U, changed C, failed F"

#include <QString>
#include <QStringList>

namespace classrun {

enum class ClassKind { RecordSet, MBS, Swift };

struct RoundTripReport {
    QString refused;  // the generator's message when it wrote no class
    int rows = 0, unchanged = 0, changed = 0, failed = 0;
    QStringList lines;

    QString summary() const;
    bool clean() const { return refused.isEmpty() && changed == 0 && failed == 0; }
};

// Throws std::runtime_error when the database cannot be read or the
// condition is not valid SQL.
RoundTripReport RoundTrip(const QString& databasePath, const QString& table, ClassKind kind,
                          const QString& where = QString());

// The tables of the database (sqlite_schema type 'table', not sqlite_*), in name order.
QStringList TablesOf(const QString& databasePath);

}  // namespace classrun
