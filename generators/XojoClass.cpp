#include "XojoClass.h"

#include "RBClass.h"
#include "XMLNames.h"

#include <QHash>
#include <QSet>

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

// A text inside a Xojo string literal: its quotes doubled.
QString InLiteral(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return out;
}

struct Binding {
    QString param;
    QString value;
    QString setter;
};

// One binding line per parameter. Parameters are whole names (a binding by
// replacing looks for ":name:"), so their order does not matter.
QString BindingBlock(const char* format, const std::vector<Binding>& bindings, const QString& sql)
{
    QStringList lines;
    for (const Binding& b : bindings)
        lines << Fill(QString::fromUtf8(format), {{QStringLiteral("sql"), sql},
                                                  {QStringLiteral("param"), b.param},
                                                  {QStringLiteral("value"), b.value},
                                                  {QStringLiteral("setter"), b.setter}});
    return lines.join(QLatin1Char('\n'));
}

// The names of the statements' parameters. A class whose binding replaces
// ":name:" in the SQL text (paramEnd ":") replaces it wherever it stands,
// also inside a quoted table or column name of that text, and ignores case
// as it does so. A parameter is named after what it binds (the key's
// parameter, a property, a loaded copy) and gains "_" while a quoted name of
// the table holds its marker or another parameter takes the name.
class ParamNames {
public:
    ParamNames(const ClassTable& t, const XojoClassTables& tables) : mEnd(QString::fromUtf8(tables.paramEnd))
    {
        if (mEnd.isEmpty())
            return;  // real parameters: the database finds them, never in a name
        for (const QString& sql : {t.sqlTable, t.keySql})
            addMarkers(sql);
        for (const ClassColumn& c : t.columns)
            addMarkers(c.sql);
        add(t.own(QStringLiteral("mkey")));
        for (const ClassColumn& k : t.otherKeys)
            add(k.loaded);
        for (const ClassColumn& c : t.columns)
            add(c.prop);
    }

    QString operator()(const QString& base) const { return mNames.value(base, base); }

private:
    // A parameter's name holds no ":", so a quoted name holds its marker
    // exactly where the name stands between two neighbouring colons: those
    // stretches, case-folded, are every name a marker could hide.
    void addMarkers(const QString& sql)
    {
        if (!sql.startsWith(QLatin1Char('"')))
            return;
        for (qsizetype from = sql.indexOf(QLatin1Char(':')); from >= 0;) {
            const qsizetype to = sql.indexOf(QLatin1Char(':'), from + 1);
            if (to < 0)
                break;
            mMarked.insert(sql.mid(from + 1, to - from - 1).toCaseFolded());
            from = to;
        }
    }

    void add(const QString& base)
    {
        if (mNames.contains(base))
            return;
        QString name = base;
        while (mMarked.contains(name.toCaseFolded()) || mTaken.contains(name.toCaseFolded()))
            name += QLatin1Char('_');
        mTaken.insert(name.toCaseFolded());
        mNames.insert(base, name);
    }

    QString mEnd;
    QSet<QString> mMarked;           // case-folded names that stand as ":name:" in a quoted name
    QSet<QString> mTaken;            // case-folded names given to parameters
    QHash<QString, QString> mNames;  // base -> name
};

bool IsText(const XojoTypeRow& row)
{
    return QLatin1String(row.type) == QLatin1String("String");
}

Vars ColumnVars(const ClassColumn& column, const XojoClassTables& tables, const ParamNames& params)
{
    const XojoTypeRow& row = RowFor(tables.types, column.fType);
    const bool date = column.fType == TypeCode::Date;
    const QString propset = PropertyInSetAccessor(column.prop);
    QString accessor = QString::fromUtf8(column.bytes ? tables.bytesAccessor : row.accessor);
    QString dateObject = accessor;
    dateObject.remove(QStringLiteral(".TotalSeconds"));
    // Xojo's "<>" on texts ignores case; StrComp with mode 0 compares bytes.
    QString changed = date          ? column.prop + QStringLiteral(".TotalSeconds <> ") + column.loaded
                      : IsText(row) ? QStringLiteral("StrComp(%1, %2, 0) <> 0").arg(column.prop, column.loaded)
                                    : column.prop + QStringLiteral(" <> ") + column.loaded;
    return {{QStringLiteral("field"), InLiteral(column.FullName)},
            {QStringLiteral("fieldsql"), InLiteral(column.sql)},
            {QStringLiteral("prop"), column.prop},
            {QStringLiteral("propset"), propset},
            {QStringLiteral("loaded"), column.loaded},
            {QStringLiteral("type"), QString::fromUtf8(row.type)},
            {QStringLiteral("accessor"), accessor},
            {QStringLiteral("dateobject"), dateObject},
            {QStringLiteral("setter"), QString::fromUtf8(column.bytes ? tables.bytesSetter : row.setter)},
            {QStringLiteral("param"), QString::fromUtf8(column.bytes ? tables.bytesParamPrefix : "") + QLatin1Char(':')
                                          + params(column.prop) + QString::fromUtf8(tables.paramEnd)},
            {QStringLiteral("changed"), changed},
            {QStringLiteral("default"), IsText(row)                                           ? QStringLiteral("\"\"")
                                        : QLatin1String(row.type) == QLatin1String("Boolean") ? QStringLiteral("False")
                                                                                              : QStringLiteral("0")},
            {QStringLiteral("keep"),
             column.loaded + QStringLiteral(" = ") + propset + (date ? QStringLiteral(".TotalSeconds") : QString())}};
}

