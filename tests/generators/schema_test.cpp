// The schema reader, the file dialogs and the steps every generator shares.
#include "CodeCutting.h"
#include "FileBytes.h"
#include "GeneratorRun.h"
#include "ScriptedDialogs.h"
#include "SQLConnectionMBS.h"
#include "support/FixtureDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using fixture::connectAsCurrent;

namespace {

// One expected column. An empty code stands for a type without a letter, and pk is compared with
// fPK as it is: 1 for the column that gives PrimaryField, 0 for the others, so even kComposite
// marks only a.
struct Col {
    QString name;
    QString code;
    int pk;
};

// Compares the shared column list, which SetupFields has just filled, with the expected one,
// position by position, so the order of the columns counts too.
void expectFields(const std::vector<Col>& expected)
{
    // The sizes must match before the loop indexes Flds by the expected count. A failed ASSERT
    // leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(CodeCutting::Flds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(CodeCutting::Flds[i].Name, expected[i].name);
        // The enum value is turned into its letter first, so a failure prints readable text such
        // as "S" against "N".
        EXPECT_EQ(CodeCutting::TypeLetter(CodeCutting::Flds[i].fType), expected[i].code);
        EXPECT_EQ(CodeCutting::Flds[i].fPK, expected[i].pk);
    }
}

}  // namespace

// Declared type -> code, one table with a column per case.
TEST(SetupFields, DeclaredTypesGiveCodes)
{
    // The order of the rows is part of the test. BLOB comes right after FLOAT and the empty type
    // right after VARCHAR (20), so a code carried over from the column before would show up as N
    // or S instead of empty.
    const struct {
        const char* declared;
        const char* code;
        // clang-format off
    } cases[] = {
        {"TEXT", "S"}, {"text", "S"}, {"VARCHAR", "S"}, {"varchar(255)", "S"}, {"CHAR(10)", "S"},
        {"INTEGER", "I"}, {"Integer", "I"}, {"LONGINT", "I"},
        {"numeric", "N"}, {"DOUBLE", "N"}, {"currency", "C"},
        {"date", "D"}, {"DATETIME", "D"}, {"timestamp", "D"}, {"boolean", "B"},
        // Any other type takes the code of SQLite's affinity for it, in the
        // order of SQLite's rules (so "FLOATING POINT" holds "INT": I); a BLOB
        // and no type give the empty code, never the previous column's, and
        // so does a NUMERIC-affinity name that does not speak of numbers.
        {"REAL", "N"}, {"INT", "I"}, {"FLOAT", "N"}, {"BLOB", ""}, {"DECIMAL(10,2)", "N"},
        {"VARCHAR (20)", "S"}, {"", ""}, {"Integer", "I"}, {"DOUBLE PRECISION", "N"},
        {"BIGINT", "I"}, {"SMALLINT", "I"}, {"unsigned big int", "I"}, {"NVARCHAR(100)", "S"},
        {"NCHAR(5)", "S"}, {"CLOB", "S"}, {"longtext", "S"}, {"CHARINT", "I"}, {"FLOATING POINT", "I"},
        {"blob(10)", ""}, {"BLOBTEXT", "S"}, {"double(5)", "N"}, {"Real", "N"}, {"VARIANT", ""},
        {"BOOL", ""}, {"numeric(10,2)", "N"}, {"DATETIME2", ""},
        {"MULTIPOLYGON", ""}, {"JSON", ""}, {"UUID", ""}, {"MONEY", ""},
    };
    // clang-format on
    QString sql = "CREATE TABLE t (";
    std::vector<Col> expected;
    int n = 0;
    for (const auto& c : cases) {
        // n is raised here, before the separator is chosen below: the first column is c0 with n
        // already 1 and gets no comma, the second is c1 with n at 2 and gets one. Numbered names
        // keep repeated types such as INTEGER from clashing.
        const QString name = QString("c%1").arg(n++);
        // An empty declared type leaves just the name and a space, which SQLite accepts as a
        // column without a type.
        sql += (n > 1 ? ", " : "") + name + " " + c.declared;
        expected.push_back({name, c.code, 0});
    }
    sql += ");";
    TestDatabase db(sql);
    connectAsCurrent(db);
    CodeCutting::SetupFields("t");
    expectFields(expected);
    EXPECT_EQ(CodeCutting::PrimaryField, "");
}

