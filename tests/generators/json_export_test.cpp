// The JSON export: whole files against the golden files and literal texts,
// its layout against JSONNode's, and the file handling around it.
#include "CodeCutting.h"
#include "FileBytes.h"
#include "JSONFormat.h"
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
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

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

// An SQL text literal of UTF-8 bytes (valid or not), by way of a blob.
QString textLiteral(const std::string& bytes)
{
    return QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()));
}

QString blobLiteral(const std::string& bytes)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()));
}

// Text of the given size with quotes, escapes, multi-byte and invalid UTF-8 in it.
std::string mixedText(size_t size, int seed)
{
    static const char* const parts[] = {"plain ",       "\"q\" ",           "\\",   "\n",       "\x01",    "\xC3\xBC",
                                        "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82", "\x80\x80"};
    std::string text;
    for (size_t i = seed; text.size() < size; ++i)
        text += parts[(i * 5) % std::size(parts)];
    text.resize(size);
    return text;
}

// A file size limit for this process while it lasts: writing beyond it fails
// (with EFBIG, the signal ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mOld);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = SIG_DFL;
};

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
             "\"l\": 9007199254740993,",  // beyond a double's 53 bits, exact
             "\"i\": -9223372036854775808,",
             "\"l\": 9223372036854775807,",
             "\"d\": 0.1,",
             "\"d\": 1e+308,",
             "\"n\": 1.5,",
             "\"d\": 2.2250738585072014e-308,",
             "\"cur\": 12.34,",
             "\"cur\": -2.5,",
             "\"b\": true",
             "\"b\": false",
             "\"b\": \"yes\"",
             "\"b\": null",
             "\"dt\": \"2024-02-29 13:45:10\",",
             "\"da\": \"2024-02-29 00:00:00\",",
             "\"da\": \"not a date\",",
             "\"dt\": 12345,",
             "\"ts\": \"\",",
             "\"ts\": \"2024-01-01 08:00:00.250\",",
             "\"s\": \"gr\xC3\xBCn \\\"q\\\" \\\\ tab\\tnl\\n\\u0001\",",
             "\"s\": \"A\xEF\xBF\xBD"
             "B\xEF\xBF\xBD\",",
         }) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(fragment))) << fragment;
    }
}

// A REAL is written with a fraction or an exponent, so that no reader takes
// it for an integer (and -0.0 keeps its sign); an integer as it is. A REAL in
// a column declared as text (a view's union) is written as the number it is,
// not as SQLite's text of it, which has 15 digits.
TEST(JSONExport, RealsAreNoIntegers)
{
    TestDatabase db(
        "CREATE TABLE n (v, r REAL);"
        "INSERT INTO n VALUES (-57.0, 3), (-0.0, 1e300), (2.5, NULL), (-57, -0.5), (9007199254740993, 1e16);"
        "CREATE TABLE a (s TEXT); INSERT INTO a VALUES ('x'), ('12');"
        "CREATE TABLE b (r REAL); INSERT INTO b VALUES (0.30000000000000004), (-179.9000244140625), (3);"
        "CREATE VIEW u AS SELECT s FROM a UNION ALL SELECT r FROM b UNION ALL SELECT 7;");
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("n.json");
    auto members = [&](const QString& table) {
        exportTable(table, out);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(readFile(out)).split('\n'))
            if (line.contains("\": ") && !line.endsWith('['))
                lines << line.trimmed().remove(QRegularExpression(",$"));
        return lines.join(" | ").toStdString();
    };
    EXPECT_EQ(members("n"),
              QStringList({"\"v\": -57.0", "\"r\": 3.0", "\"v\": -0.0", "\"r\": 1e+300", "\"v\": 2.5", "\"r\": null",
                           "\"v\": -57", "\"r\": -0.5", "\"v\": 9007199254740993", "\"r\": 1e+16"})
                  .join(" | ")
                  .toStdString());
    EXPECT_EQ(members("u"), QStringList({"\"s\": \"x\"", "\"s\": \"12\"", "\"s\": 0.30000000000000004",
                                         "\"s\": -179.9000244140625", "\"s\": 3.0", "\"s\": \"7\""})
                                .join(" | ")
                                .toStdString());
    Common::CurrentDB.reset();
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
        expected +=
            QString("    {\n      \"v\": %1\n    }%2\n").arg(cases[i].json, i + 1 < std::size(cases) ? "," : "");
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
              ("{\n  \"g\": [\n    {\n      \"g\": 7,\n      \"" + fixture::longColumnName()
               + "\": \"long\",\n      \"a\": 1\n    }\n  ]\n}\n")
                  .toStdString());
}

