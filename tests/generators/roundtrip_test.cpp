// The generated classes by what their SQL does: each generated method is run
// (GeneratedClassRunner reads its lines and sends its statements, with the
// parameters filled as the generated code fills them) on a scratch copy of
// the fixture database, and the table is compared before and after. Loading
// reads that row, saving it unchanged changes nothing, saving a change
// changes exactly that row, inserting adds one row and deleting removes
// exactly one. The test prints its table of cases.

#include "support/GeneratedClassRunner.h"
#include "support/GeneratorTesting.h"
#include "support/RoundTrip.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace generator_testing;
using classrun::Cell;
using classrun::ScratchDb;
using classrun::Value;

namespace {

using Named = std::vector<std::pair<QString, Value>>;

struct TableCase {
    const char* kind;
    const char* table;
    Named key;  // key columns in key order (the first is the key property), of an existing row
    QString changeColumn;
    Value changeTo;
    Named newKey;                 // a new row's key (empty: SQLite or nextTableID numbers it)
    Named newValues;              // a new row's other columns
    bool faults = false;          // a table of fixtures/faults.sql rather than of the standard fixture
    QString changeProperty = {};  // the changed column's property, when its name is no identifier
    // Columns whose property a generator names otherwise: the column, then
    // its property in the RecordSet, the MBS and the Swift class.
    std::vector<std::array<const char*, 4>> properties = {};
};

Value I(qint64 v)
{
    return Value::Int(v);
}
Value R(double v)
{
    return Value::Real(v);
}
Value T(const char* v)
{
    return Value::Text(QString::fromUtf8(v));
}
Value B(bool v)
{
    return Value::Bool(v);
}

// clang-format off
const TableCase kCases[] = {
    {"integer key", "items", {{"id", I(2)}}, "name", T("changed 'q'"), {},
     {{"name", T("new 'one'")}, {"qty", I(99)}, {"price", R(3.5)}, {"done", B(true)}}},
    {"text key", "text_key", {{"code", T("A1")}}, "name", T("changed"), {{"code", T("Z9")}},
     {{"name", T("new")}, {"amount", R(2.5)}}},
    {"composite key, WITHOUT ROWID", "pairs", {{"a", I(1)}, {"b", T("y")}}, "c", R(9.5),
     {{"a", I(3)}, {"b", T("z")}}, {{"c", R(4.25)}}},
    {"composite key with a value column", "tagged", {{"id", I(1)}, {"value", T("b")}}, "note", T("changed"),
     {{"id", I(5)}, {"value", T("q")}}, {{"note", T("n")}}},
    {"keyless (row id)", "no_key", {{"rowid", I(2)}}, "x", T("changed"), {},
     {{"x", T("three")}, {"y", I(3)}, {"z", B(true)}}},
    {"value column, text key", "settings", {{"name", T("size")}}, "Value", T("huge"), {{"name", T("shape")}},
     {{"Value", T("round")}, {"rank", I(3)}}},
    {"prefix-sharing names", "scales", {{"id", I(2)}}, "scale_difference_uom_auth_name", T("IGNF"), {},
     {{"scale_difference", R(2.5)}, {"scale_difference_uom_auth_name", T("X")}, {"mkeys", T("k3")}}},
    {"REAL/FLOAT columns", "measures", {{"id", I(1)}}, "r", R(0.375), {},
     {{"r", R(1.5)}, {"f", R(2.25)}, {"d", R(-0.5)}, {"small", I(4)}, {"big", I(77)}, {"label", T("l")},
      {"note", T("n")}}},
    {"NULLs, a CHECK that needs them", "nulls", {{"id", I(2)}}, "c", R(3.5), {}, {{"s", T("new")}}, true},
    {"geometry, JSON, UUID, BLOB, text in NUMERIC", "geo", {{"fid", I(1)}}, "meta", T("{\"b\": 2}"), {},
     {{"meta", T("{}")}}, true},
    {"a BLOB changed: its bytes exactly", "geo", {{"fid", I(2)}}, "raw", T("00FF41"), {},
     {{"raw", T("4142")}, {"geom", T("0001")}}, true},
    {"doubles of many digits", "digits", {{"id", I(1)}}, "v", R(6356752.314245179), {},
     {{"v", R(298.257222101)}, {"r", R(1e-300)}}, true},
    {"doubles of 17 digits, text in a REAL column", "digits", {{"id", I(4)}}, "r", R(-0.30000000000000004), {},
     {{"v", R(-179.9000244140625)}}, true},
    {"a NULL and 17 digits in a REAL column", "digits", {{"id", I(5)}}, "v", R(6356752.314245179), {},
     {{"r", R(0.30000000000000004)}}, true},
    {"integers above 2^53: key and value", "bigints", {{"id", I(9007199254740993)}}, "n", I(9007199254740997), {},
     {{"n", I(-9007199254740993)}}, true},
    {"integers above 2^32: key and value", "bigints", {{"id", I(4294967297)}}, "n", I(8589934593), {},
     {{"n", I(4294967299)}}, true},
    {"text that holds :name", "notes", {{"id", I(1)}}, "body", T("see :qty: and :qty and :mkey:"), {},
     {{"qty", I(3)}, {"body", T(":qty: :body :mkey:")}}, true},
    {"a row whose key is -1", "gpkg_spatial_ref_sys", {{"srs_id", I(-1)}}, "srs_name", T("none"), {},
     {{"srs_name", T("n")}}, true},
    {"key columns only, the second one changed", "link", {{"a", I(1)}, {"b", T("y")}}, "b", T("z"),
     {{"a", I(3)}, {"b", T("w")}}, {}, true},
    {"odd names", "iris data", {{"rowid", I(1)}}, "Sepal.Length", R(6.25), {},
     {{"mkey", T("m")}, {"s", T("t")}}, true, "Sepal_Length"},
    {"dates as Julian days, Unix seconds, ISO text", "dates", {{"id", I(1)}}, "note", T("changed"), {},
     {{"note", T("new")}}, true},
    {"generated columns", "gen", {{"id", I(1)}}, "t", T("changed"), {}, {{"a", I(5)}, {"s", T("y")}}, true},
    {"names a Xojo class calls", "calls", {{"id", I(1)}}, "StrComp", T("changed"), {},
     {{"con", T("n")}, {"StrComp", T("t")}, {"date", T("x")}, {"msgbox", T("m")}, {"str", I(9)}, {"mid", T("q")}}, true,
     {}, {{"con", "con", "con", "con"}, {"StrComp", "StrComp_", "StrComp_", "StrComp"},
          {"date", "date_", "date_", "date"}, {"recordset", "recordset_", "recordset", "recordset"},
          {"sqlcommandmbs", "sqlcommandmbs", "sqlcommandmbs_", "sqlcommandmbs"},
          {"msgbox", "msgbox_", "msgbox_", "msgbox"}, {"EndOfLine", "EndOfLine_", "EndOfLine", "EndOfLine"},
          {"str", "str_", "str_", "str"}, {"replaceall", "replaceall_", "replaceall", "replaceall"},
          {"encodehex", "encodehex_", "encodehex", "encodehex"}, {"text", "text_", "text_", "text"},
          {"color", "color_", "color_", "color"}, {"db", "db_", "db", "db"}, {"mid", "mid_2", "mid_2", "mid"}}},
    {"names a Swift class calls", "swift_calls", {{"id", I(1)}}, "dbRows", T("changed"), {},
     {{"Date", T("x")}, {"dbRows", T("r")}, {"nextTableID", I(3)}, {"updateDatabase", T("u")}}, true, {},
     {{"Date", "Date_", "Date_", "Date_"}, {"DateFormatter", "DateFormatter", "DateFormatter", "DateFormatter_"},
      {"dbRows", "dbRows", "dbRows", "dbRows_"}, {"nextTableID", "nextTableID", "nextTableID", "nextTableID_"},
      {"updateDatabase", "updateDatabase", "updateDatabase", "updateDatabase_"}}},
    {"an integer key whose backing would be Me", "keyed_e", {{"e", I(2)}}, "v", T("changed"), {}, {{"v", T("n")}},
     true},
    {"a text key whose backing would be Mod", "keyed_od", {{"od", T("b")}}, "v", T("changed"), {{"od", T("c")}},
     {{"v", T("n")}}, true},
    {"a table name holding a marker", "t:mkey:", {{"id", I(2)}}, "v", T("changed"), {}, {{"v", T("n")}}, true},
    {"column names holding markers", "markers", {{"k", T("s")}, {"x:K_:", I(2)}}, "a:b:", T("changed"),
     {{"k", T("w")}, {"x:K_:", I(3)}}, {{"a:b:", T("n")}, {"b", T("m")}}, true, {},
     {{"a:b:", "a_b_", "a_b_", "a_b_"}, {"x:K_:", "x_K__", "x_K__", "x_K__"}}},
};
// clang-format on

// The table as another connection sees it: one line per row, every column
// through quote(), as a sorted list (rows have no order of their own).
struct Table {
    // In table_info order, which is also the order of the cells in each row line, so an index into
    // this list is valid for a split line too.
    QStringList columns;
    QStringList rows;
};

// Must stay the same character as char(31) in DumpExpression (hexadecimal 1f is 31). A value
// containing it would split into two cells and shift those after it.
const QString kSep = QStringLiteral("\x1f");

// Builds one SQL expression that turns a whole row into text; for columns a and b it is quote("a")
// || char(31) || quote("b"). quote() is needed because || with a NULL operand gives NULL, so one
// empty column would otherwise wipe out the line; it also keeps the number 1 and the text '1'
// apart.
QString DumpExpression(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << "quote(\"" + c + "\")";
    return parts.join(" || char(31) || ");
}

Table Dump(const QString& path, const QString& table)
{
    ScratchDb db(path);
    Table t;
    // Field 1 of a table_info row is the column name. The names have to be read first, since the
    // row query is built from them.
    for (const classrun::Row& r : db.Run("PRAGMA table_info(\"" + table + "\")").rows)
        t.columns << r[1].text;
    for (const classrun::Row& r : db.Run("SELECT " + DumpExpression(t.columns) + " FROM \"" + table + "\"").rows)
        t.rows << r[0].text;
    t.rows.sort();
    return t;
}

// The dump line of the row with these key values.
QString RowLine(const QString& path, const QString& table, const Named& key)
{
    ScratchDb db(path);
    const Table t = Dump(path, table);
    QStringList where;
    std::map<QString, Cell> params;
    int n = 0;
    for (const auto& [column, v] : key) {
        const QString p = "k" + QString::number(n++);
        where << "\"" + column + "\" = :" + p;
        Cell c;
        if (v.isInteger()) {
            c.storage = 1;
            c.i = v.i;
        } else {
            c.storage = 3;
            c.text = v.s;
        }
        params[p] = c;
    }
    const auto r = db.Run("SELECT " + DumpExpression(t.columns) + " FROM \"" + table + "\" WHERE "
                              + where.join(" AND "),
                          params);
    if (r.rows.size() != 1)
        throw std::runtime_error("the fixture has no single row for this key");
    return r.rows[0][0].text;
}

// Subtracts with counts: each entry of b removes one equal entry of a, so {x, x} minus {x} leaves
// {x}. Losing one of two identical rows is therefore still noticed.
QStringList Minus(QStringList a, const QStringList& b)
{
    for (const QString& x : b)
        a.removeOne(x);
    return a;
}

// Whether the quoted cell of a dump holds the value.
bool Holds(const QString& quoted, const Value& v)
{
    // NULL loads as the type's empty value; a BLOB's bytes and a date are
    // compared by the unchanged save, not here.
    if (quoted == "NULL")
        return (v.isText() && v.s.isEmpty()) || (v.isInteger() && v.i == 0) || (v.isReal() && v.d == 0)
               || (v.isBool() && !v.b) || v.isDate();
    if (quoted.startsWith("X'") && v.isText()) {
        // a Xojo String holds the bytes; a Swift one their hex digits
        const QString hex = quoted.mid(2, quoted.size() - 3);
        return QString::fromLatin1((v.binary ? v.s.toLatin1() : v.s.toUtf8()).toHex().toUpper()) == hex
               || v.s.toUpper() == hex;
    }
    if (v.isDate())
        return true;
    // text kept in a numeric column: a number property cannot hold it
    if ((v.isInteger() || v.isReal()) && quoted.startsWith("'"))
        return true;
    if (v.isText())
        return quoted == "'" + QString(v.s).replace("'", "''") + "'";
    if (v.isBool())
        return quoted == (v.b ? "1" : "0");
    if (v.isInteger())
        return quoted == QString::number(v.i);
    bool ok = false;
    const double d = quoted.toDouble(&ok);
    return ok && d == v.d;
}

// A class of one generator, made and used the way its user would.
class ClassUnderTest {
public:
    virtual ~ClassUnderTest() = default;
    virtual void Load(const Named& key) = 0;  // an object for the row of that key
    virtual void New(const Named& key) = 0;   // a new object (key values given when the key is)
    virtual void Set(const QString& column, const Value& v) = 0;
    virtual Value Get(const QString& column) = 0;
    virtual void Save() = 0;
    virtual bool Delete() = 0;           // false: the class has no Delete
    virtual QStringList Problems() = 0;  // messages shown, statements that failed
};

// Serves both Xojo generators; they differ only in the XojoApi value passed in. The generated
// methods are run by name, so Constructor, SaveData and Delete must exist in the item under these
// names.
class XojoUnderTest : public ClassUnderTest {
public:
    XojoUnderTest(const QString& item, ScratchDb& db, classrun::XojoApi api)
        : mObject(classrun::XojoClass::FromItem(item), db, api)
    {
    }
    void Load(const Named& key) override
    {
        mObject.Call("Constructor");
        // The key's other columns first: setting the key property loads the row.
        for (size_t k = 1; k < key.size(); ++k)
            mObject.Set(key[k].first, key[k].second);
        mObject.SetKey(key[0].second);
    }
    void New(const Named& key) override
    {
        mObject.Call("Constructor");
        if (!key.empty())
            Load(key);
    }
    void Set(const QString& c, const Value& v) override { mObject.Set(c, v); }
    Value Get(const QString& c) override { return mObject.Get(c); }
    void Save() override { mObject.Call("SaveData"); }
    // True says only that the class has a Delete, not that a row went away; RunOperation judges
    // that from the dumps.
    bool Delete() override
    {
        mObject.Call("Delete");
        return true;
    }
    QStringList Problems() override { return mObject.Messages; }

private:
    classrun::XojoObject mObject;
};

// Hands over all key values in one call and drops their names, so the order in TableCase::key must
// be the order in which the generated initialiser takes them.
class SwiftUnderTest : public ClassUnderTest {
public:
    SwiftUnderTest(const QString& source, ScratchDb& db) : mObject(classrun::SwiftClass::FromSource(source), db) {}
    void Load(const Named& key) override
    {
        std::vector<Value> values;
        for (const auto& [column, v] : key)
            values.push_back(v);
        mObject.InitWithKey(values);
    }
    void New(const Named& key) override
    {
        if (key.empty())
            mObject.Init();
        else
            Load(key);
    }
    void Set(const QString& c, const Value& v) override { mObject.Set(c, v); }
    Value Get(const QString& c) override { return mObject.Get(c); }
    void Save() override { mObject.SaveData(); }
    bool Delete() override { return false; }
    QStringList Problems() override { return mObject.Failures; }

private:
    classrun::SwiftObject mObject;
};

struct GeneratorUnderTest {
    // Also compared with "Swift" in the round-trip test to decide whether a missing Delete is
    // acceptable, so renaming that entry means changing the comparison as well.
    const char* name;
    Generator generator;
    std::function<std::unique_ptr<ClassUnderTest>(const QString&, ScratchDb&)> make;
};

const GeneratorUnderTest kGenerators[] = {
    {"RecordSet", CodeCutting::CreateTableHandling,
     [](const QString& text, ScratchDb& db) {
         return std::make_unique<XojoUnderTest>(text, db, classrun::XojoApi::RecordSet);
     }},
    {"MBS", CodeCutting::CreateTableHandlingMBS,
     [](const QString& text, ScratchDb& db) {
         return std::make_unique<XojoUnderTest>(text, db, classrun::XojoApi::MBS);
     }},
    {"Swift", CodeCutting::CreateTableHandlingSwift,
     [](const QString& text, ScratchDb& db) { return std::make_unique<SwiftUnderTest>(text, db); }},
};

// These strings select the branch in RunOperation, and their order must match the report's header.
// The last branch there takes whatever the others don't, so a new or misspelt name would run as a
// delete.
const char* const kOperations[] = {"load", "save unchanged", "save changed", "insert", "delete"};

// The property of a column as the classes name it (see ClassTable).
QString PropertyOf(const TableCase& c, const QString& column, const char* generator)
{
    const bool swift = QLatin1String(generator) == QLatin1String("Swift");
    if (column == c.changeColumn && !c.changeProperty.isEmpty())
        return c.changeProperty;
    for (const auto& names : c.properties)
        if (column == QLatin1String(names[0]))
            return QString::fromLatin1(swift                                                    ? names[3]
                                       : QLatin1String(generator) == QLatin1String("RecordSet") ? names[1]
                                                                                                : names[2]);
    // "Case" and "Select" are Xojo words, "case" a Swift one; "group" neither.
    if (column == "my col")
        return "my_col";
    if (column == "case" || (column == "select" && !swift))
        return column + "_";
    return column;
}

// The class text of a table of fixtures/faults.sql.
QString GenerateFromFaults(Generator generator, const QString& table)
{
    TestDatabase db(fixture::faultsSql());
    fixture::connectAsCurrent(db);
    const QString text = Generate(generator, table);
    Common::CurrentDB.reset();
    return text;
}

// Runs one operation on a fresh copy of the fixture; "ok", "n/a", or what went wrong.
QString RunOperation(const GeneratorUnderTest& g, const QString& text, const TableCase& c, const QString& op)
{
    TestDatabase scratch(c.faults ? fixture::faultsSql() : fixture::standardSql());
    const QString table = QString::fromLatin1(c.table);
    const Table before = Dump(scratch.path(), table);
    const QString loadedLine = RowLine(scratch.path(), table, c.key);
    QString outcome;
    {
        ScratchDb db(scratch.path());
        std::unique_ptr<ClassUnderTest> row = g.make(text, db);
        const QStringList cells = loadedLine.split(kSep);
        // Key values as the class takes them: by property.
        auto byProperty = [&](Named named) {
            for (auto& [column, v] : named)
                column = PropertyOf(c, column, g.name);
            return named;
        };
        if (op == "load") {
            row->Load(byProperty(c.key));
            for (int k = 0; k < before.columns.size(); ++k) {
                const QString& column = before.columns[k];
                if (column.compare(c.key[0].first, Qt::CaseInsensitive) == 0 && c.key[0].first != "rowid")
                    continue;
                const Value v = row->Get(PropertyOf(c, column, g.name));
                if (!Holds(cells[k], v))
                    outcome += column + " read as " + v.describe() + ", row holds " + cells[k] + "; ";
            }
        } else if (op == "save unchanged" || op == "save changed") {
            row->Load(byProperty(c.key));
            if (op == "save changed")
                row->Set(PropertyOf(c, c.changeColumn, g.name), c.changeTo);
            row->Save();
        } else if (op == "insert") {
            row->New(byProperty(c.newKey));
            for (const auto& [column, v] : c.newValues)
                row->Set(PropertyOf(c, column, g.name), v);
            row->Save();
        } else {
            row->Load(byProperty(c.key));
            if (!row->Delete())
                return "n/a";
        }
        for (const QString& p : row->Problems())
            outcome += "shown: " + p + "; ";
    }
    const Table after = Dump(scratch.path(), table);
    const QStringList removed = Minus(before.rows, after.rows), added = Minus(after.rows, before.rows);
    auto rowsText = [](const QStringList& rows) { return QStringList(rows).replaceInStrings(kSep, "|").join(" / "); };
    if (op == "load" || op == "save unchanged") {
        if (!removed.isEmpty() || !added.isEmpty())
            outcome += "changed rows: -" + rowsText(removed) + " +" + rowsText(added);
    } else if (op == "save changed") {
        QStringList expected = loadedLine.split(kSep);
        const int k = static_cast<int>(before.columns.indexOf(c.changeColumn));
        if (removed != QStringList{loadedLine} || added.size() != 1)
            outcome += "changed rows: -" + rowsText(removed) + " +" + rowsText(added);
        else {
            const QStringList got = added[0].split(kSep);
            for (int j = 0; j < got.size(); ++j)
                if (j == k ? !Holds(got[j], c.changeTo) : got[j] != expected[j])
                    outcome += before.columns[j] + " became " + got[j] + "; ";
        }
    } else if (op == "insert") {
        if (!removed.isEmpty() || added.size() != 1)
            outcome += "changed rows: -" + rowsText(removed) + " +" + rowsText(added);
        else {
            const QStringList got = added[0].split(kSep);
            Named all = c.newKey;
            all.insert(all.end(), c.newValues.begin(), c.newValues.end());
            for (const auto& [column, v] : all) {
                const int j = static_cast<int>(before.columns.indexOf(column));
                if (j < 0 || !Holds(got[j], v))
                    outcome += column + " inserted as " + (j < 0 ? QString("?") : got[j]) + "; ";
            }
        }
    } else {
        if (removed != QStringList{loadedLine} || !added.isEmpty())
            outcome += "removed: " + rowsText(removed) + (added.isEmpty() ? "" : " added: " + rowsText(added));
    }
    return outcome.isEmpty() ? QStringLiteral("ok") : outcome;
}

TEST(GeneratedClassRoundTrip, EveryOperationAddressesExactlyItsRow)
{
    QStringList report{"| table kind | generator | load | save unchanged | save changed | insert | delete |",
                       "|---|---|---|---|---|---|---|"};
    for (const TableCase& c : kCases) {
        for (const GeneratorUnderTest& g : kGenerators) {
            const QString text = c.faults ? GenerateFromFaults(g.generator, QString::fromLatin1(c.table))
                                          : Generate(g.generator, QString::fromLatin1(c.table));
            QStringList cells{QString::fromLatin1(c.kind) + " (" + c.table + ")", g.name};
            for (const char* op : kOperations) {
                QString result;
                try {
                    result = RunOperation(g, text, c, QString::fromLatin1(op));
                } catch (const std::exception& e) {
                    result = QStringLiteral("error: ") + QString::fromUtf8(e.what());
                }
                cells << result;
                EXPECT_TRUE(result == "ok" || (result == "n/a" && QLatin1String(g.name) == QLatin1String("Swift")))
                    << c.table << " / " << g.name << " / " << op << ": " << result.toStdString();
            }
            report << "| " + cells.join(" | ") + " |";
        }
    }
    std::printf("%s\n", report.join('\n').toUtf8().constData());
}

// A key that finds no row leaves the object as a new one shows it: every
// property (the loaded copies too) as the constructor gives it, not as the
// row loaded before left it; a save then inserts a row that holds what the
// object shows.
TEST(GeneratedClassRoundTrip, AKeyThatFindsNoRowLeavesANewObject)
{
    const struct {
        const char* table;
        QString key;
        Value found, missing;
    } cases[] = {{"text_key", "code", T("A1"), T("Z9")},
                 {"all_types", "id", I(1), I(99)},
                 {"items", "id", I(2), I(99)}};
    for (const auto& c : cases) {
        for (const GeneratorUnderTest& g : kGenerators) {
            SCOPED_TRACE(std::string(c.table) + " / " + g.name);
            const QString table = QString::fromLatin1(c.table);
            const QString text = Generate(g.generator, table);
            TestDatabase scratch(fixture::standardSql());
            const Table before = Dump(scratch.path(), table);
            std::map<std::string, std::string> fresh, shown;
            QStringList problems;
            {
                ScratchDb db(scratch.path());
                if (QLatin1String(g.name) == QLatin1String("Swift")) {
                    const classrun::SwiftClass cls = classrun::SwiftClass::FromSource(text);
                    classrun::SwiftObject made(cls, db), reused(cls, db);
                    made.Init();
                    reused.InitWithKey({Value(c.found)});
                    reused.InitWithKey({Value(c.missing)});
                    for (const auto& [prop, type] : cls.types) {
                        if (prop == c.key)
                            continue;  // the key: the value given
                        fresh[prop.toStdString()] = made.Get(prop).describe().toStdString();
                        shown[prop.toStdString()] = reused.Get(prop).describe().toStdString();
                    }
                    reused.SaveData();
                    problems = reused.Failures;
                } else {
                    const classrun::XojoClass cls = classrun::XojoClass::FromItem(text);
                    const auto api = QLatin1String(g.name) == QLatin1String("MBS") ? classrun::XojoApi::MBS
                                                                                   : classrun::XojoApi::RecordSet;
                    classrun::XojoObject made(cls, db, api), reused(cls, db, api);
                    made.Call("Constructor");
                    reused.Call("Constructor");
                    reused.SetKey(c.found);
                    reused.SetKey(c.missing);
                    for (const auto& [prop, type] : cls.types) {
                        if (prop == c.key || prop == "m" + c.key)
                            continue;  // the key: the value given
                        fresh[prop.toStdString()] = made.Get(prop).describe().toStdString();
                        shown[prop.toStdString()] = reused.Get(prop).describe().toStdString();
                    }
                    reused.Call("SaveData");
                    problems = reused.Messages;
                }
            }
            EXPECT_EQ(shown, fresh);
            EXPECT_EQ(problems, QStringList());
            // The row inserted holds what the object showed: the columns it
            // did not set are left to their defaults (NULL here).
            const Table after = Dump(scratch.path(), table);
            const QStringList added = Minus(after.rows, before.rows);
            ASSERT_EQ(added.size(), 1);
            EXPECT_EQ(Minus(before.rows, after.rows), QStringList());
            const QStringList cells = added[0].split(kSep);
            for (int k = 1; k < cells.size(); ++k)
                EXPECT_EQ(cells[k], "NULL") << before.columns[k].toStdString();
        }
    }
}

// The interpreter refuses what it does not know rather than guessing.
TEST(GeneratedClassRoundTrip, TheInterpreterFailsLoudlyOnAnUnknownLine)
{
    TestDatabase scratch(fixture::standardSql());
    ScratchDb db(scratch.path());
    QString item = Generate(CodeCutting::CreateTableHandling, QStringLiteral("items"));
    item.replace("<SourceLine>DB.SQLExecute(sql)</SourceLine>",
                 "<SourceLine>DB.SQLExecute(sql) // run it</SourceLine>");
    classrun::XojoObject row(classrun::XojoClass::FromItem(item), db, classrun::XojoApi::RecordSet);
    row.Call("Constructor");
    EXPECT_THROW(row.Call("SaveData"), classrun::InterpreterError);

    QString swift = Generate(CodeCutting::CreateTableHandlingSwift, QStringLiteral("items"));
    swift.replace("let s = rows[0]", "let s = rows.first ?? []");
    classrun::SwiftObject object(classrun::SwiftClass::FromSource(swift), db);
    EXPECT_THROW(object.InitWithKey({Value::Int(1, "Int")}), classrun::InterpreterError);
}

// A table and a column whose names hold "&", "<" and ">" give project items
// that parse, with every text read back as generated: the names quoted in
// the SQL, identifiers for the class and its properties.
TEST(GeneratedClassRoundTrip, MarkupInNamesGivesWellFormedItems)
{
    TestDatabase db("CREATE TABLE \"R&D <x>\" (id INTEGER PRIMARY KEY, \"a&b\" TEXT, \"c>d\" integer);");
    fixture::connectAsCurrent(db);
    for (Generator g : {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.xml");
        ScopedDialogs dialogs;
        dialogs->answerFile(path);
        g(QStringLiteral("R&D <x>"));
        const classrun::XojoClass cls = classrun::XojoClass::FromItem(QString::fromUtf8(readFile(path)));
        EXPECT_EQ(cls.name, QStringLiteral("DBR_D__x_"));
        EXPECT_EQ(cls.types.at("a_b"), QStringLiteral("String"));
        EXPECT_EQ(cls.types.at("c_d"), g == CodeCutting::CreateTableHandling ? "Integer" : "Int64");
        const QString save = cls.methods.at("savedata").join('\n');
        EXPECT_TRUE(save.contains("insert into \"\"R&D <x>\"\"(\" + names + \")")) << save.toStdString();
        EXPECT_TRUE(save.contains("sets = sets + sep + \"\"\"a&b\"\" = :a_b")) << save.toStdString();
        EXPECT_TRUE(cls.keySetter.join('\n').contains("Select * from \"\"R&D <x>\"\" Where id = :mkey"));
    }
    Common::CurrentDB.reset();
}

// Every table of the fixtures, every row loaded and saved by every class,
// unchanged and with one column changed: nothing changes but the cell
// changed, to exactly its new value; rows no class can address are counted
// apart (a NULL key column, a text where the key is an Integer); only the
// table whose columns hide every name of the row id is refused.
TEST(GeneratedClassRoundTrip, EveryFixtureRowSurvivesASave)
{
    TestDatabase standard(fixture::standardSql());
    TestDatabase faults(fixture::faultsSql(), "faults.db");
    const std::pair<const char*, classrun::ClassKind> kinds[] = {{"RecordSet", classrun::ClassKind::RecordSet},
                                                                 {"MBS", classrun::ClassKind::MBS},
                                                                 {"Swift", classrun::ClassKind::Swift}};
    const std::map<QString, int> unaddressable{{"geodetic_datum", 1}, {"usage", 2}};
    for (const TestDatabase* db : {&standard, &faults}) {
        for (const QString& table : classrun::TablesOf(db->path())) {
            for (const auto& [name, kind] : kinds) {
                for (const bool change : {false, true}) {
                    const classrun::RoundTripReport r = classrun::RoundTrip(db->path(), table, kind, {}, change);
                    const std::string what = table.toStdString() + " / " + name + (change ? " / change" : "");
                    if (table == "hidden") {
                        EXPECT_TRUE(r.refused.contains("hide SQLite's row id")) << r.refused.toStdString();
                        continue;
                    }
                    EXPECT_TRUE(r.clean()) << what << ": " << r.refused.toStdString()
                                           << r.lines.join("\n").toStdString() << " " << r.summary().toStdString();
                    EXPECT_EQ(r.unaddressable, unaddressable.count(table) ? unaddressable.at(table) : 0) << what;
                    EXPECT_EQ(r.rows, r.unchanged + r.unaddressable + r.edited) << what;
                    if (change) {
                        EXPECT_EQ(r.unchanged, table == "only_key" ? 2 : 0)
                            << what << ": " << r.summary().toStdString();
                    }
                }
            }
        }
    }
    Common::CurrentDB.reset();
}

// A table of 2,000 columns (every type code, NULLs beside values), every row
// through every class, unchanged and with a change.
TEST(GeneratedClassRoundTrip, TwoThousandColumns)
{
    const char* const types[] = {"TEXT", "integer", "double", "currency", "date", "boolean", "REAL", "BLOB"};
    QStringList columns{"id INTEGER PRIMARY KEY"}, values;
    for (int c = 1; c < 2000; ++c)
        columns << QStringLiteral("c%1 %2").arg(c).arg(QLatin1String(types[c % std::size(types)]));
    QString sql = "CREATE TABLE wide (" + columns.join(", ") + ");";
    for (int row = 1; row <= 3; ++row) {
        QStringList cells{QString::number(row)};
        for (int c = 1; c < 2000; ++c)
            cells << ((c + row) % 3 == 0 ? QStringLiteral("NULL") : QString::number(c * 1.25 + row));
        sql += "INSERT INTO wide VALUES (" + cells.join(", ") + ");";
    }
    TestDatabase db(sql);
    for (const classrun::ClassKind kind :
         {classrun::ClassKind::RecordSet, classrun::ClassKind::MBS, classrun::ClassKind::Swift}) {
        for (const bool change : {false, true}) {
            const classrun::RoundTripReport r = classrun::RoundTrip(db.path(), "wide", kind, {}, change);
            EXPECT_TRUE(r.clean()) << r.refused.toStdString() << r.lines.join("\n").toStdString();
            EXPECT_EQ(r.summary(), change ? "rows 3, unchanged 0, changed 0, failed 0, unaddressable 0, edited 3, "
                                            "misplaced 0"
                                          : "rows 3, unchanged 3, changed 0, failed 0, unaddressable 0");
        }
    }
    Common::CurrentDB.reset();
}

}  // namespace

namespace {

// Control characters in names (a line feed in the table's name, a tab, a
// carriage return, U+0001 and U+007F in columns): the Swift class holds none
// of them raw, its comment stays on its line, its literals carry them as
// escapes, and every row goes through it unchanged.
TEST(GeneratedClassRoundTrip, SwiftEscapesControlCharactersInNames)
{
    const QString table = QStringLiteral("two\nlines");
    TestDatabase db(QString::fromUtf8("CREATE TABLE \"two\nlines\" (id INTEGER PRIMARY KEY, \"a\tb\" TEXT, \"c\rd\" "
                                      "integer, \"e\x01"
                                      "f\" date, \"g\x7f\" TEXT);"
                                      "INSERT INTO \"two\nlines\" VALUES (1, 'x', 2, '2024-01-02', 'y'), "
                                      "(2, NULL, NULL, NULL, NULL);"));
    fixture::connectAsCurrent(db);
    const QString text = Generate(CodeCutting::CreateTableHandlingSwift, table);
    Common::CurrentDB.reset();
    for (const QString& line : text.split('\n'))
        for (const QChar c : line)
            EXPECT_FALSE(c.unicode() < 0x20 || c.unicode() == 0x7F)
                << "U+" << std::hex << int(c.unicode()) << " in: " << line.toStdString();
    EXPECT_TRUE(text.contains("\n// two\\nlines Table\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"(let dbCommand = "Select id, \"a\tb\", \"c\rd\", \"e\u{1}f\", \"g\u{7f}\" )"
                              R"(From \"two\nlines\" Where id = \(id);")"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(R"(id = nextTableID(tableName: "two\nlines", IDName: "id"))")) << text.toStdString();

    const classrun::RoundTripReport r = classrun::RoundTrip(db.path(), table, classrun::ClassKind::Swift);
    EXPECT_TRUE(r.clean()) << r.refused.toStdString() << r.lines.join("\n").toStdString();
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.unchanged, 2);
}

}  // namespace
