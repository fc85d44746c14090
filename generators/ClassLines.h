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
    Once,            // once
    AutoKey,         // once, when SQLite numbers new rows (the key is the row id)
    GivenKey,        // once, when the user gives a new row its key values
    Block,           // once, a placeholder that holds several lines ("\n" between
                     // them): emitted as those lines, none when it is empty
    Column,          // per non-key column
    ValueColumn,     // per non-key column that is not part of the key
    DateValue,       // per non-key column of code Date that is not part of the key
    OtherValue,      // per non-key column of any other code that is not part of the key
    DateColumn,      // per non-key column of code Date
    OtherColumn,     // per non-key column of any other code
    WritableColumn,  // per non-key column that is not generated
    WritableValue,   // per non-key column that is neither generated nor part of the key
    WritableKey,     // per key column after the first that is not generated
};

struct Line {
    Each each;
    const char* text;  // UTF-8, with «placeholders»
};

enum class Language { Xojo, Swift };

// One non-key column as a class carries it.
struct ClassColumn : structField {
    QString prop;    // its property: a valid identifier of the class's language
    QString loaded;  // the private property that keeps the value it was loaded with
    QString sql;     // its name in the class's SQL: quoted where it must be
};

// The table as a generated class sees it.
//
// Names. A table or column name goes into the SQL as it is when it is a plain
// identifier (an ASCII letter or "_", then letters, digits and "_") and no SQL
// keyword; any other name is quoted ("my col", "group"). A property takes the
// column's name with every character that cannot stand in an identifier
// (Xojo: any but ASCII letters, digits and "_"; Swift: any but letters,
// digits and "_") replaced by "_", a "_" in front of a leading digit, and a
// "_" after a word of the language (group_ stays group, case_ in Swift; in
// Xojo the intrinsic types are words too: text_, color_); a name the class
// takes for its methods (SaveData, Delete, ...) also gains a "_", and so does
// a name the class's code calls or names outside the class (its called
// names: StrComp, Date, RecordSet, dbRows, ...), which a member of that name
// would hide (Xojo ignores case there too). The backing property of a Xojo
// key property is "m" and its name, with "_" while that would spell a word
// or a called name (the key e keeps its value in me_). When two columns end
// up with one property name (Xojo ignores case), the later one gains "_2",
// "_3", ... The names the class uses for itself (its private flag, the key's
// backing field and parameter, the locals and parameters of its methods,
// the copies of the loaded values) give way to the user's: each gains "_"
// until no property takes it.
struct ClassTable {
    QString table;
    QString sqlTable;                      // the table's name in SQL
    QString key;                           // the key column, or the row-id name for a keyless table
    QString keyName;                       // the key column's full name (key may be cut to 60 bytes):
                                           // what addresses the key
    QString keyProp;                       // the key's property
    QString keyField;                      // its backing property in a Xojo class
    QString keySql;                        // the key's name in SQL
    TypeCode keyCode = TypeCode::Unknown;  // the key's type code (Integer for the row id)
    bool keyBytes = false;                 // the key column keeps bytes (structField::bytes)
    bool rowidKey = false;                 // true when the table has no key column
    std::vector<ClassColumn> columns;      // every other column, in column order
    std::vector<ClassColumn> otherKeys;    // the key's columns after the first, in key order (also in columns)
    // The user gives a new row its key values (any key but the row id); else
    // SQLite numbers a new row.
    bool givenKey = false;

    bool isOtherKey(const structField& column) const;
    // The name the class uses for one of its own things: base ("RowFound",
    // "sql", "mkey", ...) is that name while no property takes it, and the
    // answer is base moved aside from the user's names (see Names above).
    QString own(const QString& base) const;

    std::vector<std::pair<QString, QString>> ownNames;  // base -> name
};

// The name of the private flag that says the object holds a row of the table.
inline const QString kRowFoundName = QStringLiteral("RowFound");

// A name as the class's SQL writes it: as it is, or quoted (see ClassTable).
QString SqlName(const QString& name);
// A name made a valid identifier of the language (the first step of a
// property name, see ClassTable); class names are "DB" / "table_" + this.
QString Identifier(const QString& name, Language language);

// Reads CodeCutting::Flds / PrimaryField / PrimaryFieldType (after
// SetupFields) and names everything for language; ownBases lists the names
// the class uses for itself (as bases for ClassTable::own), calledNames the
// names its code calls or names outside the class (see Names above: every
// one that any line of the generator can write). Throws std::runtime_error
// for a view (it has no key and no row id to address a row by) and for a
// keyless table whose columns hide all three names of SQLite's row id.
ClassTable CurrentClassTable(const QString& table, Language language, const QStringList& ownBases,
                             const QStringList& calledNames);

// The called names of each class generator (RecordSetClass.cpp, MBSClass.cpp,
// SwiftClass.cpp), for CurrentClassTable.
QStringList RecordSetCalledNames();
QStringList MBSCalledNames();
QStringList SwiftCalledNames();

// Emits lines in order: Once lines filled with once; per-column groups filled
// with once plus perColumn(column, position) (position counts from 1).
template <typename PerColumn>
QStringList Emit(std::span<const Line> lines, const ClassTable& t, const Vars& once, PerColumn&& perColumn);

// ---- implementation of the template ----

template <typename PerColumn>
QStringList Emit(std::span<const Line> lines, const ClassTable& t, const Vars& once, PerColumn&& perColumn)
{
    auto perColumnLine = [](Each each) {
        return each == Each::Column || each == Each::ValueColumn || each == Each::DateValue || each == Each::OtherValue
               || each == Each::DateColumn || each == Each::OtherColumn || each == Each::WritableColumn
               || each == Each::WritableValue || each == Each::WritableKey;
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
        for (const ClassColumn& column : t.columns) {
            ++position;
            Vars vars = once;
            const Vars own = perColumn(column, position);
            vars.insert(vars.end(), own.begin(), own.end());
            const bool date = column.fType == TypeCode::Date;
            const bool key = t.isOtherKey(column);
            for (size_t k = i; k < end; ++k) {
                const Each kind = lines[k].each;
                const bool writable = !column.generated;
                if ((kind == Each::DateColumn && !date) || (kind == Each::OtherColumn && date)
                    || (kind == Each::ValueColumn && key) || (kind == Each::DateValue && (key || !date))
                    || (kind == Each::OtherValue && (key || date)) || (kind == Each::WritableColumn && !writable)
                    || (kind == Each::WritableValue && (!writable || key))
                    || (kind == Each::WritableKey && (!writable || !key)))
                    continue;
                out << Fill(QString::fromUtf8(lines[k].text), vars);
            }
        }
        i = end;
    }
    return out;
}

}  // namespace CodeCutting::classgen
