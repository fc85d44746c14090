// The platform shell and the archive shell on bsdtar: both modes, the end of
// a background command, Close, and packing and unpacking with paths full of
// characters that mean something to bash; crafted archives that try to write
// outside the unpack folder.
#include "Shell.h"
#include "WaitFor.h"
#include "ZipShell.h"
#include "ZipWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// A folder name that bash would split, expand or unquote if given the chance.
const QString kAwkward = QStringLiteral("it's a \"dir\" $HOME `x` \\ *");

// Creates missing parents too and accepts a folder that already exists. A failure is recorded but
// the path is still returned, because a fatal gtest assertion can't be used in a function that
// returns a value.
QString makeFolder(const QString& path)
{
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

// The assertion leaves only this helper, so the calling test carries on after a failed open. An
// empty permissions value leaves the file with the mode it was created with.
void writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (permissions)
        QFile::setPermissions(path, permissions);
}

// A missing or unreadable file gives the same empty array as an empty one, which lets callers poll
// for a file that doesn't exist yet.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Running, not just waiting to be reaped by whoever inherited it.
bool isAlive(pid_t pid)
{
    // The state letter follows the command name, which stands in parentheses and may itself hold
    // spaces or parentheses, hence the search for the last one. In "12 (sleep) Z 1" the last ')'
    // is at 9, so the letter at 11 is 'Z' and the process counts as ended. If the process is gone
    // the file can't be read, the search gives -1 and the answer is false.
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// Every entry under path, relative, sorted: to show that nothing else appeared.
QStringList listTree(const QString& path)
{
    QStringList names;
    const QDir root(path);
    // A std::function rather than auto, so that the lambda can call itself by name through the
    // reference capture.
    std::function<void(const QString&)> walk = [&](const QString& folder) {
        // Hidden and System are needed so that dot files, special files and dangling links show up
        // in the listing too.
        for (const QFileInfo& info :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            names << root.relativeFilePath(info.absoluteFilePath());
            // isDir() follows links, so without the second check a link to a folder would take the
            // walk outside the root, or round in circles. The link itself is still listed.
            if (info.isDir() && !info.isSymLink())
                walk(info.absoluteFilePath());
        }
    };
    walk(path);
    // Directory order isn't fixed; sorting lets tests compare against a literal list, which must
    // therefore be written in sorted order.
    names.sort();
    return names;
}

// gtest builds a new fixture object for each test, so the tests share no files, and the temporary
// folder is deleted together with the object.
class ShellTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Paths built on this carry the awkward name, so quoting is tested even where a test's own
    // file names are plain.
    QString base() const { return root.path() + QLatin1Char('/') + kAwkward; }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was never created.
        ASSERT_TRUE(root.isValid());
        makeFolder(base());
    }
};

TEST_F(ShellTest, SynchronousModeRunsToTheEndWithStatusAndBothOutputs)
{
    Shell shell;
    QSignalSpy completed(&shell, &Shell::Completed);
    shell.Execute(QStringLiteral("printf 'out\\n'; printf 'err\\n' >&2; exit 3"));
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(shell.ErrorCode(), 3);
    // Error output lands in the same text as normal output, in the order written.
    EXPECT_EQ(shell.Result(), QStringLiteral("out\nerr\n"));
    // Mode was left at its default here, and in that mode the caller learns of the end by Execute
    // returning, not by a signal.
    EXPECT_EQ(completed.count(), 0);

    // The arguments reach the shell as text: it strips the quotes and passes 'a b' as one word.
    // Reusing the object also shows that the second run replaces the status 3 and the earlier
    // output instead of adding to them.
    shell.Execute(QStringLiteral("printf"), QStringLiteral("'%s' 'a b'"));
    EXPECT_EQ(shell.ErrorCode(), 0);
    EXPECT_EQ(shell.Result(), QStringLiteral("a b"));
}

