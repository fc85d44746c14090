// Self-update from end to end: a copy of the program in a temporary
// application folder, a local server with a signed update packet and a zip of
// a newer build (the same program, told apart by its bytes), the program's
// settings pointing at that server. The program starts, checks, offers,
// downloads, verifies and unpacks; its user (support/road_app.cpp) installs;
// the program quits, and the replacement script puts the new build in place
// and starts it with "--vezi-success" and the old version. With a wrong hash
// in the packet nothing is installed and the folder stays as it was.
//
// Every process a test starts ends, or is killed, before the test ends.
#include "FileBytes.h"
#include "LocalHttpServer.h"
#include "TestKeys.h"
#include "WaitFor.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kRoadApp = QStringLiteral(VEZI_ROAD_APP);
const QByteArray kNewMarker = "\nnew version\n";

QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Every file under path with a digest of its contents.
QMap<QString, QString> snapshot(const QString& path)
{
    QMap<QString, QString> files;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(QDir(path).relativeFilePath(file),
                     it.fileInfo().isDir() ? QStringLiteral("folder") : md5(readFile(file)));
    }
    return files;
}

// The pids of live processes whose command line mentions text.
QList<pid_t> processesMentioning(const QString& text)
{
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number || pid == ::getpid())
            continue;
        QByteArray line = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        line.replace('\0', ' ');
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        const bool zombie = close > 0 && stat.size() > close + 2 && stat[close + 2] == 'Z';
        if (!zombie && QString::fromUtf8(line).contains(text))
            found << pid;
    }
    return found;
}

class EndToEnd : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString appFolder;
    QString tmp;
    QString recordFile;
    LocalHttpServer server;
    QByteArray oldProgram;
    QByteArray newProgram;
    QByteArray zip;
    QProcess app;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.Listen());
        appFolder = dir.filePath(QStringLiteral("Programs/Var nolt 'app'"));
        tmp = dir.filePath(QStringLiteral("tmp"));
        recordFile = dir.filePath(QStringLiteral("record.txt"));
        for (const QString& folder : {appFolder, tmp, dir.filePath("home"), dir.filePath("config/Varnolt"),
                                      dir.filePath("data"), dir.filePath("runtime")})
            ASSERT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The installed program, and a newer build of it in an archive.
        oldProgram = readFile(kRoadApp);
        ASSERT_FALSE(oldProgram.isEmpty());
        newProgram = oldProgram + kNewMarker;
        writeFile(appFolder + "/varnolt", oldProgram);
        QFile::setPermissions(appFolder + "/varnolt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZipWriter archive;
        archive.addFolder(QStringLiteral("Varnolt"));
        archive.addFile(QStringLiteral("Varnolt/varnolt"), newProgram, 0100755);
        archive.addFile(QStringLiteral("Varnolt/NEWS.txt"), "What is new in 9.0");
        zip = archive.bytes();
        server.Route("/downloads/Varnolt-9.0.zip", LocalHttpServer::Body(zip));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath("runtime"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VEZI_TEST_RECORD"), recordFile);
        environment.remove(QStringLiteral("BASH_ENV"));
        app.setProcessEnvironment(environment);
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        for (pid_t pid : processesMentioning(dir.path()))
            ::kill(pid, SIGKILL);
    }

    // Signs the packet with one entry for version 9.0 and points the
    // program's settings at it.
    void publish(const QString& hash)
    {
        const TestKey key;
        const QByteArray entries =
            "[{\"AppName\": \"Varnolt\", \"Version\": \"9.0\", \"ReleaseNotes\": \"<p>Faster.</p>\","
            " \"LinuxBinary\": {\"URL\": \""
            + server.Url(QStringLiteral("/downloads/Varnolt-9.0.zip")).toUtf8() + "\", \"Hash\": \"" + hash.toUtf8()
            + "\", \"ExecutableName\": \"varnolt\"}}]";
        server.Route("/varnolt/UpdateInformation.html", LocalHttpServer::Body(key.Packet(entries)));
        writeFile(dir.filePath("config/Varnolt/Varnolt.conf"),
                  "[update]\nurl=" + server.Url("/varnolt/UpdateInformation.html").toUtf8()
                      + "\npublicKey=" + key.PublicKeyHex().toUtf8() + "\n");
    }

    // Runs the installed program to its end, serving the local server meanwhile.
    QStringList runProgram()
    {
        app.start(appFolder + "/varnolt", {});
        EXPECT_TRUE(app.waitForStarted(10000));
        EXPECT_TRUE(waitFor([&] { return app.state() == QProcess::NotRunning; }, 90000)) << "the program did not end";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
        mErrors = QString::fromUtf8(app.readAllStandardError());
        return QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QList<QStringList> records() const
    {
        QList<QStringList> runs;
        if (!QFileInfo::exists(recordFile))
            return runs;
        for (const QByteArray& line : readFile(recordFile).split('\n')) {
            if (!line.isEmpty())
                runs << QString::fromUtf8(line).split(QChar(0x1f));
        }
        return runs;
    }

    // A replacement script of this test (its folder is in the test's TMPDIR).
    bool scriptRunning() const { return !processesMentioning(tmp + QStringLiteral("/Vezi-")).isEmpty(); }

    QString mErrors;
};

TEST_F(EndToEnd, TheProgramChecksDownloadsVerifiesUnpacksAndIsReplacedAtQuit)
{
    publish(md5(zip));
    EXPECT_EQ(runProgram(), QStringList({"offered 9.0", "install", "ready", "ended"})) << mErrors.toStdString();
    EXPECT_EQ(server.Hits("/varnolt/UpdateInformation.html"), 1);
    EXPECT_EQ(server.Hits("/downloads/Varnolt-9.0.zip"), 2);  // the redirect walk's HEAD, then the GET

    // The script waits for the program to be gone, replaces it and starts the new one.
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 30000)) << "the new program was not started";
    ASSERT_TRUE(waitFor([&] { return !scriptRunning(); }, 30000));
    const QList<QStringList> runs = records();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0], QStringList({appFolder + "/varnolt", "--vezi-success", "1.0", md5(newProgram)}));
    EXPECT_EQ(readFile(appFolder + "/varnolt"), newProgram);
    EXPECT_TRUE(QFileInfo(appFolder + "/varnolt").isExecutable());
    EXPECT_EQ(readFile(appFolder + "/NEWS.txt"), "What is new in 9.0");
    // Nothing of the old program is left beside the new one, and nothing of
    // the update in the temporary folder.
    EXPECT_EQ(QDir(appFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"NEWS.txt", "varnolt"}));
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(EndToEnd, ADownloadCutOffByAKillIsRemovedByTheNextStartAndOnlyThat)
{
    // The archive stops coming halfway, and the program is killed meanwhile.
    LocalHttpServer::Response half = LocalHttpServer::Body(zip);
    half.stallAfter = zip.size() / 2;
    server.Route("/downloads/Varnolt-9.0.zip", half);
    publish(md5(zip));
    app.start(appFolder + "/varnolt", {});
    ASSERT_TRUE(app.waitForStarted(10000));
    QString partial;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& folder : QDir(tmp).entryList({"Vezi-*"}, QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QString archive = tmp + "/" + folder + "/Varnolt-9.0.zip";
                if (QFileInfo(archive).size() >= zip.size() / 2)
                    partial = archive;
            }
            return !partial.isEmpty();
        },
        30000))
        << "no partial download";
    app.kill();
    ASSERT_TRUE(app.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(partial));

    // Beside it: a folder that a running program holds, one without a marker.
    const QString held = tmp + "/Vezi-held";
    const QString unmarked = tmp + "/Vezi-unmarked";
    for (const QString& folder : {held, unmarked})
        ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(held + "/.vezi-owner", {});
    QProcess holder;
    holder.start("/bin/bash", {"-c", "exec 8<\"$1\" && /usr/bin/flock -s 8 && echo held && exec /bin/sleep 60",
                               "holder", held + "/.vezi-owner"});
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    // The next start: no newer version today.
    server.Route("/varnolt/UpdateInformation.html", LocalHttpServer::Body("", 404));
    EXPECT_EQ(runProgram(), QStringList({"no update window", "quit", "ended"})) << mErrors.toStdString();
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Vezi-held", "Vezi-unmarked"}));
    holder.kill();
    holder.waitForFinished(5000);
}

