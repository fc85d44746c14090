#include "ClassLines.h"

#include "SQLConnectionMBS.h"

#include <QStringList>
#include <cassert>
#include <stdexcept>

namespace CodeCutting::classgen {

// Copies the text between placeholders and the values in turn: "a«field»b" with field = Id finds
// the marks at 1 and 7, appends "a" and "Id", and goes on from 8 to give "aIdb".
QString Fill(QString line, const Vars& vars)
{
    static const QChar open(0x00AB), close(0x00BB);  // « »
    QString out;
    out.reserve(line.size() + 32);
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = line.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : line.indexOf(close, start + 1);
        // Reached when no opening mark is left, or when one has no closing mark; the rest of the
        // line is then copied unchanged.
        if (end < 0) {
            out += QStringView(line).mid(from);
            return out;
        }
        out += QStringView(line).mid(from, start - from);
        const QStringView name = QStringView(line).mid(start + 1, end - start - 1);
        bool found = false;
        // The first entry with a matching name wins, so in Emit a value from once takes precedence
        // over a per-column value of the same name.
        for (const auto& [key, value] : vars) {
            if (key == name) {
                out += value;
                found = true;
                break;
            }
        }
        assert(found && "a line names a placeholder the generator does not fill");
        if (!found)
            out += QStringView(line).mid(start, end - start + 1);
        from = end + 1;
    }
}

namespace {

// Words a property cannot take: the language's own, and the names the class
// gives its methods.
// clang-format off
constexpr const char* kXojoWords[] = {
    "AddHandler", "AddressOf", "Aggregates", "And", "Array", "As", "Assigns", "Attributes", "Break",
    "ByRef", "ByVal", "Call", "Case", "Catch", "Class", "Const", "Continue", "CType", "Declare",
    "Delegate", "Dim", "Do", "DownTo", "Each", "Else", "ElseIf", "End", "Enum", "Event", "Exception",
    "Exit", "Extends", "False", "Finally", "For", "Function", "Global", "GoTo", "Handles", "If",
    "Implements", "In", "Inherits", "Interface", "Is", "IsA", "Lib", "Loop", "Me", "Mod", "Module",
    "Namespace", "New", "Next", "Nil", "Not", "Object", "Of", "Or", "ParamArray", "Private", "Property",
    "Protected", "Public", "Raise", "RaiseEvent", "Redim", "Rem", "RemoveHandler", "Return", "Select",
    "Self", "Shared", "Soft", "Static", "Step", "Structure", "Sub", "Super", "Then", "To", "True", "Try",
    "Until", "Using", "Var", "WeakAddressOf", "Wend", "While", "With", "Xor",
    // the intrinsic types, which no property may be named after
    "Auto", "Boolean", "Color", "Currency", "Double", "Int8", "Int16", "Int32", "Int64", "Integer", "Ptr",
    "Single", "String", "Text", "UInt8", "UInt16", "UInt32", "UInt64", "Variant",
    "Constructor", "Delete", "SaveData", "LastRowID", "ParamByName",
};
// clang-format on
// clang-format off
constexpr const char* kSwiftWords[] = {
    "associatedtype", "class", "deinit", "enum", "extension", "fileprivate", "func", "import", "init",
    "inout", "internal", "let", "open", "operator", "private", "precedencegroup", "protocol", "public",
    "rethrows", "static", "struct", "subscript", "typealias", "var", "break", "case", "catch", "continue",
    "default", "defer", "do", "else", "fallthrough", "for", "guard", "if", "in", "repeat", "return",
    "throw", "switch", "where", "while", "Any", "as", "await", "false", "is", "nil", "self", "Self",
    "super", "throws", "true", "try", "Type", "Protocol", "_",
    "saveData", "setID",
};
// clang-format on

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

template <size_t N>
bool IsOneOf(const QString& name, const char* const (&words)[N], Qt::CaseSensitivity cs)
{
    for (const char* w : words)
        if (name.compare(QLatin1String(w), cs) == 0)
            return true;
    return false;
}

Qt::CaseSensitivity NameCase(Language language)
{
    // Xojo names ignore case; Swift's do not.
    return language == Language::Xojo ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

}  // namespace

QString Identifier(const QString& name, Language language)
{
    QString prop;
    for (const QChar c : name) {
        const bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                           || c == u'_';
        const bool ok = language == Language::Xojo ? ascii : (ascii || (c.unicode() > 0x7F && c.isLetterOrNumber()));
        prop += ok ? c : QChar(u'_');
    }
    if (prop.isEmpty() || prop[0].isDigit())
        prop.prepend(QLatin1Char('_'));
    return prop;
}

namespace {

// A word of the language, one of the class's method names, or one of the
// names its code calls (see ClassTable).
bool IsReserved(const QString& name, Language language, const QStringList& calledNames)
{
    const bool word = language == Language::Xojo ? IsOneOf(name, kXojoWords, Qt::CaseInsensitive)
                                                 : IsOneOf(name, kSwiftWords, Qt::CaseSensitive);
    return word || calledNames.contains(name, NameCase(language));
}

QString PropertyName(const QString& name, Language language, const QStringList& calledNames)
{
    QString prop = Identifier(name, language);
    if (IsReserved(prop, language, calledNames))
        prop += QLatin1Char('_');
    return prop;
}

}  // namespace

QString SqlName(const QString& name)
{
    if (IsPlainIdentifier(name) && !platform::IsSqlKeyword(name))
        return name;
    return QuoteIdentifier(name);
}

namespace {

// A view has no row id and no key of its own: a class keyed by either would
// load no row and insert where it means to update.
void RefuseView(const QString& table)
{
    QString literal = table;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    SQLCommandMBS cmd(Common::CurrentDB.get(),
                      QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE name = '%1' COLLATE NOCASE "
                                     "AND type = 'view'")
                          .arg(literal),
                      0);
    cmd.Execute();
    if (cmd.FetchNext() && cmd.Field(0).asInt64() > 0)
        throw std::runtime_error(
            QStringLiteral("\"%1\" is a view: it has no key and no row id, so a class cannot load, save or "
                           "delete its rows. Generate the class of the table it shows, or write the JSON file of "
                           "the view. Nothing was written.")
                .arg(table)
                .toStdString());
}

}  // namespace

