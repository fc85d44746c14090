// The replacement script for real: a temporary application folder holding a
// copy of the built program, a new version beside it, every path full of
// blanks, quotes and dollar signs. The script is written and started by the
// release of an initiater, as at quit, and its outcome is read from the
// folders, from the processes it starts and from a recording stand-in
// program. The sweep kills the script with SIGKILL after each of its commands
// and checks that the folder always holds a program that starts.
//
// Every process a test starts is killed when the test ends; every wait has a
// limit.
#include "HostApplication.h"
#include "ScopedOverride.h"
#include "Shell.h"
#include "UpdateInitiater.h"
#include "VersionStrings.h"
#include "WaitFor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

#include <csignal>
#include <functional>
#include <iostream>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kVarnolt = QStringLiteral(VARNOLT_PROGRAM);
const QString kRecorder = QStringLiteral(VEZI_TEST_RECORDER);
const QString kQuitProbe = QStringLiteral(VEZI_QUIT_PROBE);

// Sourced by bash before the script when BASH_ENV names it: VEZI_TEST_HOLD
// ends the script before its first command (so a test can take the written
// script and run it itself); VEZI_TEST_KILL_AFTER=N kills it with SIGKILL
// before its command N + 1, after touching VEZI_TEST_KILLED.
const char kHook[] = R"HOOK(case "$0" in
*/vezi_updater.sh)
    if [ -n "${VEZI_TEST_HOLD-}" ]; then exit 0; fi
    if [ -n "${VEZI_TEST_KILL_AFTER-}" ]; then
        set -T
        vezi_test_step=0
        trap 'vezi_test_step=$((vezi_test_step + 1)); if [ "$vezi_test_step" -gt "$VEZI_TEST_KILL_AFTER" ]; then : > "$VEZI_TEST_KILLED"; kill -9 $$; fi' DEBUG
    fi
    ;;
esac
)HOOK";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A copy of a program with marker appended (the loader ignores what follows
// the program), so that old and new can be told apart by their bytes.
QByteArray installProgram(const QString& program, const QString& path, const QByteArray& marker)
{
    const QByteArray bytes = readFile(program) + marker;
    writeFile(path, bytes);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return bytes;
}

// Every entry under path with its kind, mode and content digest or link target.
QMap<QString, QString> snapshot(const QString& path)
{
    QMap<QString, QString> entries;
    const QDir root(path);
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        for (const QString& name :
             QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            const QString full = folder + QLatin1Char('/') + name;
            struct stat info;
            if (::lstat(QFile::encodeName(full).constData(), &info) != 0)
                continue;
            const QString mode = QString::number(info.st_mode & 07777, 8);
            QString description;
            if (S_ISLNK(info.st_mode))
                description = QStringLiteral("link ") + QFile::symLinkTarget(full);
            else if (S_ISDIR(info.st_mode))
                description = QStringLiteral("folder ") + mode;
            else
                description = QStringLiteral("file %1 %2")
                                  .arg(mode,
                                       QString::fromLatin1(
                                           QCryptographicHash::hash(readFile(full), QCryptographicHash::Md5).toHex()));
            entries.insert(root.relativeFilePath(full), description);
            if (S_ISDIR(info.st_mode))
                walk(full);
        }
    };
    walk(path);
    return entries;
}

// The program file at path as the script identifies it (stat -c '%d:%i:%s:%Y').
QString programIdentity(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtime));
}

QStringList names(const QMap<QString, QString>& tree)
{
    return tree.keys();
}

// The names with the script's time stamp ("-" and fourteen digits at the end
// of a name) written as "-STAMP", sorted.
QStringList withoutStamps(const QStringList& paths)
{
    static const QRegularExpression stamp(QStringLiteral("-[0-9]{14}(?=/|$)"));
    QStringList result;
    for (QString path : paths)
        result << path.replace(stamp, QStringLiteral("-STAMP"));
    result.sort();
    return result;
}

QList<pid_t> allProcesses()
{
    QList<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (number && pid != ::getpid())
            pids << pid;
    }
    return pids;
}

