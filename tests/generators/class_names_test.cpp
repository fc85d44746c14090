// The names inside the generated classes, read as a compiler resolves them:
// inside a class its members are found before anything outside it (in Xojo
// without regard to case), so no property may share its name with a
// function, type or object that the class's own code calls or names, and no
// property may spell a word of the language. What a class calls is read from
// the generated text itself (every name its code uses that is no member and
// no local), so a line that starts calling something new is covered too:
// a table with a column named like each of those names must give a class in
// which none of them is a member.

#include "support/GeneratedClassRunner.h"
#include "support/GeneratorTesting.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <set>

using namespace generator_testing;

namespace {

struct Token {
    QString name;
    bool call = false;  // followed by "("
    bool type = false;  // after "new" or "As"
};

// The names a line of Xojo code uses by themselves: outside string literals
// and not after "." (a member of something else).
std::vector<Token> XojoTokens(const QString& line)
{
    std::vector<Token> tokens;
    QString previous;  // the previous word, for "new" / "As"
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c == u'"') {
            for (++i; i < line.size(); ++i)
                if (line[i] == u'"' && !(i + 1 < line.size() && line[i + 1] == u'"'))
                    break;
                else if (line[i] == u'"')
                    ++i;
            ++i;
            previous.clear();
            continue;
        }
        if (!(c.isLetter() || c == u'_')) {
            if (!c.isSpace())
                previous.clear();
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && (line[end].isLetterOrNumber() || line[end] == u'_'))
            ++end;
        const QString word = line.mid(i, end - i);
        qsizetype before = i - 1;
        while (before >= 0 && line[before].isSpace())
            --before;
        qsizetype after = end;
        while (after < line.size() && line[after].isSpace())
            ++after;
        if (before < 0 || line[before] != u'.') {
            const bool type = previous.compare("new", Qt::CaseInsensitive) == 0
                              || previous.compare("As", Qt::CaseInsensitive) == 0;
            tokens.push_back({word, after < line.size() && line[after] == u'(', type});
        }
        previous = word;
        i = end;
    }
    return tokens;
}

QString Lower(const QString& s)
{
    return s.toLower();
}

