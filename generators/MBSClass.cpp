// The table-handling class for the MBS SQL plug-in: the same class as the
// RecordSet one, but every statement runs as an SQLCommandMBS on the
// connection given to its Constructor, with bound parameters.

#include "GeneratorRun.h"
#include "XojoClass.h"

namespace CodeCutting {
namespace {

using classgen::Each;
using classgen::Line;
using classgen::XojoMethod;
using classgen::XojoTypeRow;

// An Int64 is read and bound as an Int64: the plug-in's AsLong and
// SetAsLong carry 32 bits.
constexpr XojoTypeRow kTypes[] = {
    // code  property type  read accessor          parameter setter
    {TypeCode::String, "String", "AsStringValue", "SetAsString("},
    {TypeCode::Integer, "Int64", "AsInt64", "SetAsInt64("},
    {TypeCode::Double, "Double", "AsDouble", "SetAsDouble("},
    {TypeCode::Currency, "Currency", "AsDouble", "SetAsDouble("},
    {TypeCode::Date, "Date", "AsDate.TotalSeconds", "SetAsDate("},
    {TypeCode::Boolean, "Boolean", "AsBool", "SetAsBoolean("},
};

constexpr Line kLastRowID[] = {
    {Each::Once, "dim ret As Int64 = -1"},
    {Each::Once, R"(dim rs As new SQLCommandMBS(«dbConnect», "select last_insert_rowid() id"))"},
    {Each::Once, "rs.Execute"},
    {Each::Once, ""},
    {Each::Once, "if rs.isResultSet then"},
    {Each::Once, "call rs.FetchNext"},
    {Each::Once, R"(ret = rs.Field("id").AsInt64)"},
    {Each::Once, "end if"},
    {Each::Once, ""},
    {Each::Once, "Return ret"},
};

// Set accessor of the key property: loads the row of that key, reading a
// date only when the field holds one, and keeps the values read, so that
// SaveData can tell what the user changed. Before that the columns (but the
// key's) take the values of a new object, so that a key that finds no row
// shows nothing of the row loaded before.
constexpr Line kKeySet[] = {
    {Each::Once, "«keyfield» = value"},
    {Each::Once,
     R"(dim «sql» As new SQLCommandMBS(«dbConnect», "Select * from «table» Where «keysql» = :«mkey»«andkeys»"))"},
    {Each::Block, "«keysetbindings»"},
    {Each::Once, "«sql».Execute"},
    {Each::Once, ""},
    {Each::Once, "«RowFound» = False"},
    {Each::OtherValue, "«propset» = «default»"},
    {Each::DateValue, "«propset» = new Date"},
    {Each::DateValue, "«propset».TotalSeconds = 0"},
    {Each::Once, "if «sql».isResultSet then"},
    {Each::Once, "if «sql».FetchNext then"},
    {Each::Once, "«RowFound» = True"},
    {Each::DateColumn,
     R"(if «sql».Field("«field»").«dateobject» <> nil then «propset».TotalSeconds = «sql».Field("«field»").«accessor»)"},
    {Each::OtherColumn, R"(«propset» = «sql».Field("«field»").«accessor»)"},
    {Each::Once, "end if"},
    {Each::Once, "end if"},
    {Each::Column, "«keep»"},
};

constexpr Line kConstructor[] = {
    {Each::Once, "«dbConnect» = «con»"},
    {Each::Once, "«dbConnect».AutoCommit = SQLConnectionMBS.kAutoCommitOff"},
    {Each::Once, "«keyfield» = «newkey»"},
    {Each::DateColumn, "«prop» = new Date"},
    {Each::DateColumn, "«prop».TotalSeconds = 0"},
    {Each::Column, "«keep»"},
};

// A row is new until its key found it or SaveData inserted it. It is
// addressed by the key values it was loaded with.
//
// The Constructor turns auto-commit off, so Delete commits as SaveData does;
// an SQL error arrives as an exception, which rolls back and is shown.
constexpr Line kDelete[] = {
    {Each::Once, "if not «RowFound» then exit sub"},
    {Each::Once, ""},
    {Each::Once, "try"},
    {Each::Once, ""},
    {Each::Once,
     R"(dim «sql» As new SQLCommandMBS(«dbConnect», "delete from «table» where «keysql» = :«mkey»«andloadedkeys»"))"},
    {Each::Block, "«deletebindings»"},
    {Each::Once, ""},
    {Each::Once, "«sql».Execute"},
    {Each::Once, ""},
    {Each::Once, "«dbConnect».Commit"},
    {Each::Once, ""},
    {Each::AutoKey, "«keyfield» = «newkey»"},
    {Each::Once, "«RowFound» = False"},
    {Each::Once, ""},
    {Each::Once, "catch r as SQLErrorExceptionMBS"},
    {Each::Once, "try"},
    {Each::Once, "if «dbConnect» <> nil then"},
    {Each::Once, "«dbConnect».rollback"},
    {Each::Once, "end if"},
    {Each::Once, "catch x as SQLErrorExceptionMBS"},
    {Each::Once, "end try"},
    {Each::Once, "MsgBox r.message"},
    {Each::Once, ""},
    {Each::Once, "end try"},
};

// Writes only the columns whose property differs from the value kept: a new
// row gets those (and its key values), the database gives the others their
// defaults; a loaded row is updated in those columns, and with nothing
// changed nothing is sent. Generated columns are never written. «sep» is
// what goes before the next name of a list: nothing before the first, ", "
// after it (the key's other columns always follow the key's first).
constexpr Line kSaveData[] = {
    {Each::Once, "dim «sql» As SQLCommandMBS"},
    {Each::Once, "dim «names», «values», «sets», «sep» As String"},
    {Each::Once, ""},
    {Each::Once, "try"},
    {Each::Once, ""},
    {Each::Once, "if not «RowFound» then"},
    {Each::GivenKey, R"(«names» = "«keysql»")"},
    {Each::GivenKey, R"(«values» = ":«mkey»")"},
    {Each::GivenKey, R"(«sep» = ", ")"},
    {Each::WritableKey, R"(«names» = «names» + ", «fieldsql»")"},
    {Each::WritableKey, R"(«values» = «values» + ", «param»")"},
    {Each::WritableValue, "if «changed» then"},
    {Each::WritableValue, R"(«names» = «names» + «sep» + "«fieldsql»")"},
    {Each::WritableValue, R"(«values» = «values» + «sep» + "«param»")"},
    {Each::WritableValue, R"(«sep» = ", ")"},
    {Each::WritableValue, "end if"},
    {Each::Once, R"(if «names» = "" then)"},
    {Each::Once, R"(«sql» = new SQLCommandMBS(«dbConnect», "insert into «table» default values;"))"},
    {Each::Once, "else"},
    {Each::Once,
     R"(«sql» = new SQLCommandMBS(«dbConnect», "insert into «table»(" + «names» + ") values (" + «values» + ");"))"},
    {Each::Once, "end if"},
    {Each::GivenKey, R"(«sql».Param("«mkey»").«keysetter»«keyfield»))"},
    {Each::WritableKey, R"(«sql».Param("«prop»").«setter»«prop»))"},
    {Each::Once, "else"},
    {Each::WritableColumn, "if «changed» then"},
    {Each::WritableColumn, R"(«sets» = «sets» + «sep» + "«fieldsql» = «param»")"},
    {Each::WritableColumn, R"(«sep» = ", ")"},
    {Each::WritableColumn, "end if"},
    {Each::Once, R"(if «sets» = "" then exit sub)"},
    {Each::Once,
     R"(«sql» = new SQLCommandMBS(«dbConnect», "update «table» set " + «sets» + " where «keysql» = :«mkey»«andloadedkeys»;"))"},
    {Each::Once, R"(«sql».Param("«mkey»").«keysetter»«keyfield»))"},
    {Each::Block, "«loadedkeybindings»"},
    {Each::WritableKey, R"(if «changed» then «sql».Param("«prop»").«setter»«prop»))"},
    {Each::Once, "end if"},
    {Each::WritableValue, R"(if «changed» then «sql».Param("«prop»").«setter»«prop»))"},
    {Each::Once, ""},
    {Each::Once, "«sql».Execute"},
    {Each::Once, ""},
    {Each::Once, "«dbConnect».Commit"},
    {Each::Once, ""},
    {Each::AutoKey, "if not «RowFound» then «keyfield» = «rowidvalue»"},
    {Each::Once, "«RowFound» = True"},
    {Each::Column, "«keep»"},
    {Each::Once, ""},
    {Each::Once, "catch r as SQLErrorExceptionMBS"},
    {Each::Once, "try"},
    {Each::Once, "if «dbConnect» <> nil then"},
    {Each::Once, "«dbConnect».rollback"},
    {Each::Once, "end if"},
    {Each::Once, "catch x as SQLErrorExceptionMBS"},
    {Each::Once, "end try"},
    {Each::Once, "MsgBox r.message"},
    {Each::Once, ""},
    {Each::Once, "end try"},
};

constexpr XojoMethod kLeadingMethods[] = {
    {"LastRowID", 1, "", "Int64", kLastRowID},
};

constexpr classgen::XojoPlainProperty kLeadingProperties[] = {
    {"dbConnect", false, "SQLConnectionMBS"},
};

constexpr XojoMethod kTrailingMethods[] = {
    {"Constructor", 0, "«con» As SQLConnectionMBS", "", kConstructor},
    {"Delete", 0, "", "", kDelete},
    {"SaveData", 0, "", "", kSaveData},
};

// What the lines above call or name outside the class.
constexpr const char* kCalls[] = {"SQLCommandMBS", "SQLConnectionMBS", "SQLErrorExceptionMBS", "Date", "MsgBox"};

const classgen::XojoClassTables kTables{R"(«sql».Param("«param»").«setter»«value»))",
                                        "",
                                        kTypes,
                                        kLeadingMethods,
                                        kLeadingProperties,
                                        kKeySet,
                                        kTrailingMethods,
                                        "AsBLob",
                                        "SetAsBLob(",
                                        "«prop»",
                                        "",
                                        kCalls};

}  // namespace

QStringList classgen::MBSCalledNames()
{
    return XojoCalledNames(kTables);
}

void CreateTableHandlingMBS(const QString& table)
{
    RunTextGenerator(table, kTableHandlingMBSDialog, [&] {
        return classgen::BuildXojoClass(classgen::CurrentClassTable(table, classgen::Language::Xojo,
                                                                    classgen::XojoOwnNames(),
                                                                    classgen::MBSCalledNames()),
                                        kTables);
    });
}

}  // namespace CodeCutting
