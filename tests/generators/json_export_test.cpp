// The JSON export: whole files against the golden files and literal texts,
// its layout against JSONNode's, and the file handling around it.
#include "CodeCutting.h"
#include "FileBytes.h"
#include "JSONNode.h"
#include "ReadOnlyFolder.h"
#include "ScriptedDialogs.h"
#include "SQLConnectionMBS.h"
#include "support/FixtureDb.h"
#include "support/GeneratorTesting.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using fixture::connectAsCurrent;

namespace {

// Runs the export of table into path with the save dialog answered.
void exportTable(const QString& table, const QString& path)
{
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    CodeCutting::CreateJSONFile(table);
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].suggestedFileName, "JSON_" + table);
}

QJsonObject parse(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// The golden file of the case made from table (see golden/cases.tsv).
QByteArray goldenJson(const QString& table)
{
    for (const generator_testing::GoldenCase& c : generator_testing::GoldenCases())
        if (c.table == table)
            return generator_testing::GoldenText("json", c, "json").toUtf8();
    ADD_FAILURE() << "no golden case for " << table.toStdString();
    return {};
}

}  // namespace

// Every table of the fixture as its golden file has it, and the database
// file untouched by the exports.
TEST(JSONExport, EveryTableAsItsGoldenFile)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    const QByteArray before = fileHash(db.path());
    for (const generator_testing::GoldenCase& c : generator_testing::GoldenCases()) {
        SCOPED_TRACE(c.name);
        const QString out = QDir(db.folder()).filePath("out.json");
        exportTable(c.table, out);
        EXPECT_EQ(readFile(out), goldenJson(c.table));
        EXPECT_TRUE(parse(readFile(out)).contains(c.table));
    }
    Common::CurrentDB.reset();
    EXPECT_EQ(fileHash(db.path()), before) << "the database file was changed";
}

// Values whose text form matters, checked in the file's own text.
TEST(JSONExport, ExactTextOfValues)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("all.json");
    exportTable(fixture::kAllTypes, out);
    const QString text = QString::fromUtf8(readFile(out));
    for (const char* fragment : {
             "\"l\": 9007199254740993,",            // beyond a double's 53 bits, exact
             "\"i\": -9223372036854775808,", "\"l\": 9223372036854775807,",
             "\"d\": 0.1,", "\"d\": 1e+308,", "\"n\": 1.5,", "\"d\": 2.2250738585072014e-308,",
             "\"cur\": 12.34,", "\"cur\": -2.5,",
             "\"b\": true", "\"b\": false", "\"b\": \"yes\"", "\"b\": null",
             "\"dt\": \"2024-02-29 13:45:10\",", "\"da\": \"2024-02-29 00:00:00\",",
             "\"da\": \"not a date\",", "\"dt\": 12345,", "\"ts\": \"\",", "\"ts\": \"2024-01-01 08:00:00.250\",",
             "\"s\": \"gr\xC3\xBCn \\\"q\\\" \\\\ tab\\tnl\\n\\u0001\",",
             "\"s\": \"A\xEF\xBF\xBD" "B\xEF\xBF\xBD\",",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(fragment))) << fragment;
    }
}

