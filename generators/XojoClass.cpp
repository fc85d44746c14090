#include "XojoClass.h"

#include "RBClass.h"
#include "XMLNames.h"

#include <algorithm>

namespace CodeCutting::classgen {

namespace {

// The column's property as the key's Set accessor names it: there "value"
// (in any case, as Xojo names go) is the accessor's parameter.
QString PropertyInSetAccessor(const QString& name)
{
    if (name.compare(QLatin1String("value"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Self.") + name;
    return name;
}

struct Binding {
    QString param;
    QString value;
    QString setter;
};

// The bindings in the order given, except that a parameter whose ":name"
// stands inside another's (scale_difference in scale_difference_uom) comes
// after that one: a replacement then never rewrites part of a longer name.
std::vector<Binding> LongerNamesFirst(std::vector<Binding> rest)
{
    auto inside = [](const Binding& a, const Binding& b) {
        const QString pa = QLatin1Char(':') + a.param, pb = QLatin1Char(':') + b.param;
        return pa.size() < pb.size() && pb.contains(pa, Qt::CaseInsensitive);
    };
    std::vector<Binding> ordered;
    while (!rest.empty()) {
        size_t next = 0;
        while (std::any_of(rest.begin(), rest.end(), [&](const Binding& b) { return inside(rest[next], b); }))
            ++next;  // a strictly longer name always remains, so this ends
        ordered.push_back(rest[next]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(next));
    }
    return ordered;
}

// One binding line per parameter.
QString BindingBlock(const char* format, std::vector<Binding> bindings, bool byReplacing)
{
    if (byReplacing)
        bindings = LongerNamesFirst(std::move(bindings));
    QStringList lines;
    for (const Binding& b : bindings)
        lines << Fill(QString::fromUtf8(format), {{QStringLiteral("param"), b.param},
                                                  {QStringLiteral("value"), b.value},
                                                  {QStringLiteral("setter"), b.setter}});
    return lines.join(QLatin1Char('\n'));
}

Vars ColumnVars(const structField& column, std::span<const XojoTypeRow> types)
{
    const XojoTypeRow& row = RowFor(types, column.fType);
    return {{QStringLiteral("field"), column.Name},
            {QStringLiteral("prop"), PropertyInSetAccessor(column.Name)},
            {QStringLiteral("type"), QString::fromUtf8(row.type)},
            {QStringLiteral("accessor"), QString::fromUtf8(row.accessor)},
            {QStringLiteral("setter"), QString::fromUtf8(row.setter)}};
}

QStringList EmitLines(std::span<const Line> lines, const ClassTable& t, const Vars& once,
                      std::span<const XojoTypeRow> types)
{
    return Emit(lines, t, once, [&](const structField& column, int) { return ColumnVars(column, types); });
}

void AddMethod(RBClass& c, const XojoMethod& m, const ClassTable& t, const Vars& once,
               std::span<const XojoTypeRow> types)
{
    c.Method_New(QString::fromUtf8(m.name), m.type);
    if (*m.parameters)
        c.Method_Parameters(QString::fromUtf8(m.parameters));
    if (*m.returnType)
        c.Method_ReturnType(QString::fromUtf8(m.returnType));
    c.Method_SourceLines(EmitLines(m.lines, t, once, types));
}

}  // namespace

QString BuildXojoClass(const ClassTable& t, const XojoClassTables& tables)
{
    RefuseNamesXMLCannotHold(t.table, t.key, t.columns);
    // Only an integer key is filled from the new row id as a number; any
    // other key is handled as text.
    const bool integerKey = t.keyCode == TypeCode::Integer;
    const XojoTypeRow& keyRow = RowFor(tables.types, integerKey ? TypeCode::Integer : TypeCode::String);

    const QString keySetter = QString::fromUtf8(keyRow.setter);
    const QString deleteKeySetter = QString::fromUtf8(keyRow.deleteSetter ? keyRow.deleteSetter : keyRow.setter);
    auto setterOf = [&](const structField& f) { return QString::fromUtf8(RowFor(tables.types, f.fType).setter); };

    QString andKeys;
    std::vector<Binding> keySetBindings{{QStringLiteral("mkey"), QStringLiteral("value"), keySetter}};
    std::vector<Binding> deleteBindings{{t.key, t.key, deleteKeySetter}};
    for (const structField& k : t.otherKeys) {
        andKeys += QStringLiteral(" and ") + k.Name + QStringLiteral(" = :") + k.Name;
        keySetBindings.push_back({k.Name, PropertyInSetAccessor(k.Name), setterOf(k)});
        deleteBindings.push_back({k.Name, k.Name, setterOf(k)});
    }
    std::vector<Binding> saveBindings{{QStringLiteral("mkey"), QLatin1Char('m') + t.key, keySetter}};
    for (const structField& column : t.columns)
        saveBindings.push_back({column.Name, column.Name, setterOf(column)});

    // A given key goes into the insert with its value; SQLite numbers the
    // row id itself.
    QString insertColumns = JoinColumns(t, "«field»"), insertValues = JoinColumns(t, ":«field»");
    if (t.givenKey) {
        insertColumns = t.columns.empty() ? t.key : t.key + QStringLiteral(", ") + insertColumns;
        insertValues = t.columns.empty() ? QStringLiteral(":mkey") : QStringLiteral(":mkey, ") + insertValues;
    }

    const Vars once = {
        {QStringLiteral("table"), t.table},
        {QStringLiteral("key"), t.key},
        {QStringLiteral("keytype"), QString::fromUtf8(keyRow.type)},
        {QStringLiteral("keysetter"), keySetter},
        {QStringLiteral("deletekeysetter"), deleteKeySetter},
        {QStringLiteral("newkey"), integerKey ? QStringLiteral("-1") : QStringLiteral("\"\"")},
        {QStringLiteral("rowidvalue"), integerKey ? QStringLiteral("LastRowID") : QStringLiteral("Str(LastRowID)")},
        {QStringLiteral("insertcolumns"), insertColumns},
        {QStringLiteral("insertvalues"), insertValues},
        {QStringLiteral("assignments"), JoinColumns(t, "«field» = :«field»")},
        {QStringLiteral("andkeys"), andKeys},
        {QStringLiteral("keysetbindings"), BindingBlock(tables.binding, keySetBindings, tables.bindsByReplacing)},
        {QStringLiteral("deletebindings"), BindingBlock(tables.binding, deleteBindings, tables.bindsByReplacing)},
        {QStringLiteral("savebindings"), BindingBlock(tables.binding, saveBindings, tables.bindsByReplacing)},
    };
    if (t.givenKey)
        RefuseColumnNamed(t, kRowFoundName);

    RBClass c;
    c.ClassName = QStringLiteral("DB") + t.table;
    c.SuperClassName = QString();

    for (const XojoMethod& m : tables.leadingMethods)
        AddMethod(c, m, t, once, tables.types);

    for (const XojoPlainProperty& p : tables.leadingProperties) {
        c.Property_New(QString::fromUtf8(p.name), false, p.visible);
        c.Property_Type(QString::fromUtf8(p.type));
    }
    if (t.givenKey) {
        // Whether the key found its row: SaveData updates that row, or else
        // inserts one with the key's values.
        c.Property_New(kRowFoundName, false, false);
        c.Property_Type(QStringLiteral("Boolean"));
    }

    c.Property_New(t.key, true, true);
    c.Property_SetCode(EmitLines(tables.keySetAccessor, t, once, tables.types));
    c.Property_Type(QString::fromUtf8(keyRow.type));

    for (const structField& column : t.columns) {
        c.Property_New(column.Name, false, true);
        c.Property_Type(QString::fromUtf8(RowFor(tables.types, column.fType).type));
    }

    for (const XojoMethod& m : tables.trailingMethods)
        AddMethod(c, m, t, once, tables.types);

    return c.SourceCode();
}

}  // namespace CodeCutting::classgen
