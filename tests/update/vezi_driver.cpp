// build/tools/vezi, run as a process: its output, its messages and its exit status.
#include "FileBytes.h"
#include "LocalHttpServer.h"
#include "TestKeys.h"
#include "VersionStrings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The status separates outcomes: 0 for a command that ran, 1 for a refused value such as a
// malformed version, 2 for wrong usage. Diagnostics go to err, so out can be compared exactly.
struct DriverRun {
    int status;
    QString out, err;
};

// Blocks without running this process's event loop, so it suits runs that need nothing from here;
// a driver that talks to LocalHttpServer has to go through veziServed().
DriverRun vezi(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VEZI_DRIVER), arguments);
    // A run that does not end within 30 seconds fails the test, but the function still returns
    // what it has so far.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(VeziDriver, VersionPrintsTheShortestExactNumber)
{
    struct Case {
        const char* version;
        const char* printed;
    };
    for (const Case& c :
         {Case{"1.2.3", "1002003.4\n"}, Case{"1.2.3b4", "1002003.2004\n"}, Case{"1.2.3 (7)", "1002003.4007\n"},
          Case{"", "0\n"}, Case{"1.2B3", "1002000.2002999999\n"}}) {
        const DriverRun run = vezi({"version", c.version});
        EXPECT_EQ(run.status, 0) << c.version;
        // Not rounded for show: 1.2b3 really is 1002000.2002999999 as a double.
        EXPECT_EQ(run.out.toStdString(), c.printed) << c.version;
        // What is printed reads back as the very same number.
        EXPECT_EQ(run.out.trimmed().toDouble(), Vezi::VersionToDouble(c.version)) << c.version;
        EXPECT_EQ(run.err, "");
    }
}

// A refused version leaves standard output empty, so a script that reads the number gets nothing
// instead of a wrong value.
TEST(VeziDriver, MalformedVersionIsRefused)
{
    const DriverRun run = vezi({"version", "1.2.3b"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vezi: Version is not properly formatted: 1.2.3b\n");
}

TEST(VeziDriver, WrongUsageShowsTheSubcommands)
{
    // No subcommand, too few arguments, too many, and an unknown name: all four end in the usage
    // text with status 2.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"version"}, QStringList{"version", "1", "2"}, QStringList{"nonsense"}}) {
        const DriverRun run = vezi(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("vezi version STRING")) << run.err.toStdString();
    }
}

// ---- vezi check, against a server of the test's own

namespace {

// Runs the driver while this process keeps serving the local server.
DriverRun veziServed(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VEZI_DRIVER), arguments);
    QElapsedTimer clock;
    clock.start();
    // The server answers from this process's event loop. Waiting in slices of 10 ms and handling
    // events in between lets it reply; one long wait would leave the driver's request unanswered.
    while (!process.waitForFinished(10) && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    EXPECT_EQ(process.state(), QProcess::NotRunning);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The version goes into the JSON as it is, so it must need no escaping. URL and hash are mere
// fillers: the check reads the entry and downloads nothing.
QByteArray linuxEntry(const char* version)
{
    return QByteArray("{\"AppName\": \"Varnolt\", \"Version\": \"") + version
           + "\", \"LinuxBinary\": {\"URL\": \"u\", \"Hash\": \"h\", \"ExecutableName\": \"varnolt\"}}";
}

}  // namespace

TEST(VeziDriver, CheckPrintsTheResultAndTheKeptVersions)
{
    const TestKey key;
    LocalHttpServer server;
    ASSERT_TRUE(server.Listen());
    // Deliberately not in version order: the expected output lists the kept versions in the
    // packet's order, not sorted.
    const QByteArray entries = "[" + linuxEntry("1.1") + "," + linuxEntry("1.3") + "," + linuxEntry("1.2b1") + ","
                               + linuxEntry("1.4a1") + "," + linuxEntry("1.0.1") + "]";
    server.Route("/u", LocalHttpServer::Body(key.Packet(entries)));
    const QString url = server.Url("/u");
    const QString hex = key.PublicKeyHex();
    QTemporaryDir prefs;
    writeFile(prefs.filePath("Vezi_Preferences"), R"({"IgnoreVersionsPref": ["1.3", "1.4a1"]})");

    struct Case {
        QStringList arguments;
        const char* out;
    };
    // For the application version 1.2 the number is 1002000.4. 1.2b1 gives 1002000.2001 and falls
    // below it, as do 1.1 and 1.0.1; 1.3 and 1.4a1 remain. Stage 2 then drops 1.4a1, whose stage
    // is 1. The preferences ignore both that remain, hence OnlyIgnoredUpdates.
    const Case cases[] = {
        {{"--key", hex, "--app-version", "1.2"}, "UpdateFound\n1.3\n1.4a1\n"},
        {{"--app-version", "1.2", "--stage", "2", "--key", hex}, "UpdateFound\n1.3\n"},
        {{"--key", hex}, "UpdateFound\n1.1\n1.3\n1.2b1\n1.4a1\n1.0.1\n"},  // this program is 1.0
        {{"--key", hex, "--app-version", "1.2.3 (7)"}, "UpdateFound\n1.3\n1.4a1\n"},
        {{"--key", hex, "--app-version", "9"}, "NoNewerVersion\n"},
        {{"--key", hex, "--app-version", "1.2", "--prefs", prefs.path()}, "OnlyIgnoredUpdates\n"},
        {{"--app-version", "1.2"}, "CheckFailed\n"},  // the built-in key did not sign this
        {{"--key", "00"}, "CheckFailed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').left(80).toStdString());
        const DriverRun run = veziServed(QStringList{"check", url} + c.arguments);
        // A failed check is a result like the others: it is named on standard output and the
        // status stays 0.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.toStdString(), c.out);
        EXPECT_EQ(run.err, "");
    }
    // The preferences are the checker's: saved again when it goes.
    EXPECT_EQ(readFile(prefs.filePath("Vezi_Preferences")),
              "{\n    \"IgnoreVersionsPref\": [\n        \"1.3\",\n        \"1.4a1\"\n    ]\n}\n");

    server.Route("/missing", LocalHttpServer::Body("", 404));
    EXPECT_EQ(veziServed({"check", server.Url("/missing")}).out, "NoNewerVersion\n");
}

TEST(VeziDriver, CheckRefusesWhatItCannotRun)
{
    struct Case {
        QStringList arguments;
        int status;
        const char* err;
    };
    // Status 1 belongs to the blank address, which the checker itself refuses; the bad options
    // give 2 and leave standard output empty, so no check result is printed for them.
    const Case cases[] = {
        {{"check", "  "}, 1, "vezi: The update URL is missing.\n"},
        {{"check", "http://127.0.0.1:1/", "--stage"}, 2, "vezi check: --stage needs a value\n"},
        {{"check", "http://127.0.0.1:1/", "--stage", "two"}, 2, "vezi check: --stage takes a number: two\n"},
        {{"check", "http://127.0.0.1:1/", "--app-version", "1.2.x"},
         2,
         "vezi check: not a version of the application: 1.2.x\n"},
        {{"check", "http://127.0.0.1:1/", "--colour", "red"}, 2, "vezi check: unknown option --colour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const DriverRun run = vezi(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.toStdString(), c.err);
    }
    EXPECT_TRUE(vezi({"check"}).err.contains("vezi check URL [--key HEX] [--stage N] [--app-version V] [--prefs DIR]"));
}