bool isAlive(pid_t pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

QStringList commandLine(pid_t pid)
{
    QByteArray raw = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (raw.endsWith('\0'))
        raw.chop(1);
    QStringList arguments;
    for (const QByteArray& argument : raw.split('\0'))
        arguments << QString::fromUtf8(argument);
    return raw.isEmpty() ? QStringList() : arguments;
}

QString executableOf(pid_t pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

// The live processes whose program file is path.
QList<pid_t> runningProgram(const QString& path)
{
    QList<pid_t> found;
    for (pid_t pid : allProcesses()) {
        if (isAlive(pid) && executableOf(pid) == path)
            found << pid;
    }
    return found;
}

// Kills what a test started: every process whose program or arguments lie
// under root.
void killProcessesUnder(const QString& root)
{
    for (int round = 0; round < 5; ++round) {
        bool any = false;
        for (pid_t pid : allProcesses()) {
            if (!isAlive(pid))
                continue;
            if (executableOf(pid).startsWith(root) || commandLine(pid).join(QLatin1Char(' ')).contains(root)) {
                ::kill(pid, SIGKILL);
                any = true;
            }
        }
        if (!any)
            return;
        QThread::msleep(50);
    }
}

// Takes the rights to ignore file permissions from every program this test
// process starts from now on (root ignores them otherwise), so that a
// read-only folder stops the script as it stops an ordinary user. Each test
// runs in a process of its own, so the others keep their rights.
// False where the system refuses that; the caller then skips.
bool withoutPermissionOverrideForChildren()
{
    if (::geteuid() != 0)
        return true;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0)
            return false;
    return true;
}

constexpr const char* kNoReadOnlyReason =
    "this process cannot give up root's right to ignore file permissions, so nothing can be in the way";

// Whether the program at path is in place and starts.
bool programStarts(const QString& path)
{
    QProcess probe;
    probe.start(path, {QStringLiteral("--probe")});
    if (!probe.waitForFinished(10000)) {
        probe.kill();
        probe.waitForFinished(1000);
        return false;
    }
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0
           && probe.readAllStandardOutput() == "probe\n";
}

class ScopedEnvironment {
public:
    void set(const char* name, const QString& value)
    {
        remember(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        for (auto it = mSaved.begin(); it != mSaved.end(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    void remember(const char* name)
    {
        if (!mSaved.contains(name))
            mSaved.insert(name,
                          qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    QMap<QByteArray, std::optional<QByteArray>> mSaved;
};

class ScriptTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root;
    QString appFolder;
    QString tmp;
    QString newParent;
    QString newFolder;
    QString recordFile;
    QString hookFile;
    const QString exeName = QStringLiteral("var nolt 'q' $x");
    std::optional<platform::ScopedOverride<&Vezi::SetHost>> host;
    // The application lets the script start for 200 ms, and the script looks
    // for the PID file ten times, 100 ms apart.
    const platform::ScopedOverride<&Vezi::SetScriptTiming> timing{Vezi::ScriptTiming{200, 10, 100}};
    ScopedEnvironment environment;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/run 'it's' \"q\" $HOME");
        appFolder = root + QStringLiteral("/Programs 'a' \"b\" $c");
        tmp = root + QStringLiteral("/tmp \"t\" 'x' $t");
        newParent = root + QStringLiteral("/download 'n' $d/decompressed");
        newFolder = newParent + QStringLiteral("/Var nolt 'new' \"v\"");
        recordFile = root + QStringLiteral("/record.txt");
        // bash expands BASH_ENV before it reads the file: a plain path.
        hookFile = dir.path() + QStringLiteral("/hook.sh");
        for (const QString& folder : {appFolder, tmp, newFolder})
            ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(hookFile, kHook);

        Vezi::HostApplication installed = Vezi::Host();
        installed.ExecutablePath = appPath(exeName);
        installed.MajorVersion = 2;
        installed.MinorVersion = 3;
        installed.BugVersion = 4;
        host.emplace(installed);
        environment.set("TMPDIR", tmp);
        environment.set("VEZI_TEST_RECORD", recordFile);
        environment.set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
        // The started programs would otherwise make their runtime folder in TMPDIR.
        const QString runtime = root + QStringLiteral("/runtime");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.set("XDG_RUNTIME_DIR", runtime);
        // The programs started are Varnolt itself: their update check at
        // start-up keeps its settings and preferences here, and its update
        // server is a port on this machine where nothing listens.
        const QString config = root + QStringLiteral("/config");
        const QString data = root + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Varnolt")));
        ASSERT_TRUE(QDir().mkpath(data));
        writeFile(config + QStringLiteral("/Varnolt/Varnolt.conf"),
                  "[update]\nurl=http://127.0.0.1:1/varnolt/UpdateInformation.html\n");
        environment.set("XDG_CONFIG_HOME", config);
        environment.set("XDG_DATA_HOME", data);
        environment.unset("BASH_ENV");
        environment.unset("VEZI_TEST_HOLD");
    }

    void TearDown() override
    {
        killProcessesUnder(root);
        host.reset();
        // Read-only folders of a test go with the rest.
        for (const auto& [path, description] : snapshot(dir.path()).asKeyValueRange()) {
            if (description.startsWith(QStringLiteral("folder")))
                QFile::setPermissions(dir.path() + QLatin1Char('/') + path,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString appPath(const QString& name) const { return appFolder + QLatin1Char('/') + name; }
    QString newPath(const QString& name) const { return newFolder + QLatin1Char('/') + name; }

    // The release of the last reference at quit.
    // The release of the last reference at quit (of the new version in
    // folder, by default the fixture's; downloadFolder for the script to remove).
    void releaseInitiater(const QString& newName, const QString& folder = {}, const QString& downloadFolder = {})
    {
        auto initiater = std::make_shared<Vezi::UpdateInitiater>();
        initiater->ReplacementAppFolder = FolderItem(folder.isEmpty() ? newFolder : folder);
        initiater->ReplacementExecutableName = newName;
        if (!downloadFolder.isEmpty())
            initiater->DownloadFolder = FolderItem(downloadFolder);
        initiater.reset();
    }

    // Scripts see this time stamp from now on (their date is a stand-in).
    void fixStamp(const QString& stamp)
    {
        const QString bin = root + QStringLiteral("/bin");
        QDir().mkpath(bin);
        writeFile(bin + QStringLiteral("/date"), "#!/bin/sh\necho " + stamp.toUtf8() + "\n");
        QFile::setPermissions(bin + QStringLiteral("/date"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.set("PATH", bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    }

    bool scriptsRunning() const
    {
        for (pid_t pid : allProcesses()) {
            const QString arguments = commandLine(pid).join(QLatin1Char(' '));
            if (isAlive(pid) && arguments.contains(tmp) && arguments.contains(QStringLiteral("vezi_updater.sh")))
                return true;
        }
        return false;
    }

    bool waitForScripts() const
    {
        return waitFor([&] { return !scriptsRunning(); }, 30000);
    }

    // The folder the release made for the script (not the PID file).
    QString scriptFolder() const
    {
        for (const QString& name : QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.startsWith(QStringLiteral("Vezi-")))
                return tmp + QLatin1Char('/') + name;
        return QString();
    }

    // Releases an initiater whose script ends before its first command, and
    // answers the script's path.
    QString writeHeldScript(const QString& newName, const QString& folder = {}, const QString& downloadFolder = {})
    {
        const QStringList before = QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ScopedEnvironment held;
        held.set("BASH_ENV", hookFile);
        held.set("VEZI_TEST_HOLD", QStringLiteral("1"));
        releaseInitiater(newName, folder, downloadFolder);
        EXPECT_TRUE(waitForScripts());
        for (const QString& name : QDir(tmp).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QStringLiteral("Vezi-")) && !before.contains(name))
                return tmp + QLatin1Char('/') + name + QStringLiteral("/vezi_updater.sh");
        }
        ADD_FAILURE() << "no script was written";
        return QString();
    }

    QList<QStringList> records() const
    {
        QList<QStringList> runs;
        for (const QByteArray& line : readFile(recordFile).split('\n')) {
            if (!line.isEmpty())
                runs << QString::fromUtf8(line).split(QChar(0x1f));
        }
        return runs;
    }

    // Waits for a live process of the program at path, then makes sure it
    // keeps running for a while (it started, and did not fall over).
    QStringList startedProgramArguments(const QString& path)
    {
        QList<pid_t> pids;
        EXPECT_TRUE(waitFor([&] { return !(pids = runningProgram(path)).isEmpty(); }, 30000))
            << "no process of " << path.toStdString();
        if (pids.isEmpty())
            return {};
        EXPECT_EQ(pids.size(), 1);
        QThread::msleep(1000);
        EXPECT_TRUE(isAlive(pids.first())) << "the program ended right after starting";
        const QStringList arguments = commandLine(pids.first());
        ::kill(pids.first(), SIGKILL);
        return arguments;
    }
};

TEST_F(ScriptTest, SuccessPutsTheNewProgramAndItsItemsInPlaceStartsItAndCleansUp)
{
    installProgram(kVarnolt, appPath(exeName), {});
    const QByteArray newBytes = installProgram(kVarnolt, newPath(exeName), "\nnew version\n");
    QDir().mkpath(appPath(QStringLiteral("lib dir 'x'")));
    writeFile(appPath(QStringLiteral("lib dir 'x'/old.txt")), "old");
    writeFile(appPath(QStringLiteral("keep me.txt")), "mine");
    writeFile(appPath(QStringLiteral("README")), "the user's own notes");
    QDir().mkpath(newPath(QStringLiteral("lib dir 'x'")));
    writeFile(newPath(QStringLiteral("lib dir 'x'/new.txt")), "new");
    writeFile(newPath(QStringLiteral("data \"q\" $z.txt")), "data");
    writeFile(newPath(QStringLiteral("README")), "the new version's readme");
    writeFile(newPath(QStringLiteral(".DS_Store")), "finder");

    releaseInitiater(exeName);
    EXPECT_EQ(startedProgramArguments(appPath(exeName)),
              (QStringList{appPath(exeName), QStringLiteral("--vezi-success"), QStringLiteral("2.3.4")}));
    ASSERT_TRUE(waitForScripts());

    EXPECT_EQ(readFile(appPath(exeName)), newBytes);
    // What the new version replaced is kept under its stamped name; only the
    // old program itself is gone.
    EXPECT_EQ(withoutStamps(names(snapshot(appFolder))),
              withoutStamps(
                  {QStringLiteral("README"), QStringLiteral("README-STAMP"), QStringLiteral("data \"q\" $z.txt"),
                   QStringLiteral("keep me.txt"), QStringLiteral("lib dir 'x'"), QStringLiteral("lib dir 'x'/new.txt"),
                   QStringLiteral("lib dir 'x'-STAMP"), QStringLiteral("lib dir 'x'-STAMP/old.txt"), exeName}));
    EXPECT_EQ(readFile(appPath(QStringLiteral("keep me.txt"))), "mine");
    EXPECT_EQ(readFile(appPath(QStringLiteral("README"))), "the new version's readme");
    for (const QString& name : QDir(appFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QStringLiteral("README-"))) {
            EXPECT_EQ(readFile(appPath(name)), "the user's own notes");
        }
        if (name.startsWith(QStringLiteral("lib dir 'x'-"))) {
            EXPECT_EQ(readFile(appPath(name + QStringLiteral("/old.txt"))), "old");
        }
    }
    EXPECT_EQ(names(snapshot(newFolder)), QStringList{QStringLiteral(".DS_Store")});
    // The script's folder and the PID file are gone.
    EXPECT_EQ(names(snapshot(tmp)), QStringList());
}

// A kept item takes a name nothing has: not an item of the folder that
// happens to be called like a kept one, not a name the new version brings.
TEST_F(ScriptTest, AKeptItemNeverTakesTheNameOfAnythingInTheFolderOrInTheNewVersion)
{
    fixStamp(QStringLiteral("20270101120000"));
    installProgram(kVarnolt, appPath(exeName), {});
    const QByteArray newBytes = installProgram(kRecorder, newPath(exeName), "\nnew\n");
    writeFile(appPath(QStringLiteral("README")), "the user's own notes");
    writeFile(appPath(QStringLiteral("README-20270101120000")), "somebody's file");
    writeFile(appPath(exeName + QStringLiteral("-20270101120000")), "another file of somebody's");
    writeFile(newPath(QStringLiteral("README")), "the new version's readme");
    writeFile(newPath(QStringLiteral("README-20270101120000-2")), "a file of the new version");

    releaseInitiater(exeName);
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 30000));
    ASSERT_TRUE(waitForScripts());
    EXPECT_EQ(records(),
              (QList<QStringList>{{appPath(exeName), QStringLiteral("--vezi-success"), QStringLiteral("2.3.4")}}));
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("README"), "the new version's readme"},
        {QStringLiteral("README-20270101120000"), "somebody's file"},
        {QStringLiteral("README-20270101120000-2"), "a file of the new version"},
        {QStringLiteral("README-20270101120000-3"), "the user's own notes"},
        {exeName, newBytes},
        {exeName + QStringLiteral("-20270101120000"), "another file of somebody's"},
    };
    EXPECT_EQ(names(snapshot(appFolder)), expected.keys());
    for (const auto& [name, bytes] : expected.asKeyValueRange())
        EXPECT_EQ(readFile(appPath(name)), bytes) << name.toStdString();
}

// Two copies of the program on one folder both quit to install the same
// update in the same second: their scripts share the time stamp. One
// replaces the program; the other waits for it, finds the program it was to
// replace gone, and installs and starts nothing. The user's file that the
// new version replaces is kept, and one new program runs.
TEST_F(ScriptTest, TwoInstallsAtOnceLoseNothingAndStartOneNewProgram)
{
    fixStamp(QStringLiteral("20270101120000"));
    installProgram(kRecorder, appPath(exeName), "\nold\n");
    writeFile(appPath(QStringLiteral("README-1.1.txt")), "the user's own");
    const QString downloads[] = {root + QStringLiteral("/download one 'a'"), root + QStringLiteral("/download two $b")};
    QStringList scripts;
    QByteArray newBytes;
    for (const QString& download : downloads) {
        const QString version = download + QStringLiteral("/decompressed/Var nolt");
        ASSERT_TRUE(QDir().mkpath(version));
        newBytes = installProgram(kRecorder, version + QLatin1Char('/') + exeName, "\nnew\n");
        writeFile(version + QStringLiteral("/README-1.1.txt"), "what is new in 1.1");
        scripts << writeHeldScript(exeName, version, download);
    }
    ASSERT_EQ(scripts.size(), 2);

    QProcess runs[2];
    for (int i = 0; i < 2; ++i)
        runs[i].start(QStringLiteral("/bin/bash"), {scripts[i]});
    for (QProcess& run : runs)
        ASSERT_TRUE(run.waitForFinished(40000));
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 10000));
    QThread::msleep(1000);  // time for a second program, were one started
    EXPECT_EQ(records(),
              (QList<QStringList>{{appPath(exeName), QStringLiteral("--vezi-success"), QStringLiteral("2.3.4")}}));

    EXPECT_EQ(names(snapshot(appFolder)), (QStringList{QStringLiteral("README-1.1.txt"),
                                                       QStringLiteral("README-1.1.txt-20270101120000"), exeName}));
    EXPECT_EQ(readFile(appPath(QStringLiteral("README-1.1.txt-20270101120000"))), "the user's own");
    EXPECT_EQ(readFile(appPath(QStringLiteral("README-1.1.txt"))), "what is new in 1.1");
    EXPECT_EQ(readFile(appPath(exeName)), newBytes);
    // Each removed its download and its own folder.
    for (const QString& download : downloads)
        EXPECT_FALSE(QFileInfo::exists(download)) << download.toStdString();
    EXPECT_EQ(names(snapshot(tmp)), QStringList());
}

TEST_F(ScriptTest, SuccessUnderAnotherNameStartsTheNewProgramWithTheReplacedVersion)
{
    const QString newName = QStringLiteral("new tool 'v2' \"b\"");
    installProgram(kVarnolt, appPath(exeName), {});
    const QByteArray newBytes = installProgram(kRecorder, newPath(newName), "\nnew\n");

    releaseInitiater(newName);
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 30000));
    ASSERT_TRUE(waitForScripts());
    EXPECT_EQ(records(),
              (QList<QStringList>{{appPath(newName), QStringLiteral("--vezi-success"), QStringLiteral("2.3.4")}}));
    EXPECT_EQ(names(snapshot(appFolder)), QStringList{newName});
    EXPECT_EQ(readFile(appPath(newName)), newBytes);
    EXPECT_EQ(names(snapshot(tmp)), QStringList());
}