TEST_F(ShellTest, BackgroundModeReturnsAtOnceAndReportsTheEnd)
{
    Shell shell;
    shell.Mode = 1;
    QSignalSpy completed(&shell, &Shell::Completed);
    QString streamed;
    QObject::connect(&shell, &Shell::DataAvailable, [&] { streamed += shell.ReadAll(); });
    // The read blocks until WriteLine supplies a line, so the command can't end before the
    // IsRunning check. The sleep keeps the output apart from the exit.
    shell.Execute(QStringLiteral("read line; echo \"got $line\"; sleep 0.2; exit 5"));
    EXPECT_TRUE(shell.IsRunning());
    shell.WriteLine(QStringLiteral("input"));
    ASSERT_TRUE(completed.wait(10000));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(shell.ErrorCode(), 5);
    // Result keeps the whole output even though the DataAvailable handler has already taken it
    // through ReadAll.
    EXPECT_EQ(shell.Result(), QStringLiteral("got input\n"));
    // ReadAll hands out each piece once: what the handler collected plus whatever is left must
    // give the text exactly, with nothing lost or repeated.
    EXPECT_EQ(streamed + shell.ReadAll(), QStringLiteral("got input\n"));
}

TEST_F(ShellTest, PollNoticesTheEndWithoutAnEventLoop)
{
    Shell shell;
    shell.Mode = 1;
    int completed = 0;
    QObject::connect(&shell, &Shell::Completed, [&] { ++completed; });
    shell.Execute(QStringLiteral("exit 4"));
    QElapsedTimer timer;
    timer.start();
    // msleep handles no Qt events, so Poll alone has to notice the end and raise Completed. The
    // time limit turns a hang into a failed expectation.
    while (shell.IsRunning() && timer.elapsed() < 10000) {
        shell.Poll();
        QThread::msleep(5);
    }
    EXPECT_FALSE(shell.IsRunning());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(shell.ErrorCode(), 4);
}

TEST_F(ShellTest, CloseEndsTheCommandAndWhatItStartedWithoutCompleted)
{
    // Placed directly under root, not base(): the path goes between single quotes in the command
    // below, and the apostrophe in the awkward name would end them early.
    const QString pidFile = root.filePath(QStringLiteral("sleeper.pid"));
    Shell shell;
    shell.Mode = 1;
    QSignalSpy completed(&shell, &Shell::Completed);
    // $! is the process id of the background sleep, and wait keeps bash running so that Close has
    // both a command and its child to end.
    shell.Execute(QStringLiteral("sleep 30 & echo $! > '%1'; wait").arg(pidFile));
    // Waits for content, not just for the file, because the redirection creates the file before
    // echo writes the number.
    ASSERT_TRUE(waitFor([&] { return !readFile(pidFile).trimmed().isEmpty(); }));
    const pid_t sleeper = readFile(pidFile).trimmed().toInt();
    // toInt gives 0 for text that isn't a number, and isAlive would then report a process that
    // never existed as ended.
    ASSERT_GT(sleeper, 0);
    shell.Close();
    EXPECT_FALSE(shell.IsRunning());
    // The sleeper is bash's child: once killed, bash's end reaps it or it is gone.
    EXPECT_TRUE(waitFor([&] { return !isAlive(sleeper); }, 5000));
    // Gives a notification still sitting in the event queue the chance to arrive; without this the
    // count of 0 would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 0);
}