TEST(JSONExport, DateColumnValues)
{
    const struct {
        const char* stored;  // SQL literal
        const char* json;    // member value in the file
    } cases[] = {
        {"'2024-02-29 13:45:10'", "\"2024-02-29 13:45:10\""},
        {"'2024-02-29T13:45:10'", "\"2024-02-29 13:45:10\""},
        {"'2024-02-29'", "\"2024-02-29 00:00:00\""},
        {"'2024-02-29 13:45'", "\"2024-02-29 13:45:00\""},
        {"'2024-02-29 13:45:10.5'", "\"2024-02-29 13:45:10.500\""},
        {"'2024-02-29 13:45:10.000'", "\"2024-02-29 13:45:10\""},
        // Not a plain date-time: kept as SQLite holds it.
        {"'2023-02-29'", "\"2023-02-29\""},
        {"'2024-02-29 24:00:00'", "\"2024-02-29 24:00:00\""},
        {"'2024-02-29 13:45:10Z'", "\"2024-02-29 13:45:10Z\""},
        {"'2024-02-29 13:45:10+02:00'", "\"2024-02-29 13:45:10+02:00\""},
        {"'2024-02-29 13:45:10.123456'", "\"2024-02-29 13:45:10.123456\""},
        {"'tomorrow'", "\"tomorrow\""},
        {"''", "\"\""},
        {"1709214310", "1709214310"},
        {"2460370.5", "2460370.5"},
        {"NULL", "null"},
    };
    QString sql = "CREATE TABLE d (v DATETIME); INSERT INTO d VALUES ";
    QString expected = "{\n  \"d\": [\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        sql += QString(i ? ", " : "") + "(" + cases[i].stored + ")";
        expected += QString("    {\n      \"v\": %1\n    }%2\n").arg(cases[i].json, i + 1 < std::size(cases) ? "," : "");
    }
    expected += "  ]\n}\n";
    TestDatabase db(sql + ";");
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("d.json");
    exportTable("d", out);
    EXPECT_EQ(QString::fromUtf8(readFile(out)), expected);
}

// The streamed text is exactly what the JSONNode tree of the same rows gives.
TEST(JSONExport, SameTextAsTheTree)
{
    TestDatabase db("CREATE TABLE small (id INTEGER PRIMARY KEY, name TEXT, price double, paid boolean, note TEXT);"
                 "INSERT INTO small VALUES (1, 'J\xC3\xBCrgen', 2.5, 1, NULL), (2, 'a\"b', 0.1, 0, 'x\ny'),"
                 " (3, '', -1e-7, 1, '');");
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("small.json");
    exportTable("small", out);

    JSONNode root;
    JSONNode rows = JSONNode::NewArrayNode("small");
    auto row = [&](qint64 id, const char* name, double price, bool paid, const char* note) {
        JSONNode r;
        r.AppendNode(JSONNode("id", id));
        r.AppendNode(JSONNode("name", name));
        r.AppendNode(JSONNode("price", price));
        r.AppendNode(JSONNode("paid", paid));
        r.AppendNode(note ? JSONNode("note", note) : JSONNode::NewNullNode("note"));
        rows.AppendNode(r);
    };
    row(1, "J\xC3\xBCrgen", 2.5, true, nullptr);
    row(2, "a\"b", 0.1, false, "x\ny");
    row(3, "", -1e-7, true, "");
    root.AppendNode(rows);
    EXPECT_EQ(readFile(out), root.GetSourceFormatted().toUtf8());

    JSONNode empty;
    empty.AppendNode(JSONNode::NewArrayNode(fixture::kEmpty));
    TestDatabase standard(fixture::standardSql());
    connectAsCurrent(standard);
    exportTable(fixture::kEmpty, out);
    EXPECT_EQ(readFile(out), empty.GetSourceFormatted().toUtf8());
    EXPECT_EQ(readFile(out), "{\n  \"empty_table\": []\n}\n");
}

TEST(JSONExport, CancelSendsNoQueryAndWritesNothing)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    CodeCutting::SetupFields(fixture::kTextKey);
    Common::CurrentDB.reset();  // any query would now throw
    ScopedDialogs dialogs;
    dialogs->answerCancel();
    EXPECT_NO_THROW(CodeCutting::CreateJSONFile(fixture::kAllTypes));
    EXPECT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList{"fixture.db"});
    EXPECT_EQ(CodeCutting::Flds.size(), 3u);
}

