#include "XojoClass.h"

#include "RBClass.h"

namespace CodeCutting::classgen {

namespace {

Vars ColumnVars(const structField& column, std::span<const XojoTypeRow> types)
{
    const XojoTypeRow& row = RowFor(types, column.fType);
    return {{QStringLiteral("field"), column.Name},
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
    // Only an integer key is filled from the new row id as a number; any
    // other key is handled as text.
    const bool integerKey = t.keyCode == TypeCode::Integer;
    const XojoTypeRow& keyRow = RowFor(tables.types, integerKey ? TypeCode::Integer : TypeCode::String);

    const Vars once = {
        {QStringLiteral("table"), t.table},
        {QStringLiteral("key"), t.key},
        {QStringLiteral("keytype"), QString::fromUtf8(keyRow.type)},
        {QStringLiteral("keysetter"), QString::fromUtf8(keyRow.setter)},
        {QStringLiteral("deletekeysetter"), QString::fromUtf8(keyRow.deleteSetter ? keyRow.deleteSetter : keyRow.setter)},
        {QStringLiteral("newkey"), integerKey ? QStringLiteral("-1") : QStringLiteral("\"\"")},
        {QStringLiteral("rowidvalue"), integerKey ? QStringLiteral("LastRowID") : QStringLiteral("Str(LastRowID)")},
        {QStringLiteral("columns"), JoinColumns(t, "«field»")},
        {QStringLiteral("values"), JoinColumns(t, ":«field»")},
        {QStringLiteral("assignments"), JoinColumns(t, "«field» = :«field»")},
    };

    RBClass c;
    c.ClassName = QStringLiteral("DB") + t.table;
    c.SuperClassName = QString();

    for (const XojoMethod& m : tables.leadingMethods)
        AddMethod(c, m, t, once, tables.types);

    for (const XojoPlainProperty& p : tables.leadingProperties) {
        c.Property_New(QString::fromUtf8(p.name), false, p.visible);
        c.Property_Type(QString::fromUtf8(p.type));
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