TEST_F(ScriptTest, FailedMoveInPutsEverythingBackAndStartsTheOldProgram)
{
    if (!withoutPermissionOverrideForChildren())
        GTEST_SKIP() << kNoReadOnlyReason;
    const QByteArray oldBytes = installProgram(kVarnolt, appPath(exeName), {});
    QDir().mkpath(appPath(QStringLiteral("lib dir")));
    writeFile(appPath(QStringLiteral("lib dir/old.txt")), "old");
    installProgram(kRecorder, newPath(exeName), "\nnew\n");
    writeFile(newPath(QStringLiteral("a 'first'.txt")), "moved in, then back");
    // A folder that cannot be moved to another folder: its ".." cannot change.
    QDir().mkpath(newPath(QStringLiteral("lib dir")));
    writeFile(newPath(QStringLiteral("lib dir/new.txt")), "new");
    QFile::setPermissions(newPath(QStringLiteral("lib dir")),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    const auto appBefore = snapshot(appFolder);
    const auto newBefore = snapshot(newFolder);

    releaseInitiater(exeName);
    EXPECT_EQ(startedProgramArguments(appPath(exeName)),
              (QStringList{appPath(exeName), QStringLiteral("--vezi-fail")}));
    ASSERT_TRUE(waitForScripts());

    EXPECT_EQ(readFile(appPath(exeName)), oldBytes);
    EXPECT_EQ(snapshot(appFolder), appBefore);
    EXPECT_EQ(snapshot(newFolder), newBefore);
    EXPECT_TRUE(records().isEmpty());
    // The script keeps its folder (for a look at what happened); the PID file is gone.
    // The folder is this process's (its marker), so no start removes it before it ends.
    const QString folder = QFileInfo(scriptFolder()).fileName();
    EXPECT_EQ(names(snapshot(tmp)), (QStringList{folder, folder + QStringLiteral("/.vezi-owner"),
                                                 folder + QStringLiteral("/vezi_updater.sh")}));
}

TEST_F(ScriptTest, APidFileThatNeverGoesEndsTheScriptAfterTenChecksStartsTheOldProgramAndChangesNothing)
{
    installProgram(kRecorder, appPath(exeName), "\nold\n");
    installProgram(kRecorder, newPath(exeName), "\nnew\n");
    writeFile(newPath(QStringLiteral("lib")), "lib");
    const QString script = writeHeldScript(exeName);

    // The PID file lies in the script's own folder, which nobody but this
    // user may enter: nobody else can put it back once it is gone.
    Shell reader;
    reader.Execute(QStringLiteral("eval \"$(grep '^PID_FILE=' %1)\"; printf '%s' \"$PID_FILE\"")
                       .arg(Vezi::UpdateInitiater::ShellQuote(script)));
    const QString pidFile = reader.Result();
    EXPECT_EQ(QFileInfo(pidFile).absolutePath(), scriptFolder());
    EXPECT_EQ(QFileInfo(scriptFolder()).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFileInfo(scriptFolder()).ownerId(), ::getuid());
    ASSERT_FALSE(QFile::exists(pidFile));
    if (::geteuid() == 0) {
        // Another local user tries to put it back, in a temporary folder
        // open to all as the system's is.
        for (const QString& folder : {dir.path(), root})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(tmp).constData(), 01777);
        QProcess other;
        other.start(QStringLiteral("/usr/bin/setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                     QStringLiteral("/usr/bin/touch"), pidFile});
        ASSERT_TRUE(other.waitForFinished(10000));
        EXPECT_NE(other.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(pidFile));
    }

    // The application that never lets go: its PID file stays.
    writeFile(pidFile, {});
    const auto appBefore = snapshot(appFolder);
    const auto newBefore = snapshot(newParent);

    QProcess run;
    QElapsedTimer timer;
    timer.start();
    run.start(QStringLiteral("/bin/bash"), {script});
    ASSERT_TRUE(run.waitForFinished(40000));
    // Ten looks, each after a pause (the fixture's 100 ms).
    const Vezi::ScriptTiming& waits = Vezi::GetScriptTiming();
    EXPECT_EQ(waits.PidChecks, 10);
    EXPECT_GE(timer.elapsed(), waits.PidChecks * waits.PidCheckMilliseconds - 50);
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(snapshot(appFolder), appBefore);
    EXPECT_EQ(snapshot(newParent), newBefore);
    // The old program is started again, told that the update failed.
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 10000));
    EXPECT_EQ(records(), (QList<QStringList>{{appPath(exeName), QStringLiteral("--vezi-fail")}}));
}