QStringList EmitLines(std::span<const Line> lines, const ClassTable& t, const Vars& once, const XojoClassTables& types,
                      const ParamNames& params)
{
    return Emit(lines, t, once, [&](const ClassColumn& column, int) { return ColumnVars(column, types, params); });
}

void AddMethod(RBClass& c, const XojoMethod& m, const ClassTable& t, const Vars& once, const XojoClassTables& types,
               const ParamNames& params)
{
    c.Method_New(QString::fromUtf8(m.name), m.type);
    if (*m.parameters)
        c.Method_Parameters(Fill(QString::fromUtf8(m.parameters), once));
    if (*m.returnType)
        c.Method_ReturnType(QString::fromUtf8(m.returnType));
    c.Method_SourceLines(EmitLines(m.lines, t, once, types, params));
}

}  // namespace

QStringList XojoOwnNames()
{
    return {QStringLiteral("RowFound"),  QStringLiteral("mkey"),   QStringLiteral("sql"),  QStringLiteral("rs"),
            QStringLiteral("names"),     QStringLiteral("values"), QStringLiteral("sets"), QStringLiteral("sep"),
            QStringLiteral("dbConnect"), QStringLiteral("con")};
}

QStringList XojoCalledNames(const XojoClassTables& tables)
{
    // What this file writes: the comparison of texts and the row id as text.
    QStringList names{QStringLiteral("StrComp"), QStringLiteral("Str")};
    for (const char* name : tables.calls)
        names << QString::fromUtf8(name);
    return names;
}