TEST_F(EndToEnd, AWrongHashInstallsNothingAndLeavesTheProgramAsItWas)
{
    const QString wrong = QStringLiteral("0123456789abcdef0123456789abcdef");
    publish(wrong);
    const QMap<QString, QString> before = snapshot(appFolder);
    EXPECT_EQ(runProgram(), QStringList({"offered 9.0", "install",
                                         "error: The downloaded file appears to be corrupted.", "quit", "ended"}))
        << mErrors.toStdString();
    // The two lines of the log: the archive's digest and path, then the hash expected.
    const QStringList log = mErrors.split(QLatin1Char('\n'));
    const qsizetype expectedLine = log.indexOf(wrong);
    ASSERT_GT(expectedLine, 0) << mErrors.toStdString();
    EXPECT_TRUE(log[expectedLine - 1].startsWith(md5(zip) + " " + tmp + "/Vezi-"));
    EXPECT_TRUE(log[expectedLine - 1].endsWith("/Varnolt-9.0.zip"));

    // No script starts; the folder is as it was, the download is gone.
    QThread::msleep(1500);
    EXPECT_FALSE(scriptRunning());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(snapshot(appFolder), before);
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(EndToEnd, AnArchiveWithoutItsFolderIsRefusedAtOnceAndNothingIsLeftForLaterStarts)
{
    // The program and its files at the top of the archive, in no folder.
    ZipWriter flat;
    flat.addFile(QStringLiteral("varnolt"), newProgram, 0100755);
    flat.addFile(QStringLiteral("NEWS.txt"), "What is new in 9.0");
    zip = flat.bytes();
    server.Route("/downloads/Varnolt-9.0.zip", LocalHttpServer::Body(zip));
    publish(md5(zip));
    const QMap<QString, QString> before = snapshot(appFolder);

    EXPECT_EQ(runProgram(),
              QStringList({"offered 9.0", "install",
                           "error: \"NEWS.txt\" in the update is not a folder. The update's archive must hold one "
                           "folder with the program \"varnolt\" and its files in it.",
                           "quit", "ended"}))
        << mErrors.toStdString();
    QThread::msleep(1500);
    EXPECT_FALSE(scriptRunning());
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(snapshot(appFolder), before);
    EXPECT_EQ(QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
