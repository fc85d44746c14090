// The program's main road, end to end, as a user takes it: start, select a
// database in the open dialog, browse tables and fields, write each of the
// four files, change the extension in the sheet, meet the failures, quit.
#include "AppRoad.h"

#include "App.h"
#include "BlackWindowTitleBar.h"
#include "CodeCutting.h"
#include "FileBytes.h"
#include "InfoBar.h"
#include "MainMenuBar.h"
#include "NSScrollerCanvas.h"
#include "SQLConnectionMBS.h"
#include "ScopedOverride.h"
#include "Startup.h"
#include "Version.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <thread>

namespace {

// Tables of every kind the browser must list or leave out, with names that
// show the byte order (upper case before "_" before lower case, UTF-8 last; SQLite names
// ignore case, so "Alpha" and "apple" stand for the two cases),
// plus a view, an index and a trigger, which are not tables.
const char* const kFixtureSql = R"sql(
CREATE TABLE beta(id INTEGER PRIMARY KEY, name TEXT, price DOUBLE, born DATE, active BOOLEAN);
INSERT INTO beta VALUES (1, 'one', 1.5, '2020-01-02 03:04:05', 1), (2, 'two "2"', NULL, NULL, 0);
CREATE TABLE Alpha(code TEXT PRIMARY KEY, amount CURRENCY);
CREATE TABLE apple(x INTEGER);
CREATE TABLE Zeta(z VARCHAR(20));
CREATE TABLE _under(u INTEGER);
CREATE TABLE "my ""odd"" table"("first col" TEXT, "select" INTEGER);
INSERT INTO "my ""odd"" table" VALUES ('a', 1);
CREATE TABLE counters(id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER);
CREATE TABLE empty_rows(a TEXT, b INTEGER);
CREATE TABLE "täble"(ä TEXT);
CREATE VIEW beta_view AS SELECT * FROM beta;
CREATE INDEX beta_name ON beta(name);
CREATE TRIGGER beta_trigger AFTER INSERT ON beta BEGIN SELECT 1; END;
)sql";

const QStringList kTablesInByteOrder = {
    "Alpha",    "Zeta",       "_under",           "apple",           "beta",
    "counters", "empty_rows", "my \"odd\" table", "sqlite_sequence", QString::fromUtf8("täble"),
};

// One generate button and what it must ask for and run.
struct Generator {
    const char* caption;
    int button;  // index into road::generateButtons
    const char* ext;
    const char* title;
    const char* prompt;
    const char* prefix;
    void (*run)(const QString& table);
};

const Generator kGenerators[] = {
    {"Create Code", 0, "xml", "Save New Table Handling Class", "Table Name", "Table_",
     &CodeCutting::CreateTableHandling},
    {"Create MBS Code", 1, "xml", "Save New Table Handling Class", "Table Name", "Table_",
     &CodeCutting::CreateTableHandlingMBS},
    {"Create Swift Code", 2, "swift", "Save New Table Handling Class", "Table Name", "Table_",
     &CodeCutting::CreateTableHandlingSwift},
    {"Create JSON File", 3, "json", "Save New JSON File", "JSON Name", "JSON_", &CodeCutting::CreateJSONFile},
};

// Another program writing to the database: it holds the file's exclusive lock
// (rollback journal) until it commits, from a thread of its own, after the
// given delay, or until the lock goes out of scope.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &mDb), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(mDb, "BEGIN EXCLUSIVE; INSERT INTO apple VALUES (7);", nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    ~OtherWriter()
    {
        if (mCommitter.joinable())
            mCommitter.join();
        else
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(mDb);
    }
    void commitAfter(std::chrono::milliseconds delay)
    {
        mCommitter = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

private:
    sqlite3* mDb = nullptr;
    std::thread mCommitter;
};

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = road::freshMain();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { Common::CurrentDB.reset(); }

    void openFixture()
    {
        road::selectDatabase(window, *dialogs, db.path());
        ASSERT_EQ(window->ppMain()->Value(), 1);
    }

    TestDatabase db{QString::fromUtf8(kFixtureSql)};
    QTemporaryDir out;
    ScopedDialogs dialogs;
    class Main* window = nullptr;
};