TEST_F(ShellTest, CompressWritesBesideIntoAFolderOrToTheFileGivenAndKeepsExecuteBits)
{
    const QString source = makeFolder(base() + QStringLiteral("/My App 'v2' $1"));
    writeFile(source + QStringLiteral("/run me"), "#!/bin/sh\necho hi\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    makeFolder(source + QStringLiteral("/lib \"x\""));
    writeFile(source + QStringLiteral("/lib \"x\"/data.txt"), "data");

    const QString into = makeFolder(base() + QStringLiteral("/out folder"));
    const QString asFile = base() + QStringLiteral("/named anything.bin");
    // No destination puts the archive beside the source, an existing folder receives it under the
    // source's name plus .zip, and a path that doesn't exist yet is taken as the archive file
    // itself, whatever its extension.
    struct Case {
        FolderItemRef destination;
        QString expected;
    } cases[] = {
        {std::nullopt, source + QStringLiteral(".zip")},
        {FolderItem(into), into + QStringLiteral("/My App 'v2' $1.zip")},
        {FolderItem(asFile), asFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Vezi::ZipShell zipper;
        zipper.Compress(FolderItem(source), c.destination);
        ASSERT_EQ(zipper.ErrorCode(), 0) << zipper.Result().toStdString();
        ASSERT_TRUE(QFileInfo(c.expected).isFile());

        const QString unpacked = base() + QStringLiteral("/unpacked");
        // Clears the previous case's files, which would otherwise satisfy the checks below even if
        // this unpack wrote nothing. Decompress then has to create the folder.
        QDir(unpacked).removeRecursively();
        zipper.Decompress(FolderItem(c.expected), FolderItem(unpacked));
        ASSERT_EQ(zipper.ErrorCode(), 0) << zipper.Result().toStdString();
        EXPECT_EQ(listTree(unpacked),
                  (QStringList{QStringLiteral("My App 'v2' $1"), QStringLiteral("My App 'v2' $1/lib \"x\""),
                               QStringLiteral("My App 'v2' $1/lib \"x\"/data.txt"),
                               QStringLiteral("My App 'v2' $1/run me")}));
        const QString program = unpacked + QStringLiteral("/My App 'v2' $1/run me");
        // The execute bit set on the source file must survive both packing and unpacking.
        EXPECT_TRUE(QFileInfo(program).isExecutable());
        EXPECT_EQ(readFile(unpacked + QStringLiteral("/My App 'v2' $1/lib \"x\"/data.txt")), "data");
        EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::NoOperation);
    }
}

TEST_F(ShellTest, DecompressWithoutDestinationUnpacksBesideTheArchive)
{
    const QString folder = makeFolder(base() + QStringLiteral("/download"));
    ZipWriter zip;
    zip.addFile(QStringLiteral("readme.txt"), "hello");
    ASSERT_TRUE(zip.save(folder + QStringLiteral("/update $v.zip")));
    Vezi::ZipShell zipper;
    // If bash expanded $v, the archive name would no longer match the file just saved.
    zipper.Decompress(FolderItem(folder + QStringLiteral("/update $v.zip")));
    ASSERT_EQ(zipper.ErrorCode(), 0) << zipper.Result().toStdString();
    EXPECT_EQ(readFile(folder + QStringLiteral("/readme.txt")), "hello");
}

TEST_F(ShellTest, AnUnpackLimitRefusesAnArchiveHoldingMoreBeforeWritingAnything)
{
    const QString folder = makeFolder(base() + QStringLiteral("/download"));
    ZipWriter zip;
    zip.addFolder(QStringLiteral("app"));
    zip.addFile(QStringLiteral("app/a"), QByteArray(600, 'a'));
    zip.addFile(QStringLiteral("app/b"), QByteArray(400, 'b'));
    const QString archive = folder + QStringLiteral("/update $v.zip");
    ASSERT_TRUE(zip.save(archive));
    // The files hold 600 + 400 = 1000 bytes. A limit of exactly 1000 passes and 999 is refused; -1
    // means no limit, while 0 is a real limit that refuses this archive.
    struct Row {
        qint64 limit;
        int status;
    } rows[] = {{-1, 0}, {1000, 0}, {999, Vezi::ZipShell::kErrorTooLarge}, {0, Vezi::ZipShell::kErrorTooLarge}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        const QString unpack = base() + QStringLiteral("/unpacked 'u'");
        // An accepted row leaves this folder behind, which would break the check in a refused row
        // that it was never created.
        QDir(unpack).removeRecursively();
        Vezi::ZipShell zipper;
        zipper.MaxUnpackBytes = row.limit;
        zipper.Decompress(FolderItem(archive), FolderItem(unpack));
        EXPECT_EQ(zipper.ErrorCode(), row.status) << zipper.Result().toStdString();
        if (row.status == 0) {
            EXPECT_EQ(readFile(unpack + QStringLiteral("/app/b")), QByteArray(400, 'b'));
        } else {
            EXPECT_FALSE(QFileInfo::exists(unpack));  // not even the folder
            EXPECT_TRUE(zipper.Result().contains(QStringLiteral("more than %1 bytes").arg(row.limit)))
                << zipper.Result().toStdString();
        }
    }
}

