// What the three class generators (RecordSet, MBS, Swift) do around the text:
// the save dialog, cancelling, replacing a file, failing writes.

#include "ClassLines.h"
#include "support/GeneratorTesting.h"
#include "ReadOnlyFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace generator_testing;

namespace {

struct GeneratorCase {
    const char* name;
    Generator generator;
    const char* ext;
};

void PrintTo(const GeneratorCase& c, std::ostream* os)
{
    *os << c.name;
}

const GeneratorCase kGenerators[] = {
    {"RecordSet", CodeCutting::CreateTableHandling, "xml"},
    {"MBS", CodeCutting::CreateTableHandlingMBS, "xml"},
    {"Swift", CodeCutting::CreateTableHandlingSwift, "swift"},
};

QStringList FldsNames()
{
    QStringList names;
    for (const structField& f : CodeCutting::Flds)
        names << f.Name;
    return names;
}

class ClassGeneratorRun : public ::testing::TestWithParam<GeneratorCase> {
protected:
    void SetUp() override { Db(); }
    QTemporaryDir dir;
};

TEST_P(ClassGeneratorRun, AsksWithItsOwnSaveDialog)
{
    ScopedDialogs dialogs;
    dialogs->answerCancel();
    const QString start = platform::fileDialogStartFolder();
    GetParam().generator(QStringLiteral("order lines"));
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    const platform::FileDialogRequest& r = dialogs->fileRequests[0];
    EXPECT_EQ(r.kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(r.title, QStringLiteral("Save New Table Handling Class"));
    EXPECT_EQ(r.prompt, QStringLiteral("Table Name"));
    EXPECT_EQ(r.suggestedFileName, QStringLiteral("Table_order lines"));
    EXPECT_EQ(r.filterName, QStringLiteral("text/") + GetParam().ext);
    EXPECT_EQ(r.extensions, QStringList{QString::fromLatin1(GetParam().ext)});
    EXPECT_EQ(r.initialDirectory, start);
}

// Cancelling reads no schema (there is no connection to read it from) and
// leaves the previous run's columns in place.
TEST_P(ClassGeneratorRun, CancelReadsAndWritesNothing)
{
    Generate(GetParam().generator, QStringLiteral("person"));
    const QStringList before = FldsNames();
    ASSERT_EQ(before, (QStringList{"id", "name", "age", "score", "born"}));

    Common::CurrentDB.reset();
    {
        ScopedDialogs dialogs;
        dialogs->answerCancel();
        EXPECT_NO_THROW(GetParam().generator(QStringLiteral("kinds")));
    }
    EXPECT_EQ(FldsNames(), before);
    EXPECT_EQ(CodeCutting::PrimaryField, QStringLiteral("id"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    Db();  // reconnect for the tests that follow
}

TEST_P(ClassGeneratorRun, ReplacesAnExistingFile)
{
    const QString expected = Generate(GetParam().generator, QStringLiteral("kinds"));
    const QString path = dir.filePath(QStringLiteral("existing.") + GetParam().ext);
    writeFile(path, QByteArray(100000, 'x'));
    ScopedDialogs dialogs;
    ScopedClock clock(kGoldenDay);  // the same date as Generate's run
    dialogs->answerFile(path);
    GetParam().generator(QStringLiteral("kinds"));
    EXPECT_EQ(readFile(path), expected.toUtf8());
}

TEST_P(ClassGeneratorRun, FailedWriteKeepsTheOldFile)
{
    const QString path = dir.filePath(QStringLiteral("kept.") + GetParam().ext);
    writeFile(path, "old content\n");
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    {
        ReadOnlyFolder readOnly(dir.path());
        SKIP_UNLESS_READ_ONLY(readOnly);
        EXPECT_ANY_THROW(GetParam().generator(QStringLiteral("kinds")));
    }
    EXPECT_EQ(readFile(path), "old content\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.") + GetParam().ext});
}

// A keyless table whose columns take every name of SQLite's row id gives no
// class at all: a clear error, and the chosen file stays as it was.
TEST_P(ClassGeneratorRun, NoAddressableRowIsAnError)
{
    const QString path = dir.filePath(QStringLiteral("kept.") + GetParam().ext);
    writeFile(path, "old content\n");
    ScopedDialogs dialogs;
    dialogs->answerFile(path);
    try {
        GetParam().generator(QStringLiteral("hidden"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"hidden\" has no key column"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(path), "old content\n");
}

// Columns named like what the class uses for itself (its flag, the key's
// parameter, a Swift key column after the first named like the
// initialiser's id) give a class: the class's own names give way. The
// Swift initialiser's label stays "id" beside a property of that name.
TEST_P(ClassGeneratorRun, NamesTheClassNeedsGiveWay)
{
    const bool swift = QLatin1String(GetParam().ext) == QLatin1String("swift");
    TestDatabase db("CREATE TABLE flagged (code TEXT PRIMARY KEY, rowfound integer, mkey TEXT);"
                    "CREATE TABLE second_id (a TEXT, id INTEGER, PRIMARY KEY (a, id));"
                    "CREATE TABLE keyed_id (id INTEGER PRIMARY KEY, name TEXT);"
                    "CREATE TABLE beside_id (code TEXT PRIMARY KEY, id integer);");
    fixture::connectAsCurrent(db);
    const QString path = dir.filePath(QStringLiteral("out.") + GetParam().ext);
    const struct {
        const char* table;
        const char* owned;  // a text the class holds for its own renamed name
    } cases[] = {
        {"flagged", swift ? "var rowfound : Int = 0" : "<ItemName>RowFound_</ItemName>"},  // Swift names keep case
        {"flagged", swift ? "var mkey : String" : "Where code = :mkey_"},
        {"second_id", swift ? "init (id_ : String, id : Int)" : "<ObjName>DBsecond_id</ObjName>"},
        {"keyed_id", swift ? "  init (id : Int) {\n    self.id = id\n" : "<ObjName>DBkeyed_id</ObjName>"},
        {"keyed_id", swift ? "  func setID (id : Int) {\n    self.id = id\n" : "<ItemName>id</ItemName>"},
        {"beside_id", swift ? "  init (id : String) {\n    self.code = id\n" : "<ItemName>id</ItemName>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ScopedDialogs dialogs;
        dialogs->answerFile(path);
        EXPECT_NO_THROW(GetParam().generator(QString::fromLatin1(c.table)));
        const QString text = QString::fromUtf8(readFile(path));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.owned))) << text.toStdString();
    }
    Common::CurrentDB.reset();
    Db();  // back to the standard fixture
}

// Every table of the standard fixture gives a class, from the first line to
// the last (the shapes are checked line by line in each generator's own test).
TEST_P(ClassGeneratorRun, EveryFixtureTableGivesAClass)
{
    const bool swift = QLatin1String(GetParam().ext) == QLatin1String("swift");
    for (const QString& table :
         {fixture::kAllTypes, fixture::kUnmatched, fixture::kTextKey, fixture::kComposite, fixture::kNoKey,
          fixture::kLongName, fixture::kOddNames, fixture::kEmpty, fixture::kBooleans}) {
        const QString text = Generate(GetParam().generator, table);
        EXPECT_TRUE(
            text.startsWith(swift ? QStringLiteral("//\n//  Varnolt\n") : QStringLiteral("<?xml version=\"1.0\"?>\n")))
            << table.toStdString();
        EXPECT_TRUE(text.endsWith(swift ? QStringLiteral("\n  }\n}") : QStringLiteral("\n</block>\n</RBProject>\n")))
            << table.toStdString();
        using CodeCutting::classgen::Identifier;
        using CodeCutting::classgen::Language;
        EXPECT_TRUE(
            text.contains(swift ? QStringLiteral("class table_") + Identifier(table, Language::Swift)
                                : QStringLiteral("<ObjName>DB") + Identifier(table, Language::Xojo) + "</ObjName>"))
            << table.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Generators, ClassGeneratorRun, ::testing::ValuesIn(kGenerators),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