TEST_F(MainRoad, StartsWithNoDatabaseAndShowsTheVersion)
{
    EXPECT_EQ(window->windowTitle(), "Varnolt");
    EXPECT_EQ(window->lblDB()->text(), "Select .db file.");
    EXPECT_EQ(window->ppMain()->Value(), 0);
    EXPECT_EQ(window->ppMain()->PanelCount(), 2);
    EXPECT_EQ(Common::CurrentDB, nullptr);
    EXPECT_FALSE(window->DBHandling()->isVisible());
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    InfoBar* bar = window->IBar();
    ASSERT_EQ(bar->NumberPanels(), 2);
    EXPECT_TRUE(bar->GetPanelText(1).startsWith("Varnolt"));
    EXPECT_EQ(bar->GetPanelText(2), QStringLiteral("Version %1.%2.%3.")
                                        .arg(VARNOLT_VERSION_MAJOR)
                                        .arg(VARNOLT_VERSION_MINOR)
                                        .arg(VARNOLT_VERSION_BUG));
    EXPECT_EQ(bar->PanelOrientation().value(1).toUpper(), "R");

    // One menu bar for the application and the window, whichever asks.
    EXPECT_EQ(window->menuWidget(), MainMenuBar());
    EXPECT_EQ(App()->MenuBar, MainMenuBar());
    EXPECT_EQ(App(), App());
    EXPECT_EQ(Main(), window);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MainRoad, SelectsADatabaseBrowsesATableAndWritesEachFile)
{
    const QByteArray before = fileHash(db.path());
    openFixture();

    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    const platform::FileDialogRequest& open = dialogs->fileRequests[0];
    EXPECT_EQ(open.kind, platform::FileDialogRequest::Kind::Open);
    EXPECT_EQ(open.title, "Select Database File");
    EXPECT_EQ(open.prompt, "Database File");
    EXPECT_EQ(open.extensions, QStringList{"db"});

    EXPECT_EQ(window->lblDB()->text(), "fixture.db");
    ASSERT_NE(Common::CurrentDB, nullptr);
    EXPECT_TRUE(Common::CurrentDB->isConnected());
    EXPECT_TRUE(window->DBHandling()->isVisible());
    EXPECT_EQ(road::rows(window->DBHandling()->lbTables()), kTablesInByteOrder);
    EXPECT_EQ(window->DBHandling()->lbTables()->ListIndex(), -1);
    EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 0);
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    road::selectTable(window, "beta");
    EXPECT_EQ(road::rows(window->DBHandling()->lbFields()), QStringList({"id", "name", "price", "born", "active"}));
    ASSERT_EQ(road::visibleGenerateButtons(window), 4);

    const std::vector<BlackButton*> buttons = road::generateButtons(window);
    // Each dialog starts in the folder of the file chosen last.
    QString lastFolder = db.folder();
    for (const Generator& g : kGenerators) {
        SCOPED_TRACE(g.caption);
        BlackButton* button = buttons[g.button];
        EXPECT_EQ(button->Caption(), g.caption);

        const QString pressed = out.filePath(QStringLiteral("pressed.") + g.ext);
        const size_t asked = dialogs->fileRequests.size();
        dialogs->answerFile(pressed);
        road::press(button);

        ASSERT_EQ(dialogs->fileRequests.size(), asked + 1);
        const platform::FileDialogRequest& save = dialogs->fileRequests.back();
        EXPECT_EQ(save.kind, platform::FileDialogRequest::Kind::Save);
        EXPECT_EQ(save.title, g.title);
        EXPECT_EQ(save.prompt, g.prompt);
        EXPECT_EQ(save.suggestedFileName, QString::fromLatin1(g.prefix) + "beta");
        EXPECT_EQ(save.extensions, QStringList{g.ext});
        EXPECT_EQ(save.initialDirectory, lastFolder);
        lastFolder = out.path();

        // The file is what the generator itself writes for the table.
        const QString direct = out.filePath(QStringLiteral("direct.") + g.ext);
        dialogs->answerFile(direct);
        g.run("beta");
        ASSERT_TRUE(QFileInfo::exists(pressed)) << pressed.toStdString();
        const QByteArray written = readFile(pressed);
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(written, readFile(direct));

        // The browser is as it was.
        EXPECT_EQ(window->DBHandling()->lbTables()->Cell(window->DBHandling()->lbTables()->ListIndex(), 0), "beta");
        EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 5);
        EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    }
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(fileHash(db.path()), before) << "the database was written";
}

