// Which column, which row and which object a generated class addresses when
// names and keys are not plain: names that share their first 60 bytes,
// names that differ only in a non-ASCII letter's case, names that are not
// text, keys that keep bytes, and views. Each class is run
// (GeneratedClassRunner) on a scratch copy of a small table, and the table is
// compared before and after.

#include "support/GeneratedClassRunner.h"
#include "support/GeneratorTesting.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace generator_testing;
using classrun::ScratchDb;
using classrun::Value;

namespace {

enum class Kind { RecordSet, MBS, Swift };

struct ClassCase {
    const char* name;
    Generator generator;
    Kind kind;
};

void PrintTo(const ClassCase& c, std::ostream* os)
{
    *os << c.name;
}

const ClassCase kClasses[] = {
    {"RecordSet", CodeCutting::CreateTableHandling, Kind::RecordSet},
    {"MBS", CodeCutting::CreateTableHandlingMBS, Kind::MBS},
    {"Swift", CodeCutting::CreateTableHandlingSwift, Kind::Swift},
};

// 60 bytes: a name of it and a suffix is cut to it.
const QString kSixty = QString(60, QLatin1Char('p'));

// Every row of the table, each column through quote(), sorted.
QStringList Rows(const QString& path, const QString& table)
{
    ScratchDb db(path);
    QStringList columns;
    for (const classrun::Row& r : db.Run("PRAGMA table_info(" + CodeCutting::QuoteIdentifier(table) + ")").rows)
        columns << "quote(" + CodeCutting::QuoteIdentifier(r[1].text) + ")";
    QStringList rows;
    for (const classrun::Row& r :
         db.Run("SELECT " + columns.join(" || '|' || ") + " FROM " + CodeCutting::QuoteIdentifier(table)).rows)
        rows << r[0].text;
    rows.sort();
    return rows;
}

// A Xojo String holding bytes; Swift's String holds their hex digits.
Value Bytes(const QByteArray& bytes, Kind kind)
{
    if (kind == Kind::Swift)
        return Value::Text(QString::fromLatin1(bytes.toHex().toUpper()));
    Value v = Value::Text(QString::fromLatin1(bytes));
    v.binary = true;
    return v;
}

// One object of a generated class, used as its user would.
class Object {
public:
    Object(Kind kind, const QString& text, ScratchDb& db) : mKind(kind)
    {
        if (kind == Kind::Swift)
            mSwift = std::make_unique<classrun::SwiftObject>(classrun::SwiftClass::FromSource(text), db);
        else
            mXojo = std::make_unique<classrun::XojoObject>(classrun::XojoClass::FromItem(text), db,
                                                           kind == Kind::MBS ? classrun::XojoApi::MBS
                                                                             : classrun::XojoApi::RecordSet);
    }
    // The row of these key values: the key property's first, then the other
    // key columns' by their properties (a new row when none has them).
    void Load(const Value& key, const std::vector<std::pair<QString, Value>>& otherKeys = {})
    {
        if (mSwift) {
            std::vector<Value> values{key};
            for (const auto& [prop, v] : otherKeys)
                values.push_back(v);
            mSwift->InitWithKey(values);
            return;
        }
        mXojo->Call("Constructor");
        for (const auto& [prop, v] : otherKeys)
            mXojo->Set(prop, v);
        mXojo->SetKey(key);
    }
    // A new object of a table that numbers its rows.
    void New()
    {
        if (mSwift)
            mSwift->Init();
        else
            mXojo->Call("Constructor");
    }
    void Set(const QString& prop, const Value& v) { mSwift ? mSwift->Set(prop, v) : mXojo->Set(prop, v); }
    Value Get(const QString& prop) const { return mSwift ? mSwift->Get(prop) : mXojo->Get(prop); }
    void Save() { mSwift ? mSwift->SaveData() : mXojo->Call("SaveData"); }
    bool Delete()  // false: the Swift class has no Delete
    {
        if (mSwift)
            return false;
        mXojo->Call("Delete");
        return true;
    }
    QStringList Problems() const { return mSwift ? mSwift->Failures : mXojo->Messages; }

private:
    Kind mKind;
    std::unique_ptr<classrun::SwiftObject> mSwift;
    std::unique_ptr<classrun::XojoObject> mXojo;
};

class ColumnAddress : public ::testing::TestWithParam<ClassCase> {
protected:
    // The class of table, generated from a database of sql.
    QString ClassOf(const TestDatabase& db, const QString& table)
    {
        fixture::connectAsCurrent(db);
        const QString text = Generate(GetParam().generator, table);
        Common::CurrentDB.reset();
        return text;
    }
    bool swift() const { return GetParam().kind == Kind::Swift; }

