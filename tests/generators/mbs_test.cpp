// The MBS class generator: the whole XML item of each table shape against the
// expected class, member by member, with every method body and the key's Set
// accessor written out line by line; and one item written out whole as XML.

#include "support/ClassGeneratorTesting.h"

#include <gtest/gtest.h>

using namespace classgen_testing;

namespace {

// Methods whose text is the same for every table in this list. SaveData calls LastRowID right
// after an insert to learn the new key. last_insert_rowid() belongs to one connection, so the
// query has to go through the same dbConnect that did the insert. ret starts at -1, and without a
// result set that is what comes back; for an Int64 key -1 is also the mark of a row not yet saved.
// The raw string ends only at its X delimiter, so the quotes and blank lines inside it are part of
// the expected text.
const std::vector<XojoMethodText> kFixedMethods = {
    {"LastRowID", 1, "", "Int64", R"X(
dim ret As Int64 = -1
dim rs As new SQLCommandMBS(dbConnect, "select last_insert_rowid() id")
rs.Execute

if rs.isResultSet then
call rs.FetchNext
ret = rs.Field("id").AsLong
end if

Return ret
)X"},
};

// The one property that does not depend on the table. The key and column properties are given by
// each case, because their names and types change. In the XML written out below, dbConnect comes
// before mid and id and, unlike them, has no ItemFlags element, so it cannot simply be treated as
// one more column.
const std::vector<XojoPlainText> kFixedProperties = {
    {QStringLiteral("dbConnect"), false, QStringLiteral("SQLConnectionMBS")},
};

// One row of the table-driven test. The database table to generate from is not a field here: it is
// the first member of expected, so the input and the expected class cannot name different tables.
struct MBSCase {
    // Becomes the last part of the test's name, so it must be unique in kCases and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char* name;
    // Filled by position, so the order counts: table, fixed methods, fixed properties, key name,
    // key type, body of the key's Set accessor, the column properties without the key, then
    // Constructor, Delete and SaveData. The key's stored value goes by the key name with an m in
    // front: id gives mid, and _rowid_ gives m_rowid_. The key stays out of the column properties
    // because it is a computed property with accessors of its own.
    XojoClassText expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// MBSCase. Without it a failing case would be shown as a dump of the struct's bytes instead of its
// name.
void PrintTo(const MBSCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case follows one key rule through all four bodies. An Int64 key is new at -1, a String key
// at the empty text, and the Constructor, Delete and SaveData must agree on that mark. For person,
// a first SaveData finds mid = -1, inserts name, age, score and born without id, commits and sets
// mid from LastRowID; a second one finds, say, mid = 7 and updates where id is 7. A Date column
// also needs its object made in the Constructor, since the Set accessor only assigns
// born.TotalSeconds. A Currency column is read and bound as a double.
const MBSCase kCases[] = {
    {"IntegerKeyTextIntegerUnmatchedDate",
     {QStringLiteral("person"), kFixedMethods, kFixedProperties, "id", "Int64", R"X(
mid = value
dim sql As new SQLCommandMBS(dbConnect, "Select * from person Where id = :mkey")
sql.Param("mkey").SetAsLong(value)
sql.Execute

if sql.isResultSet then
call sql.FetchNext
name = sql.Field("name").AsStringValue
age = sql.Field("age").AsLong
score = sql.Field("score").AsStringValue
born.TotalSeconds = sql.Field("born").AsDate.TotalSeconds
end if
)X",
      R"X(
name As String
age As Int64
score As String
born As Date
)X",
      {"Constructor", 0, "con As SQLConnectionMBS", "", R"X(
dbConnect = con
dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff
mid = -1
born = new Date
born.TotalSeconds = 0
)X"},
      {"Delete", 0, "", "", R"X(
if mid = -1 then exit sub

dim sql As new SQLCommandMBS(dbconnect, "delete from person where id = :id")
sql.Param("id").SetasLong(id)

sql.Execute

if dbConnect.Error then
MsgBox "Database Error." + EndOfLine + dbConnect.ErrorMessage
else
mid = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As SQLCommandMBS

try

if mid = -1 then
sql = new SQLCommandMBS(dbConnect, "insert into person(name, age, score, born) values (:name, :age, :score, :born);")
else
sql = new SQLCommandMBS(dbConnect, "update person set name = :name, age = :age, score = :score, born = :born where id = :mkey;")
sql.Param("mkey").SetAsLong(mid)
end if

sql.Param("name").SetAsString(name)
sql.Param("age").SetAsLong(age)
sql.Param("score").SetAsString(score)
sql.Param("born").SetAsDate(born)

sql.Execute

dbConnect.Commit

if mid = -1 then
mid = LastRowID
end if

catch r as SQLErrorExceptionMBS
try
if dbConnect <> nil then
dbConnect.rollback
end if
catch x as SQLErrorExceptionMBS
end try
MsgBox r.message

end try
)X"}}},

    {"KeyLastDoubleCurrencyBoolean",
     {QStringLiteral("kinds"), kFixedMethods, kFixedProperties, "id", "Int64", R"X(
mid = value
dim sql As new SQLCommandMBS(dbConnect, "Select * from kinds Where id = :mkey")
sql.Param("mkey").SetAsLong(value)
sql.Execute

if sql.isResultSet then
call sql.FetchNext
n = sql.Field("n").AsDouble
c = sql.Field("c").AsDouble
b = sql.Field("b").AsBool
end if
)X",
      R"X(
n As Double
c As Currency
b As Boolean
)X",
      {"Constructor", 0, "con As SQLConnectionMBS", "", R"X(
dbConnect = con
dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff
mid = -1
)X"},
      {"Delete", 0, "", "", R"X(
if mid = -1 then exit sub

dim sql As new SQLCommandMBS(dbconnect, "delete from kinds where id = :id")
sql.Param("id").SetasLong(id)

sql.Execute

if dbConnect.Error then
MsgBox "Database Error." + EndOfLine + dbConnect.ErrorMessage
else
mid = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As SQLCommandMBS

try

if mid = -1 then
sql = new SQLCommandMBS(dbConnect, "insert into kinds(n, c, b) values (:n, :c, :b);")
else
sql = new SQLCommandMBS(dbConnect, "update kinds set n = :n, c = :c, b = :b where id = :mkey;")
sql.Param("mkey").SetAsLong(mid)
end if

sql.Param("n").SetAsDouble(n)
sql.Param("c").SetAsDouble(c)
sql.Param("b").SetAsBoolean(b)

sql.Execute

dbConnect.Commit

if mid = -1 then
mid = LastRowID
end if

catch r as SQLErrorExceptionMBS
try
if dbConnect <> nil then
dbConnect.rollback
end if
catch x as SQLErrorExceptionMBS
end try
MsgBox r.message

end try
)X"}}},

    // A key of any other code than I is handled as text: new while empty,
    // bound as text.
    {"NumericKeyAsText",
     {QStringLiteral("coded"), kFixedMethods, kFixedProperties, "n", "String", R"X(
mn = value
dim sql As new SQLCommandMBS(dbConnect, "Select * from coded Where n = :mkey")
sql.Param("mkey").SetAsString(value)
sql.Execute

if sql.isResultSet then
call sql.FetchNext
label = sql.Field("label").AsStringValue
end if
)X",
      R"X(
label As String
)X",
      {"Constructor", 0, "con As SQLConnectionMBS", "", R"X(
dbConnect = con
dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff
mn = ""
)X"},
      {"Delete", 0, "", "", R"X(
if mn = "" then exit sub

dim sql As new SQLCommandMBS(dbconnect, "delete from coded where n = :n")
sql.Param("n").SetAsString(n)

sql.Execute

if dbConnect.Error then
MsgBox "Database Error." + EndOfLine + dbConnect.ErrorMessage
else
mn = ""
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As SQLCommandMBS

try

if mn = "" then
sql = new SQLCommandMBS(dbConnect, "insert into coded(label) values (:label);")
else
sql = new SQLCommandMBS(dbConnect, "update coded set label = :label where n = :mkey;")
sql.Param("mkey").SetAsString(mn)
end if

sql.Param("label").SetAsString(label)

sql.Execute

dbConnect.Commit

if mn = "" then
mn = Str(LastRowID)
end if

catch r as SQLErrorExceptionMBS
try
if dbConnect <> nil then
dbConnect.rollback
end if
catch x as SQLErrorExceptionMBS
end try
MsgBox r.message

end try
)X"}}},

    // No key column, and the columns take the names rowid and oid: the rows
    // are addressed by SQLite's row id under its third name, as an integer key.
    {"NoKeyRowidUnderItsThirdName",
     {QStringLiteral("shadow"), kFixedMethods, kFixedProperties, "_rowid_", "Int64", R"X(
m_rowid_ = value
dim sql As new SQLCommandMBS(dbConnect, "Select * from shadow Where _rowid_ = :mkey")
sql.Param("mkey").SetAsLong(value)
sql.Execute

if sql.isResultSet then
call sql.FetchNext
rowid = sql.Field("rowid").AsStringValue
OID = sql.Field("OID").AsLong
end if
)X",
      R"X(
rowid As String
OID As Int64
)X",
      {"Constructor", 0, "con As SQLConnectionMBS", "", R"X(
dbConnect = con
dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff
m_rowid_ = -1
)X"},
      {"Delete", 0, "", "", R"X(
if m_rowid_ = -1 then exit sub

dim sql As new SQLCommandMBS(dbconnect, "delete from shadow where _rowid_ = :_rowid_")
sql.Param("_rowid_").SetasLong(_rowid_)

sql.Execute

if dbConnect.Error then
MsgBox "Database Error." + EndOfLine + dbConnect.ErrorMessage
else
m_rowid_ = -1
end if
)X"},
      {"SaveData", 0, "", "", R"X(
dim sql As SQLCommandMBS

try

if m_rowid_ = -1 then
sql = new SQLCommandMBS(dbConnect, "insert into shadow(rowid, OID) values (:rowid, :OID);")
else
sql = new SQLCommandMBS(dbConnect, "update shadow set rowid = :rowid, OID = :OID where _rowid_ = :mkey;")
sql.Param("mkey").SetAsLong(m_rowid_)
end if

sql.Param("rowid").SetAsString(rowid)
sql.Param("OID").SetAsLong(OID)

sql.Execute

dbConnect.Commit

if m_rowid_ = -1 then
m_rowid_ = LastRowID
end if

catch r as SQLErrorExceptionMBS
try
if dbConnect <> nil then
dbConnect.rollback
end if
catch x as SQLErrorExceptionMBS
end try
MsgBox r.message

end try
)X"}}},
};

// Holds no state and no set-up, since all that a case needs is in its parameter. The type is still
// required: its name ties the TEST_P below to the instantiation that feeds it kCases.
class MBSClassCase : public ::testing::TestWithParam<MBSCase> {};

// Compares complete texts, so an extra member, a changed order or a missing blank line fails as
// surely as a wrong statement. The expected side is put together by XojoDocument, which means the
// surrounding XML is only as right as that helper; the literal in KeyOnlyTableWholeXml checks the
// frame without it.
TEST_P(MBSClassCase, WholeDocument)
{
    // A reference is enough here, because GoogleTest keeps the parameter alive for the whole test.
    const XojoClassText& e = GetParam().expected;
    // The generated text goes first and the expected text second. Both come from the same e: its
    // table name drives the generator, and the whole of it describes the result.
    ExpectSameText(Generate(CodeCutting::CreateTableHandlingMBS, e.table), XojoDocument(e));
}

// A row added to kCases is picked up here with no further change. The lambda replaces GoogleTest's
// running numbers with the case names, giving for example
// Tables/MBSClassCase.WholeDocument/NumericKeyAsText, so a filter keeps its meaning when rows are
// moved.
INSTANTIATE_TEST_SUITE_P(Tables, MBSClassCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The item of a table whose only column is the key, written out whole: the
// document frame, the method and property elements and the view entries.
TEST(MBSClass, KeyOnlyTableWholeXml)
{
    // Every character counts, including some that are easy to lose. The text starts straight after
    // the opening parenthesis, so no newline stands before the XML declaration. The ItemFlags
    // lines of the methods end in a space while those of the properties do not, and an editor that
    // strips trailing spaces would break the test. In source lines the operator for "not equal" is
    // escaped as &lt;&gt;, but double quotes stay plain. With no columns besides the key, the
    // parameter block of SaveData is empty, which leaves two blank source lines before
    // sql.Execute. The key gets a view entry under id; its stored value mid gets none.
    const char* expected = R"X(<?xml version="1.0"?>
<RBProject version="2011r4.3" FormatVersion="2" MinIDEVersion="20070100">
<block type="Module" ID="606178142">
<ObjName>DBtags</ObjName>
<ObjContainerID>0</ObjContainerID>
<IsClass>1</IsClass>
<ItemFlags>1</ItemFlags>
<IsInterface>0</IsInterface>
<Compatibility></Compatibility>
<Method>
<ItemName>LastRowID</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Sub LastRowID</SourceLine>
<SourceLine>dim ret As Int64 = -1</SourceLine>
<SourceLine>dim rs As new SQLCommandMBS(dbConnect, "select last_insert_rowid() id")</SourceLine>
<SourceLine>rs.Execute</SourceLine>
<SourceLine></SourceLine>
<SourceLine>if rs.isResultSet then</SourceLine>
<SourceLine>call rs.FetchNext</SourceLine>
<SourceLine>ret = rs.Field("id").AsLong</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine></SourceLine>
<SourceLine>Return ret</SourceLine>
<SourceLine></SourceLine>
<SourceLine>End Sub</SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<AliasName></AliasName>
<ItemFlags>33</ItemFlags> 
<Shared>0</Shared>
<ItemParams></ItemParams>
<ItemResult>Int64</ItemResult>
</Method>
<Method>
<ItemName>Constructor</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Sub Constructor(con As SQLConnectionMBS)</SourceLine>
<SourceLine>dbConnect = con</SourceLine>
<SourceLine>dbConnect.AutoCommit = SQLConnectionMBS.kAutoCommitOff</SourceLine>
<SourceLine>mid = -1</SourceLine>
<SourceLine></SourceLine>
<SourceLine>End Sub</SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<AliasName></AliasName>
<ItemFlags>0</ItemFlags> 
<Shared>0</Shared>
<ItemParams>(con As SQLConnectionMBS)</ItemParams>
<ItemResult></ItemResult>
</Method>
<Method>
<ItemName>Delete</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Sub Delete</SourceLine>
<SourceLine>if mid = -1 then exit sub</SourceLine>
<SourceLine></SourceLine>
<SourceLine>dim sql As new SQLCommandMBS(dbconnect, "delete from tags where id = :id")</SourceLine>
<SourceLine>sql.Param("id").SetasLong(id)</SourceLine>
<SourceLine></SourceLine>
<SourceLine>sql.Execute</SourceLine>
<SourceLine></SourceLine>
<SourceLine>if dbConnect.Error then</SourceLine>
<SourceLine>MsgBox "Database Error." + EndOfLine + dbConnect.ErrorMessage</SourceLine>
<SourceLine>else</SourceLine>
<SourceLine>mid = -1</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine></SourceLine>
<SourceLine>End Sub</SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<AliasName></AliasName>
<ItemFlags>0</ItemFlags> 
<Shared>0</Shared>
<ItemParams></ItemParams>
<ItemResult></ItemResult>
</Method>
<Method>
<ItemName>SaveData</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Sub SaveData</SourceLine>
<SourceLine>dim sql As SQLCommandMBS</SourceLine>
<SourceLine></SourceLine>
<SourceLine>try</SourceLine>
<SourceLine></SourceLine>
<SourceLine>if mid = -1 then</SourceLine>
<SourceLine>sql = new SQLCommandMBS(dbConnect, "insert into tags() values ();")</SourceLine>
<SourceLine>else</SourceLine>
<SourceLine>sql = new SQLCommandMBS(dbConnect, "update tags set  where id = :mkey;")</SourceLine>
<SourceLine>sql.Param("mkey").SetAsLong(mid)</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine></SourceLine>
<SourceLine></SourceLine>
<SourceLine>sql.Execute</SourceLine>
<SourceLine></SourceLine>
<SourceLine>dbConnect.Commit</SourceLine>
<SourceLine></SourceLine>
<SourceLine>if mid = -1 then</SourceLine>
<SourceLine>mid = LastRowID</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine></SourceLine>
<SourceLine>catch r as SQLErrorExceptionMBS</SourceLine>
<SourceLine>try</SourceLine>
<SourceLine>if dbConnect &lt;&gt; nil then</SourceLine>
<SourceLine>dbConnect.rollback</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine>catch x as SQLErrorExceptionMBS</SourceLine>
<SourceLine>end try</SourceLine>
<SourceLine>MsgBox r.message</SourceLine>
<SourceLine></SourceLine>
<SourceLine>end try</SourceLine>
<SourceLine></SourceLine>
<SourceLine>End Sub</SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<AliasName></AliasName>
<ItemFlags>0</ItemFlags> 
<Shared>0</Shared>
<ItemParams></ItemParams>
<ItemResult></ItemResult>
</Method>
<Property>
<ItemName>dbConnect</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>dbConnect As SQLConnectionMBS</SourceLine>
<SourceLine></SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<ItemDeclaration>dbConnect As SQLConnectionMBS</ItemDeclaration>
<Shared>0</Shared>
</Property>
<Property>
<ItemName>mid</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>mid As Int64</SourceLine>
<SourceLine></SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<ItemDeclaration>mid As Int64</ItemDeclaration>
<ItemFlags>33</ItemFlags>
<Shared>0</Shared>
</Property>
<Property>
<ItemName>id</ItemName>
<Compatibility></Compatibility>
<Visible>1</Visible>
<ItemSource>
<TextEncoding>134217984</TextEncoding>
<SourceLine>id As Int64</SourceLine>
<SourceLine></SourceLine>
</ItemSource>
<TextEncoding>134217984</TextEncoding>
<ItemDeclaration>id As Int64</ItemDeclaration>
<ItemFlags>0</ItemFlags>
<Shared>0</Shared>
<SetAccessor>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Set</SourceLine>
<SourceLine>mid = value</SourceLine>
<SourceLine>dim sql As new SQLCommandMBS(dbConnect, "Select * from tags Where id = :mkey")</SourceLine>
<SourceLine>sql.Param("mkey").SetAsLong(value)</SourceLine>
<SourceLine>sql.Execute</SourceLine>
<SourceLine></SourceLine>
<SourceLine>if sql.isResultSet then</SourceLine>
<SourceLine>call sql.FetchNext</SourceLine>
<SourceLine>end if</SourceLine>
<SourceLine>End Set</SourceLine>
</SetAccessor>
<GetAccessor>
<TextEncoding>134217984</TextEncoding>
<SourceLine>Get</SourceLine>
<SourceLine>return mid</SourceLine>
<SourceLine>End Get</SourceLine>
</GetAccessor>
</Property>
<ViewBehavior>
  <ViewProperty>
   <ObjName>Name</ObjName>
   <Visible>1</Visible>
   <PropertyGroup>ID</PropertyGroup>
   <InheritsFrom>Object</InheritsFrom>
  </ViewProperty>
  <ViewProperty>
   <ObjName>Index</ObjName>
   <Visible>1</Visible>
   <PropertyGroup>ID</PropertyGroup>
   <PropertyValue>-2147483648</PropertyValue>
   <InheritsFrom>Object</InheritsFrom>
  </ViewProperty>
  <ViewProperty>
   <ObjName>Super</ObjName>
   <Visible>1</Visible>
   <PropertyGroup>ID</PropertyGroup>
   <InheritsFrom>Object</InheritsFrom>
  </ViewProperty>
<ViewProperty>
<ObjName>dbConnect</ObjName>
<PropertyGroup>Behavior</PropertyGroup>
<ItemType>Integer</ItemType>
</ViewProperty>
<ViewProperty>
<ObjName>id</ObjName>
<Visible>1</Visible>
<PropertyGroup>Behavior</PropertyGroup>
<ItemType>Integer</ItemType>
</ViewProperty>
</ViewBehavior>
</block>
</RBProject>
)X";
    // The literal is used as it stands and does not pass through XojoDocument, so a mistake shared
    // by that helper and the generator would still show here. A deliberate change to the document
    // frame therefore has to be made by hand in the literal as well as in the helper.
    ExpectSameText(Generate(CodeCutting::CreateTableHandlingMBS, QStringLiteral("tags")), QString::fromUtf8(expected));
}

}  // namespace