TEST_F(MainRoad, ListsTheFieldsOfTablesWithOddNamesAndWithoutRows)
{
    openFixture();
    const struct {
        QString table;
        QStringList fields;
    } cases[] = {
        {"my \"odd\" table", {"first col", "select"}},
        {"empty_rows", {"a", "b"}},
        {QString::fromUtf8("täble"), {QString::fromUtf8("ä")}},
        {"sqlite_sequence", {"name", "seq"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        road::selectTable(window, c.table);
        EXPECT_EQ(road::rows(window->DBHandling()->lbFields()), c.fields);
        EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    }

    // The generators get the name exactly as listed.
    road::selectTable(window, "my \"odd\" table");
    dialogs->answerFile(out.filePath("odd.json"));
    road::press(road::generateButtons(window)[3]);
    EXPECT_EQ(dialogs->fileRequests.back().suggestedFileName, "JSON_my \"odd\" table");
    EXPECT_TRUE(QFileInfo::exists(out.filePath("odd.json")));
    EXPECT_TRUE(dialogs->messages.empty());
}

// Names that no text holds exactly would list as another name (the toolkit
// drops a leading byte-order mark, turns invalid UTF-8 into U+FFFD): they are
// left out, and a message shows their bytes.
TEST_F(MainRoad, TablesWhoseNamesTextCannotHoldAreNotListedButNamed)
{
    db.execBytes("CREATE TABLE \"\xEF\xBB\xBF"
                 "bomtable\"(a TEXT);"
                 "CREATE TABLE \"bad\xFF"
                 "name\"(a TEXT);"
                 "CREATE TABLE \"\xEF\xBB\xBF"
                 "beta\"(a TEXT);");
    road::selectDatabase(window, *dialogs, db.path());
    ASSERT_EQ(window->ppMain()->Value(), 1);
    EXPECT_EQ(road::rows(window->DBHandling()->lbTables()), kTablesInByteOrder);
    ASSERT_EQ(dialogs->messageRequests.size(), 1u);
    EXPECT_TRUE(dialogs->messageRequests[0].text.startsWith("3 tables of this database are not listed"))
        << dialogs->messageRequests[0].text.toStdString();
    EXPECT_EQ(dialogs->messageRequests[0].detail,
              "Not listed (bytes other than printable ASCII written as \\xHH): \"bad\\xFFname\", "
              "\"\\xEF\\xBB\\xBFbeta\", \"\\xEF\\xBB\\xBFbomtable\"");

    // The table named like the one that lost its mark is the real beta.
    road::selectTable(window, "beta");
    EXPECT_EQ(road::rows(window->DBHandling()->lbFields()), QStringList({"id", "name", "price", "born", "active"}));
}

TEST_F(MainRoad, ADatabaseWithoutTablesListsNothing)
{
    TestDatabase viewsOnly("CREATE VIEW numbers AS SELECT 1 AS one;", "views.db");
    road::selectDatabase(window, *dialogs, viewsOnly.path());
    EXPECT_EQ(window->lblDB()->text(), "views.db");
    EXPECT_EQ(window->ppMain()->Value(), 1);
    EXPECT_EQ(window->DBHandling()->lbTables()->ListCount(), 0);
    EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 0);
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MainRoad, NoGenerateButtonWithoutAChosenTable)
{
    openFixture();
    road::selectTable(window, "beta");
    ASSERT_EQ(road::visibleGenerateButtons(window), 4);

    // Losing the choice empties the fields and hides the buttons.
    window->DBHandling()->lbTables()->setListIndex(-1);
    EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 0);
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    // Opening a database again while a table is chosen lists it afresh, nothing chosen.
    road::selectTable(window, "apple");
    ASSERT_EQ(road::visibleGenerateButtons(window), 4);
    road::selectDatabase(window, *dialogs, db.path());
    EXPECT_EQ(window->ppMain()->Value(), 1);
    EXPECT_EQ(road::rows(window->DBHandling()->lbTables()), kTablesInByteOrder);
    EXPECT_EQ(window->DBHandling()->lbTables()->ListIndex(), -1);
    EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 0);
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    // Setup on its own keeps the rule too, also where the list does not
    // report the choice it lost.
    for (const bool listReports : {true, false}) {
        SCOPED_TRACE(listReports ? "the list reports" : "the list is silent");
        road::selectTable(window, "apple");
        ASSERT_EQ(road::visibleGenerateButtons(window), 4);
        {
            const QSignalBlocker silent(listReports ? nullptr : window->DBHandling()->lbTables());
            window->DBHandling()->Setup();
        }
        EXPECT_EQ(road::rows(window->DBHandling()->lbTables()), kTablesInByteOrder);
        EXPECT_EQ(window->DBHandling()->lbTables()->ListIndex(), -1);
        EXPECT_EQ(window->DBHandling()->lbFields()->ListCount(), 0);
        EXPECT_EQ(road::visibleGenerateButtons(window), 0);
    }
}

