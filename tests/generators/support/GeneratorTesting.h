#pragma once
// Shared by the generator tests: the fixture database, one helper that runs a
// generator the way the user does (save dialog answered with a file in a
// temporary folder, the clock set to the golden day) and reads the file back,
// and the golden files the outputs are compared with (golden/, made by
// scripts/make-golden.sh and read by a reviewer).

#include "CodeCutting.h"
#include "FileBytes.h"
#include "FixtureDb.h"
#include "SQLConnectionMBS.h"
#include "ScopedClock.h"
#include "ScriptedDialogs.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace generator_testing {

// The date the Swift headers of the golden files carry (TODAY in
// scripts/make-golden.sh).
inline const QDate kGoldenDay{2024, 2, 29};

// The fixture, connected as Common::CurrentDB, shared by every test of a program.
inline TestDatabase& Db()
{
    static TestDatabase db(fixture::standardSql());
    if (!Common::CurrentDB)
        fixture::connectAsCurrent(db);
    return db;
}

using Generator = void (*)(const QString&);

// Runs generator for table with the save dialog answered, returns the file.
inline QString Generate(Generator generator, const QString& table)
{
    Db();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ScopedDialogs dialogs;
    ScopedClock clock(kGoldenDay);
    dialogs->answerFile(path);
    generator(table);
    EXPECT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs->messages.empty());
    return QString::fromUtf8(readFile(path));
}

// One line of golden/cases.tsv: a case name and the fixture table it is made from.
struct GoldenCase {
    std::string name;
    QString table;
};

inline void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::vector<GoldenCase> GoldenCases()
{
    std::vector<GoldenCase> cases;
    const QString text = QString::fromUtf8(readFile(sourcePath(QStringLiteral("tests/generators/golden/cases.tsv"))));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        cases.push_back({line.left(tab).toStdString(), line.mid(tab + 1)});
    }
    return cases;
}

// The golden file of one generator's output for a case ("<missing>" when there is none).
inline QString GoldenText(const char* folder, const GoldenCase& c, const char* ext)
{
    return QString::fromUtf8(
        readFile(sourcePath(QStringLiteral("tests/generators/golden/%1/%2.%3")
                                .arg(QLatin1String(folder), QString::fromStdString(c.name), QLatin1String(ext)))));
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

}  // namespace generator_testing
