#pragma once
// The type code of a column (S string, I integer, N double, C currency,
// D date, B boolean). The schema reader parses a column's declared type once
// into a TypeCode; every generator then picks its per-type choices from its
// own table of rows through RowFor, so that the fallback for a column of no
// known code lives in one place.

#include <QString>
#include <span>
#include <stdexcept>

namespace CodeCutting {

enum class TypeCode {
    String,    // S
    Integer,   // I
    Double,    // N
    Currency,  // C
    Date,      // D
    Boolean,   // B
    Unknown,   // a BLOB column or one without a declared type (the empty code)
};

// The code of a declared type as pragma table_info gives it: the part before
// any "(" compared without case against the known type names; for any other
// type, the code of SQLite's column affinity for it (INTEGER -> I, TEXT -> S,
// REAL -> N, and N for a NUMERIC-affinity name that speaks of numbers: NUM or
// DEC); Unknown for BLOB affinity (a BLOB or no type) and for any other name
// (geometry types, JSON, UUID), whose values are carried as text or bytes.
TypeCode TypeCodeOf(const QString& declared);

// Whether a column of that declared type keeps bytes: a BLOB by its name
// (SQLite's BLOB affinity, with no INT, CHAR, CLOB or TEXT before it) or a
// geometry type as GeoPackage names them. The classes carry such a column's
// bytes exactly (they are of code Unknown).
bool HoldsBytes(const QString& declared);

// The code's letter ("S" ... "B"; empty for Unknown).
QString TypeLetter(TypeCode code);

// The row of code in a generator's type table (rows carry a `code` member).
// A column of Unknown code takes the String row: text holds any SQLite value,
// and SQLite converts it by the column's affinity.
template <typename Row>
const Row& RowFor(std::span<const Row> rows, TypeCode code)
{
    const Row* text = nullptr;
    for (const Row& row : rows) {
        if (row.code == code)
            return row;
        if (row.code == TypeCode::String)
            text = &row;
    }
    if (!text)
        throw std::logic_error("type table without a String row");
    return *text;
}

}  // namespace CodeCutting