TEST_F(MainRoad, CancellingADialogChangesNothing)
{
    openFixture();
    road::selectTable(window, "beta");

    // A cancelled save dialog writes nothing and says nothing.
    for (const Generator& g : kGenerators) {
        SCOPED_TRACE(g.caption);
        dialogs->answerCancel();
        road::press(road::generateButtons(window)[g.button]);
        EXPECT_EQ(dialogs->pendingAnswers(), 0u);
        EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    }
    EXPECT_TRUE(QDir(out.path()).isEmpty());

    // A sheet closed without OK keeps the extension, and the label the open database's name.
    road::changeExtension(window, std::nullopt);
    EXPECT_EQ(window->dbExtension(), "db");
    EXPECT_EQ(window->lblDB()->text(), "fixture.db");
    EXPECT_EQ(window->ppMain()->Value(), 1);

    // A cancelled open dialog leaves the open database open and listed, the
    // chosen table chosen.
    const SQLConnectionMBS* open = Common::CurrentDB.get();
    road::selectDatabase(window, *dialogs, std::nullopt);
    EXPECT_EQ(dialogs->pendingAnswers(), 0u);
    EXPECT_EQ(window->lblDB()->text(), "fixture.db");
    EXPECT_EQ(window->ppMain()->Value(), 1);
    ASSERT_NE(Common::CurrentDB, nullptr);
    EXPECT_EQ(Common::CurrentDB.get(), open);
    EXPECT_TRUE(Common::CurrentDB->isConnected());
    EXPECT_TRUE(window->DBHandling()->isVisible());
    EXPECT_EQ(road::rows(window->DBHandling()->lbTables()), kTablesInByteOrder);
    EXPECT_EQ(window->DBHandling()->lbTables()->ListIndex(), kTablesInByteOrder.indexOf("beta"));
    EXPECT_EQ(road::rows(window->DBHandling()->lbFields()), QStringList({"id", "name", "price", "born", "active"}));
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    EXPECT_TRUE(dialogs->messages.empty());

    // Without a database open, a cancelled dialog leaves none open.
    Common::CurrentDB.reset();
    window->ppMain()->setValue(0);
    window->lblDB()->setText("No Database Selected.");
    road::selectDatabase(window, *dialogs, std::nullopt);
    EXPECT_EQ(window->lblDB()->text(), "No Database Selected.");
    EXPECT_EQ(window->ppMain()->Value(), 0);
    EXPECT_EQ(Common::CurrentDB, nullptr);
    EXPECT_FALSE(window->DBHandling()->isVisible());
}

TEST_F(MainRoad, TheSheetCleansTheExtensionTheOpenDialogFiltersOn)
{
    const struct {
        const char* entry;
        const char* ext;
    } cases[] = {
        {"db", "db"},  // OK without editing
        {" .sqlite ", "sqlite"},
        {"db.", "db"},
        {"..db", "db"},
        {"tar.gz", "targz"},
        {"my db", "my db"},      // blanks inside stay
        {"SQLite3", "SQLite3"},  // letter case stays
        {"\tdb3\n", "db3"},
        {"", ""},
        {" . . ", ""},
        {". db", "db"},  // no blank left in front
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        road::changeExtension(window, QString::fromUtf8(c.entry));
        EXPECT_EQ(window->dbExtension(), c.ext);
        EXPECT_EQ(window->lblDB()->text(), QStringLiteral("Select .%1 file.").arg(c.ext));

        road::selectDatabase(window, *dialogs, std::nullopt);
        EXPECT_EQ(dialogs->fileRequests.back().extensions, QStringList{c.ext});
    }

    // The sheet shows the extension in force; changing it keeps an open database.
    road::changeExtension(window, QString("sqlite"));
    openFixture();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        class wndNewExt* sheet = wndNewExt();
        shown = true;
        EXPECT_EQ(sheet->txtExt()->text(), "sqlite");
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->windowType(), Qt::Sheet);
        EXPECT_EQ(sheet->parentWidget(), window);
        sheet->txtExt()->setText("db");
        road::press(sheet->btnOK());
    });
    QTest::mouseClick(window->lblDB(), Qt::LeftButton, Qt::NoModifier, window->lblDB()->rect().center());
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->dbExtension(), "db");
    // The label keeps naming the open database.
    EXPECT_EQ(window->lblDB()->text(), "fixture.db");
    EXPECT_EQ(window->ppMain()->Value(), 1);
    ASSERT_NE(Common::CurrentDB, nullptr);
    EXPECT_TRUE(Common::CurrentDB->isConnected());
    // Once none is open, it names the extension again.
    road::selectDatabase(window, *dialogs, out.filePath("missing.db"));
    EXPECT_EQ(window->lblDB()->text(), "No Database Selected.");
    road::changeExtension(window, QString("db3"));
    EXPECT_EQ(window->lblDB()->text(), "Select .db3 file.");
}

