// The Swift class of one table for an iOS project: stored properties for the
// columns, a parameterless initialiser, an initialiser and setID that load a
// row by its key, and saveData that inserts or updates the row. The class
// reaches the database only through functions of the target project
// (dbRows, nextTableID, updateDatabase and the String conversions).

#include "GeneratorRun.h"
#include "ClassLines.h"
#include "SwiftTextModel.h"

namespace CodeCutting {
namespace {

using classgen::Each;
using classgen::Line;
using classgen::Vars;

struct SwiftTypeRow {
    TypeCode code;
    const char* decl;     // the declaration after " : "
    const char* deflt;    // the default value
    const char* reader;   // reads element «index» of the loaded row
    const char* value;    // the value in the insert and update statements
};

// Text goes into the statements with its single quotes doubled, so that a
// value cannot end the SQL string early.
constexpr SwiftTypeRow kTypes[] = {
    {TypeCode::String, R"(String = "")", R"("")", "s[«index»]", R"('\(«field».replacingOccurrences(of: "'", with: "''"))')"},
    {TypeCode::Integer, "Int = 0", "0", "s[«index»].asInteger()", R"(\(«field»))"},
    {TypeCode::Double, "Double = 0.0", "0.0", "s[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Currency, "Double = 0.0", "0.0", "s[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Date, "Date = Date()", "Date()", "s[«index»].asSQLDate()", R"('\(formatter.string(from: «field»))')"},
    {TypeCode::Boolean, "Bool = false", "false", "Bool(s[«index»])!", R"(\(«field»))"},
};

const SwiftTypeRow& TypeRowFor(TypeCode code)
{
    return RowFor(std::span<const SwiftTypeRow>(kTypes), code);
}

constexpr Line kProperties[] = {
    {Each::Once, "  var «key» : Int = -1"},
    {Each::Column, "  var «field» : «decl»"},
    {Each::Once, ""},
};

constexpr Line kFirstInit[] = {
    {Each::Once, "    «key» = -1"},
    {Each::Column, "    «field» = «default»"},
};

constexpr Line kSecondInit[] = {
    {Each::Once, "    self.«key» = id"},
    {Each::Once, R"(    let dbCommand = "Select «key»«selectlist» From «table» Where «key» = \(id);")"},
    {Each::Once, "    let rows = dbRows(dbCommand, numColumns: «count»)"},
    {Each::Once, "    let s = rows[0]"},
    {Each::Once, "    if s.isEmpty {"},
    {Each::Column, "      self.«field» = «default»"},
    {Each::Once, "    } else {"},
    {Each::Column, "      self.«field» = «reader»"},
    {Each::Once, "    }"},
};

constexpr Line kSaveCode[] = {
    {Each::Once, "    let formatter = DateFormatter()"},
    {Each::Once, R"(    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss")"},
    {Each::Once, "    if «key» == -1 {"},
    {Each::Once, R"(      «key» = nextTableID(tableName: "«table»", IDName: "«key»"))"},
    {Each::Once,
     R"(      let dbCommand = "insert into «table»(«key»«insertcolumns») values (\(«key»)«insertvalues»);")"},
    {Each::Once, "      updateDatabase(dbCommand)"},
    {Each::Once, "    } else {"},
    {Each::Once, R"(      let dbCommand = "update «table» set «assignments» where «key» = \(«key»);")"},
    {Each::Once, "      updateDatabase(dbCommand)"},
    {Each::Once, "    }"},
};

// A text of the column's type row, with the column's name and its position
// in the select list filled in.
QString RowText(const char* text, const structField& column, int index)
{
    return classgen::Fill(QString::fromUtf8(text),
                          {{QStringLiteral("field"), column.Name}, {QStringLiteral("index"), QString::number(index)}});
}

Vars ColumnVars(const structField& column, int index)
{
    const SwiftTypeRow& row = TypeRowFor(column.fType);
    return {{QStringLiteral("field"), column.Name},
            {QStringLiteral("decl"), QString::fromUtf8(row.decl)},
            {QStringLiteral("default"), QString::fromUtf8(row.deflt)},
            {QStringLiteral("reader"), RowText(row.reader, column, index)}};
}

QString BuildSwiftText(const classgen::ClassTable& t)
{
    QString selectList, insertValues;
    QStringList assignments;
    for (const structField& column : t.columns) {
        const QString value = RowText(TypeRowFor(column.fType).value, column, 0);
        selectList += QStringLiteral(", ") + column.Name;
        insertValues += QStringLiteral(", ") + value;
        assignments << column.Name + QStringLiteral(" = ") + value;
    }
    const Vars once{
        {QStringLiteral("key"), t.key},
        {QStringLiteral("table"), t.table},
        {QStringLiteral("selectlist"), selectList},
        {QStringLiteral("insertcolumns"), selectList},
        {QStringLiteral("insertvalues"), insertValues},
        {QStringLiteral("assignments"), assignments.join(QStringLiteral(", "))},
        {QStringLiteral("count"), QString::number(1 + t.columns.size())},
    };
    auto build = [&](std::span<const Line> lines) { return classgen::Emit(lines, t, once, ColumnVars); };

    SwiftDB swift;
    swift.TableName = t.table;
    swift.SetPropertyCode(build(kProperties));
    swift.SetFirstInit(build(kFirstInit));
    swift.SetSecondInit(build(kSecondInit));
    swift.SetSaveCode(build(kSaveCode));
    return swift.SourceCode();
}

}  // namespace

void CreateTableHandlingSwift(const QString& table)
{
    RunTextGenerator(table, kTableHandlingSwiftDialog,
                     [&] { return BuildSwiftText(classgen::CurrentClassTable(table)); });
}

}  // namespace CodeCutting
