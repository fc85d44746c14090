// Names in the Xojo project items: characters XML 1.0 cannot hold, and line
// breaks, which no Xojo string literal can hold, are refused before anything
// is written; tabs are written so that a parser reads them back as they were.
#include "CodeCutting.h"
#include "FileBytes.h"
#include "ScriptedDialogs.h"
#include "XMLNames.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const struct {
    const char* name;
    void (*generate)(const QString&);
} kXojoGenerators[] = {
    {"RecordSet", CodeCutting::CreateTableHandling},
    {"MBS", CodeCutting::CreateTableHandlingMBS},
};

// The texts of every element of that name, in document order.
QStringList elementTexts(const QString& document, const QString& element)
{
    QXmlStreamReader xml(document);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == element)
            texts << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return texts;
}

}  // namespace

TEST(XMLNames, FirstCharacterXMLCannotHold)
{
    const struct {
        const char* what;
        QString text;
        qsizetype index;
    } cases[] = {
        {"plain", "plain name", -1},
        {"tab, line feed, carriage return", "a\tb\nc\rd", -1},
        {"beyond U+FFFF (a pair)", QString::fromUtf8("x\xF0\x9F\x98\x80y"), -1},
        {"U+0000", QString(QChar(0)) + "a", 0},
        {"U+0001", "ab\x01", 2},
        {"U+001F", "\x1F", 0},
        {"U+000B", "a\x0B", 1},
        {"U+FFFE", "a" + QString(QChar(0xFFFE)), 1},
        {"U+FFFF", QString(QChar(0xFFFF)), 0},
        {"U+FFFD is a character", QString(QChar(0xFFFD)), -1},
        {"a lone high surrogate", "a" + QString(QChar(0xD83D)) + "b", 1},
        {"a high surrogate at the end", "ab" + QString(QChar(0xD83D)), 2},
        {"a lone low surrogate", QString(QChar(0xDE00)) + "a", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodeCutting::FirstCharacterXMLCannotHold(c.text), c.index) << c.what;
}

// A table whose names hold a character XML 1.0 cannot hold: both Xojo
// generators refuse it with a message that names the table and the column,
// and the chosen file stays as it was, with nothing beside it. The Swift
// class and the JSON file are still written.
TEST(XMLNames, XojoGeneratorsRefuseNamesXMLCannotHold)
{
    const struct {
        const char* table;
        const char* column;  // UTF-8
        const char* says;    // UTF-8
    } cases[] = {
        {"t1",
         "a\x01"
         "b",
         "column \"a[U+0001]b\" holds the character U+0001"},
        {"t2", "unit\x1F", "column \"unit[U+001F]\" holds the character U+001F"},
        {"t3", "x\xEF\xBF\xBE", "column \"x[U+FFFE]\" holds the character U+FFFE"},
        {"t4", "\xEF\xBF\xBF", "column \"[U+FFFF]\" holds the character U+FFFF"},
        {"bad\x02table", "a",
         "\"bad[U+0002]table\" cannot be written as a Xojo project item: its name holds the "
         "character U+0002"},
    };
    QString sql;
    for (const auto& c : cases)
        sql += QStringLiteral("CREATE TABLE \"%1\" (id INTEGER PRIMARY KEY, \"%2\" TEXT);")
                   .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column));
    // A key column's name counts as well.
    sql += QString::fromUtf8("CREATE TABLE t5 (\"k\x03\" TEXT PRIMARY KEY, v TEXT);");
    TestDatabase db(sql);
    fixture::connectAsCurrent(db);
    const QString out = db.folder() + "/out.xml";

    std::vector<std::pair<QString, QString>> expected;
    for (const auto& c : cases)
        expected.emplace_back(QString::fromUtf8(c.table), QString::fromUtf8(c.says));
    expected.emplace_back("t5", "column \"k[U+0003]\" holds the character U+0003");
    for (const auto& [table, says] : expected) {
        for (const auto& g : kXojoGenerators) {
            SCOPED_TRACE(QString(table + " / " + g.name).toStdString());
            writeFile(out, "old");
            ScopedDialogs dialogs;
            dialogs->answerFile(out);
            try {
                g.generate(table);
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& e) {
                const QString message = QString::fromUtf8(e.what());
                EXPECT_TRUE(message.contains(says)) << e.what();
                EXPECT_TRUE(message.contains("Nothing was written")) << e.what();
                EXPECT_EQ(CodeCutting::FirstCharacterXMLCannotHold(message), -1) << "the message holds the character";
            }
            EXPECT_EQ(readFile(out), "old");
            EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList({"fixture.db", "out.xml"}));
        }
        for (auto* other : {CodeCutting::CreateTableHandlingSwift, CodeCutting::CreateJSONFile}) {
            ScopedDialogs dialogs;
            dialogs->answerFile(db.folder() + "/other.txt");
            EXPECT_NO_THROW(other(table));
            QFile::remove(db.folder() + "/other.txt");
        }
    }
}

