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

// Delete spells the integer key's setter "SetasLong("; Xojo names ignore
// case, so both spellings call the same method.
constexpr XojoTypeRow kTypes[] = {
    // code  property type  read accessor          parameter setter  (in Delete)
    {TypeCode::String, "String", "AsStringValue", "SetAsString("},
    {TypeCode::Integer, "Int64", "AsLong", "SetAsLong(", "SetasLong("},
    {TypeCode::Double, "Double", "AsDouble", "SetAsDouble("},
    {TypeCode::Currency, "Currency", "AsDouble", "SetAsDouble("},
    {TypeCode::Date, "Date", "AsDate.TotalSeconds", "SetAsDate("},
    {TypeCode::Boolean, "Boolean", "AsBool", "SetAsBoolean("},
};

constexpr Line kLastRowID[] = {
    {Each::Once, "dim ret As Int64 = -1"},
    {Each::Once, R"(dim rs As new SQLCommandMBS(dbConnect, "select last_insert_rowid() id"))"},
    {Each::Once, "rs.Execute"},
    {Each::Once, ""},
    {Each::Once, "if rs.isResultSet then"},
    {Each::Once, "call rs.FetchNext"},
    {Each::Once, R"(ret = rs.Field("id").AsLong)"},
    {Each::Once, "end if"},
    {Each::Once, ""},
    {Each::Once, "Return ret"},
};

// Set accessor of the key property: loads the row of that key.
constexpr Line kKeySet[] = {
    {Each::Once, "m«key» = value"},
    {Each::Once, R"(dim sql As new SQLCommandMBS(dbConnect, "Select * from «table» Where «key» = :mkey«andkeys»"))"},
    {Each::Block, "«keysetbindings»"},
    {Each::Once, "sql.Execute"},
    {Each::Once, ""},
    {Each::GivenKey, "RowFound = False"},
    {Each::Once, "if sql.isResultSet then"},
    {Each::Once, "if sql.FetchNext then"},
    {Each::GivenKey, "RowFound = True"},
    {Each::DateColumn, R"(«prop».TotalSeconds = sql.Field("«field»").«accessor»)"},
    {Each::OtherColumn, R"(«prop» = sql.Field("«field»").«accessor»)"},
    {Each::Once, "end if"},
    {Each::Once, "end if"},
};

constexpr Line kConstructor[] = {
    {Each::Once, "dbConnect = con"},
    {Each::Once, "dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff"},
    {Each::Once, "m«key» = «newkey»"},
    {Each::DateColumn, "«field» = new Date"},
    {Each::DateColumn, "«field».TotalSeconds = 0"},
};

// A row is new while its key is unset (a row-id key) or while its key found
// no row (a key the user gives, which the insert then carries).
//
// The Constructor turns auto-commit off, so Delete commits as SaveData does;
// an SQL error arrives as an exception, which rolls back and is shown.
constexpr Line kDelete[] = {
    {Each::AutoKey, "if m«key» = «newkey» then exit sub"},
    {Each::GivenKey, "if not RowFound then exit sub"},
    {Each::Once, ""},
    {Each::Once, "try"},
    {Each::Once, ""},
    {Each::Once, R"(dim sql As new SQLCommandMBS(dbconnect, "delete from «table» where «key» = :«key»«andkeys»"))"},
    {Each::Block, "«deletebindings»"},
    {Each::Once, ""},
    {Each::Once, "sql.Execute"},
    {Each::Once, ""},
    {Each::Once, "dbConnect.Commit"},
    {Each::Once, ""},
    {Each::AutoKey, "m«key» = «newkey»"},
    {Each::GivenKey, "RowFound = False"},
    {Each::Once, ""},
    {Each::Once, "catch r as SQLErrorExceptionMBS"},
    {Each::Once, "try"},
    {Each::Once, "if dbConnect <> nil then"},
    {Each::Once, "dbConnect.rollback"},
    {Each::Once, "end if"},
    {Each::Once, "catch x as SQLErrorExceptionMBS"},
    {Each::Once, "end try"},
    {Each::Once, "MsgBox r.message"},
    {Each::Once, ""},
    {Each::Once, "end try"},
};

constexpr Line kSaveData[] = {
    {Each::Once, "dim sql As SQLCommandMBS"},
    {Each::Once, ""},
    {Each::Once, "try"},
    {Each::Once, ""},
    {Each::AutoKey, "if m«key» = «newkey» then"},
    {Each::GivenKey, "if not RowFound then"},
    {Each::Once, R"(sql = new SQLCommandMBS(dbConnect, "insert into «table»(«insertcolumns») values («insertvalues»);"))"},
    {Each::Once, "else"},
    {Each::Once, R"(sql = new SQLCommandMBS(dbConnect, "update «table» set «assignments» where «key» = :mkey«andkeys»;"))"},
    {Each::AutoKey, R"(sql.Param("mkey").«keysetter»m«key»))"},
    {Each::Once, "end if"},
    {Each::GivenKey, R"(sql.Param("mkey").«keysetter»m«key»))"},
    {Each::Once, ""},
    {Each::Column, R"(sql.Param("«field»").«setter»«field»))"},
    {Each::Once, ""},
    {Each::Once, "sql.Execute"},
    {Each::Once, ""},
    {Each::Once, "dbConnect.Commit"},
    {Each::Once, ""},
    {Each::AutoKey, "if m«key» = «newkey» then"},
    {Each::AutoKey, "m«key» = «rowidvalue»"},
    {Each::AutoKey, "end if"},
    {Each::GivenKey, "RowFound = True"},
    {Each::Once, ""},
    {Each::Once, "catch r as SQLErrorExceptionMBS"},
    {Each::Once, "try"},
    {Each::Once, "if dbConnect <> nil then"},
    {Each::Once, "dbConnect.rollback"},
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
    {"Constructor", 0, "con As SQLConnectionMBS", "", kConstructor},
    {"Delete", 0, "", "", kDelete},
    {"SaveData", 0, "", "", kSaveData},
};

const classgen::XojoClassTables kTables{R"(sql.Param("«param»").«setter»«value»))", false, kTypes,
                                        kLeadingMethods, kLeadingProperties, kKeySet, kTrailingMethods};

}  // namespace

void CreateTableHandlingMBS(const QString& table)
{
    RunTextGenerator(table, kTableHandlingMBSDialog, [&] {
        return classgen::BuildXojoClass(classgen::CurrentClassTable(table), kTables);
    });
}

}  // namespace CodeCutting