TEST_F(ShellTest, BackgroundUnpackRaisesDecompressCompletedWithArchiveThenFolder)
{
    ZipWriter zip;
    zip.addFolder(QStringLiteral("Tool"));
    // The octal mode marks a regular file with rwxr-xr-x, the source of the execute bit checked at
    // the end.
    zip.addFile(QStringLiteral("Tool/tool"), "binary", 0100755);
    const QString archive = base() + QStringLiteral("/update.zip");
    ASSERT_TRUE(zip.save(archive));
    const QString destination = base() + QStringLiteral("/decompressed");

    Vezi::ZipShell zipper;
    zipper.Mode = 1;
    // Both signals write to one list, so comparing it whole checks the kind of event, its
    // arguments and their order, and that no error came with it.
    QStringList events;
    QObject::connect(&zipper, &Vezi::ZipShell::DecompressCompleted,
                     [&](const FolderItem& zipFile, const FolderItem& folder) {
                         events << QStringLiteral("completed") << zipFile.NativePath() << folder.NativePath();
                     });
    QObject::connect(&zipper, &Vezi::ZipShell::Error, [&] { events << QStringLiteral("error"); });
    QSignalSpy platformCompleted(&zipper, &Shell::Completed);
    zipper.Decompress(FolderItem(archive), FolderItem(destination));
    EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::Decompressing);
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("completed"), archive, destination}));
    EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::NoOperation);
    // The Completed signal inherited from Shell must stay silent here; users of the archive shell
    // get DecompressCompleted instead.
    EXPECT_EQ(platformCompleted.count(), 0);
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/Tool/tool")).isExecutable());
}

TEST_F(ShellTest, BackgroundFailureRaisesOnlyErrorWithTheStatusReadableAndClearsTheState)
{
    Vezi::ZipShell zipper;
    zipper.Mode = 1;
    QStringList events;
    int statusInHandler = 0;
    QString messageInHandler;
    QObject::connect(&zipper, &Vezi::ZipShell::DecompressCompleted,
                     [&](const FolderItem&, const FolderItem&) { events << QStringLiteral("completed"); });
    QObject::connect(&zipper, &Vezi::ZipShell::Error, [&] {
        events << QStringLiteral("error");
        // Read inside the handler, since status and message must already be in place when Error is
        // raised.
        statusInHandler = zipper.ErrorCode();
        messageInHandler = zipper.Result();
    });
    zipper.Decompress(FolderItem(base() + QStringLiteral("/missing.zip")), FolderItem(base() + QStringLiteral("/d")));
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{QStringLiteral("error")});
    EXPECT_NE(statusInHandler, 0);
    EXPECT_FALSE(messageInHandler.trimmed().isEmpty());
    EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::NoOperation);

    // A background pack of something missing fails the same way.
    events.clear();
    QObject::connect(&zipper, &Vezi::ZipShell::CompressCompleted,
                     [&](const FolderItem&) { events << QStringLiteral("compressed"); });
    zipper.Compress(FolderItem(base() + QStringLiteral("/nothing here")));
    EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::Compressing);
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{QStringLiteral("error")});
    EXPECT_EQ(zipper.CurrentOperation(), Vezi::ZipShell::Operation::NoOperation);
}