TEST_F(ScriptTest, QuittingWithAPendingUpdateRunsTheScript)
{
    const QString newName = QStringLiteral("new 'tool'");
    installProgram(kVarnolt, appPath(exeName), {});
    installProgram(kRecorder, newPath(newName), "\nnew\n");

    for (const QString& mode : {QStringLiteral("cancel"), QString(), QStringLiteral("window-last")}) {
        SCOPED_TRACE(mode.toStdString());
        QProcess probe;
        QStringList arguments{appPath(exeName), newFolder, newName};
        if (!mode.isEmpty())
            arguments << mode;
        probe.start(kQuitProbe, arguments);
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitCode(), 0);
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        EXPECT_TRUE(errors.contains(QStringLiteral("application object gone"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("message:"))) << errors.toStdString();
        if (mode == QLatin1String("cancel")) {
            QThread::msleep(500);
            EXPECT_FALSE(scriptsRunning());
            EXPECT_EQ(names(snapshot(tmp)), QStringList());
            EXPECT_TRUE(QFile::exists(appPath(exeName)));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 30000));
        ASSERT_TRUE(waitForScripts());
        // The probe runs as this build, whatever this test process pretends to be.
        const Vezi::HostApplication build = Vezi::BuildHostApplication();
        EXPECT_EQ(records().last(),
                  (QStringList{appPath(newName), QStringLiteral("--vezi-success"),
                               Vezi::VersionStringFor(build.MajorVersion, build.MinorVersion, build.BugVersion,
                                                      build.StageCode, build.NonReleaseVersion)}));
        EXPECT_EQ(names(snapshot(appFolder)), QStringList{newName});
        EXPECT_EQ(names(snapshot(tmp)), QStringList());
        // Put the old program and the new version back for the next round.
        QFile::rename(appPath(newName), newPath(newName));
        installProgram(kVarnolt, appPath(exeName), {});
        QFile::remove(recordFile);
    }
}

