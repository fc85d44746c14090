// The table-handling class for the platform's RecordSet database API: loads a
// row when its key is set, inserts, updates and deletes it through the
// project's global DB object, with the values written into the SQL text by the
// ParamByName overloads.

#include "GeneratorRun.h"
#include "XojoClass.h"

namespace CodeCutting {
namespace {

using classgen::Each;
using classgen::Line;
using classgen::XojoMethod;
using classgen::XojoTypeRow;

constexpr XojoTypeRow kTypes[] = {
    // code  property type  field accessor            parameter setter
    {TypeCode::String, "String", "StringValue", ""},        {TypeCode::Integer, "Integer", "IntegerValue", ""},
    {TypeCode::Double, "Double", "DoubleValue", ""},        {TypeCode::Currency, "Currency", "CurrencyValue", ""},
    {TypeCode::Date, "Date", "DateValue.TotalSeconds", ""}, {TypeCode::Boolean, "Boolean", "BooleanValue", ""},
};

// SQLite keeps last_insert_rowid() per connection, so this has to go through the same DB object
// that ran the insert. The result stays -1 when the query fails or gives no row.
constexpr Line kLastRowID[] = {
    {Each::Once, "dim ret As Integer = -1"},
    {Each::Once, R"(dim rs As RecordSet = DB.SQLSelect("select last_insert_rowid() id"))"},
    {Each::Once, "if rs <> nil and not rs.eof then"},
    {Each::Once, R"(ret = rs.Field("id").IntegerValue)"},
    {Each::Once, "end if"},
    {Each::Once, ""},
    {Each::Once, "Return ret"},
};

// A parameter stands in the SQL text as ":name:", a whole name with its own
// end, so a replacement never touches part of a longer name. A text value
// writes each ":" as char(58), so that no later replacement finds a
// parameter inside a value already written into the text.
constexpr Line kParamBoolean[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param + ":")"},
    {Each::Once, ""},
    {Each::Once, "If Value Then"},
    {Each::Once, R"(v2 = "1")"},
    {Each::Once, "Else"},
    {Each::Once, R"(v2 = "0")"},
    {Each::Once, "End If"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

constexpr Line kParamCurrency[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(Dim fmt As String = "-##0.0000")"},
    {Each::Once, ""},
    {Each::Once, R"(v1 = ":" + Param + ":")"},
    {Each::Once, "v2 = Str(Value, fmt)"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

constexpr Line kParamDate[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param + ":")"},
    {Each::Once, ""},
    {Each::Once, "If Value.Hour <> 0 Or Value.Minute <> 0 Or Value.Second <> 0 Then"},
    {Each::Once, R"(v2 = "'" + Value.SQLDateTime + "'")"},
    {Each::Once, "Else"},
    {Each::Once, R"(v2 = "'" + Value.SQLDate + "'")"},
    {Each::Once, "End If"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// Str of an Integer writes all its digits; a format would take the value
// through a Double, which rounds an Int64 above 2^53.
constexpr Line kParamInteger[] = {
    {Each::Once, "Dim v1, v2 As String"}, {Each::Once, R"(v1 = ":" + Param + ":")"},     {Each::Once, ""},
    {Each::Once, "v2 = Str(Value)"},      {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

constexpr Line kParamString[] = {
    {Each::Once, R"(Value = ReplaceAll(Value, "'", "''"))"},
    {Each::Once, R"(Value = ReplaceAll(Value, ":", "' || char(58) || '"))"},
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param + ":")"},
    {Each::Once, R"(v2 = "'" + Value + "'")"},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// 17 significant digits: the text reads back as the same double.
constexpr Line kParamDouble[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param + ":")"},
    {Each::Once, ""},
    {Each::Once, R"(Dim fmt As String = "-0.################e+0")"},
    {Each::Once, ""},
    {Each::Once, "v2 = Str(Value, fmt)"},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// Set accessor of the key property: loads the row of that key. SQLSelect
// gives Nil when the query fails and an empty set when no row has the key;
// the fields are read only when there is a row, as LastRowID does, and a
// date only when the field holds one. Before that the columns (but the
// key's) take the values of a new object, so that a key that finds no row
// shows nothing of the row loaded before. The values read are kept, so that
// SaveData can tell what the user changed.
constexpr Line kKeySet[] = {
    {Each::Once, "«keyfield» = value"},
    {Each::Once, R"(dim «sql» As String = "Select * from «table» Where «keysql» = «keyparam»«andkeys»")"},
    {Each::Block, "«keysetbindings»"},
    {Each::Once, "dim «rs» As RecordSet = DB.SQLSelect(«sql»)"},
    {Each::Once, ""},
    {Each::Once, "«RowFound» = False"},
    {Each::OtherValue, "«propset» = «default»"},
    {Each::DateValue, "«propset» = new Date"},
    {Each::DateValue, "«propset».TotalSeconds = 0"},
    {Each::Once, "if «rs» <> nil and not «rs».eof then"},
    {Each::Once, "«RowFound» = True"},
    {Each::DateColumn,
     R"(if «rs».Field("«field»").«dateobject» <> nil then «propset».TotalSeconds = «rs».Field("«field»").«accessor»)"},
    {Each::OtherColumn, R"(«propset» = «rs».Field("«field»").«accessor»)"},
    {Each::Once, "end if"},
    {Each::Column, "«keep»"},
};

constexpr Line kConstructor[] = {
    {Each::Once, "«keyfield» = «newkey»"},
    {Each::DateColumn, "«prop» = new Date"},
    {Each::DateColumn, "«prop».TotalSeconds = 0"},
    {Each::Column, "«keep»"},
};

// A row is new until its key found it or SaveData inserted it. It is
// addressed by the key values it was loaded with.
constexpr Line kDelete[] = {
    {Each::Once, "if not «RowFound» then exit sub"},
    {Each::Once, ""},
    {Each::Once, R"(dim «sql» As String = "delete from «table» where «keysql» = «keyparam»«andloadedkeys»")"},
    {Each::Block, "«deletebindings»"},
    {Each::Once, ""},
    {Each::Once, "DB.SQLExecute(«sql»)"},
    {Each::Once, ""},
    {Each::Once, "if DB.Error then"},
    {Each::Once, R"(MsgBox "Database Error." + EndOfLine + DB.ErrorMessage)"},
    {Each::Once, "else"},
    {Each::AutoKey, "«keyfield» = «newkey»"},
    {Each::Once, "«RowFound» = False"},
    {Each::Once, "end if"},
};

// Writes only the columns whose property differs from the value kept: a new
// row gets those (and its key values), the database gives the others their
// defaults; a loaded row is updated in those columns, and with nothing
// changed nothing is sent. Generated columns are never written. «sep» is
// what goes before the next name of a list: nothing before the first, ", "
// after it (the key's other columns always follow the key's first).
constexpr Line kSaveData[] = {
    {Each::Once, "dim «sql» As String"},
    {Each::Once, "dim «names», «values», «sets», «sep» As String"},
    {Each::Once, ""},
    {Each::Once, "if not «RowFound» then"},
    {Each::GivenKey, R"(«names» = "«keysql»")"},
    {Each::GivenKey, R"(«values» = "«keyparam»")"},
    {Each::GivenKey, R"(«sep» = ", ")"},
    {Each::WritableKey, R"(«names» = «names» + ", «fieldsql»")"},
    {Each::WritableKey, R"(«values» = «values» + ", «param»")"},
    {Each::WritableValue, "if «changed» then"},
    {Each::WritableValue, R"(«names» = «names» + «sep» + "«fieldsql»")"},
    {Each::WritableValue, R"(«values» = «values» + «sep» + "«param»")"},
    {Each::WritableValue, R"(«sep» = ", ")"},
    {Each::WritableValue, "end if"},
    {Each::Once, R"(if «names» = "" then)"},
    {Each::Once, R"(«sql» = "insert into «table» default values;")"},
    {Each::Once, "else"},
    {Each::Once, R"(«sql» = "insert into «table»(" + «names» + ") values (" + «values» + ");")"},
    {Each::Once, "end if"},
    {Each::Once, "else"},
    {Each::WritableColumn, "if «changed» then"},
    {Each::WritableColumn, R"(«sets» = «sets» + «sep» + "«fieldsql» = «param»")"},
    {Each::WritableColumn, R"(«sep» = ", ")"},
    {Each::WritableColumn, "end if"},
    {Each::Once, R"(if «sets» = "" then exit sub)"},
    {Each::Once, R"(«sql» = "update «table» set " + «sets» + " where «keysql» = «keyparam»«andloadedkeys»;")"},
    {Each::Once, "end if"},
    {Each::Once, ""},
    {Each::Block, "«savebindings»"},
    {Each::Once, ""},
    {Each::Once, "DB.SQLExecute(«sql»)"},
    {Each::Once, ""},
    {Each::Once, "if DB.Error then"},
    {Each::Once, R"(MsgBox "Database Error." + EndOfLine + DB.ErrorMessage)"},
    {Each::Once, "else"},
    {Each::AutoKey, "if not «RowFound» then «keyfield» = «rowidvalue»"},
    {Each::Once, "«RowFound» = True"},
    {Each::Column, "«keep»"},
    {Each::Once, "end if"},
};

constexpr XojoMethod kLeadingMethods[] = {
    {"LastRowID", 1, "", "Integer", kLastRowID},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Boolean", "", kParamBoolean},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Currency", "", kParamCurrency},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Date", "", kParamDate},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Integer", "", kParamInteger},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As String", "", kParamString},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Double", "", kParamDouble},
};

// The Constructor takes no connection, because the statements of this class go through the
// project's global DB.
constexpr XojoMethod kTrailingMethods[] = {
    {"Constructor", 0, "", "", kConstructor},
    {"Delete", 0, "", "", kDelete},
    {"SaveData", 0, "", "", kSaveData},
};

// What the lines above call or name outside the class.
constexpr const char* kCalls[] = {"DB", "RecordSet", "Date", "ReplaceAll", "Str", "EncodeHex", "MsgBox", "EndOfLine"};

const classgen::XojoClassTables kTables{R"(ParamByName(«sql», "«param»") = «value»)",
                                        ":",
                                        kTypes,
                                        kLeadingMethods,
                                        {},
                                        kKeySet,
                                        kTrailingMethods,
                                        // bytes: the String overload writes the hex digits
                                        // inside X'...', a blob literal
                                        "StringValue",
                                        "",
                                        "EncodeHex(«prop»)",
                                        "X",
                                        kCalls};

}  // namespace

QStringList classgen::RecordSetCalledNames()
{
    return XojoCalledNames(kTables);
}

void CreateTableHandling(const QString& table)
{
    RunTextGenerator(table, kTableHandlingDialog, [&] {
        return classgen::BuildXojoClass(classgen::CurrentClassTable(table, classgen::Language::Xojo,
                                                                    classgen::XojoOwnNames(),
                                                                    classgen::RecordSetCalledNames()),
                                        kTables);
    });
}

}  // namespace CodeCutting