QString BuildXojoClass(const ClassTable& t, const XojoClassTables& tables)
{
    std::vector<QString> columnNames;
    for (const structField& f : t.columns)
        columnNames.push_back(f.FullName.isEmpty() ? f.Name : f.FullName);
    RefuseNamesXMLCannotHold(t.table, t.keyName, columnNames);
    RefuseNamesWithLineBreaks(t.table, t.keyName, columnNames);
    // Only an integer key is filled from the new row id as a number; any
    // other key is handled as text (or as bytes, see below).
    const bool integerKey = t.keyCode == TypeCode::Integer;
    const XojoTypeRow& keyRow = RowFor(tables.types, integerKey ? TypeCode::Integer : TypeCode::String);

    // A key column that keeps bytes is addressed by its bytes, as a column
    // that keeps bytes is written: a blob parameter, never a text.
    const QString bytesSetter = QString::fromUtf8(tables.bytesSetter);
    const QString keySetter = t.keyBytes ? bytesSetter : QString::fromUtf8(keyRow.setter);
    auto setterOf = [&](const structField& f) { return QString::fromUtf8(RowFor(tables.types, f.fType).setter); };
    auto bytesValue = [&](const QString& prop) {
        return Fill(QString::fromUtf8(tables.bytesValue), {{QStringLiteral("prop"), prop}});
    };
    auto keyValue = [&](const QString& value) { return t.keyBytes ? bytesValue(value) : value; };
    // One key column's parameter in the SQL text and its binding.
    auto paramOf = [&](const structField& f, const QString& name) {
        return (f.bytes ? QString::fromUtf8(tables.bytesParamPrefix) : QString()) + QLatin1Char(':') + name
               + QString::fromUtf8(tables.paramEnd);
    };
    auto bindingOf = [&](const structField& f, const QString& name, const QString& value) {
        return f.bytes ? Binding{name, bytesValue(value), bytesSetter} : Binding{name, value, setterOf(f)};
    };
    const QString sqlName = t.own(QStringLiteral("sql"));
    const ParamNames params(t, tables);
    const QString mkey = params(t.own(QStringLiteral("mkey"))), keyField = t.keyField;
    structField keyColumn;
    keyColumn.bytes = t.keyBytes;
    const QString keyParam = paramOf(keyColumn, mkey);

    QString andKeys, andLoadedKeys;
    std::vector<Binding> keySetBindings{{mkey, keyValue(QStringLiteral("value")), keySetter}};
    std::vector<Binding> deleteBindings{{mkey, keyValue(keyField), keySetter}};
    std::vector<Binding> saveBindings{{mkey, keyValue(keyField), keySetter}};
    std::vector<Binding> loadedKeyBindings;
    for (const ClassColumn& k : t.otherKeys) {
        andKeys += QStringLiteral(" and ") + InLiteral(k.sql) + QStringLiteral(" = ") + paramOf(k, params(k.prop));
        andLoadedKeys += QStringLiteral(" and ") + InLiteral(k.sql) + QStringLiteral(" = ")
                         + paramOf(k, params(k.loaded));
        keySetBindings.push_back(bindingOf(k, params(k.prop), PropertyInSetAccessor(k.prop)));
        deleteBindings.push_back(bindingOf(k, params(k.loaded), k.loaded));
        saveBindings.push_back(bindingOf(k, params(k.loaded), k.loaded));
        loadedKeyBindings.push_back(bindingOf(k, params(k.loaded), k.loaded));
    }
    for (const ClassColumn& column : t.columns)
        if (!column.generated)
            saveBindings.push_back(bindingOf(column, params(column.prop), column.prop));

    Vars once = {
        {QStringLiteral("table"), InLiteral(t.sqlTable)},
        {QStringLiteral("keysql"), InLiteral(t.keySql)},
        {QStringLiteral("keyfield"), keyField},
        {QStringLiteral("keyparam"), keyParam},
        {QStringLiteral("keytype"), QString::fromUtf8(keyRow.type)},
        {QStringLiteral("keysetter"), keySetter},
        {QStringLiteral("newkey"), integerKey ? QStringLiteral("-1") : QStringLiteral("\"\"")},
        {QStringLiteral("rowidvalue"), integerKey ? QStringLiteral("LastRowID") : QStringLiteral("Str(LastRowID)")},
        {QStringLiteral("andkeys"), andKeys},
        {QStringLiteral("andloadedkeys"), andLoadedKeys},
        {QStringLiteral("keysetbindings"), BindingBlock(tables.binding, keySetBindings, sqlName)},
        {QStringLiteral("deletebindings"), BindingBlock(tables.binding, deleteBindings, sqlName)},
        {QStringLiteral("savebindings"), BindingBlock(tables.binding, saveBindings, sqlName)},
        {QStringLiteral("loadedkeybindings"), BindingBlock(tables.binding, loadedKeyBindings, sqlName)},
    };
    for (const QString& base : XojoOwnNames())
        once.emplace_back(base, base == QLatin1String("mkey") ? mkey : t.own(base));

    RBClass c;
    c.ClassName = QStringLiteral("DB") + Identifier(t.table, Language::Xojo);
    c.SuperClassName = QString();

    for (const XojoMethod& m : tables.leadingMethods)
        AddMethod(c, m, t, once, tables, params);

    for (const XojoPlainProperty& p : tables.leadingProperties) {
        c.Property_New(t.own(QString::fromUtf8(p.name)), false, p.visible);
        c.Property_Type(QString::fromUtf8(p.type));
    }
    // Whether the object holds a row of the table (its key found one, or
    // SaveData inserted it): SaveData then updates that row, or else inserts
    // one. A flag rather than a key value, so that every key value is a row's.
    c.Property_New(t.own(kRowFoundName), false, false);
    c.Property_Type(QStringLiteral("Boolean"));

    c.Property_New(t.keyProp, true, true);
    c.Property_BackingName(t.keyField);
    c.Property_SetCode(EmitLines(tables.keySetAccessor, t, once, tables, params));
    c.Property_Type(QString::fromUtf8(keyRow.type));

    for (const ClassColumn& column : t.columns) {
        c.Property_New(column.prop, false, true);
        c.Property_Type(QString::fromUtf8(RowFor(tables.types, column.fType).type));
    }
    // The values as they were loaded (or saved), so that SaveData writes only
    // what the user changed.
    for (const ClassColumn& column : t.columns) {
        c.Property_New(column.loaded, false, false);
        c.Property_Type(column.fType == TypeCode::Date ? QStringLiteral("Double")
                                                       : QString::fromUtf8(RowFor(tables.types, column.fType).type));
    }

    for (const XojoMethod& m : tables.trailingMethods)
        AddMethod(c, m, t, once, tables, params);

    return c.SourceCode();
}

}  // namespace CodeCutting::classgen