TEST(SetupFields, KeysAndNames)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    // key and keyType are the expected PrimaryField and the letter of PrimaryFieldType; both are
    // empty for a table without a key.
    const struct {
        QString table;
        std::vector<Col> fields;
        QString key;
        QString keyType;
        // clang-format off
    } cases[] = {
        {fixture::kUnmatched,
         {{"raw", "", 0}, {"i", "I", 0}, {"r", "N", 0}, {"f", "N", 0}, {"dec", "N", 0}, {"vs", "S", 0},
          {"untyped", "", 0}, {"small", "I", 0}, {"s", "S", 0}, {"x", "", 0}},
         "", ""},
        {fixture::kTextKey, {{"code", "S", 1}, {"name", "S", 0}, {"amount", "C", 0}}, "code", "S"},
        {fixture::kComposite, {{"a", "I", 1}, {"b", "S", 0}, {"c", "N", 0}}, "a", "I"},
        {fixture::kNoKey, {{"x", "S", 0}, {"y", "I", 0}, {"z", "B", 0}}, "", ""},
        {fixture::kLongName, {{fixture::longColumnNameCut(), "I", 1}, {"short_one", "S", 0}},
         fixture::longColumnNameCut(), "I"},
        {fixture::kOddNames,
         {{"first name", "S", 1}, {QString::fromUtf8("gr\xC3\xB6\xC3\x9F" "e"), "I", 0}, {"it's", "N", 0},
          {"say \"hi\"", "D", 0}},
         "first name", "S"},
        {fixture::kEmpty, {{"id", "I", 1}, {"name", "S", 0}}, "id", "I"},
        {"no such table", {}, "", ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        CodeCutting::PrimaryFieldType = CodeCutting::TypeCode::Boolean;  // no key here has that code
        // Every call has to replace the columns of the table before. The unknown table at the end
        // follows one with two columns and expects none, and it must not throw: SetupFields
        // reports a missing table as an empty list.
        CodeCutting::SetupFields(c.table);
        expectFields(c.fields);
        EXPECT_EQ(CodeCutting::PrimaryField, c.key);
        // Without a key the type has no meaning, so its value is left unchecked.
        if (!c.key.isEmpty()) {
            EXPECT_EQ(CodeCutting::TypeLetter(CodeCutting::PrimaryFieldType), c.keyType);
        }
    }
}