    void TearDown() override { Common::CurrentDB.reset(); }
};

// A key and a column that share their first 60 bytes are two columns: the
// column keeps its property, a row is loaded, changed and deleted by the key,
// and a new row gets the next key.
TEST_P(ColumnAddress, NamesSharingTheirFirst60BytesAreTwoColumns)
{
    const QString sql = QString("CREATE TABLE cut (\"%1_b\" TEXT, \"%1_a\" INTEGER PRIMARY KEY, c TEXT);"
                                "INSERT INTO cut VALUES ('2', 1, 'x'), ('2', 2, 'y'), ('3', 3, 'z');")
                            .arg(kSixty);
    const QString keyProp = kSixty, bProp = kSixty + "_2";  // properties from the cut names, made unique
    TestDatabase source(sql);
    const QString text = ClassOf(source, "cut");
    const QStringList all{"'2'|1|'x'", "'2'|2|'y'", "'3'|3|'z'"};
    {
        SCOPED_TRACE("load and save changed");
        TestDatabase copy(sql);
        ScratchDb db(copy.path());
        Object row(GetParam().kind, text, db);
        row.Load(Value::Int(2));
        EXPECT_EQ(row.Get(bProp).s, "2");
        EXPECT_EQ(row.Get("c").s, "y");
        row.Set(bProp, Value::Text("9"));
        row.Save();
        EXPECT_EQ(row.Problems(), QStringList());
        EXPECT_EQ(Rows(copy.path(), "cut"), (QStringList{"'2'|1|'x'", "'3'|3|'z'", "'9'|2|'y'"}));
    }
    {
        SCOPED_TRACE("delete");
        TestDatabase copy(sql);
        ScratchDb db(copy.path());
        Object row(GetParam().kind, text, db);
        row.Load(Value::Int(2));
        if (row.Delete()) {
            EXPECT_EQ(row.Problems(), QStringList());
            EXPECT_EQ(Rows(copy.path(), "cut"), (QStringList{"'2'|1|'x'", "'3'|3|'z'"}));
        }
    }
    {
        SCOPED_TRACE("insert");
        TestDatabase copy(sql);
        ScratchDb db(copy.path());
        Object row(GetParam().kind, text, db);
        row.New();
        row.Set("c", Value::Text("w"));
        row.Save();
        EXPECT_EQ(row.Problems(), QStringList());
        EXPECT_EQ(row.Get(keyProp).i, 4);
        EXPECT_EQ(Rows(copy.path(), "cut"), QStringList(all) << "NULL|4|'w'");
    }
}

// SQLite folds only ASCII letters: "É" and "é" are two columns, and a key
// "É" leaves the column "é" its property and its place in the SQL.
TEST_P(ColumnAddress, NonASCIILettersOfAnotherCaseAreOtherColumns)
{
    const QString sql = QString::fromUtf8("CREATE TABLE accents (\"\xC3\x89\" INTEGER PRIMARY KEY, \"\xC3\xA9\" TEXT);"
                                          "INSERT INTO accents VALUES (1, 'one'), (2, 'two');");
    // Swift keeps the letters; Xojo makes each "_", the second one unique.
    const QString keyProp = swift() ? QString::fromUtf8("\xC3\x89") : "_";
    const QString prop = swift() ? QString::fromUtf8("\xC3\xA9") : "__2";
    TestDatabase source(sql);
    const QString text = ClassOf(source, "accents");
    {
        SCOPED_TRACE("load and save changed");
        TestDatabase copy(sql);
        ScratchDb db(copy.path());
        Object row(GetParam().kind, text, db);
        row.Load(Value::Int(2));
        EXPECT_EQ(row.Get(prop).s, "two");
        row.Set(prop, Value::Text("zwei"));
        row.Save();
        EXPECT_EQ(row.Problems(), QStringList());
        EXPECT_EQ(Rows(copy.path(), "accents"), (QStringList{"1|'one'", "2|'zwei'"}));
    }
    {
        SCOPED_TRACE("insert");
        TestDatabase copy(sql);
        ScratchDb db(copy.path());
        Object row(GetParam().kind, text, db);
        row.New();
        row.Set(prop, Value::Text("three"));
        row.Save();
        EXPECT_EQ(row.Problems(), QStringList());
        EXPECT_EQ(row.Get(keyProp).i, 3);
        EXPECT_EQ(Rows(copy.path(), "accents"), (QStringList{"1|'one'", "2|'two'", "3|'three'"}));
    }
}

// A key that keeps bytes is addressed by its bytes: a row loads, an unchanged
// save changes nothing, a change lands in that row, Delete removes that row
// and a new key's row is inserted with the key's bytes; also for a key
// column after the first.
TEST_P(ColumnAddress, ABlobKeyAddressesItsRowByItsBytes)
{
    const QString sql = "CREATE TABLE blobkey (k BLOB PRIMARY KEY, v TEXT);"
                        "INSERT INTO blobkey VALUES (x'00FF41', 'a'), (x'42', 'b');"
                        "CREATE TABLE blobpair (n integer, k BLOB, v TEXT, PRIMARY KEY (n, k));"
                        "INSERT INTO blobpair VALUES (1, x'00FF', 'a'), (1, x'01', 'b');";
    const Kind kind = GetParam().kind;
    const struct {
        const char* table;
        Value key;
        std::vector<std::pair<QString, Value>> otherKeys;
        Value newKey;
        std::vector<std::pair<QString, Value>> newOtherKeys;
        QStringList rows, changed, deleted, inserted;  // the table as it is, after each operation
    } cases[] = {
        {"blobkey",
         Bytes(QByteArray::fromHex("00FF41"), kind),
         {},
         Bytes("C", kind),
         {},
         {"X'00FF41'|'a'", "X'42'|'b'"},
         {"X'00FF41'|'new'", "X'42'|'b'"},
         {"X'42'|'b'"},
         {"X'00FF41'|'a'", "X'42'|'b'", "X'43'|'new'"}},
        {"blobpair",
         Value::Int(1),
         {{"k", Bytes(QByteArray::fromHex("00FF"), kind)}},
         Value::Int(1),
         {{"k", Bytes(QByteArray::fromHex("02"), kind)}},
         {"1|X'00FF'|'a'", "1|X'01'|'b'"},
         {"1|X'00FF'|'new'", "1|X'01'|'b'"},
         {"1|X'01'|'b'"},
         {"1|X'00FF'|'a'", "1|X'01'|'b'", "1|X'02'|'new'"}},
    };
    TestDatabase source(sql);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString text = ClassOf(source, c.table);
        auto run = [&](const char* operation, const QStringList& expected, auto&& body) {
            SCOPED_TRACE(operation);
            TestDatabase copy(sql);
            ScratchDb db(copy.path());
            Object row(kind, text, db);
            if (!body(row))
                return;
            EXPECT_EQ(row.Problems(), QStringList());
            EXPECT_EQ(Rows(copy.path(), c.table), expected);
        };
        run("load and save unchanged", c.rows, [&](Object& row) {
            row.Load(c.key, c.otherKeys);
            EXPECT_EQ(row.Get("v").s, "a");
            row.Save();
            return true;
        });
        run("save changed", c.changed, [&](Object& row) {
            row.Load(c.key, c.otherKeys);
            row.Set("v", Value::Text("new"));
            row.Save();
            return true;
        });
        run("delete", c.deleted, [&](Object& row) {
            row.Load(c.key, c.otherKeys);
            return row.Delete();
        });
        run("insert", c.inserted, [&](Object& row) {
            row.Load(c.newKey, c.newOtherKeys);
            row.Set("v", Value::Text("new"));
            row.Save();
            return true;
        });
    }
}

