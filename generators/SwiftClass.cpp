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
    const char* type;    // the Swift type
    const char* decl;    // the declaration after " : "
    const char* deflt;   // the default value
    const char* reader;  // reads element «index» of the loaded row
    const char* value;   // the value in the insert and update statements
};

// Text goes into the statements with its single quotes doubled, so that a
// value cannot end the SQL string early.
// SQLite keeps a boolean as 0 or 1 (or as text): "1" and "true" in any case
// read as true, anything else as false, so no value can stop the program.
constexpr SwiftTypeRow kTypes[] = {
    {TypeCode::String, "String", R"(String = "")", R"("")", "«s»[«index»]",
     R"('\(«field».replacingOccurrences(of: "'", with: "''"))')"},
    {TypeCode::Integer, "Int", "Int = 0", "0", "«s»[«index»].asInteger()", R"(\(«field»))"},
    {TypeCode::Double, "Double", "Double = 0.0", "0.0", "«s»[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Currency, "Double", "Double = 0.0", "0.0", "«s»[«index»].asDouble()", R"(\(«field»))"},
    {TypeCode::Date, "Date", "Date = Date()", "Date()", "«s»[«index»].asSQLDate()",
     R"('\(«formatter».string(from: «field»))')"},
    {TypeCode::Boolean, "Bool", "Bool = false", "false", R"(["1", "true"].contains(«s»[«index»].lowercased()))",
     R"(\(«field»))"},
};

const SwiftTypeRow& TypeRowFor(TypeCode code)
{
    return RowFor(std::span<const SwiftTypeRow>(kTypes), code);
}

// The names the class uses for itself (ClassTable::own).
const QStringList kOwnNames{QStringLiteral("rowFound"), QStringLiteral("formatter"), QStringLiteral("dbCommand"),
                            QStringLiteral("rows"),     QStringLiteral("s"),         QStringLiteral("names"),
                            QStringLiteral("values"),   QStringLiteral("sets")};

// What the class's lines call outside the class: the target project's
// functions and the types made with Date() and DateFormatter(). (A type
// named only in a declaration is looked up among types, where no property
// stands in its way.)
const QStringList kCalls{QStringLiteral("dbRows"), QStringLiteral("nextTableID"), QStringLiteral("updateDatabase"),
                         QStringLiteral("Date"), QStringLiteral("DateFormatter")};

// The label of the key's value in the initialiser and setID: "id". A
// property may share it (the body writes "self.id = id" and names every
// property through self), but the key's other columns are parameters beside
// it under their properties' names, so it gains "_" while one of them takes it.
QString KeyLabel(const classgen::ClassTable& t)
{
    QString id = QStringLiteral("id");
    auto taken = [&] {
        for (const classgen::ClassColumn& k : t.otherKeys)
            if (k.prop == id)
                return true;
        return false;
    };
    while (taken())
        id += QLatin1Char('_');
    return id;
}

// Every key kind is numbered or given as before, but a row is new until its
// key found it or saveData inserted it (rowFound), whatever its key value.
// The loaded_ copies keep the values as loaded (or saved), so that saveData
// writes only what the user changed.
constexpr Line kProperties[] = {
    {Each::Once, "  var «keyprop» : «keydecl»"},
    {Each::Once, "  private var «rowFound» : Bool = false"},
    {Each::Column, "  var «prop» : «decl»"},
    {Each::Column, "  private var «loaded» : «decl»"},
    {Each::Once, ""},
};

constexpr Line kFirstInit[] = {
    {Each::Once, "    «keyprop» = «keydefault»"},
    {Each::Column, "    «prop» = «default»"},
    {Each::Column, "    «loaded» = «prop»"},
};

// The key's other columns come in as parameters and are not read back.
constexpr Line kSecondInit[] = {
    {Each::Once, "    self.«keyprop» = «id»"},
    {Each::Block, "«keyparameters»"},
    {Each::Block, "«keyformatter»"},
    {Each::Once,
     R"(    let «dbCommand» = "Select «keysql»«selectlist» From «table» Where «keysql» = «idvalue»«andkeys»;")"},
    {Each::Once, "    let «rows» = dbRows(«dbCommand», numColumns: «count»)"},
    {Each::Once, "    let «s» = «rows»[0]"},
    {Each::Once, "    self.«rowFound» = !«s».isEmpty"},
    {Each::Once, "    if «s».isEmpty {"},
    {Each::ValueColumn, "      self.«prop» = «default»"},
    {Each::Once, "    } else {"},
    {Each::ValueColumn, "      self.«prop» = «reader»"},
    {Each::Once, "    }"},
    {Each::Column, "    self.«loaded» = self.«prop»"},
};

// A new row gets its key and the columns the user set; a loaded row is
// updated in the columns the user changed, and nothing is sent when none
// is. Generated columns are never written.
constexpr Line kSaveCode[] = {
    {Each::Once, "    let «formatter» = DateFormatter()"},
    {Each::Once, R"(    «formatter».dateFormat = "yyyy-MM-dd HH:mm:ss")"},
    {Each::Once, "    if !«rowFound» {"},
    {Each::AutoKey, R"(      «keyprop» = nextTableID(tableName: "«tablename»", IDName: "«keyname»"))"},
    {Each::Once, R"(      var «names» = ["«keysql»"])"},
    {Each::Once, R"(      var «values» = ["«keyvalue»"])"},
    {Each::WritableKey, R"(      «names».append("«fieldsql»"))"},
    {Each::WritableKey, R"(      «values».append("«value»"))"},
    {Each::WritableValue, "      if «prop» != «loaded» {"},
    {Each::WritableValue, R"(        «names».append("«fieldsql»"))"},
    {Each::WritableValue, R"(        «values».append("«value»"))"},
    {Each::WritableValue, "      }"},
    {Each::Once,
     R"(      let «dbCommand» = "insert into «table»(\(«names».joined(separator: ", "))) values (\(«values».joined(separator: ", ")));")"},
    {Each::Once, "      updateDatabase(«dbCommand»)"},
    {Each::Once, "      «rowFound» = true"},
    {Each::Once, "    } else {"},
    {Each::Once, "      var «sets» : [String] = []"},
    {Each::WritableColumn, "      if «prop» != «loaded» {"},
    {Each::WritableColumn, R"(        «sets».append("«fieldsql» = «value»"))"},
    {Each::WritableColumn, "      }"},
    {Each::Once, "      if !«sets».isEmpty {"},
    {Each::Once,
     R"(        let «dbCommand» = "update «table» set \(«sets».joined(separator: ", ")) where «keysql» = «keyvalue»«andloadedkeys»;")"},
    {Each::Once, "        updateDatabase(«dbCommand»)"},
    {Each::Once, "      }"},
    {Each::Once, "    }"},
    {Each::Column, "    «loaded» = «prop»"},
};

// A control character (U+0000-U+001F, U+007F) as a Swift escape: \t, \n,
// \r, \0, else \u{X}. A literal or a comment holds none of them raw: a line
// break would end it, and the lexer refuses the others.
QString Escaped(QChar c)
{
    switch (c.unicode()) {
    case u'\t': return QStringLiteral("\\t");
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case 0: return QStringLiteral("\\0");
    default: return QStringLiteral("\\u{%1}").arg(uint(c.unicode()), 0, 16);
    }
}

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A name inside a Swift string literal.
QString InLiteral(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += QLatin1Char('\\');
        if (IsControl(c))
            out += Escaped(c);
        else
            out += c;
    }
    return out;
}

