// The RecordSet class generator: the whole XML item of each table shape
// against the expected class, member by member, with every method body and
// the key's Set accessor written out line by line.

#include "support/ClassGeneratorTesting.h"

#include <gtest/gtest.h>

using namespace classgen_testing;

namespace {

// The members every RecordSet class begins with, whatever its columns.
const std::vector<XojoMethodText> kFixedMethods = {
    {"LastRowID", 1, "", "Integer", R"X(
dim ret As Integer = -1
dim rs As RecordSet = DB.SQLSelect("select last_insert_rowid() id")
if rs <> nil and not rs.eof then
ret = rs.Field("id").IntegerValue
end if

Return ret
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Boolean", "", R"X(
Dim v1, v2 As String
v1 = ":" + Param

If Value Then
v2 = "1"
Else
v2 = "0"
End If

SQL = ReplaceAll(SQL, v1, v2)
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Currency", "", R"X(
Dim v1, v2 As String
Dim fmt As String = "-##0.00"

v1 = ":" + Param
v2 = Str(Value, fmt)

SQL = ReplaceAll(SQL, v1, v2)
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Date", "", R"X(
Dim v1, v2 As String
v1 = ":" + Param

If Value.Hour <> 0 Or Value.Minute <> 0 Or Value.Second <> 0 Then
v2 = "'" + Value.SQLDateTime + "'"
Else
v2 = "'" + Value.SQLDate + "'"
End If

SQL = ReplaceAll(SQL, v1, v2)
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As Integer", "", R"X(
Dim v1, v2 As String
v1 = ":" + Param

Dim fmt As String = "-##0"

v2 = Str(Value, fmt)
SQL = ReplaceAll(SQL, v1, v2)
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Assigns Value As String", "", R"X(
Value = ReplaceAll(Value, "'", "''")
Dim v1, v2 As String
v1 = ":" + Param
v2 = "'" + Value + "'"
SQL = ReplaceAll(SQL, v1, v2)
)X"},
    {"ParamByName", 1, "ByRef SQL As String, Param As String, Optional Decimals As Integer = 6, Assigns Value As Double",
     "", R"X(
Dim v1, v2 As String
v1 = ":" + Param

Dim fmt As String = "-##0"

If Decimals > 0 Then
fmt = fmt + "."
For lp As Integer = 1 To Decimals
fmt = fmt + "0"
Next
End If

v2 = Str(Value, fmt)
SQL = ReplaceAll(SQL, v1, v2)
)X"},
};

// Pairs a test name with the complete class expected for one table. The table name is kept only
// inside the expected class, so the name handed to the generator and the name in the expected text
// come from a single place and can't drift apart.
struct RecordSetCase {
    // Becomes the last part of the test's name unchanged, so it has to meet GoogleTest's rules for
    // parameter names: not empty, unique within kCases, and made of ASCII letters, digits or
    // underscores. A space or a repeated name stops the run when the tests are registered. PrintTo
    // shows the same text in failure messages.
    const char* name;
    // Filled by position, so the order of the initialisers matters: table, the shared methods, an
    // empty initialiser in every case here, key name, key type, the body of the key's Set
    // accessor, the property lines, then Constructor, Delete and SaveData. Swapping two neighbours
    // of the same type would still compile and would show up only as a text difference.
    XojoClassText expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as RecordSetCase. Without it a failing case would be printed as a dump of the struct's
// raw bytes, since the struct has no stream operator; with it the message says, for instance,
// TextKey.
void PrintTo(const RecordSetCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case follows one marker for "not saved yet" through all its methods: -1 for an Integer key,
// the empty string for a String key. For person, Constructor sets mid = -1, SaveData then picks
// the insert, which leaves id out, and afterwards takes mid from LastRowID; any other mid picks
// the update on id = :mkey. Delete leaves early on the marker and restores it after success. A
// Date column is an object, so Constructor must create it before the Set accessor can assign its
// TotalSeconds. kFixedMethods has to stay defined above this array, because objects in one file
// are initialised in order of definition.
const RecordSetCase kCases[] = {
    {"IntegerKeyTextIntegerUnmatchedDate",
     {QStringLiteral("person"), kFixedMethods, {}, "id", "Integer", R"X(
mid = value
dim sql As String = "Select * from person Where id = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
name = rs.Field("name").StringValue
age = rs.Field("age").IntegerValue
score = rs.Field("score").StringValue
born.TotalSeconds = rs.Field("born").DateValue.TotalSeconds
end if
)X",
      R"X(
name As String
age As Integer
score As String
born As Date
)X",
      {"Constructor", 0, "", "", R"X(
mid = -1
born = new Date
born.TotalSeconds = 0
)X"},
      {"Delete", 0, "", "", R"X(
if mid = -1 then exit sub

dim sql As String = "delete from person where id = :id"
ParamByName(sql, "id") = id

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
mid = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if mid = -1 then
sql = "insert into person(name, age, score, born) values (:name, :age, :score, :born);"
else
sql = "update person set name = :name, age = :age, score = :score, born = :born where id = :mkey;"
end if

ParamByName(sql, "mkey") = mid
ParamByName(sql, "name") = name
ParamByName(sql, "age") = age
ParamByName(sql, "score") = score
ParamByName(sql, "born") = born

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if mid = -1 then
mid = LastRowID
end if
end if
)X"}}},

    {"KeyLastDoubleCurrencyBoolean",
     {QStringLiteral("kinds"), kFixedMethods, {}, "id", "Integer", R"X(
mid = value
dim sql As String = "Select * from kinds Where id = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
n = rs.Field("n").DoubleValue
c = rs.Field("c").CurrencyValue
b = rs.Field("b").BooleanValue
end if
)X",
      R"X(
n As Double
c As Currency
b As Boolean
)X",
      {"Constructor", 0, "", "", R"X(
mid = -1
)X"},
      {"Delete", 0, "", "", R"X(
if mid = -1 then exit sub

dim sql As String = "delete from kinds where id = :id"
ParamByName(sql, "id") = id

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
mid = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if mid = -1 then
sql = "insert into kinds(n, c, b) values (:n, :c, :b);"
else
sql = "update kinds set n = :n, c = :c, b = :b where id = :mkey;"
end if

ParamByName(sql, "mkey") = mid
ParamByName(sql, "n") = n
ParamByName(sql, "c") = c
ParamByName(sql, "b") = b

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if mid = -1 then
mid = LastRowID
end if
end if
)X"}}},

    // A text key is new while empty, also in Delete.
    {"TextKey",
     {fixture::kTextKey, kFixedMethods, {}, "code", "String", R"X(
mcode = value
dim sql As String = "Select * from text_key Where code = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
name = rs.Field("name").StringValue
amount = rs.Field("amount").CurrencyValue
end if
)X",
      R"X(
name As String
amount As Currency
)X",
      {"Constructor", 0, "", "", R"X(
mcode = ""
)X"},
      {"Delete", 0, "", "", R"X(
if mcode = "" then exit sub

dim sql As String = "delete from text_key where code = :code"
ParamByName(sql, "code") = code

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
mcode = ""
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if mcode = "" then
sql = "insert into text_key(name, amount) values (:name, :amount);"
else
sql = "update text_key set name = :name, amount = :amount where code = :mkey;"
end if

ParamByName(sql, "mkey") = mcode
ParamByName(sql, "name") = name
ParamByName(sql, "amount") = amount

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if mcode = "" then
mcode = Str(LastRowID)
end if
end if
)X"}}},

    {"NoKeyUsesRowid",
     {fixture::kNoKey, kFixedMethods, {}, "rowid", "Integer", R"X(
mrowid = value
dim sql As String = "Select * from no_key Where rowid = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
x = rs.Field("x").StringValue
y = rs.Field("y").IntegerValue
z = rs.Field("z").BooleanValue
end if
)X",
      R"X(
x As String
y As Integer
z As Boolean
)X",
      {"Constructor", 0, "", "", R"X(
mrowid = -1
)X"},
      {"Delete", 0, "", "", R"X(
if mrowid = -1 then exit sub

dim sql As String = "delete from no_key where rowid = :rowid"
ParamByName(sql, "rowid") = rowid

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
mrowid = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if mrowid = -1 then
sql = "insert into no_key(x, y, z) values (:x, :y, :z);"
else
sql = "update no_key set x = :x, y = :y, z = :z where rowid = :mkey;"
end if

ParamByName(sql, "mkey") = mrowid
ParamByName(sql, "x") = x
ParamByName(sql, "y") = y
ParamByName(sql, "z") = z

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if mrowid = -1 then
mrowid = LastRowID
end if
end if
)X"}}},

    {"LongNameCutAt60Bytes",
     {fixture::kLongName, kFixedMethods, {}, "{a59}", "Integer", R"X(
m{a59} = value
dim sql As String = "Select * from long_name Where {a59} = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
short_one = rs.Field("short_one").StringValue
end if
)X",
      R"X(
short_one As String
)X",
      {"Constructor", 0, "", "", R"X(
m{a59} = -1
)X"},
      {"Delete", 0, "", "", R"X(
if m{a59} = -1 then exit sub

dim sql As String = "delete from long_name where {a59} = :{a59}"
ParamByName(sql, "{a59}") = {a59}

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
m{a59} = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if m{a59} = -1 then
sql = "insert into long_name(short_one) values (:short_one);"
else
sql = "update long_name set short_one = :short_one where {a59} = :mkey;"
end if

ParamByName(sql, "mkey") = m{a59}
ParamByName(sql, "short_one") = short_one

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if m{a59} = -1 then
m{a59} = LastRowID
end if
end if
)X"}}},

    {"NamesPastedUnchanged",
     {fixture::kOddNames, kFixedMethods, {}, "first name", "String", R"X(
mfirst name = value
dim sql As String = "Select * from my "odd" täble Where first name = :mkey"
ParamByName(sql, "mkey") = value
dim rs As RecordSet = DB.SQLSelect(sql)

if rs <> nil and not rs.eof then
größe = rs.Field("größe").IntegerValue
it's = rs.Field("it's").DoubleValue
say "hi".TotalSeconds = rs.Field("say "hi"").DateValue.TotalSeconds
end if
)X",
      R"X(
größe As Integer
it's As Double
say "hi" As Date
)X",
      {"Constructor", 0, "", "", R"X(
mfirst name = ""
say "hi" = new Date
say "hi".TotalSeconds = 0
)X"},
      {"Delete", 0, "", "", R"X(
if mfirst name = "" then exit sub

dim sql As String = "delete from my "odd" täble where first name = :first name"
ParamByName(sql, "first name") = first name

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
mfirst name = ""
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As String

if mfirst name = "" then
sql = "insert into my "odd" täble(größe, it's, say "hi") values (:größe, :it's, :say "hi");"
else
sql = "update my "odd" täble set größe = :größe, it's = :it's, say "hi" = :say "hi" where first name = :mkey;"
end if

ParamByName(sql, "mkey") = mfirst name
ParamByName(sql, "größe") = größe
ParamByName(sql, "it's") = it's
ParamByName(sql, "say "hi"") = say "hi"

DB.SQLExecute(sql)

if DB.Error then
MsgBox "Database Error." + EndOfLine + DB.ErrorMessage
else
if mfirst name = "" then
mfirst name = Str(LastRowID)
end if
end if
)X"}}},
};

// Adds no state or set-up of its own; it exists to tie TEST_P to the parameter type, which is what
// makes GetParam() available in the test body. Set-up that every table shape needs would go here,
// and it would run anew for each case, since GoogleTest builds a fresh fixture object per test.
class RecordSetClassCase : public ::testing::TestWithParam<RecordSetCase> {};

// Compares the generated item with the expected one as a single text instead of searching it for
// fragments. A member that is added, dropped or moved therefore fails the case just as a changed
// line in a body does, and a deliberate change to a shared method in the generator needs an edit
// in kFixedMethods only, not in every case.
TEST_P(RecordSetClassCase, WholeDocument)
{
    // A reference is enough here: GoogleTest owns the parameter and keeps it alive for the whole
    // test, so the long method texts need no copy.
    const XojoClassText& e = GetParam().expected;
    // The first argument is what the generator really produces for the table, the second is
    // assembled from the case's members. Only text is compared and none of the generated SQL is
    // executed here, so a case can pin the output for a table name that holds quotes, such as the
    // one in NamesPastedUnchanged, without a statement having to run.
    ExpectSameText(Generate(CodeCutting::CreateTableHandling, e.table), XojoDocument(e));
}

// ValuesIn makes one test per array element, so a new entry in kCases is picked up without further
// registration. The lambda replaces GoogleTest's default numbering with the case name, giving for
// example Tables/RecordSetClassCase.WholeDocument/TextKey, which can be used in a test filter and
// stays the same when cases are reordered. GoogleTest wants a std::string back, hence the
// conversion from const char*.
INSTANTIATE_TEST_SUITE_P(Tables, RecordSetClassCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