// The keyboard in the sheet: Return in the field presses OK, Escape closes
// the sheet without it; either way the label names the open database.
TEST_F(MainRoad, TheSheetTakesReturnAndEscape)
{
    openFixture();
    const struct {
        const char* typed;
        Qt::Key key;
        const char* ext;
    } cases[] = {
        {" .sqlite", Qt::Key_Return, "sqlite"},
        {"db3", Qt::Key_Enter, "db3"},
        {"never", Qt::Key_Escape, "db3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            class wndNewExt* sheet = wndNewExt();
            shown = true;
            EXPECT_EQ(sheet->windowTitle(), "Database Extension");
            sheet->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
            EXPECT_TRUE(waitFor([sheet] { return sheet->txtExt()->hasFocus(); }, 5000));
            sheet->txtExt()->selectAll();
            QTest::keyClicks(sheet->txtExt(), QString::fromUtf8(c.typed));
            QTest::keyClick(sheet->txtExt(), c.key);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the key did not close the sheet";
            road::closeOpenSheet();
        });
        watchdog.start(10000);
        QTest::mouseClick(window->lblDB(), Qt::LeftButton, Qt::NoModifier, window->lblDB()->rect().center());
        EXPECT_TRUE(shown);
        EXPECT_EQ(window->dbExtension(), c.ext);
        EXPECT_EQ(window->lblDB()->text(), "fixture.db");
        EXPECT_EQ(window->ppMain()->Value(), 1);
    }
}

TEST_F(MainRoad, AFileThatIsNoDatabaseDoesNotConnect)
{
    QFile text(out.filePath("notadb.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are notes, not a database.\n");
    text.close();

    // A database header followed by garbage.
    QByteArray corruptBytes = readFile(db.path());
    ASSERT_GT(corruptBytes.size(), 200);
    for (int i = 100; i < corruptBytes.size(); ++i)
        corruptBytes[i] = char(0xA5);
    QFile corrupt(out.filePath("corrupt.db"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(corruptBytes);
    corrupt.close();

    // The reason, SQLite's own where it has one, is the message's detail.
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {out.filePath("notadb.db"), "file is not a database"},
        {out.filePath("corrupt.db"), "malformed"},
        {out.filePath("missing.db"), "unable to open database file"},
        {out.path(), "is not a regular file"},  // a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        openFixture();  // a working database first, so the failure replaces it
        dialogs->messageRequests.clear();
        road::selectDatabase(window, *dialogs, c.path);
        ASSERT_EQ(dialogs->messageRequests.size(), 1u);
        EXPECT_EQ(dialogs->messageRequests[0].text, "Unable to connect to the database.");
        EXPECT_TRUE(dialogs->messageRequests[0].detail.contains(c.says))
            << dialogs->messageRequests[0].detail.toStdString();
        EXPECT_EQ(window->lblDB()->text(), "No Database Selected.");
        EXPECT_EQ(window->ppMain()->Value(), 0);
        EXPECT_EQ(Common::CurrentDB, nullptr);
    }
}

// Files the connection refuses as they are: the usual message, with the
// reason as its detail, and every file in the folder left as it was.
TEST_F(MainRoad, ADatabaseThatCannotBeReadAsItIsSaysWhyAndStaysAsItWas)
{
    // An empty file beside the -wal file of a copy that was cut short.
    SqlWriter live(db.path());
    live.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; INSERT INTO apple VALUES (1), (2);");
    ASSERT_TRUE(QFile::copy(db.path() + "-wal", out.filePath("copied.db-wal")));
    writeFile(out.filePath("copied.db"), QByteArray());
    WriteHotJournalDatabase(out.filePath("hot.db"));

    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"copied.db", "is empty (0 bytes)"},
        {"hot.db", "has an unfinished transaction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            before[name] = fileHash(out.filePath(name));
        openFixture();
        dialogs->messageRequests.clear();
        road::selectDatabase(window, *dialogs, out.filePath(c.file));
        ASSERT_EQ(dialogs->messageRequests.size(), 1u);
        EXPECT_EQ(dialogs->messageRequests[0].text, "Unable to connect to the database.");
        const QString detail = dialogs->messageRequests[0].detail;
        EXPECT_TRUE(detail.contains(QDir::toNativeSeparators(out.filePath(c.file)))) << detail.toStdString();
        EXPECT_TRUE(detail.contains(c.says)) << detail.toStdString();
        EXPECT_TRUE(detail.contains("Nothing was changed", Qt::CaseInsensitive)) << detail.toStdString();
        EXPECT_EQ(Common::CurrentDB, nullptr);
        QMap<QString, QByteArray> after;
        for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            after[name] = fileHash(out.filePath(name));
        EXPECT_EQ(after, before);
    }
}

TEST_F(MainRoad, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    openFixture();
    road::selectTable(window, "beta");

    // A file that cannot be written: the message, no file, the browser unchanged.
    const QString unwritable = out.filePath("no such folder/Table_beta.xml");
    dialogs->answerFile(unwritable);
    road::press(road::generateButtons(window)[0]);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_FALSE(dialogs->messages[0].isEmpty());
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);

    // The program goes on: the same button works next time.
    dialogs->answerFile(out.filePath("Table_beta.xml"));
    road::press(road::generateButtons(window)[0]);
    EXPECT_TRUE(QFileInfo::exists(out.filePath("Table_beta.xml")));
    EXPECT_EQ(dialogs->messages.size(), 1u);

    // A failing query: the table went away after it was listed.
    db.exec("DROP TABLE counters;");
    dialogs->messages.clear();
    road::selectTable(window, "counters");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].contains("counters")) << dialogs->messages[0].toStdString();
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    road::selectTable(window, "beta");
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);
}