// Failures of every kind leave the chosen file as it was, with nothing beside it.
TEST(JSONExport, FailuresLeaveTheOldFile)
{
    TestDatabase db(fixture::standardSql());
    // A view whose second row fails while the rows are being written.
    db.exec("CREATE TABLE src (x INTEGER); INSERT INTO src VALUES (1), (2), (3);"
            "CREATE VIEW breaks AS SELECT x, CASE WHEN x = 2 THEN json('{bad') ELSE x END AS y FROM src;");
    connectAsCurrent(db);
    QTemporaryDir outDir;
    const QString out = outDir.filePath("old.json");

    enum class Failure { QueryMidway, NoSuchTable, UnwritableFolder };
    for (Failure failure : {Failure::QueryMidway, Failure::NoSuchTable, Failure::UnwritableFolder}) {
        SCOPED_TRACE(int(failure));
        writeFile(out, "old content");
        std::unique_ptr<ReadOnlyFolder> ro;
        if (failure == Failure::UnwritableFolder) {
            ro = std::make_unique<ReadOnlyFolder>(outDir.path());
            SKIP_UNLESS_READ_ONLY(*ro);  // the last case: the others have run
        }
        ScopedDialogs dialogs;
        dialogs->answerFile(out);
        if (failure == Failure::QueryMidway)
            EXPECT_THROW(CodeCutting::CreateJSONFile("breaks"), SQLErrorExceptionMBS);
        else if (failure == Failure::NoSuchTable)
            EXPECT_THROW(CodeCutting::CreateJSONFile("no such table"), SQLErrorExceptionMBS);
        else
            EXPECT_THROW(CodeCutting::CreateJSONFile(fixture::kNoKey), std::runtime_error);
        ro.reset();
        EXPECT_EQ(readFile(out), "old content");
        EXPECT_EQ(QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"old.json"});
    }
}

TEST(JSONExport, ReplacesAnExistingFile)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("existing.json");
    writeFile(out, QByteArray(100000, 'z'));
    exportTable(fixture::kNoKey, out);
    EXPECT_EQ(readFile(out), goldenJson(fixture::kNoKey));
}

// A WAL database, also in a read-only folder, read without any change to it.
TEST(JSONExport, WalDatabaseStaysUnchanged)
{
    TestDatabase db(fixture::standardSql());
    db.exec("PRAGMA journal_mode=WAL;");
    QTemporaryDir outDir;
    const QByteArray before = fileHash(db.path());
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        std::unique_ptr<ReadOnlyFolder> ro;
        if (readOnly) {
            ro = std::make_unique<ReadOnlyFolder>(db.folder());
            SKIP_UNLESS_READ_ONLY(*ro);  // the last case: the others have run
        }
        connectAsCurrent(db);
        const QString out = outDir.filePath("wal.json");
        exportTable(fixture::kAllTypes, out);
        Common::CurrentDB.reset();
        ro.reset();
        EXPECT_EQ(readFile(out), goldenJson(fixture::kAllTypes));
        EXPECT_EQ(fileHash(db.path()), before);
    }
}

// Generated columns, virtual and stored, are exported in table order with the
// values SQLite computes for them; the values land under the right names.
TEST(JSONExport, GeneratedColumnsComeOutWithTheirComputedValues)
{
    TestDatabase db("CREATE TABLE g (a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2), c TEXT,"
                 " d TEXT GENERATED ALWAYS AS (upper(c)) STORED);"
                 "INSERT INTO g (a, c) VALUES (1, 'x');");
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("g.json");
    exportTable("g", out);
    EXPECT_EQ(readFile(out), "{\n  \"g\": [\n    {\n      \"a\": 1,\n      \"b\": 2,\n      \"c\": \"x\",\n"
                             "      \"d\": \"X\"\n    }\n  ]\n}\n");
}

// A column name that merely begins like another, longer one must not take
// that column's value when generated columns shift the result columns.
TEST(JSONExport, ShortNameDoesNotTakeALongColumnsValue)
{
    const QString longName = fixture::longColumnName();
    TestDatabase db(QString("CREATE TABLE g (g INTEGER GENERATED ALWAYS AS (7), \"%1\" TEXT, a INTEGER);"
                         "INSERT INTO g (\"%1\", a) VALUES ('long', 1);")
                     .arg(longName));
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("g.json");
    exportTable("g", out);
    EXPECT_EQ(readFile(out).toStdString(),
              ("{\n  \"g\": [\n    {\n      \"g\": 7,\n      \"" + fixture::longColumnNameCut()
               + "\": \"long\",\n      \"a\": 1\n    }\n  ]\n}\n")
                  .toStdString());
}