// Every key column in key order, whatever the column order; and whether the
// key is the row id under its own name (only then SQLite numbers new rows).
TEST(SetupFields, KeyColumnsAndTheRowIDAlias)
{
    // In SQLite a key column is the row id only when it is declared exactly INTEGER, in upper or
    // lower case, in a table that has row ids. INT, an inline DESC and WITHOUT ROWID each break
    // one of these conditions. The reordered table puts its key as (z, x) while its columns run x,
    // y, z, so key order and column order give different lists.
    TestDatabase db("CREATE TABLE alias (id INTEGER PRIMARY KEY, x TEXT);"
                    "CREATE TABLE lower (id integer primary key, x TEXT);"
                    "CREATE TABLE descending (id INTEGER PRIMARY KEY DESC, x TEXT);"
                    "CREATE TABLE short_int (id INT PRIMARY KEY, x TEXT);"
                    "CREATE TABLE no_rowid (id INTEGER PRIMARY KEY, x TEXT) WITHOUT ROWID;"
                    "CREATE TABLE reordered (x TEXT, y INTEGER, z TEXT, PRIMARY KEY (z, x));"
                    "CREATE TABLE keyless (x TEXT);");
    connectAsCurrent(db);
    const struct {
        const char* table;
        QStringList keys;
        bool rowid;
    } cases[] = {
        {"alias", {"id"}, true},      {"lower", {"id"}, true},     {"descending", {"id"}, false},
        {"short_int", {"id"}, false}, {"no_rowid", {"id"}, false}, {"reordered", {"z", "x"}, false},
        {"keyless", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        CodeCutting::SetupFields(c.table);
        EXPECT_EQ(CodeCutting::KeyFields, c.keys);
        // value(0) gives an empty string for the empty list of the keyless table, where indexing
        // would go out of range.
        EXPECT_EQ(CodeCutting::PrimaryField, c.keys.value(0));
        EXPECT_EQ(CodeCutting::PrimaryFieldIsRowID, c.rowid);
    }
}

// The limit is 60 bytes of UTF-8, inclusive, and a character that crosses it is dropped whole.
// With 58 letters the three-byte euro sign would end at byte 61, so 58 bytes are kept; with 57
// letters it ends at byte 60 and stays, and only the x and y after it go.
TEST(SetupFields, NameCutNeverSplitsACharacter)
{
    // Names of 61 to 64 bytes whose character at the cut is 1 to 4 bytes long.
    const struct {
        QString name;
        QString stored;
    } cases[] = {
        {QString(60, 'a') + "b", QString(60, 'a')},
        {QString(60, 'a'), QString(60, 'a')},
        {QString(59, 'a') + QString::fromUtf8("\xC3\xA9"), QString(59, 'a')},
        {QString(58, 'a') + QString::fromUtf8("\xE2\x82\xAC") + "x", QString(58, 'a')},
        {QString(57, 'a') + QString::fromUtf8("\xE2\x82\xAC") + "xy",
         QString(57, 'a') + QString::fromUtf8("\xE2\x82\xAC")},
        {QString(58, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80"), QString(58, 'a')},
        {fixture::longColumnName(), fixture::longColumnNameCut()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each name gets a database of its own, so the table can be called t every time. The name
        // is quoted, which lets SQLite take characters outside ASCII as they are.
        TestDatabase db(QString("CREATE TABLE t (\"%1\" TEXT);").arg(c.name));
        connectAsCurrent(db);
        CodeCutting::SetupFields("t");
        ASSERT_EQ(CodeCutting::Flds.size(), 1u);
        EXPECT_EQ(CodeCutting::Flds[0].Name, c.stored);
        // Measured in UTF-8 bytes, because the size of a QString counts UTF-16 units: the accented
        // e is one unit but two bytes.
        EXPECT_LE(CodeCutting::Flds[0].Name.toUtf8().size(), 60);
    }
}

// Generated columns are listed in table order and marked; a virtual table's
// hidden columns are not listed; columns of a blob or geometry type are
// marked as keeping bytes.
TEST(SetupFields, GeneratedColumnsAreListedAndHiddenOnesLeftOut)
{
    // Two kinds of table are needed because SQLite treats both generated columns and the hidden
    // columns of virtual tables as special. A reader that skips all special columns would lose b
    // and d here, and one that takes them all would list too much for docs.
    TestDatabase db("CREATE TABLE g (a INTEGER, b INTEGER GENERATED ALWAYS AS (a * 2) VIRTUAL, c TEXT,"
                    " d TEXT GENERATED ALWAYS AS (upper(c)) STORED, e BLOB, f MULTIPOLYGON, h JSON);"
                    "CREATE VIRTUAL TABLE docs USING fts5(title, body);");
    connectAsCurrent(db);
    CodeCutting::SetupFields("g");
    QStringList names, generated, bytes;
    for (const structField& f : CodeCutting::Flds) {
        names << f.Name;
        if (f.generated)
            generated << f.Name;
        if (f.bytes)
            bytes << f.Name;
    }
    EXPECT_EQ(names, (QStringList{"a", "b", "c", "d", "e", "f", "h"}));
    EXPECT_EQ(generated, (QStringList{"b", "d"}));
    // h is missing on purpose. JSON and MULTIPOLYGON both have an empty type code, so the bytes
    // mark cannot be derived from the code alone.
    EXPECT_EQ(bytes, (QStringList{"e", "f"}));

    CodeCutting::SetupFields("docs");  // fts5 keeps the hidden columns docs and rank
    names.clear();
    for (const structField& f : CodeCutting::Flds)
        names << f.Name;
    EXPECT_EQ(names, (QStringList{"title", "body"}));
    // CurrentDB is global and outlives the test while db does not, so the connection is dropped
    // before the database object goes away.
    Common::CurrentDB.reset();
}

TEST(SetupFields, FailsWithoutConnection)
{
    // An earlier test in the same process may have left its connection here, so it is cleared to
    // make the result independent of the test order.
    Common::CurrentDB.reset();
    EXPECT_THROW(CodeCutting::SetupFields("t"), SQLErrorExceptionMBS);
}

TEST(FileDialogs, RequestsCarryTheValues)
{
    // Answers are used up in the order they are queued: the open dialog gets the file, the save
    // dialog the cancel. Each request is recorded with its values, also when it is cancelled.
    ScopedDialogs dialogs;
    dialogs->answerFile("/tmp/x.db");
    dialogs->answerCancel();
    // Taken before the dialogs run, so that the check below compares with the folder that applied
    // when the open request was made.
    const QString start = platform::fileDialogStartFolder();
    const FolderItemRef open = QMUtils::GetOpenTextDialog("db", "Select Database File", "Database File", std::nullopt);
    // A cancelled dialog gives an empty reference, so this has to stop the test before the next
    // line dereferences it.
    ASSERT_TRUE(open);
    EXPECT_EQ(open->NativePath(), "/tmp/x.db");
    EXPECT_FALSE(QMUtils::GetSaveTextDialog("json", "T", "P", "JSON_orders", FolderItem("/tmp")));

    // Guards the two index accesses below.
    ASSERT_EQ(dialogs->fileRequests.size(), 2u);
    const auto& o = dialogs->fileRequests[0];
    EXPECT_EQ(o.kind, platform::FileDialogRequest::Kind::Open);
    EXPECT_EQ(o.title, "Select Database File");
    EXPECT_EQ(o.prompt, "Database File");
    EXPECT_EQ(o.filterName, "text/db");
    EXPECT_EQ(o.extensions, QStringList{"db"});
    EXPECT_EQ(o.initialDirectory, start);  // no folder given: where the user was last
    const auto& s = dialogs->fileRequests[1];
    EXPECT_EQ(s.kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(s.suggestedFileName, "JSON_orders");
    EXPECT_EQ(s.filterName, "text/json");
    EXPECT_EQ(s.extensions, QStringList{"json"});
    EXPECT_EQ(s.initialDirectory, "/tmp");
}

// The save dialog of every generator, through the shared run.
TEST(GeneratorRun, DialogValuesOfEachGenerator)
{
    // The suggested name is a prefix of the generator followed by the table name, here orders; the
    // extension is not part of it but travels in its own field.
    const struct {
        const CodeCutting::GeneratorDialog* dialog;
        const char* ext;
        const char* title;
        const char* prompt;
        const char* suggested;
    } cases[] = {
        {&CodeCutting::kTableHandlingDialog, "xml", "Save New Table Handling Class", "Table Name", "Table_orders"},
        {&CodeCutting::kTableHandlingMBSDialog, "xml", "Save New Table Handling Class", "Table Name", "Table_orders"},
        {&CodeCutting::kTableHandlingSwiftDialog, "swift", "Save New Table Handling Class", "Table Name",
         "Table_orders"},
        {&CodeCutting::kJSONFileDialog, "json", "Save New JSON File", "JSON Name", "JSON_orders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        ScopedDialogs dialogs;
        dialogs->answerCancel();
        const QString start = platform::fileDialogStartFolder();
        // The dialog is cancelled, so the builder's text goes nowhere and no table called orders
        // has to exist. Only the recorded request matters.
        EXPECT_FALSE(CodeCutting::RunTextGenerator("orders", *c.dialog, [] { return QString("x"); }));
        ASSERT_EQ(dialogs->fileRequests.size(), 1u);
        const auto& r = dialogs->fileRequests[0];
        EXPECT_EQ(r.kind, platform::FileDialogRequest::Kind::Save);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.prompt, c.prompt);
        EXPECT_EQ(r.suggestedFileName, c.suggested);
        EXPECT_EQ(r.filterName, QString("text/") + c.ext);
        EXPECT_EQ(r.extensions, QStringList{c.ext});
        EXPECT_EQ(r.initialDirectory, start);
    }
}

TEST(GeneratorRun, CancelReadsNothingAndKeepsColumns)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    // Loads the columns of another table than the one the run is asked for, so that a run which
    // reads columns in spite of the cancel would replace them.
    CodeCutting::SetupFields(fixture::kTextKey);
    // No connection: any query would throw, so a quiet cancel proves none was sent.
    Common::CurrentDB.reset();
    ScopedDialogs dialogs;
    dialogs->answerCancel();
    // Set from inside the builder, which captures it by reference; it stays false as long as the
    // builder is not called.
    bool built = false;
    EXPECT_FALSE(CodeCutting::RunTextGenerator(fixture::kNoKey, CodeCutting::kTableHandlingDialog, [&] {
        built = true;
        return QString();
    }));
    EXPECT_FALSE(built);
    EXPECT_EQ(CodeCutting::Flds.size(), 3u);
    // The key is the telling check: kNoKey has three columns as well, so the count would be the
    // same after a reload, but its key is empty.
    EXPECT_EQ(CodeCutting::PrimaryField, "code");
}

TEST(GeneratorRun, WritesTheBuiltTextOverTheChosenFile)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    const QString out = db.folder() + "/Table_no_key.xml";
    // The old text is longer than the 12 bytes written later, so writing over its start without
    // cutting the rest would leave a tail behind.
    writeFile(out, "old content that is longer than the new one\n");

    ScopedDialogs dialogs;
    dialogs->answerFile(out);
    // The test does not call SetupFields for this table itself. The builder finds the right
    // columns only because the run loads them between the dialog and the build.
    EXPECT_TRUE(CodeCutting::RunTextGenerator(fixture::kNoKey, CodeCutting::kTableHandlingDialog, [] {
        // The columns are read before the text is built.
        QString text;
        for (const auto& f : CodeCutting::Flds)
            text += f.Name + "=" + CodeCutting::TypeLetter(f.fType) + "\n";
        return text;
    }));
    EXPECT_EQ(readFile(out), "x=S\ny=I\nz=B\n");
}

TEST(GeneratorRun, FailingBuildLeavesOldFile)
{
    TestDatabase db(fixture::standardSql());
    connectAsCurrent(db);
    const QString out = db.folder() + "/out.xml";
    writeFile(out, "old");
    ScopedDialogs dialogs;
    dialogs->answerFile(out);
    // The builder's exception has to reach the caller with its type unchanged. The old content
    // survives only if the target is not opened for writing until the text is complete.
    EXPECT_THROW(CodeCutting::RunTextGenerator(fixture::kNoKey, CodeCutting::kTableHandlingDialog,
                                               []() -> QString { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    EXPECT_EQ(readFile(out), "old");
}

// The save dialog answered with the open database, or its -wal, -shm or
// -journal file, by any name that leads there: every generator refuses it with a
// message, before it reads or writes anything. Other files next to it are
// written as usual.
TEST(GeneratorRun, RefusesTheOpenDatabaseAsTarget)
{
    TestDatabase db(fixture::standardSql());
    const QString dir = db.folder();
    ASSERT_TRUE(QFile::link(db.path(), dir + "/link.db"));
    // The path goes up from the folder, so the link is made beside it, as the same path that alias
    // names below. Because it lies outside the database's folder it is removed separately at the
    // end.
    ASSERT_TRUE(QFile::link(dir, dir + "/../" + QFileInfo(dir).fileName() + "-alias"));
    const QString alias = dir + "-alias";
    // A dangling link can be recognised only by following where it points; a comparison that needs
    // both files to exist would miss it.
    ASSERT_TRUE(QFile::link(db.path() + "-wal", dir + "/to-wal"));  // dangling: no -wal exists
    ASSERT_TRUE(QFile::link(db.path() + "-shm", dir + "/to-shm"));  // dangling as well
    // The database opened through a link: its real file is what counts.
    ASSERT_TRUE(QFile::link(db.path(), dir + "/opened-as.db"));

    // opened is the path given to the connection and target the answer to the save dialog. The
    // accepted rows are near misses: fixture.db-walx merely starts like a side file's name.
    const struct {
        QString opened;
        QString target;
        bool refused;
    } cases[] = {
        {db.path(), db.path(), true},
        {db.path(), db.path() + "-journal", true},
        {db.path(), db.path() + "-wal", true},
        {db.path(), db.path() + "-shm", true},
        {db.path(), dir + "/link.db", true},
        {db.path(), alias + "/fixture.db", true},
        {db.path(), alias + "/fixture.db-journal", true},
        {db.path(), alias + "/fixture.db-shm", true},
        {db.path(), dir + "/to-wal", true},
        {db.path(), dir + "/to-shm", true},
        {dir + "/opened-as.db", db.path(), true},
        {dir + "/opened-as.db", db.path() + "-wal", true},
        {dir + "/opened-as.db", db.path() + "-shm", true},
        {db.path(), dir + "/fixture.db.xml", false},
        {db.path(), dir + "/fixture.db-walx", false},
        {db.path(), dir + "/fixture.db-shmx", false},
        {db.path(), dir + "/opened-as.db-wal", false},  // SQLite keeps no journal by a link's name
    };
    void (*const generators[])(const QString&) = {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS,
                                                  CodeCutting::CreateTableHandlingSwift, CodeCutting::CreateJSONFile};
    // The whole file is compared after every run, refused or not, so a single changed byte is
    // noticed.
    const QByteArray before = readFile(db.path());
    for (const auto& c : cases) {
        for (auto* generate : generators) {
            SCOPED_TRACE((c.opened + " -> " + c.target).toStdString());
            // Each run gets a new connection, made directly and not through connectAsCurrent,
            // because the path the database is opened by differs between the cases.
            Common::CurrentDB = std::make_unique<SQLConnectionMBS>();
            Common::CurrentDB->Connect(c.opened, "", "", SQLConnectionMBS::kSQLiteClient);
            // Accepted runs leave their columns in this shared list. Emptied first, it shows by
            // staying empty that a refusal came before the table was read.
            CodeCutting::Flds.clear();
            ScopedDialogs dialogs;
            dialogs->answerFile(c.target);
            if (c.refused) {
                // Caught by hand because the text is checked as well. An exception of another type
                // is not caught here and fails the test.
                try {
                    generate(fixture::kNoKey);
                    ADD_FAILURE() << "not refused";
                } catch (const std::runtime_error& e) {
                    const QString message = QString::fromUtf8(e.what());
                    EXPECT_TRUE(message.contains(c.target)) << e.what();
                    EXPECT_TRUE(message.contains("open database")) << e.what();
                }
                EXPECT_TRUE(CodeCutting::Flds.empty()) << "the table was read";
            } else {
                EXPECT_NO_THROW(generate(fixture::kNoKey));
                EXPECT_TRUE(QFileInfo::exists(c.target));
                // Removed so that the existence check of the next generator sees that generator's
                // own output and not this one.
                QFile::remove(c.target);
            }
            // The connection is dropped before the checks, so they look at what is left on disk
            // once this run is over.
            Common::CurrentDB.reset();
            EXPECT_EQ(readFile(db.path()), before);
            EXPECT_FALSE(QFileInfo::exists(db.path() + "-journal"));
            EXPECT_FALSE(QFileInfo::exists(db.path() + "-wal"));
            EXPECT_FALSE(QFileInfo::exists(db.path() + "-shm"));
            // Checks the links themselves: a writer that puts a new file in place of the target
            // would turn a link into a plain file and leave the database bytes unchanged. A write
            // through a dangling link would instead create the -wal or -shm file looked for above.
            EXPECT_TRUE(QFileInfo(dir + "/link.db").isSymLink());
            EXPECT_TRUE(QFileInfo(dir + "/to-wal").isSymLink());
            EXPECT_TRUE(QFileInfo(dir + "/to-shm").isSymLink());
        }
    }
    // Removes the link only, not the folder it points to.
    QFile::remove(alias);
}

// A name the database does not hold: every generator fails with a message
// that names it, reads no columns and leaves the chosen file as it was. The
// names a table list can hand over for tables whose real names no text holds
// exactly (a leading byte-order mark is dropped, invalid UTF-8 becomes U+FFFD)
// are such names. A name SQLite matches without case is the table itself.
TEST(GeneratorRun, ATableTheDatabaseDoesNotHoldIsRefused)
{
    TestDatabase db(fixture::standardSql());
    // Passed as raw bytes, since a QString could not carry the invalid byte. The literal is split
    // after the byte-order mark because the b of bomtable is a hex digit and would be read as part
    // of the escape.
    db.execBytes("CREATE TABLE \"\xEF\xBB\xBF"
                 "bomtable\"(a TEXT, b INTEGER);"
                 "CREATE TABLE \"bad\xFF"
                 "name\"(a TEXT);");
    connectAsCurrent(db);
    const QString out = db.folder() + "/out.txt";
    // bomtable lacks the mark that the stored name begins with, and the decoded bad name holds
    // U+FFFD where the table has a raw byte, so neither matches. The name with a trailing quote
    // must be looked up as plain data and not end a string in a query.
    const struct {
        QString table;
        bool refused;
    } cases[] = {
        {"nowhere", true},
        {"bomtable", true},
        {QString::fromUtf8("bad\xFF"
                           "name"),
         true},
        {"", true},
        {"no_key'", true},
        {"NO_KEY", false},
    };
    void (*const generators[])(const QString&) = {CodeCutting::CreateTableHandling, CodeCutting::CreateTableHandlingMBS,
                                                  CodeCutting::CreateTableHandlingSwift, CodeCutting::CreateJSONFile};
    for (const auto& c : cases) {
        for (auto* generate : generators) {
            SCOPED_TRACE(c.table.toStdString());
            // Written anew for each run, because the accepted name overwrites it.
            writeFile(out, "old");
            // A marker column instead of an empty list: it reveals a reader that clears the list
            // and then finds nothing, which a list empty from the start would hide.
            CodeCutting::Flds = {
                structField{.Name = "kept", .FullName = "kept", .fType = CodeCutting::TypeCode::String}};
            ScopedDialogs dialogs;
            dialogs->answerFile(out);
            if (!c.refused) {
                EXPECT_NO_THROW(generate(c.table));
                EXPECT_NE(readFile(out), "old");
                // The checks below hold for refused names only.
                continue;
            }
            try {
                generate(c.table);
                ADD_FAILURE() << "not refused";
            } catch (const std::runtime_error& e) {
                const QString message = QString::fromUtf8(e.what());
                // The name is quoted back exactly as it was passed, so the empty name must appear
                // as a pair of quotes with nothing between them.
                EXPECT_TRUE(message.contains("no table named \"" + c.table + "\"")) << e.what();
                EXPECT_TRUE(message.contains("Nothing was written")) << e.what();
            }
            EXPECT_EQ(CodeCutting::Flds.size(), 1u) << "the columns were read";
            EXPECT_EQ(readFile(out), "old");
            // entryList sorts by name, which gives this fixed order. A temporary file left by the
            // writer would appear as a third entry.
            EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), QStringList({"fixture.db", "out.txt"}))
                << "a file was left beside the target";
        }
    }
}