TEST_F(MainRoad, ResizingKeepsTheButtonsInTheCornerAndGrowsTheLists)
{
    openFixture();
    road::selectTable(window, "beta");
    ccDBHandling* browser = window->DBHandling();
    QApplication::processEvents();

    // The browser, designed 472 x 288, fills the panel page of 560 x 330.
    ASSERT_EQ(browser->size(), QSize(560, 330));
    EXPECT_EQ(browser->lbTables()->geometry(), QRect(0, 20, 150, 310));
    EXPECT_EQ(browser->lbFields()->geometry(), QRect(148, 20, 197, 310));
    EXPECT_EQ(browser->btnCreateCode()->geometry(), QRect(436, 310, 125, 20));
    EXPECT_EQ(browser->btnCreateJSONFile()->geometry(), QRect(436, 242, 125, 20));
    EXPECT_EQ(browser->Label1()->geometry(), QRect(4, 0, 136, 20));

    const QRect select = window->btnSelectDB()->geometry();
    const QRect label = window->lblDB()->geometry();
    window->resize(window->size() + QSize(100, 80));
    QApplication::processEvents();

    EXPECT_EQ(window->ppMain()->size(), QSize(660, 410));
    EXPECT_EQ(browser->size(), QSize(660, 410));
    EXPECT_EQ(browser->lbTables()->geometry(), QRect(0, 20, 150, 390));
    EXPECT_EQ(browser->lbFields()->geometry(), QRect(148, 20, 197, 390));
    EXPECT_EQ(browser->btnCreateCode()->geometry(), QRect(536, 390, 125, 20));
    EXPECT_EQ(browser->btnCreateCodeSwift()->geometry(), QRect(536, 345, 125, 20));
    EXPECT_EQ(window->btnSelectDB()->geometry(), select);
    EXPECT_EQ(window->lblDB()->geometry(), label.adjusted(0, 0, 100, 0));
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    // The title strip spans the window's whole width, whatever it is.
    for (const int width : {1200, 700}) {
        window->resize(width, window->height());
        QApplication::processEvents();
        EXPECT_EQ(window->BlackWindowTitleBar1()->width(), width);
        EXPECT_EQ(window->BlackWindowTitleBar1()->width(), window->content()->width());
    }
}

// Every control can be reached and worked without a mouse: Tab goes from
// "Select Database" to the tables, the fields and the generate buttons and
// round again; Space and Return press the focused button.
TEST_F(MainRoad, TheKeyboardReachesEveryControl)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    BlackButton* select = window->btnSelectDB();
    EXPECT_EQ(QApplication::focusWidget(), select) << "the window opens with the focus on Select Database";
    select->setFocus(Qt::TabFocusReason);

    dialogs->answerFile(db.path());
    QTest::keyClick(select, Qt::Key_Space);
    ASSERT_EQ(window->ppMain()->Value(), 1);
    ccDBHandling* browser = window->DBHandling();
    QWidget* tables = browser->lbTables()->iLB();
    QWidget* fields = browser->lbFields()->iLB();

    // Where Tab goes from Select Database, count times.
    auto tabs = [](int count) {
        QList<QWidget*> visited;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        return visited;
    };
    select->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabs(3), (QList<QWidget*>{tables, fields, select})) << "no table chosen: no generate button";

    // A table chosen with the keys.
    select->setFocus(Qt::TabFocusReason);
    QTest::keyClick(select, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tables);
    for (int i = 0; i < kTablesInByteOrder.size() && browser->lbTables()->ListIndex() != 4; ++i)
        QTest::keyClick(tables, Qt::Key_Down);
    ASSERT_EQ(browser->lbTables()->Cell(browser->lbTables()->ListIndex(), 0), "beta");
    ASSERT_EQ(road::visibleGenerateButtons(window), 4);
    const std::vector<BlackButton*> buttons = road::generateButtons(window);
    EXPECT_EQ(tabs(7), (QList<QWidget*>{fields, buttons[0], buttons[1], buttons[2], buttons[3], select, tables}));
    EXPECT_EQ(browser->lbTables()->ListIndex(), 4) << "Tab changed the chosen table";

    // Return on the focused Create JSON File, Space on the focused Create Code.
    buttons[3]->setFocus(Qt::TabFocusReason);
    dialogs->answerFile(out.filePath("JSON_beta.json"));
    QTest::keyClick(buttons[3], Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(out.filePath("JSON_beta.json")));
    buttons[0]->setFocus(Qt::TabFocusReason);
    dialogs->answerFile(out.filePath("Table_beta.xml"));
    QTest::keyClick(buttons[0], Qt::Key_Space);
    EXPECT_TRUE(QFileInfo::exists(out.filePath("Table_beta.xml")));
    EXPECT_EQ(dialogs->pendingAnswers(), 0u);
    EXPECT_TRUE(dialogs->messages.empty());
}