// The names a method declares for itself: parameters, dim-declared locals
// and catch variables, in lower case.
std::set<QString> XojoLocals(const QStringList& body, const std::vector<std::pair<QString, QString>>& parameters)
{
    std::set<QString> locals;
    for (const auto& [name, type] : parameters)
        locals.insert(Lower(name));
    static const QRegularExpression dim(R"re(^\s*dim ((?:\w+, )*\w+) As)re", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression caught(R"re(^\s*catch (\w+) as)re", QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : body) {
        const auto m = dim.match(line);
        if (m.hasMatch())
            for (const QString& name : m.captured(1).split(", "))
                locals.insert(Lower(name));
        const auto c = caught.match(line);
        if (c.hasMatch())
            locals.insert(Lower(c.captured(1)));
    }
    return locals;
}

// The names one Xojo class uses outside itself, in lower case; every misuse
// of a member found on the way is a failure.
std::set<QString> XojoOutsideNames(const QString& item, const std::string& what)
{
    const classrun::XojoClass cls = classrun::XojoClass::FromItem(item);
    std::set<QString> properties, members;
    for (const auto& [name, declared] : cls.names) {
        properties.insert(name);
        members.insert(name);
    }
    for (const auto& [name, body] : cls.methods)
        members.insert(name);

    std::vector<std::tuple<QString, QStringList, std::set<QString>>> bodies;  // name, lines, locals
    for (const auto& [name, body] : cls.methods) {
        const auto p = cls.parameters.find(name);
        bodies.emplace_back(name, body,
                            XojoLocals(body, p == cls.parameters.end() ? decltype(p->second){} : p->second));
    }
    bodies.emplace_back("the key's Set accessor", cls.keySetter,
                        XojoLocals(cls.keySetter, {{QStringLiteral("value"), QString()}}));

    std::set<QString> outside;
    for (const auto& [method, body, locals] : bodies) {
        bool mentionsProperty = false;
        for (const QString& line : body) {
            for (const Token& t : XojoTokens(line)) {
                const QString name = Lower(t.name);
                const bool local = locals.count(name) > 0, property = properties.count(name) > 0;
                if ((t.call || t.type) && (property || (t.type && local)))
                    ADD_FAILURE() << what << ": " << method.toStdString() << " calls or names " << t.name.toStdString()
                                  << ", which the class's own " << name.toStdString()
                                  << " hides: " << line.toStdString();
                if (property && !local)
                    mentionsProperty = true;
                if (!local && !members.count(name))
                    outside.insert(name);
            }
        }
        // A method that works on the properties takes no parameter under a
        // property's name (the key's Set accessor names such a property
        // through Self).
        const auto p = cls.parameters.find(method);
        if (mentionsProperty && p != cls.parameters.end())
            for (const auto& [parameter, type] : p->second)
                if (properties.count(Lower(parameter)))
                    ADD_FAILURE() << what << ": " << method.toStdString() << " takes " << parameter.toStdString()
                                  << ", the name of a property it may mean";
    }
    return outside;
}

// The names a line of Swift code calls by themselves: outside string
// literals (but inside their interpolations) and not after ".".
std::vector<QString> SwiftCalls(const QString& text)
{
    std::vector<QString> calls;
    // The code outside literals and inside interpolations, literal texts
    // replaced by blanks.
    QString code;
    std::vector<int> depth;  // open parentheses of each interpolation in hand
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'(') {
                inString = false;
                depth.push_back(0);
                code += QLatin1Char(' ');
                ++i;
            } else if (c == u'\\') {
                ++i;
            } else if (c == u'"') {
                inString = false;
                code += QLatin1Char(' ');
            }
            continue;
        }
        if (c == u'"') {
            inString = true;
            code += QLatin1Char(' ');
            continue;
        }
        if (!depth.empty() && c == u'(')
            ++depth.back();
        if (!depth.empty() && c == u')' && depth.back()-- == 0) {
            depth.pop_back();
            inString = true;
            code += QLatin1Char(' ');
            continue;
        }
        code += c;
    }
    static const QRegularExpression word(R"re((\.\s*)?\b([A-Za-z_]\w*)\s*\()re",
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression declaration(R"re(\b(?:func|init)\s*$)re");
    for (auto it = word.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty() || m.captured(2) == "init")
            continue;
        if (declaration.match(code.left(m.capturedStart(2))).hasMatch())
            continue;
        calls.push_back(m.captured(2));
    }
    return calls;
}

std::set<QString> SwiftOutsideNames(const QString& source, const std::string& what)
{
    const classrun::SwiftClass cls = classrun::SwiftClass::FromSource(source);
    std::set<QString> outside;
    for (const QString& name : SwiftCalls(source)) {
        if (cls.types.count(name))
            ADD_FAILURE() << what << ": the class calls " << name.toStdString() << "(), which its own property hides";
        else
            outside.insert(name);
    }
    return outside;
}

const struct {
    const char* name;
    Generator generator;
    bool swift;
} kGenerators[] = {
    {"RecordSet", CodeCutting::CreateTableHandling, false},
    {"MBS", CodeCutting::CreateTableHandlingMBS, false},
    {"Swift", CodeCutting::CreateTableHandlingSwift, true},
};

QString Generated(Generator generator, const TestDatabase& db, const QString& table)
{
    fixture::connectAsCurrent(db);
    const QString text = Generate(generator, table);
    Common::CurrentDB.reset();
    return text;
}

QString Quoted(const QString& name)
{
    return "\"" + QString(name).replace("\"", "\"\"") + "\"";
}

}  // namespace