// Many rows, rows wider than the export hands on at a time, and values too
// large to copy: the file is still exactly what the tree of the same rows gives.
TEST(JSONExport, LargeTablesSameTextAsTheTree)
{
    const int rows = 30000;
    QString sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, price double, paid boolean, note TEXT,"
                  " w1 TEXT, w2 TEXT, w3 TEXT, w4 TEXT);";
    JSONNode array = JSONNode::NewArrayNode("t");
    auto text = [](int i, int size) {
        QString s = QString::fromUtf8("J\xC3\xBCrgen \"%1\" \\ tab\t").arg(i);
        while (s.size() < size)
            s += QString::fromUtf8("\xE2\x82\xAC-%1;").arg(s.size());
        return s.left(size);
    };
    auto quoted = [](const QString& s) { return "'" + QString(s).replace("'", "''") + "'"; };
    sql += "BEGIN; INSERT INTO t VALUES ";
    for (int i = 1; i <= rows; ++i) {
        const QString name = text(i, 12 + i % 40);
        const double price = i * 0.37 + 0.01;
        QString wide[4];
        if (i >= 100 && i < 110)  // wider than a batch: 4 x about 50 KB
            for (QString& w : wide)
                w = text(i, 40000);
        if (i == 200 || i == 201 || i == rows)  // too large to copy
            wide[i % 4] = text(i, 150000);
        sql += QString(i > 1 ? ",\n(" : "(") + QString::number(i) + ", " + quoted(name) + ", "
               + QString::number(price, 'g', 17) + ", " + QString::number(i % 2) + ", "
               + (i % 7 ? quoted(QString::number(i * 13)) : QString("NULL"));
        JSONNode row;
        row.AppendNode(JSONNode("id", qint64(i)));
        row.AppendNode(JSONNode("name", name));
        row.AppendNode(JSONNode("price", price));
        row.AppendNode(JSONNode("paid", i % 2 == 1));
        row.AppendNode(i % 7 ? JSONNode("note", QString::number(i * 13)) : JSONNode::NewNullNode("note"));
        for (int w = 0; w < 4; ++w) {
            const QString column = QString("w%1").arg(w + 1);
            sql += ", " + (wide[w].isEmpty() ? QString("NULL") : quoted(wide[w]));
            row.AppendNode(wide[w].isEmpty() ? JSONNode::NewNullNode(column) : JSONNode(column, wide[w]));
        }
        sql += ")";
        array.AppendNode(row);
    }
    sql += "; COMMIT;";
    TestDatabase db(sql);
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("t.json");
    exportTable("t", out);
    JSONNode root;
    root.AppendNode(array);
    const QByteArray expected = root.GetSourceFormatted().toUtf8();
    const QByteArray written = readFile(out);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected);
}