// The fields of a table with as many columns as SQLite allows can all be
// seen: the list scrolls by wheel and track, and no field can be chosen.
TEST_F(MainRoad, EveryFieldOfAWideTableCanBeSeen)
{
    QStringList columns;
    for (int i = 0; i < 2000; ++i)
        columns << QStringLiteral("c%1").arg(i);
    TestDatabase wide(QStringLiteral("CREATE TABLE wide(%1);").arg(columns.join(", ")));
    road::selectDatabase(window, *dialogs, wide.path());
    road::selectTable(window, "wide");
    BlackListbox* fields = window->DBHandling()->lbFields();
    ASSERT_EQ(fields->ListCount(), 2000);
    QListWidget* inner = fields->iLB();
    QWidget* viewport = inner->viewport();
    auto shown = [&](int row) { return viewport->rect().contains(inner->visualItemRect(inner->item(row))); };
    ASSERT_TRUE(shown(0));
    ASSERT_FALSE(shown(30));

    // The wheel, turned down far enough, shows the last field.
    for (int i = 0; i < 400 && !shown(1999); ++i) {
        QWheelEvent turn(QPointF(20, 20), QPointF(viewport->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -120 * 5),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &turn);
    }
    EXPECT_EQ(inner->item(1999)->text(), "c1999");
    EXPECT_TRUE(shown(1999));
    EXPECT_GT(fields->iScroll()->Value(), 0.0);

    // The track, clicked at its top, pages back up.
    auto* track = fields->iScroll()->findChild<QScrollBar*>();
    ASSERT_NE(track, nullptr);
    const int atEnd = fields->ScrollPosition();
    QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier, QPoint(track->width() / 2, 3));
    QApplication::processEvents();
    EXPECT_LT(fields->ScrollPosition(), atEnd);

    // A click on a field chooses nothing; the table stays chosen.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(fields->ListIndex(), -1);
    EXPECT_EQ(window->DBHandling()->lbTables()->Cell(window->DBHandling()->lbTables()->ListIndex(), 0), "wide");
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);
}

TEST_F(MainRoad, ClosingTheMainWindowQuitsTheApplication)
{
    // The main window as the start-up opens it, and another window beside it
    // (as the update window can be), which alone would keep the loop running.
    OpenApplication(*App());
    ASSERT_EQ(Main(), window);
    QWidget beside;
    beside.setWindowTitle("beside");
    beside.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beside));

    QTimer::singleShot(0, [&] { window->close(); });
    // Should the loop not end, end it so the run can report the failure.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_FALSE(window->isOpen());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(beside.isVisible()) << "the other windows close with the application";
    // A closed window is not the open instance: the next call makes a new one.
    EXPECT_NE(Main(), window);
}