enum class Sweep { SameName, OtherName, FailingMoveIn };

class KillSweepTest : public ScriptTest, public ::testing::WithParamInterface<Sweep> {
protected:
    QByteArray oldBytes;
    QByteArray newBytes;
    QString newName;

    // The application folder and the new version as they are before the script.
    void buildLayout()
    {
        for (const QString& folder : {appFolder, newParent}) {
            if (QFileInfo::exists(folder + QStringLiteral("/Var nolt 'new' \"v\"/lib dir")))
                QFile::setPermissions(folder + QStringLiteral("/Var nolt 'new' \"v\"/lib dir"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QDir(folder).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(appFolder));
        ASSERT_TRUE(QDir().mkpath(newFolder));
        oldBytes = installProgram(kRecorder, appPath(exeName), "\nold\n");
        QDir().mkpath(appPath(QStringLiteral("lib dir")));
        writeFile(appPath(QStringLiteral("lib dir/old.txt")), "old");
        writeFile(appPath(QStringLiteral("keep.txt")), "mine");
        newBytes = installProgram(kRecorder, newPath(newName), "\nnew\n");
        writeFile(newPath(QStringLiteral("a 'first'.txt")), "a");
        QDir().mkpath(newPath(QStringLiteral("lib dir")));
        writeFile(newPath(QStringLiteral("lib dir/new.txt")), "new");
        if (GetParam() == Sweep::FailingMoveIn)
            QFile::setPermissions(newPath(QStringLiteral("lib dir")), QFile::ReadOwner | QFile::ExeOwner);
    }

    // The folder holds a complete old or new program, and it starts.
    void expectAProgramThatStarts(int step)
    {
        bool found = false;
        for (const QString& name : {exeName, newName}) {
            const QByteArray bytes = readFile(appPath(name));
            if ((bytes == oldBytes || bytes == newBytes) && programStarts(appPath(name)))
                found = true;
        }
        EXPECT_TRUE(found) << "no program that starts after step " << step << ": "
                           << names(snapshot(appFolder)).join(QStringLiteral(", ")).toStdString();
    }
};

TEST_P(KillSweepTest, TheFolderHoldsAProgramThatStartsWhereverTheScriptIsKilled)
{
    newName = GetParam() == Sweep::OtherName ? QStringLiteral("new tool 'v2'") : exeName;
    if (GetParam() == Sweep::FailingMoveIn)
        if (!withoutPermissionOverrideForChildren())
            GTEST_SKIP() << kNoReadOnlyReason;
    buildLayout();
    const QString script = writeHeldScript(newName);
    const QByteArray scriptText = readFile(script);
    ASSERT_FALSE(scriptText.isEmpty());
    buildLayout();
    const auto appBefore = snapshot(appFolder);

    const QString killed = root + QStringLiteral("/killed");
    int completedAfter = -1;
    constexpr int kMostSteps = 400;
    for (int step = 0; step < kMostSteps && completedAfter < 0; ++step) {
        buildLayout();
        QDir().mkpath(QFileInfo(script).absolutePath());
        // The program the script is to replace is the one just made.
        writeFile(script,
                  QString::fromUtf8(scriptText)
                      .replace(QRegularExpression(QStringLiteral("^APP_ID=.*$"), QRegularExpression::MultilineOption),
                               QStringLiteral("APP_ID=") + programIdentity(appPath(exeName)))
                      .toUtf8());
        QFile::remove(killed);
        QFile::remove(recordFile);

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BASH_ENV"), hookFile);
        env.insert(QStringLiteral("VEZI_TEST_KILL_AFTER"), QString::number(step));
        env.insert(QStringLiteral("VEZI_TEST_KILLED"), killed);
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("/bin/bash"), {script});
        ASSERT_TRUE(run.waitForFinished(30000)) << "step " << step;
        // What the script started in the background has finished as well.
        ASSERT_TRUE(waitFor(
            [&] { return runningProgram(appPath(newName)).isEmpty() && runningProgram(appPath(exeName)).isEmpty(); },
            10000));
        expectAProgramThatStarts(step);
        if (!QFile::exists(killed))
            completedAfter = step;
    }
    ASSERT_GE(completedAfter, 0) << "the script was still running after " << kMostSteps << " commands";
    std::cout << "killed after each of " << completedAfter << " commands, then ran to its end" << std::endl;

    // The run that was not cut short ends as a whole run does.
    ASSERT_TRUE(waitFor([&] { return !records().isEmpty(); }, 10000));
    if (GetParam() == Sweep::FailingMoveIn) {
        EXPECT_EQ(records().last(), (QStringList{appPath(exeName), QStringLiteral("--vezi-fail")}));
        EXPECT_EQ(snapshot(appFolder), appBefore);
    } else {
        EXPECT_EQ(records().last(),
                  (QStringList{appPath(newName), QStringLiteral("--vezi-success"), QStringLiteral("2.3.4")}));
        EXPECT_EQ(readFile(appPath(newName)), newBytes);
        // The replaced "lib dir" is kept under its stamped name.
        const QStringList expected{QStringLiteral("a 'first'.txt"),
                                   QStringLiteral("keep.txt"),
                                   QStringLiteral("lib dir"),
                                   QStringLiteral("lib dir/new.txt"),
                                   QStringLiteral("lib dir-STAMP"),
                                   QStringLiteral("lib dir-STAMP/old.txt"),
                                   newName};
        EXPECT_EQ(withoutStamps(names(snapshot(appFolder))), withoutStamps(expected));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(script).absolutePath()));
    }
}

INSTANTIATE_TEST_SUITE_P(Script, KillSweepTest,
                         ::testing::Values(Sweep::SameName, Sweep::OtherName, Sweep::FailingMoveIn),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             switch (info.param) {
                             case Sweep::SameName: return std::string("SameName");
                             case Sweep::OtherName: return std::string("OtherName");
                             case Sweep::FailingMoveIn: return std::string("FailingMoveIn");
                             }
                             return std::string();
                         });

}  // namespace
