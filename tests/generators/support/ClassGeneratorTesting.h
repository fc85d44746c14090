#pragma once
// Shared by the class generator tests (RecordSet, MBS, Swift): the fixture
// database, and one helper that runs a generator the way the user does (save
// dialog answered with a file in a temporary folder) and reads the file back.

#include "CodeCutting.h"
#include "FileBytes.h"
#include "FixtureDb.h"
#include "RBClass.h"
#include "SQLConnectionMBS.h"
#include "ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace classgen_testing {

// The fixture, connected as Common::CurrentDB, shared by every test of a program.
inline TestDatabase& Db()
{
    static TestDatabase db(fixture::standardSql());
    if (!Common::CurrentDB)
        fixture::connectAsCurrent(db);
    return db;
}

// Expected texts spell the 59 'a' left of the 70-byte column name as {a59}.
inline QString Expand(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("{a59}"), fixture::longColumnNameCut());
}

using Generator = void (*)(const QString&);

// Runs generator for table with the save dialog answered, returns the file.
inline QString Generate(Generator generator, const QString& table)
{
    Db();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    generator(table);
    EXPECT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs->messages.empty());
    return QString::fromUtf8(readFile(path));
}

// Compares two texts line by line first, so a failure names the first line
// that differs, then whole (line endings included).
inline void ExpectSameText(const QString& actual, const QString& expected)
{
    const QStringList a = actual.split(QLatin1Char('\n')), e = expected.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) {
        if (a[i] != e[i]) {
            ADD_FAILURE() << "first difference at line " << i + 1 << ":\n  actual:   " << a[i].toStdString()
                          << "\n  expected: " << e[i].toStdString();
            break;
        }
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// The lines of a raw literal that starts and ends on its own lines.
inline QStringList Lines(const char* text)
{
    QString s = Expand(text);
    if (s.startsWith(QLatin1Char('\n')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    return s.split(QLatin1Char('\n'));
}

// The expected Xojo class, member by member as the generators add them.
struct XojoMethodText {
    const char* name;
    int type;            // 0 public, 1 private
    const char* params;  // "" for none
    const char* result;  // "" for none
    const char* body;    // one source line per literal line
};

struct XojoPlainText {
    QString name;
    bool visible;
    QString type;
};

struct XojoClassText {
    QString table;
    std::vector<XojoMethodText> leadingMethods;
    std::vector<XojoPlainText> leadingProperties;
    const char* key;
    const char* keyType;
    const char* keySet;
    const char* properties;  // "name As Type", one per line; nullptr for none
    XojoMethodText constructor, remove, save;
};

// The whole document of that class, through the project item writer.
inline QString XojoDocument(const XojoClassText& e)
{
    RBClass c;
    c.ClassName = QStringLiteral("DB") + e.table;
    auto addMethod = [&](const XojoMethodText& m) {
        c.Method_New(QString::fromUtf8(m.name), m.type);
        c.Method_Parameters(QString::fromUtf8(m.params));
        c.Method_ReturnType(QString::fromUtf8(m.result));
        c.Method_SourceLines(Lines(m.body));
    };
    for (const XojoMethodText& m : e.leadingMethods)
        addMethod(m);
    for (const XojoPlainText& p : e.leadingProperties) {
        c.Property_New(p.name, false, p.visible);
        c.Property_Type(p.type);
    }
    c.Property_New(Expand(e.key), true, true);
    c.Property_SetCode(Lines(e.keySet));
    c.Property_Type(QString::fromUtf8(e.keyType));
    if (e.properties) {
        for (const QString& line : Lines(e.properties)) {
            const qsizetype as = line.lastIndexOf(QStringLiteral(" As "));
            c.Property_New(line.left(as), false, true);
            c.Property_Type(line.mid(as + 4));
        }
    }
    addMethod(e.constructor);
    addMethod(e.remove);
    addMethod(e.save);
    return c.SourceCode();
}

}  // namespace classgen_testing