// A name inside a comment: its control characters escaped, so that the
// comment stays on its line.
QString OnOneLine(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += IsControl(c) ? Escaped(c) : QString(c);
    return out;
}

// A text of the column's type row, with the value's name and its position
// in the select list filled in.
QString RowText(const char* text, const QString& name, int index, const classgen::ClassTable& t)
{
    return classgen::Fill(QString::fromUtf8(text), {{QStringLiteral("field"), name},
                                                    {QStringLiteral("index"), QString::number(index)},
                                                    {QStringLiteral("s"), t.own(QStringLiteral("s"))},
                                                    {QStringLiteral("formatter"), t.own(QStringLiteral("formatter"))}});
}

QString BuildSwiftText(classgen::ClassTable t)
{
    const bool integerKey = t.keyCode == TypeCode::Integer;
    t.givenKey = !integerKey || !t.otherKeys.empty();
    const SwiftTypeRow& keyRow = TypeRowFor(t.keyCode);

    // A column that keeps bytes is read as hex digits, which its String
    // property holds, and written back as the blob literal X'...'. A REAL in
    // a column of a Double property is read as 17 significant digits, which
    // read back as the same double (SQLite's own text of it has 15); NULL
    // and any other value come as they are.
    QString selectList;
    for (const classgen::ClassColumn& column : t.columns) {
        const QString sql = InLiteral(column.sql);
        const bool real = column.fType == TypeCode::Double || column.fType == TypeCode::Currency;
        selectList +=
            QStringLiteral(", ")
            + (column.bytes ? QStringLiteral("hex(%1)").arg(sql)
               : real ? QStringLiteral("CASE typeof(%1) WHEN 'real' THEN printf('%!.17g', %1) ELSE %1 END").arg(sql)
                      : sql);
    }

    // A key column that keeps bytes is given, and addressed, by its hex
    // digits as a blob literal, as a column that keeps bytes is written.
    auto keyValueOf = [&](const structField& f, TypeCode code, const QString& name) {
        return f.bytes ? QStringLiteral("X'\\(%1)'").arg(name) : RowText(TypeRowFor(code).value, name, 0, t);
    };
    structField key;
    key.bytes = t.keyBytes;

    const QString id = KeyLabel(t);
    QString keyParameters = id + QStringLiteral(" : ") + QString::fromUtf8(keyRow.type), andKeys, andLoadedKeys;
    QStringList keyAssignments;
    bool dateInKey = t.keyCode == TypeCode::Date;
    for (const classgen::ClassColumn& k : t.otherKeys) {
        keyParameters += QStringLiteral(", ") + k.prop + QStringLiteral(" : ")
                         + QString::fromUtf8(TypeRowFor(k.fType).type);
        keyAssignments << QStringLiteral("    self.") + k.prop + QStringLiteral(" = ") + k.prop;
        andKeys += QStringLiteral(" and ") + InLiteral(k.sql) + QStringLiteral(" = ") + keyValueOf(k, k.fType, k.prop);
        andLoadedKeys += QStringLiteral(" and ") + InLiteral(k.sql) + QStringLiteral(" = ")
                         + keyValueOf(k, k.fType, k.loaded);
        dateInKey = dateInKey || k.fType == TypeCode::Date;
    }
    const QString formatter = t.own(QStringLiteral("formatter"));
    const QString keyFormatter = dateInKey ? QStringLiteral("    let %1 = DateFormatter()\n"
                                                            "    %1.dateFormat = \"yyyy-MM-dd HH:mm:ss\"")
                                                 .arg(formatter)
                                           : QString();

    classgen::Vars once{
        {QStringLiteral("keyprop"), t.keyProp},
        {QStringLiteral("keysql"), InLiteral(t.keySql)},
        {QStringLiteral("keyname"), InLiteral(t.keyName)},
        {QStringLiteral("table"), InLiteral(t.sqlTable)},
        {QStringLiteral("tablename"), InLiteral(t.table)},
        {QStringLiteral("keydecl"), integerKey ? QStringLiteral("Int = -1") : QString::fromUtf8(keyRow.decl)},
        {QStringLiteral("keydefault"), integerKey ? QStringLiteral("-1") : QString::fromUtf8(keyRow.deflt)},
        {QStringLiteral("keyparameters"), keyAssignments.join(QLatin1Char('\n'))},
        {QStringLiteral("keyformatter"), keyFormatter},
        {QStringLiteral("idvalue"), keyValueOf(key, t.keyCode, id)},
        {QStringLiteral("keyvalue"), keyValueOf(key, t.keyCode, t.keyProp)},
        {QStringLiteral("andkeys"), andKeys},
        {QStringLiteral("andloadedkeys"), andLoadedKeys},
        {QStringLiteral("selectlist"), selectList},
        {QStringLiteral("count"), QString::number(1 + t.columns.size())},
        {QStringLiteral("id"), id},
    };
    for (const QString& base : kOwnNames)
        once.emplace_back(base, t.own(base));
    auto columnVars = [&](const classgen::ClassColumn& column, int index) -> classgen::Vars {
        const SwiftTypeRow& row = TypeRowFor(column.fType);
        return {{QStringLiteral("prop"), column.prop},
                {QStringLiteral("loaded"), column.loaded},
                {QStringLiteral("fieldsql"), InLiteral(column.sql)},
                {QStringLiteral("decl"), QString::fromUtf8(row.decl)},
                {QStringLiteral("default"), QString::fromUtf8(row.deflt)},
                {QStringLiteral("reader"), RowText(row.reader, column.prop, index, t)},
                {QStringLiteral("value"),
                 column.bytes ? QStringLiteral("X'\\(%1)'").arg(column.prop) : RowText(row.value, column.prop, 0, t)}};
    };
    auto build = [&](std::span<const Line> lines) { return classgen::Emit(lines, t, once, columnVars); };

    SwiftDB swift;
    swift.TableName = OnOneLine(t.table);
    swift.ClassName = classgen::Identifier(t.table, classgen::Language::Swift);
    swift.KeyParameters = keyParameters;
    swift.SetPropertyCode(build(kProperties));
    swift.SetFirstInit(build(kFirstInit));
    swift.SetSecondInit(build(kSecondInit));
    swift.SetSaveCode(build(kSaveCode));
    return swift.SourceCode();
}

}  // namespace

QStringList classgen::SwiftCalledNames()
{
    return kCalls;
}

void CreateTableHandlingSwift(const QString& table)
{
    RunTextGenerator(table, kTableHandlingSwiftDialog, [&] {
        return BuildSwiftText(
            classgen::CurrentClassTable(table, classgen::Language::Swift, kOwnNames, classgen::SwiftCalledNames()));
    });
}

}  // namespace CodeCutting
