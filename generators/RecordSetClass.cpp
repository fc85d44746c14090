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

// The setter column is empty because the binding text in kTables has no «setter»: values are
// assigned through ParamByName instead. The date accessor ends in TotalSeconds because the key's
// set accessor copies seconds into an existing Date object rather than replacing the object.
constexpr XojoTypeRow kTypes[] = {
    // code  property type  field accessor            parameter setter
    {TypeCode::String, "String", "StringValue", ""},
    {TypeCode::Integer, "Integer", "IntegerValue", ""},
    {TypeCode::Double, "Double", "DoubleValue", ""},
    {TypeCode::Currency, "Currency", "CurrencyValue", ""},
    {TypeCode::Date, "Date", "DateValue.TotalSeconds", ""},
    {TypeCode::Boolean, "Boolean", "BooleanValue", ""},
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

// Like the other overloads, this edits the caller's SQL in place through ByRef and replaces each
// occurrence of the placeholder. With Param "Active" and True, "Active = :Active" becomes "Active
// = 1". The digits match SQLite, which has no separate boolean storage.
constexpr Line kParamBoolean[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, ""},
    {Each::Once, "If Value Then"},
    {Each::Once, R"(v2 = "1")"},
    {Each::Once, "Else"},
    {Each::Once, R"(v2 = "0")"},
    {Each::Once, "End If"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// The pattern always writes two decimals and at least one digit before the point: 12.5 becomes
// 12.50 and 0 becomes 0.00.
constexpr Line kParamCurrency[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(Dim fmt As String = "-##0.00")"},
    {Each::Once, ""},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, "v2 = Str(Value, fmt)"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// One non-zero time part is enough to keep the time: 14:00:00 is written with SQLDateTime, while
// exactly midnight is written as the date alone. Both forms are quoted, as SQL text.
constexpr Line kParamDate[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, ""},
    {Each::Once, "If Value.Hour <> 0 Or Value.Minute <> 0 Or Value.Second <> 0 Then"},
    {Each::Once, R"(v2 = "'" + Value.SQLDateTime + "'")"},
    {Each::Once, "Else"},
    {Each::Once, R"(v2 = "'" + Value.SQLDate + "'")"},
    {Each::Once, "End If"},
    {Each::Once, ""},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// The closing 0 of the pattern forces a digit, so zero is written as 0 and not as an empty string,
// which would break the statement.
constexpr Line kParamInteger[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, ""},
    {Each::Once, R"(Dim fmt As String = "-##0")"},
    {Each::Once, ""},
    {Each::Once, "v2 = Str(Value, fmt)"},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// Quotes inside the value are doubled before the enclosing ones are added; the other way round,
// the enclosing quotes would be doubled too. The text don't becomes 'don''t', and an empty text
// becomes ''.
constexpr Line kParamString[] = {
    {Each::Once, R"(Value = ReplaceAll(Value, "'", "''"))"},
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, R"(v2 = "'" + Value + "'")"},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// The pattern grows by one 0 per decimal: Decimals = 2 gives "-##0.00", so 1.5 is written as 1.50.
// With zero or a negative count the point is left out as well, and the value is written as a whole
// number.
constexpr Line kParamDouble[] = {
    {Each::Once, "Dim v1, v2 As String"},
    {Each::Once, R"(v1 = ":" + Param)"},
    {Each::Once, ""},
    {Each::Once, R"(Dim fmt As String = "-##0")"},
    {Each::Once, ""},
    {Each::Once, "If Decimals > 0 Then"},
    {Each::Once, R"(fmt = fmt + ".")"},
    {Each::Once, "For lp As Integer = 1 To Decimals"},
    {Each::Once, R"(fmt = fmt + "0")"},
    {Each::Once, "Next"},
    {Each::Once, "End If"},
    {Each::Once, ""},
    {Each::Once, "v2 = Str(Value, fmt)"},
    {Each::Once, "SQL = ReplaceAll(SQL, v1, v2)"},
};

// Set accessor of the key property: loads the row of that key. SQLSelect
// gives Nil when the query fails and an empty set when no row has the key;
// the fields are read only when there is a row, as LastRowID does.
constexpr Line kKeySet[] = {
    {Each::Once, "m«key» = value"},
    {Each::Once, R"(dim sql As String = "Select * from «table» Where «key» = :mkey«andkeys»")"},
    {Each::Block, "«keysetbindings»"},
    {Each::Once, "dim rs As RecordSet = DB.SQLSelect(sql)"},
    {Each::Once, ""},
    {Each::GivenKey, "RowFound = False"},
    {Each::Once, "if rs <> nil and not rs.eof then"},
    {Each::GivenKey, "RowFound = True"},
    {Each::DateColumn, R"(«prop».TotalSeconds = rs.Field("«field»").«accessor»)"},
    {Each::OtherColumn, R"(«prop» = rs.Field("«field»").«accessor»)"},
    {Each::Once, "end if"},
};

// The Date objects must exist before the key is set, because loading a row assigns to their
// TotalSeconds and would otherwise meet Nil.
constexpr Line kConstructor[] = {
    {Each::Once, "m«key» = «newkey»"},
    {Each::DateColumn, "«field» = new Date"},
    {Each::DateColumn, "«field».TotalSeconds = 0"},
};

// A row is new while its key is unset (a row-id key) or while its key found
// no row (a key the user gives, which the insert then carries).
constexpr Line kDelete[] = {
    {Each::AutoKey, "if m«key» = «newkey» then exit sub"},
    {Each::GivenKey, "if not RowFound then exit sub"},
    {Each::Once, ""},
    {Each::Once, R"(dim sql As String = "delete from «table» where «key» = :«key»«andkeys»")"},
    {Each::Block, "«deletebindings»"},
    {Each::Once, ""},
    {Each::Once, "DB.SQLExecute(sql)"},
    {Each::Once, ""},
    {Each::Once, "if DB.Error then"},
    {Each::Once, R"(MsgBox "Database Error." + EndOfLine + DB.ErrorMessage)"},
    {Each::Once, "else"},
    {Each::AutoKey, "m«key» = «newkey»"},
    {Each::GivenKey, "RowFound = False"},
    {Each::Once, "end if"},
};

// One block of bindings serves both statements, since replacing a placeholder that the chosen
// statement does not contain changes nothing. SQLExecute reports failure through DB.Error, so that
// is tested right after it. The key or RowFound changes only on success: after a failed insert the
// object still counts as new, and the next SaveData tries the insert again. For a row-id key, the
// new id is taken only while the key is still unset, so an update keeps its key.
constexpr Line kSaveData[] = {
    {Each::Once, "dim sql As String"},
    {Each::Once, ""},
    {Each::AutoKey, "if m«key» = «newkey» then"},
    {Each::GivenKey, "if not RowFound then"},
    {Each::Once, R"(sql = "insert into «table»(«insertcolumns») values («insertvalues»);")"},
    {Each::Once, "else"},
    {Each::Once, R"(sql = "update «table» set «assignments» where «key» = :mkey«andkeys»;")"},
    {Each::Once, "end if"},
    {Each::Once, ""},
    {Each::Block, "«savebindings»"},
    {Each::Once, ""},
    {Each::Once, "DB.SQLExecute(sql)"},
    {Each::Once, ""},
    {Each::Once, "if DB.Error then"},
    {Each::Once, R"(MsgBox "Database Error." + EndOfLine + DB.ErrorMessage)"},
    {Each::Once, "else"},
    {Each::AutoKey, "if m«key» = «newkey» then"},
    {Each::AutoKey, "m«key» = «rowidvalue»"},
    {Each::AutoKey, "end if"},
    {Each::GivenKey, "RowFound = True"},
    {Each::Once, "end if"},
};

// The ParamByName overloads differ in the type of the assigned value, by which Xojo picks one. An
// Assigns parameter has to be the last, so Decimals stands before it; its default of 6 lets
// doubles use the same two-argument call as the other types.
constexpr XojoMethod kLeadingMethods[] = {
    {"LastRowID", 1, "", "Integer", kLastRowID},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Boolean", "", kParamBoolean},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Currency", "", kParamCurrency},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Date", "", kParamDate},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Integer", "", kParamInteger},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As String", "", kParamString},
    {"ParamByName", 1,
     "ByRef SQL As String, Param As String, Optional Decimals As Integer = 6, Assigns Value As Double", "",
     kParamDouble},
};

// The Constructor takes no connection, because the statements of this class go through the
// project's global DB.
constexpr XojoMethod kTrailingMethods[] = {
    {"Constructor", 0, "", "", kConstructor},
    {"Delete", 0, "", "", kDelete},
    {"SaveData", 0, "", "", kSaveData},
};

// The first text is the pattern of one binding: for a parameter Name it gives ParamByName(sql,
// "Name") = followed by the value. The empty braces mean no leading properties, as there is no
// connection to store.
const classgen::XojoClassTables kTables{R"(ParamByName(sql, "«param»") = «value»)", true, kTypes,
                                        kLeadingMethods, {}, kKeySet, kTrailingMethods};

}  // namespace

void CreateTableHandling(const QString& table)
{
    // The class text is built inside the lambda so that it runs after SetupFields has read this
    // table's columns, and not at all when the dialog is cancelled.
    RunTextGenerator(table, kTableHandlingDialog, [&] {
        return classgen::BuildXojoClass(classgen::CurrentClassTable(table), kTables);
    });
}

}  // namespace CodeCutting
