#pragma once
// Every row of a table through its generated class, on a scratch copy of the
// database: for each row (those matching an optional condition), a new object
// loads it by its key values and saves it, unchanged or with one column
// changed; then that row is compared, every column by value and storage
// class, with the row as the database given holds it. The database given is
// only read.
//
//     const classrun::RoundTripReport r = classrun::RoundTrip(path, "items", classrun::ClassKind::MBS);
//     // r.lines: one per row that changed, failed or was misplaced; r.summary():
//     // "rows R, unchanged U, changed C, failed F, unaddressable A"
//
// A row is unaddressable when no class can load it: a key column holds NULL,
// or a value the key property's type cannot carry exactly (the text
// '106011_Greenwich' in a column of an Integer key, an integer above 2^53 for
// a Double key, a BLOB): the value of the property's type made from it does
// not equal the row's. Such rows are counted apart and not saved.
//
// Every other row is loaded, and the class must have asked for exactly that
// row: its load statement matches that one row and no other. Then:
//   - without change, the object is saved as loaded: nothing may be written
//     (unchanged, else changed);
//   - with change, one column of the row is given a new value of its
//     property's type through the class (the columns taken in turn from row
//     to row; one the database refuses that value for, by a constraint, gives
//     way to the next) and saved: exactly that cell of that row, and nothing
//     else, must change, to exactly the value that SQLite stores for it
//     (edited, else misplaced). A row whose columns take no new value (a key
//     only, generated columns) is saved unchanged instead.
// A row whose save shows an error, or whose load asks for another row or for
// none, failed. Each row is counted once: R = U + C + F + A (+ E + M).

#include <QString>
#include <QStringList>

namespace classrun {

enum class ClassKind { RecordSet, MBS, Swift };

struct RoundTripReport {
    QString refused;  // the generator's message when it wrote no class
    bool change = false;
    int rows = 0, unchanged = 0, changed = 0, failed = 0, unaddressable = 0, edited = 0, misplaced = 0;
    QStringList lines;

    // "rows R, unchanged U, changed C, failed F, unaddressable A", and with
    // change ", edited E, misplaced M".
    QString summary() const;
    bool clean() const { return refused.isEmpty() && changed == 0 && failed == 0 && misplaced == 0; }
};

// Throws std::runtime_error when the database cannot be read, the condition
// is not valid SQL, or the rows of the table cannot be told apart (no row id
// and no key).
RoundTripReport RoundTrip(const QString& databasePath, const QString& table, ClassKind kind,
                          const QString& where = QString(), bool change = false);

// The tables of the database (sqlite_schema type 'table', not sqlite_*), in name order.
QStringList TablesOf(const QString& databasePath);

}  // namespace classrun
