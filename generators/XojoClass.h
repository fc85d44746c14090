#pragma once
// The table-handling class for a Xojo project, as the RecordSet and the MBS
// generators both write it: the same members in the same order, built into an
// RBClass from each generator's own line tables and type table.
//
// Placeholders the tables may use:
//   once:       «table» «key» «keytype» «keysetter» «deletekeysetter» «newkey»
//               «rowidvalue» «insertcolumns» «insertvalues» «assignments»
//               «andkeys» «keysetbindings» «deletebindings» «savebindings»
//   per column: «field» «prop» «type» «accessor» «setter»
// «newkey» is the key's value for a row not yet in the table ("-1" for an
// integer key, an empty text for any other key); «rowidvalue» stores the new
// row id into the key after an insert. «andkeys» adds the other key columns
// to a where clause (" and b = :b"); the «...bindings» are blocks of the
// generator's binding line, one per parameter of the key Set accessor's
// select, of Delete and of SaveData («savebindings»: the key, then the
// columns). «prop» is the column's property as the key Set accessor names it.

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
    // Binds the key in Delete, where that method spells it its own way;
    // nullptr: the same as setter.
    const char* deleteSetter = nullptr;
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
    // The binding lines replace ":" + «param» in the SQL text (without case),
    // so a name inside a longer one must come after it.
    bool bindsByReplacing;
    std::span<const XojoTypeRow> types;
    std::span<const XojoMethod> leadingMethods;            // before the properties
    std::span<const XojoPlainProperty> leadingProperties;  // before the key property
    std::span<const Line> keySetAccessor;
    std::span<const XojoMethod> trailingMethods;           // Constructor, Delete, SaveData
};

// The whole XML project item of the class "DB" + table.
QString BuildXojoClass(const ClassTable& t, const XojoClassTables& tables);

}  // namespace CodeCutting::classgen