// What the fixture's classes call or name outside themselves; then a table
// with a column named like each of those (and like the Constructor's
// parameter and the methods' locals): its class has none of them as a member.
TEST(GeneratedNames, NoMemberHidesWhatTheClassCalls)
{
    const TestDatabase standard(fixture::standardSql());
    for (const auto& g : kGenerators) {
        SCOPED_TRACE(g.name);
        std::set<QString> outside;
        for (const GoldenCase& c : GoldenCases()) {
            const QString text = Generated(g.generator, standard, c.table);
            const std::string what = std::string(g.name) + " / " + c.name;
            const std::set<QString> names = g.swift ? SwiftOutsideNames(text, what) : XojoOutsideNames(text, what);
            outside.insert(names.begin(), names.end());
        }
        ASSERT_TRUE(outside.count(g.swift ? "dbRows" : "strcomp")) << "the scan found no call";

        // One column per name (Xojo: in lower case, which Xojo does not tell
        // apart), beside a date, a text and a BLOB column so that the class
        // writes everything it can.
        QStringList columns{"id INTEGER PRIMARY KEY", "born date", "s TEXT", "raw BLOB"};
        std::set<QString> taken{"id", "born", "s", "raw"};
        QStringList extra;
        for (const QString& name : outside)
            extra << name;
        if (!g.swift)
            extra << QStringList{"con", "sql", "names", "values", "sets", "sep", "rs", "mkey", "rowfound", "dbconnect"};
        for (const QString& name : extra)
            if (taken.insert(name.toLower()).second)
                columns << Quoted(name) + " TEXT";
        const TestDatabase hostile("CREATE TABLE hostile (" + columns.join(", ") + ");");
        const QString text = Generated(g.generator, hostile, "hostile");
        const std::string what = std::string(g.name) + " / hostile";
        if (g.swift) {
            const classrun::SwiftClass cls = classrun::SwiftClass::FromSource(text);
            for (const QString& name : outside)
                EXPECT_FALSE(cls.types.count(name)) << "a property named " << name.toStdString();
            SwiftOutsideNames(text, what);
        } else {
            const classrun::XojoClass cls = classrun::XojoClass::FromItem(text);
            for (const QString& name : outside)
                EXPECT_FALSE(cls.names.count(name) || cls.methods.count(name))
                    << "a member named " << name.toStdString();
            const std::set<QString> used = XojoOutsideNames(text, what);
            for (const QString& name : used)
                EXPECT_TRUE(outside.count(name)) << "the hostile class alone uses " << name.toStdString();
        }
    }
}

// A Xojo property never spells a word of the language: not an intrinsic
// type (columns named text or color are common), and no key's backing
// property ("m" and the key's property: me, mod).
TEST(GeneratedNames, NoXojoPropertySpellsAWord)
{
    const QStringList types{"String", "Integer", "Int8",   "Int16",   "Int32",  "Int64",   "UInt8",
                            "UInt16", "UInt32",  "UInt64", "Single",  "Double", "Boolean", "Currency",
                            "Color",  "Text",    "Ptr",    "Variant", "Auto"};
    QStringList columns;
    for (const QString& t : types)
        columns << Quoted(t.toLower()) + " TEXT";
    const TestDatabase db("CREATE TABLE typed (id INTEGER PRIMARY KEY, " + columns.join(", ")
                          + ");"
                            "CREATE TABLE keyed_e (e INTEGER PRIMARY KEY, v TEXT);"
                            "CREATE TABLE keyed_od (od TEXT PRIMARY KEY, v TEXT);"
                            "CREATE TABLE keyed_sgbox (sgbox INTEGER PRIMARY KEY, v TEXT);");
    QStringList words = types;
    words << "Me"
          << "Mod"
          << "MsgBox";
    for (const auto& g : kGenerators) {
        if (g.swift)
            continue;
        for (const char* table : {"typed", "keyed_e", "keyed_od", "keyed_sgbox"}) {
            SCOPED_TRACE(std::string(g.name) + " / " + table);
            const classrun::XojoClass cls = classrun::XojoClass::FromItem(Generated(g.generator, db, table));
            ASSERT_FALSE(cls.names.empty());
            if (QLatin1String(table).startsWith(QLatin1String("keyed_"))) {
                // the key keeps its name; its backing moves
                EXPECT_EQ(cls.keyProperty, QString::fromLatin1(table).mid(6));
            }
            for (const QString& word : words)
                EXPECT_FALSE(cls.names.count(word.toLower())) << "a property named " << word.toStdString();
        }
    }
}