TEST_F(MainRoad, FileQuitQuitsTheApplication)
{
    QAction* quit = window->FileQuit();
    ASSERT_NE(quit, nullptr);
    QTimer::singleShot(0, [&] { quit->trigger(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_FALSE(window->isVisible());
}

}  // namespace

namespace {

// Another program writing: a short lock is waited for; one that stays is
// reported with the file's name, and the program goes on.
TEST_F(MainRoad, ABusyDatabaseIsWaitedForAndALockThatStaysIsNamed)
{
    // Long enough for the writer that commits after 300 ms, not the 5 s a lock is waited for.
    const platform::ScopedOverride<&platform::SetBusyTimeout> wait(1500);
    openFixture();
    road::selectTable(window, "beta");
    BlackButton* json = road::generateButtons(window)[3];
    {
        OtherWriter writer(db.path());
        writer.commitAfter(std::chrono::milliseconds(300));
        dialogs->answerFile(out.filePath("waited.json"));
        road::press(json);
    }
    EXPECT_TRUE(QFileInfo::exists(out.filePath("waited.json")));
    EXPECT_TRUE(dialogs->messages.empty());

    {
        OtherWriter writer(db.path());
        dialogs->answerFile(out.filePath("locked.json"));
        road::press(json);
    }
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].contains(QDir::toNativeSeparators(db.path())))
        << dialogs->messages[0].toStdString();
    EXPECT_TRUE(dialogs->messages[0].contains("locked")) << dialogs->messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("locked.json")));
    EXPECT_EQ(road::visibleGenerateButtons(window), 4);

    // Selecting the database while it stays locked: the usual message, with the reason.
    dialogs->messages.clear();
    {
        OtherWriter writer(db.path());
        road::selectDatabase(window, *dialogs, db.path());
    }
    ASSERT_EQ(dialogs->messageRequests.size(), 2u);
    EXPECT_EQ(dialogs->messageRequests[1].text, "Unable to connect to the database.");
    EXPECT_TRUE(dialogs->messageRequests[1].detail.contains(QDir::toNativeSeparators(db.path())));
    EXPECT_EQ(Common::CurrentDB, nullptr);
}

}  // namespace

namespace {

// Answers no file dialog: it fails, as a dialog the toolkit cannot show would.
class FailingDialogs : public platform::DialogAnswerer {
public:
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override
    {
        throw std::runtime_error("the dialog could not be shown");
    }
    void message(const platform::MessageRequest& request) override { messages.push_back(request.text); }
    std::vector<QString> messages;
};

// Each handler shows its own failure and returns normally: nothing it throws
// may reach the toolkit's event dispatch.
TEST_F(MainRoad, HandlersShowTheirOwnFailures)
{
    const QByteArray before = fileHash(db.path());
    openFixture();
    road::selectTable(window, "beta");
    ccDBHandling* browser = window->DBHandling();
    void (ccDBHandling::*const buttons[])(
        BlackButton*) = {&ccDBHandling::btnCreateCode_Action, &ccDBHandling::btnCreateCodeMBS_Action,
                         &ccDBHandling::btnCreateCodeSwift_Action, &ccDBHandling::btnCreateJSONFile_Action};
    for (auto handler : buttons) {
        // A folder that does not exist, then the open database itself.
        dialogs->messages.clear();
        dialogs->answerFile(out.filePath("no such folder/out.txt"));
        EXPECT_NO_THROW((browser->*handler)(nullptr));
        dialogs->answerFile(db.path());
        EXPECT_NO_THROW((browser->*handler)(nullptr));
        ASSERT_EQ(dialogs->messages.size(), 2u);
        EXPECT_TRUE(dialogs->messages[0].contains("no such folder")) << dialogs->messages[0].toStdString();
        EXPECT_TRUE(dialogs->messages[1].contains("open database")) << dialogs->messages[1].toStdString();
        EXPECT_EQ(fileHash(db.path()), before) << "the database was written";
        EXPECT_EQ(road::visibleGenerateButtons(window), 4);
    }

    // The table change, for a table that went away after it was listed.
    db.exec("DROP TABLE counters;");
    dialogs->messages.clear();
    BlackListbox* tables = browser->lbTables();
    {
        const QSignalBlocker quiet(tables);
        tables->setListIndex(road::rows(tables).indexOf("counters"));
    }
    EXPECT_NO_THROW(browser->lbTables_Change(tables));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].contains("counters"));
    EXPECT_EQ(road::visibleGenerateButtons(window), 0);

    // The page change, listing the tables with no connection left.
    Common::CurrentDB.reset();
    dialogs->messages.clear();
    EXPECT_NO_THROW(window->ppMain_Change(window->ppMain()));
    EXPECT_EQ(dialogs->messages.size(), 1u);

    // Selecting a database when the open dialog fails.
    auto failing = std::make_shared<FailingDialogs>();
    {
        const platform::ScopedOverride<&platform::SetDialogAnswerer> failingDialogs(failing);
        EXPECT_NO_THROW(window->btnSelectDB_Action(window->btnSelectDB()));
    }
    EXPECT_EQ(failing->messages, std::vector<QString>{"the dialog could not be shown"});
    EXPECT_EQ(window->lblDB()->text(), "fixture.db") << "a dialog that failed changed the window";
}

}  // namespace
