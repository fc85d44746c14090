// The Swift class of one table for an iOS project: stored properties for the
// columns, a parameterless initialiser, an initialiser and setID that load a
// row by its key, and saveData that inserts or updates the row. The class
// reaches the database only through functions of the target project
// (dbRows, nextTableID, updateDatabase and the String conversions).

#include "GeneratorRun.h"
#include "ClassLines.h"
#include "SwiftTextModel.h"

#include <stdexcept>

namespace CodeCutting {
namespace {

using classgen::Each;
using classgen::Line;
using classgen::Vars;

struct SwiftTypeRow {
    TypeCode code;
    const char* type;     // the Swift type
    const char* decl;     // the declaration after " : "
    const char* deflt;    // the default value
    const char* reader;   // reads element «index» of the loaded row
    const char* value;    // the value in the insert and update statements
};

// Text goes into the statements with its single quotes doubled, so that a
// value cannot end the SQL string early.
// SQLite keeps a boolean as 0 or 1 (or as text): "1" and "true" in any case
// read as true, anything else as false, so no value can stop the program.
constexpr SwiftTypeRow kTypes[] = {
    {TypeCode::String, "String", R"(String = "")", R"("")", "s[«index»]", R"('\(«field».replacingOccurrences(of: "'", with: "''"))')"},
    {TypeCode::Integer, "Int", "Int = 0", "0", "s[«index»].asInteger()", R"(\(«field»))"},
    {TypeCode::Double, "Double", "Double = 0.0", "0.0", "s[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Currency, "Double", "Double = 0.0", "0.0", "s[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Date, "Date", "Date = Date()", "Date()", "s[«index»].asSQLDate()", R"('\(formatter.string(from: «field»))')"},
    {TypeCode::Boolean, "Bool", "Bool = false", "false", R"(["1", "true"].contains(s[«index»].lowercased()))", R"(\(«field»))"},
};

const SwiftTypeRow& TypeRowFor(TypeCode code)
{
    return RowFor(std::span<const SwiftTypeRow>(kTypes), code);
}

// An integer key of one column is numbered by nextTableID for a new row. Any
// other key is given by the user: a row is new while its key found no row.
constexpr Line kProperties[] = {
    {Each::Once, "  var «key» : «keydecl»"},
    {Each::GivenKey, "  private var rowFound : Bool = false"},
    {Each::Column, "  var «field» : «decl»"},
    {Each::Once, ""},
};

constexpr Line kFirstInit[] = {
    {Each::Once, "    «key» = «keydefault»"},
    {Each::Column, "    «field» = «default»"},
};

// The key's other columns come in as parameters and are not read back.
constexpr Line kSecondInit[] = {
    {Each::Once, "    self.«key» = id"},
    {Each::Block, "«keyparameters»"},
    {Each::Block, "«keyformatter»"},
    {Each::Once, R"(    let dbCommand = "Select «key»«selectlist» From «table» Where «key» = «idvalue»«andkeys»;")"},
    {Each::Once, "    let rows = dbRows(dbCommand, numColumns: «count»)"},
    {Each::Once, "    let s = rows[0]"},
    {Each::GivenKey, "    self.rowFound = !s.isEmpty"},
    {Each::Once, "    if s.isEmpty {"},
    {Each::ValueColumn, "      self.«field» = «default»"},
    {Each::Once, "    } else {"},
    {Each::ValueColumn, "      self.«field» = «reader»"},
    {Each::Once, "    }"},
};

constexpr Line kSaveCode[] = {
    {Each::Once, "    let formatter = DateFormatter()"},
    {Each::Once, R"(    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss")"},
    {Each::AutoKey, "    if «key» == -1 {"},
    {Each::AutoKey, R"(      «key» = nextTableID(tableName: "«table»", IDName: "«key»"))"},
    {Each::GivenKey, "    if !rowFound {"},
    {Each::Once,
     R"(      let dbCommand = "insert into «table»(«key»«insertcolumns») values («keyvalue»«insertvalues»);")"},
    {Each::Once, "      updateDatabase(dbCommand)"},
    {Each::GivenKey, "      rowFound = true"},
    {Each::Once, "    } else {"},
    {Each::Once, R"(      let dbCommand = "update «table» set «assignments» where «key» = «keyvalue»«andkeys»;")"},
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

// The value of a column (or of the key parameter) in the statements' text.
QString ValueText(TypeCode code, const QString& name)
{
    return classgen::Fill(QString::fromUtf8(TypeRowFor(code).value), {{QStringLiteral("field"), name}});
}

QString BuildSwiftText(classgen::ClassTable t)
{
    const bool integerKey = t.keyCode == TypeCode::Integer;
    t.givenKey = !integerKey || !t.otherKeys.empty();
    if (t.givenKey)
        classgen::RefuseColumnNamed(t, QStringLiteral("rowFound"));
    const SwiftTypeRow& keyRow = TypeRowFor(t.keyCode);

    QString selectList, insertValues;
    QStringList assignments;
    for (const structField& column : t.columns) {
        const QString value = RowText(TypeRowFor(column.fType).value, column, 0);
        selectList += QStringLiteral(", ") + column.Name;
        insertValues += QStringLiteral(", ") + value;
        assignments << column.Name + QStringLiteral(" = ") + value;
    }

    QString keyParameters = QStringLiteral("id : ") + QString::fromUtf8(keyRow.type), andKeys;
    QStringList keyAssignments;
    bool dateInKey = t.keyCode == TypeCode::Date;
    for (const structField& k : t.otherKeys) {
        if (k.Name == QLatin1String("id"))
            throw std::runtime_error(QStringLiteral("The table \"%1\" has a key column named id after its first "
                                                    "key column; the Swift class takes its first key as id, so no "
                                                    "class was written.")
                                         .arg(t.table)
                                         .toStdString());
        keyParameters += QStringLiteral(", ") + k.Name + QStringLiteral(" : ") + QString::fromUtf8(TypeRowFor(k.fType).type);
        keyAssignments << QStringLiteral("    self.") + k.Name + QStringLiteral(" = ") + k.Name;
        andKeys += QStringLiteral(" and ") + k.Name + QStringLiteral(" = ") + ValueText(k.fType, k.Name);
        dateInKey = dateInKey || k.fType == TypeCode::Date;
    }
    const QString keyFormatter = dateInKey ? QStringLiteral("    let formatter = DateFormatter()\n"
                                                            "    formatter.dateFormat = \"yyyy-MM-dd HH:mm:ss\"")
                                           : QString();

    const Vars once{
        {QStringLiteral("key"), t.key},
        {QStringLiteral("table"), t.table},
        {QStringLiteral("keydecl"), integerKey ? QStringLiteral("Int = -1") : QString::fromUtf8(keyRow.decl)},
        {QStringLiteral("keydefault"), integerKey ? QStringLiteral("-1") : QString::fromUtf8(keyRow.deflt)},
        {QStringLiteral("keyparameters"), keyAssignments.join(QLatin1Char('\n'))},
        {QStringLiteral("keyformatter"), keyFormatter},
        {QStringLiteral("idvalue"), ValueText(t.keyCode, QStringLiteral("id"))},
        {QStringLiteral("keyvalue"), ValueText(t.keyCode, t.key)},
        {QStringLiteral("andkeys"), andKeys},
        {QStringLiteral("selectlist"), selectList},
        {QStringLiteral("insertcolumns"), selectList},
        {QStringLiteral("insertvalues"), insertValues},
        {QStringLiteral("assignments"), assignments.join(QStringLiteral(", "))},
        {QStringLiteral("count"), QString::number(1 + t.columns.size())},
    };
    auto build = [&](std::span<const Line> lines) { return classgen::Emit(lines, t, once, ColumnVars); };

    SwiftDB swift;
    swift.TableName = t.table;
    swift.KeyParameters = keyParameters;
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