// Values far larger than the export copies, of every kind that is written in
// pieces: each exactly as the formatter writes it whole.
TEST(JSONExport, LargeValuesAsWrittenWhole)
{
    std::string blob;
    for (int i = 0; i < 300001; ++i)
        blob.push_back(static_cast<char>((i * 151) ^ (i >> 5)));
    const std::string text = mixedText(400000, 0);
    const std::string notADate = "2024-02-29 13:45:10" + mixedText(100000, 3);
    TestDatabase db(QString("CREATE TABLE big (id INTEGER PRIMARY KEY, data BLOB, t TEXT, dt DATETIME, n TEXT);"
                            "INSERT INTO big VALUES (1, %1, %2, %3, 'after'), (2, NULL, 'small', '2024-02-29', %2);")
                        .arg(blobLiteral(blob), textLiteral(text), textLiteral(notADate)));
    connectAsCurrent(db);
    const QString out = QDir(db.folder()).filePath("big.json");
    exportTable("big", out);

    using platform::json::appendBase64String;
    using platform::json::appendString;
    std::string expected = "{\n  \"big\": [\n    {\n      \"id\": 1,\n      \"data\": ";
    appendBase64String(expected, blob);
    expected += ",\n      \"t\": ";
    appendString(expected, text);
    expected += ",\n      \"dt\": ";
    appendString(expected, notADate);
    expected += ",\n      \"n\": \"after\"\n    },\n    {\n      \"id\": 2,\n      \"data\": null,\n"
                "      \"t\": \"small\",\n      \"dt\": \"2024-02-29 00:00:00\",\n      \"n\": ";
    appendString(expected, text);
    expected += "\n    }\n  ]\n}\n";
    const QByteArray written = readFile(out);
    ASSERT_EQ(size_t(written.size()), expected.size());
    EXPECT_TRUE(written.toStdString() == expected);
}

// A failure in the middle of a long export, while rows are being read and
// written at the same time, on either side: the export ends (no thread left
// waiting), the error reaches the caller as it is, and the chosen file keeps
// its old content with nothing left beside it.
TEST(JSONExport, FailuresMidwayLeaveTheOldFile)
{
    const std::string large = mixedText(300000, 1);
    TestDatabase db(QString("CREATE TABLE many (x INTEGER, t TEXT);"
                            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000)"
                            " INSERT INTO many SELECT x, printf('row %d of many, with some text', x) FROM n;"
                            "CREATE VIEW breaks_late AS SELECT x, CASE WHEN x = 50000 THEN json('{bad') ELSE t END"
                            " AS t FROM many;"
                            "CREATE TABLE bigrows (x INTEGER, v);"
                            "INSERT INTO bigrows VALUES (1, 'small'), (2, %1), (3, 'small');"
                            "CREATE VIEW breaks_after_large AS SELECT x, CASE WHEN x = 3 THEN json('{bad') ELSE v END"
                            " AS v FROM bigrows;"
                            "CREATE TABLE bigblob (x INTEGER, v BLOB);"
                            "INSERT INTO bigblob VALUES (1, randomblob(3000000)), (2, randomblob(10));")
                        .arg(textLiteral(large)));
    connectAsCurrent(db);
    QTemporaryDir outDir;
    const QString out = outDir.filePath("old.json");

    const struct {
        const char* name;
        const char* table;
        rlim_t fileSizeLimit;  // 0: none
        bool writeFails;       // else the read fails
    } cases[] = {
        {"read error after many rows", "breaks_late", 0, false},
        {"read error right after a large value", "breaks_after_large", 0, false},
        {"write error after many rows", "many", 1 << 20, true},
        {"write error inside a large value", "bigblob", 1 << 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(out, "old content");
        ScopedDialogs dialogs;
        dialogs->answerFile(out);
        std::unique_ptr<FileSizeLimit> limit;
        if (c.fileSizeLimit)
            limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
        if (c.writeFails) {
            try {
                CodeCutting::CreateJSONFile(c.table);
                ADD_FAILURE() << "the export did not fail";
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(), ::testing::StartsWith("Cannot write file \"" + out.toStdString() + "\""));
            }
        } else {
            try {
                CodeCutting::CreateJSONFile(c.table);
                ADD_FAILURE() << "the export did not fail";
            } catch (const SQLErrorExceptionMBS& e) {
                EXPECT_THAT(e.what(), ::testing::HasSubstr("malformed JSON"));
            }
        }
        limit.reset();
        EXPECT_EQ(readFile(out), "old content");
        EXPECT_EQ(QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"old.json"});
    }
    // The same connection exports in full afterwards.
    exportTable("bigrows", out);
    EXPECT_TRUE(parse(readFile(out)).contains("bigrows"));
}