ClassTable CurrentClassTable(const QString& table, Language language, const QStringList& ownBases,
                             const QStringList& calledNames)
{
    RefuseView(table);
    ClassTable t;
    t.table = table;
    t.sqlTable = SqlName(table);
    t.key = PrimaryField;
    t.keyCode = PrimaryField.isEmpty() ? TypeCode::Unknown : PrimaryFieldType;
    // The key column is the one the schema marks, never one whose name merely
    // looks alike (a cut name, another case).
    for (const structField& f : Flds) {
        if (!t.key.isEmpty() && f.fPK == 1) {
            t.keyName = f.FullName;
            t.keyBytes = f.bytes;
            continue;
        }
        ClassColumn c;
        static_cast<structField&>(c) = f;
        t.columns.push_back(c);
    }
    if (!t.key.isEmpty()) {
        t.givenKey = !PrimaryFieldIsRowID;
    } else {
        // No key column: address the rows by SQLite's row id, under the first
        // of its names that no column of the table takes for itself.
        auto taken = [&](const QString& name) {
            for (const structField& f : Flds)
                if (SameColumnName(f.FullName, name))
                    return true;
            return false;
        };
        for (const char* name : {"rowid", "oid", "_rowid_"}) {
            if (!taken(QLatin1String(name))) {
                t.key = QLatin1String(name);
                t.keyCode = TypeCode::Integer;
                t.rowidKey = true;
                break;
            }
        }
        if (!t.rowidKey)
            throw std::runtime_error(
                QStringLiteral("The table \"%1\" has no key column, and its columns rowid, oid and _rowid_ "
                               "hide SQLite's row id, so a class cannot address its rows.")
                    .arg(table)
                    .toStdString());
    }
    if (t.rowidKey)
        t.keyName = t.key;
    t.keySql = SqlName(t.keyName);

    // Properties: the key's first, then the columns', each unique.
    const Qt::CaseSensitivity cs = NameCase(language);
    QStringList props;
    auto unique = [&](const QString& base) {
        QString prop = base;
        for (int n = 2; props.contains(prop, cs); ++n)
            prop = base + QLatin1Char('_') + QString::number(n);
        props << prop;
        return prop;
    };
    t.keyProp = unique(PropertyName(t.key, language, calledNames));
    // A Xojo computed property keeps its value in a backing property, "m" +
    // its name, which spells no word and hides nothing either; no column's
    // property can then take it.
    if (language == Language::Xojo) {
        t.keyField = QLatin1Char('m') + t.keyProp;
        while (IsReserved(t.keyField, language, calledNames))
            t.keyField += QLatin1Char('_');
        props << t.keyField;
    }
    for (ClassColumn& c : t.columns) {
        c.prop = unique(PropertyName(c.Name, language, calledNames));
        c.sql = SqlName(c.FullName);
    }

    // The class's own names give way to the properties and to one another.
    QStringList taken = props;
    auto own = [&](const QString& base) {
        QString name = base;
        while (taken.contains(name, cs))
            name += QLatin1Char('_');
        taken << name;
        return name;
    };
    for (const QString& base : ownBases)
        t.ownNames.emplace_back(base, own(base));
    const QString loadedPrefix = language == Language::Xojo ? QStringLiteral("Loaded_") : QStringLiteral("loaded_");
    for (ClassColumn& c : t.columns)
        c.loaded = own(loadedPrefix + c.prop);

    if (!t.rowidKey)
        for (qsizetype k = 1; k < KeyFields.size(); ++k)
            for (const ClassColumn& c : t.columns)
                if (c.FullName == KeyFields[k])
                    t.otherKeys.push_back(c);
    return t;
}

bool ClassTable::isOtherKey(const structField& column) const
{
    for (const ClassColumn& k : otherKeys)
        if (k.FullName == column.FullName)
            return true;
    return false;
}

QString ClassTable::own(const QString& base) const
{
    for (const auto& [b, name] : ownNames)
        if (b == base)
            return name;
    throw std::logic_error("a class name that the generator did not ask for: " + base.toStdString());
}

}  // namespace CodeCutting::classgen