// Whether the generator throws a std::runtime_error whose message holds part,
// leaving the chosen file as it was.
void ExpectRefused(Generator generator, const QString& table, const std::string& part)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.out");
    writeFile(path, "old content\n");
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    try {
        generator(table);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(path).toStdString(), "old content\n");
}

// A character XML cannot hold is found in the key's whole name, also after
// its first 60 bytes.
TEST(ColumnAddressXML, AControlCharacterAfterTheCutIsRefused)
{
    TestDatabase db(QString("CREATE TABLE ctl (\"%1\x01\" TEXT PRIMARY KEY, v TEXT);").arg(kSixty));
    fixture::connectAsCurrent(db);
    for (Generator g : {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS})
        ExpectRefused(g, "ctl", "holds the character U+0001");
    Common::CurrentDB.reset();
}

// Every generator refuses a column whose name is not text that comes back as
// the same bytes (not valid UTF-8, a leading byte-order mark): each would
// address or name a column the table does not have.
TEST(ColumnAddressNames, ANameThatIsNoTextIsRefused)
{
    const struct {
        const char* table;
        QByteArray sql;
        const char* shown;
    } cases[] = {
        {"bad", "CREATE TABLE bad (id INTEGER PRIMARY KEY, \"a\xFF\" TEXT);", "\"a\\xFF\""},
        {"bom", "CREATE TABLE bom (\"\xEF\xBB\xBFname\" TEXT);", "\"\\xEF\\xBB\\xBFname\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        TestDatabase db("");
        db.execBytes(c.sql);
        fixture::connectAsCurrent(db);
        for (Generator g : {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS,
                            CodeCutting::CreateTableHandlingSwift, CodeCutting::CreateJSONFile})
            ExpectRefused(g, c.table,
                          std::string("is not valid UTF-8, or it begins with a byte-order mark): ") + c.shown);
        Common::CurrentDB.reset();
    }
}

// A view has neither key nor row id: no class is written for it, while its
// JSON file is.
TEST(ColumnAddressViews, AViewGivesNoClassButItsJSONFile)
{
    TestDatabase db("CREATE TABLE base (id INTEGER PRIMARY KEY, v TEXT);"
                    "INSERT INTO base VALUES (1, 'one');"
                    "CREATE VIEW shown AS SELECT id, v FROM base;");
    fixture::connectAsCurrent(db);
    for (Generator g : {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS,
                        CodeCutting::CreateTableHandlingSwift}) {
        ExpectRefused(g, "shown", "\"shown\" is a view");
        ExpectRefused(g, "SHOWN", "\"SHOWN\" is a view");  // SQLite finds it in any ASCII case
    }
    ExpectSameText(Generate(CodeCutting::CreateJSONFile, "shown"),
                   "{\n  \"shown\": [\n    {\n      \"id\": 1,\n      \"v\": \"one\"\n    }\n  ]\n}\n");
    Common::CurrentDB.reset();
}

// The JSON export names its members after the whole names: two columns that
// share their first 60 bytes are two members, a long name keeps its end, and
// letters of another case outside ASCII are other columns.
TEST(ColumnAddressJSON, MembersCarryTheWholeNames)
{
    TestDatabase db(QString::fromUtf8("CREATE TABLE wide (g INTEGER GENERATED ALWAYS AS (7), \"%1_a\" TEXT, "
                                      "\"%1_b\" TEXT, \"\xC3\xA9\" TEXT, \"\xC3\x89\" TEXT);"
                                      "INSERT INTO wide (\"%1_a\", \"%1_b\", \"\xC3\xA9\", \"\xC3\x89\") "
                                      "VALUES ('a', 'b', 'small', 'capital');")
                        .arg(kSixty));
    fixture::connectAsCurrent(db);
    const QString text = Generate(CodeCutting::CreateJSONFile, "wide");
    Common::CurrentDB.reset();
    ExpectSameText(text, QString::fromUtf8("{\n  \"wide\": [\n    {\n      \"g\": 7,\n      \"%1_a\": \"a\",\n"
                                           "      \"%1_b\": \"b\",\n      \"\xC3\xA9\": \"small\",\n"
                                           "      \"\xC3\x89\": \"capital\"\n    }\n  ]\n}\n")
                             .arg(kSixty));
}

INSTANTIATE_TEST_SUITE_P(Generators, ColumnAddress, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
