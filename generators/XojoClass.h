#pragma once
// The table-handling class for a Xojo project, as the RecordSet and the MBS
// generators both write it: the same members in the same order, built into an
// RBClass from each generator's own line tables and type table.
//
// Placeholders the tables may use (names inside the SQL texts come with their
// quotes doubled, as a Xojo string literal needs them):
//   once:       «table» «keysql» «keyfield» «keyparam» «keytype» «keysetter»
//               «newkey» «rowidvalue» «andkeys» «andloadedkeys» «keysetbindings»
//               «deletebindings» «savebindings» «loadedkeybindings», and the
//               class's own names «RowFound» «mkey» «sql» «rs» «names»
//               «values» «sets» «sep» «dbConnect» «con» (also in a method's
//               parameters)
//   per column: «field» «fieldsql» «prop» «propset» «loaded» «type» «accessor»
//               «dateobject» «setter» «changed» «keep» «param» «default»
// «param» is the column's parameter as the SQL text names it (":b:",
// "X:b:" for bytes written as a blob literal, ":b").
// «keyfield» is the key property's backing field, «mkey» the key's parameter
// in the statements and «keyparam» that parameter as the SQL text names it
// (as «param» names a column's). «newkey» is the key's value for a row not yet in the
// table ("-1" for an integer key, an empty text for any other key);
// «rowidvalue» stores the new row id into the key after an insert. «andkeys»
// adds the other key columns to a where clause with their properties
// (" and b = :b"), «andloadedkeys» with the values they were loaded with.
// The «...bindings» are blocks of the generator's binding line, one per
// parameter of the key Set accessor's select, of Delete, of SaveData
// («savebindings»: the key, the loaded key values, then the columns) and of
// the update's loaded key values. «prop» is the column's property,
// «propset» that property as the key Set accessor names it, «loaded» the
// copy of the value it was loaded with (a Date's TotalSeconds), «changed»
// the condition that the property differs from that copy and «keep» the line
// that takes the copy; «default» is the value a property of the column's
// type has in a new object (not for a Date).

#include "ClassLines.h"

#include <QString>
#include <span>

namespace CodeCutting::classgen {

// One row of a generator's type table (looked up through RowFor).
struct XojoTypeRow {
    TypeCode code;
    const char* type;      // the property type
    const char* accessor;  // reads the column's value from a result row
    const char* setter;    // binds a value to a parameter ("" when unused)
};

struct XojoMethod {
    const char* name;
    int type;                // RBClass::Method_New type code: 0 public, 1 private
    const char* parameters;  // "" for none
    const char* returnType;  // "" for none
    std::span<const Line> lines;
};

struct XojoPlainProperty {
    const char* name;
    bool visible;
    const char* type;
};

struct XojoClassTables {
    // Fills one parameter of a statement: «param», «value» and «setter».
    const char* binding;
    // What closes a parameter's name in the SQL text: ":" for a class whose
    // binding replaces the whole ":name:" in the text, "" for real parameters.
    const char* paramEnd;
    std::span<const XojoTypeRow> types;
    std::span<const XojoMethod> leadingMethods;            // before the properties
    std::span<const XojoPlainProperty> leadingProperties;  // before the key property
    std::span<const Line> keySetAccessor;
    std::span<const XojoMethod> trailingMethods;  // Constructor, Delete, SaveData
    // A column that keeps bytes (a String property holding them): how it is
    // read, how its binding line binds it (setter; value with «prop»), and
    // what stands before its parameter in the SQL text.
    const char* bytesAccessor;
    const char* bytesSetter;
    const char* bytesValue;
    const char* bytesParamPrefix;
    // Every name outside the class that the generator's lines call or name
    // (functions, types, global objects; intrinsic types are words anyway),
    // besides those the shared part writes (see XojoCalledNames).
    std::span<const char* const> calls;
};

// The names a Xojo class uses for itself (ClassTable::own).
QStringList XojoOwnNames();

// The names a Xojo class of these tables calls or names outside itself
// (ClassTable's called names): tables.calls and those of the shared part.
QStringList XojoCalledNames(const XojoClassTables& tables);

// The whole XML project item of the class "DB" + the table's name (as a
// property name would carry it).
QString BuildXojoClass(const ClassTable& t, const XojoClassTables& tables);

}  // namespace CodeCutting::classgen
