#pragma once
// What the three class generators (RecordSet class, MBS class, Swift class)
// share: the table as a class sees it (its key and its other columns), the
// line tables they are written in, and the one helper that fills a line's
// «placeholders».
//
// A generator keeps its text as data: arrays of Line, one array per method or
// block, in the order the lines are emitted. A Line is emitted once, or once
// per non-key column; consecutive per-column lines form one group that is
// emitted for the first column, then for the next, and so on.
//
// Every class needs a key to load, update and delete its row. A table without
// a key column gets SQLite's row id instead ("rowid", or "oid" / "_rowid_"
// when a column of the table hides that name). A row is addressed by every
// column of its key: the first is the class's key property, the others stay
// ordinary properties that the user sets before the key property.

#include "CodeCutting.h"

#include <QString>
#include <QStringList>
#include <span>
#include <utility>
#include <vector>

namespace CodeCutting::classgen {

// A placeholder name (without the « » marks) and its text.
using Vars = std::vector<std::pair<QString, QString>>;

// Replaces every «name» of line with its text from vars, in one pass: the
// inserted texts are never scanned again, so a column name that happens to
// hold "«...»" is written as it is. An unknown «name» is a programmer error.
QString Fill(QString line, const Vars& vars);

enum class Each {
    Once,         // once
    AutoKey,      // once, when SQLite numbers new rows (the key is the row id)
    GivenKey,     // once, when the user gives a new row its key values
    Block,        // once, a placeholder that holds several lines ("\n" between
                  // them): emitted as those lines, none when it is empty
    Column,       // per non-key column
    ValueColumn,  // per non-key column that is not part of the key
    DateColumn,   // per non-key column of code Date
    OtherColumn,  // per non-key column of any other code
};

struct Line {
    Each each;
    const char* text;  // UTF-8, with «placeholders»
};

// The table as a generated class sees it.
struct ClassTable {
    QString table;
    QString key;            // the key column, or the row-id name for a keyless table
    TypeCode keyCode = TypeCode::Unknown;  // the key's type code (Integer for the row id)
    bool rowidKey = false;  // true when the table has no key column
    std::vector<structField> columns;  // every other column, in column order
    std::vector<structField> otherKeys;  // the key's columns after the first, in key order (also in columns)
    // The user gives a new row its key values (any key but the row id); the
    // class then remembers whether its key found a row, to insert or update.
    bool givenKey = false;

    bool isOtherKey(const structField& column) const;
};

// The name of the private flag of a class whose key is given.
inline const QString kRowFoundName = QStringLiteral("RowFound");

// Throws std::runtime_error naming the table when one of its columns takes
// name (compared without case): the class needs that name for itself.
void RefuseColumnNamed(const ClassTable& t, const QString& name);

// Reads CodeCutting::Flds / PrimaryField / PrimaryFieldType (after
// SetupFields). Throws std::runtime_error for a keyless table whose columns
// hide all three names of SQLite's row id.
ClassTable CurrentClassTable(const QString& table);

// Emits lines in order: Once lines filled with once; per-column groups filled
// with once plus perColumn(column, position) (position counts from 1).
template <typename PerColumn>
QStringList Emit(std::span<const Line> lines, const ClassTable& t, const Vars& once,
                 PerColumn&& perColumn);

// The names of the non-key columns, each through format (with «field»), joined
// with ", ".
QString JoinColumns(const ClassTable& t, const char* format);

// ---- implementation of the template ----

template <typename PerColumn>
QStringList Emit(std::span<const Line> lines, const ClassTable& t, const Vars& once,
                 PerColumn&& perColumn)
{
    auto perColumnLine = [](Each each) {
        return each == Each::Column || each == Each::ValueColumn || each == Each::DateColumn
               || each == Each::OtherColumn;
    };
    QStringList out;
    for (size_t i = 0; i < lines.size();) {
        const Each each = lines[i].each;
        if (!perColumnLine(each)) {
            if (each == Each::Block) {
                const QString block = Fill(QString::fromUtf8(lines[i].text), once);
                if (!block.isEmpty())
                    out << block.split(QLatin1Char('\n'));
            } else if (each == Each::Once || (each == Each::GivenKey) == t.givenKey) {
                out << Fill(QString::fromUtf8(lines[i].text), once);
            }
            ++i;
            continue;
        }
        size_t end = i;
        while (end < lines.size() && perColumnLine(lines[end].each))
            ++end;
        int position = 0;
        for (const structField& column : t.columns) {
            ++position;
            Vars vars = once;
            const Vars own = perColumn(column, position);
            vars.insert(vars.end(), own.begin(), own.end());
            const bool date = column.fType == TypeCode::Date;
            const bool key = t.isOtherKey(column);
            for (size_t k = i; k < end; ++k) {
                const Each kind = lines[k].each;
                if ((kind == Each::DateColumn && !date) || (kind == Each::OtherColumn && date)
                    || (kind == Each::ValueColumn && key))
                    continue;
                out << Fill(QString::fromUtf8(lines[k].text), vars);
            }
        }
        i = end;
    }
    return out;
}

}  // namespace CodeCutting::classgen