// A line feed or a carriage return in a table's name, its key's or a
// column's: both Xojo generators refuse the table with a message that names
// it and the column, on one line, and the chosen file stays as it was. The
// Swift class and the JSON file are still written.
TEST(XMLNames, XojoGeneratorsRefuseLineBreaks)
{
    TestDatabase db(QStringLiteral("CREATE TABLE \"two\nlines\" (id INTEGER PRIMARY KEY, v TEXT);"
                                   "CREATE TABLE cr (id INTEGER PRIMARY KEY, \"a\rb\" TEXT);"
                                   "CREATE TABLE lf_key (\"k\ney\" TEXT PRIMARY KEY, v TEXT);"));
    fixture::connectAsCurrent(db);
    const QString out = db.folder() + "/out.xml";
    const std::pair<QString, QString> cases[] = {
        {"two\nlines", "\"two[U+000A]lines\" cannot be written as a Xojo class: its name holds a line break (U+000A)"},
        {"cr", "the name of its column \"a[U+000D]b\" holds a line break (U+000D)"},
        {"lf_key", "the name of its column \"k[U+000A]ey\" holds a line break (U+000A)"},
    };
    for (const auto& [table, says] : cases) {
        for (const auto& g : kXojoGenerators) {
            SCOPED_TRACE(QString(table + " / " + g.name).toStdString());
            writeFile(out, "old");
            ScopedDialogs dialogs;
            dialogs->answerFile(out);
            try {
                g.generate(table);
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& e) {
                const QString message = QString::fromUtf8(e.what());
                EXPECT_TRUE(message.contains(says)) << e.what();
                EXPECT_TRUE(message.contains("Nothing was written")) << e.what();
                EXPECT_FALSE(message.contains('\n') || message.contains('\r')) << e.what();
            }
            EXPECT_EQ(readFile(out), "old");
            EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList({"fixture.db", "out.xml"}));
        }
        for (auto* other : {CodeCutting::CreateTableHandlingSwift, CodeCutting::CreateJSONFile}) {
            ScopedDialogs dialogs;
            dialogs->answerFile(db.folder() + "/other.txt");
            EXPECT_NO_THROW(other(table));
            QFile::remove(db.folder() + "/other.txt");
        }
    }
}

// Tabs in names are allowed: the project item parses, and every name reads
// back as the table's and the column's name.
TEST(XMLNames, TabsInNamesReadBackAsTheyWere)
{
    const QString column = QStringLiteral("a\tb c");
    TestDatabase db(QStringLiteral("CREATE TABLE \"w\tt\" (id INTEGER PRIMARY KEY, \"%1\" TEXT);").arg(column));
    fixture::connectAsCurrent(db);
    for (const auto& g : kXojoGenerators) {
        SCOPED_TRACE(g.name);
        const QString out = db.folder() + "/" + g.name + ".xml";
        ScopedDialogs dialogs;
        dialogs->answerFile(out);
        ASSERT_NO_THROW(g.generate("w\tt"));
        const QString document = QString::fromUtf8(readFile(out));
        // The class and its property carry identifiers made from the names...
        EXPECT_TRUE(elementTexts(document, "ObjName").contains("DBw_t"));
        EXPECT_TRUE(elementTexts(document, "ObjName").contains("a_b_c"));
        EXPECT_TRUE(elementTexts(document, "ItemDeclaration").contains("a_b_c As String"));
        // ...and the SQL the names themselves, tabs included.
        EXPECT_TRUE(elementTexts(document, "SourceLine").join('\n').contains("\"\"" + column + "\"\""));
        EXPECT_TRUE(elementTexts(document, "SourceLine").join('\n').contains("\"\"w\tt\"\""));
    }
}