TEST_F(ShellTest, ContentsOfNamesTheFirstEntryWithoutATrailingSlash)
{
    // The two archives differ in what comes first, a folder or a file, so the order of the add
    // calls matters.
    ZipWriter folderFirst;
    folderFirst.addFolder(QStringLiteral("Var nolt 'app'"));
    folderFirst.addFile(QStringLiteral("Var nolt 'app'/varnolt"), "x");
    ZipWriter fileFirst;
    fileFirst.addFile(QStringLiteral("notes $x.txt"), "x");
    fileFirst.addFolder(QStringLiteral("later"));
    ASSERT_TRUE(folderFirst.save(base() + QStringLiteral("/a.zip")));
    ASSERT_TRUE(fileFirst.save(base() + QStringLiteral("/b.zip")));

    Vezi::ZipShell zipper;
    EXPECT_EQ(zipper.ContentsOf(FolderItem(base() + QStringLiteral("/a.zip"))), QStringLiteral("Var nolt 'app'"));
    EXPECT_EQ(zipper.ContentsOf(FolderItem(base() + QStringLiteral("/b.zip"))), QStringLiteral("notes $x.txt"));
    // A missing archive gives an empty string; QString() compares equal to any empty one.
    EXPECT_EQ(zipper.ContentsOf(FolderItem(base() + QStringLiteral("/none.zip"))), QString());
}

TEST_F(ShellTest, CraftedArchivesWriteNothingOutsideAndFail)
{
    // Made once and kept for all cases, so it must stay empty throughout. It is the target of
    // three of the crafted entries.
    const QString outside = makeFolder(base() + QStringLiteral("/outside"));
    const QString unpack = base() + QStringLiteral("/work/decompressed");
    struct Case {
        const char* what;
        std::function<void(ZipWriter&)> entries;
    } cases[] = {
        {"parent folder",
         [](ZipWriter& z) {
             z.addFile(QStringLiteral("ok.txt"), "fine");
             // From work/decompressed this resolves to work/x, which is checked by name below.
             z.addFile(QStringLiteral("../x"), "evil");
         }},
        {"parent inside a path", [](ZipWriter& z) { z.addFile(QStringLiteral("a/../../../outside/x"), "evil"); }},
        {"absolute path", [&](ZipWriter& z) { z.addFile(outside + QStringLiteral("/x"), "evil"); }},
        {"write through a link",
         [&](ZipWriter& z) {
             // The link has to precede the file: once l exists as a link, writing l/x would land
             // in the outside folder.
             z.addLink(QStringLiteral("l"), outside);
             z.addFile(QStringLiteral("l/x"), "evil");
         }},
        {"line break in a name", [](ZipWriter& z) { z.addFile(QStringLiteral("a\nb"), "odd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's archive and anything it unpacked, so each case is judged on
        // its own files.
        QDir(base() + QStringLiteral("/work")).removeRecursively();
        makeFolder(base() + QStringLiteral("/work"));
        ZipWriter zip;
        c.entries(zip);
        const QString archive = base() + QStringLiteral("/work/crafted.zip");
        ASSERT_TRUE(zip.save(archive));

        Vezi::ZipShell zipper;
        zipper.Decompress(FolderItem(archive), FolderItem(unpack));
        EXPECT_NE(zipper.ErrorCode(), 0);
        EXPECT_FALSE(zipper.Result().trimmed().isEmpty());
        EXPECT_EQ(listTree(outside), QStringList());
        EXPECT_FALSE(QFile::exists(base() + QStringLiteral("/work/x")));
        EXPECT_FALSE(QFile::exists(base() + QStringLiteral("/x")));
        // Searches the whole tree, not just the unpack folder, so a name with a line break is
        // caught wherever it was written.
        for (const QString& name : listTree(base()))
            EXPECT_FALSE(name.contains(QLatin1Char('\n'))) << name.toStdString();
    }
}

}  // namespace
