// The hand-off's building blocks without running a replacement: quoting for bash,
// the manifest and its array, the folder helpers, the application folder,
// StartUpdate and CancelUpdate, and a release that must start nothing.
#include "HostApplication.h"
#include "ScopedOverride.h"
#include "ReadOnlyFolder.h"
#include "ScriptedDialogs.h"
#include "Shell.h"
#include "TrueExecutableFile.h"
#include "UpdateFolders.h"
#include "UpdateInitiater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using Vezi::UpdateInitiater;

namespace {

// A script that ends with an error fails the test and shows its output. The array test uses syntax
// that a plain POSIX shell lacks, so the shell behind this has to be bash.
QString bashOutput(const QString& script)
{
    Shell shell;
    shell.Execute(script);
    EXPECT_EQ(shell.ErrorCode(), 0) << shell.Result().toStdString();
    return shell.Result();
}

// ASSERT returns from this helper only, which is why it has to be void; the calling test carries
// on after the failure. The destructor of QFile closes the file, so its bytes are written by the
// time the call returns.
void writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// lstat looks at a link itself, not at its target. The mask drops the file type, so a folder with
// the mode 040700 gives 0700; an item that cannot be examined gives 0.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Points the system's temporary folder somewhere else for one test.
class ScopedTempPath {
public:
    // The old value and the fact that it existed are both saved before the body overwrites them,
    // since qgetenv returns an empty array for an unset variable as well as for an empty one. Two
    // of these may be nested, because destruction in reverse order puts the outer value back.
    explicit ScopedTempPath(const QString& path) : mOld(qgetenv("TMPDIR")), mHad(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~ScopedTempPath()
    {
        // A variable that was not set is removed again; setting it to an empty value would leave
        // the environment different from before.
        if (mHad)
            qputenv("TMPDIR", mOld);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray mOld;
    bool mHad;
};

TEST(ShellQuoting, EveryTextBecomesOneWordForExactlyThatText)
{
    // Inside single quotes bash interprets nothing, so only the single quote needs care: the word
    // is closed, an escaped quote is added and the word is opened again. Thus it's becomes
    // 'it'\''s', and the doubled backslashes here are single ones in the text. An empty text still
    // has to give '' or the argument would vanish.
    const struct {
        QString text;
        QString quoted;
    } cases[] = {
        {QString(), QStringLiteral("''")},
        {QStringLiteral("plain"), QStringLiteral("'plain'")},
        {QStringLiteral("a b"), QStringLiteral("'a b'")},
        {QStringLiteral("it's"), QStringLiteral("'it'\\''s'")},
        {QStringLiteral("''"), QStringLiteral("''\\'''\\'''")},
        {QStringLiteral("$HOME \"$(rm -rf x)\" `id`"), QStringLiteral("'$HOME \"$(rm -rf x)\" `id`'")},
        {QStringLiteral("line\nbreak"), QStringLiteral("'line\nbreak'")},
        {QStringLiteral("back\\slash *?"), QStringLiteral("'back\\slash *?'")},
        {QStringLiteral("-n"), QStringLiteral("'-n'")},
    };
    // The round trip below prints the number of arguments before the first one, so 'a b' must give
    // "1|a b"; without quotes the count would be 2. The -- keeps set from taking "-n" as an
    // option.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UpdateInitiater::ShellQuote(c.text), c.quoted);
        // bash hands the word on unchanged, as one argument.
        EXPECT_EQ(bashOutput(QStringLiteral("set -- %1; printf '%s|%s' \"$#\" \"$1\"").arg(c.quoted)),
                  QStringLiteral("1|") + c.text);
    }
}

TEST(ShellQuoting, PathsLoseTrailingSlashesAndOnlySlashesGiveTheEmptyWord)
{
    // Only slashes at the end are cut; those inside, like quotes and line breaks, stay. The root
    // ends up as the empty word, so a slash and a name put after the word give "/name" for it and
    // not "//name".
    const struct {
        QString path;
        QString quoted;
    } cases[] = {
        {QStringLiteral("/opt/var nolt"), QStringLiteral("'/opt/var nolt'")},
        {QStringLiteral("/opt/it's/"), QStringLiteral("'/opt/it'\\''s'")},
        {QStringLiteral("/tmp/$x///"), QStringLiteral("'/tmp/$x'")},
        {QStringLiteral("/"), QStringLiteral("''")},
        {QStringLiteral("///"), QStringLiteral("''")},
        {QStringLiteral("/a\nb/"), QStringLiteral("'/a\nb'")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateInitiater::ShellPathQuote(FolderItem(c.path)), c.quoted) << c.path.toStdString();
}

TEST(ShellArrays, ValuesBecomeNumberedAssignmentsThatBashReadsBack)
{
    // An empty list gives no text at all, so the script contains no assignment and the name stays
    // unset unless something else sets it.
    EXPECT_EQ(UpdateInitiater::ArrayToShellScript({}, QStringLiteral("NEW_APP_OTHER_NAME")), QString());
    // Each assignment ends with a line break, the last one too, so more script can be appended
    // directly, as is done below.
    EXPECT_EQ(UpdateInitiater::ArrayToShellScript({QStringLiteral("lib"), QStringLiteral("a b")},
                                                  QStringLiteral("NEW_APP_OTHER_NAME")),
              QStringLiteral("NEW_APP_OTHER_NAME[0]='lib'\nNEW_APP_OTHER_NAME[1]='a b'\n"));

    // The empty value at the end checks that it still takes up an element of its own.
    const QStringList values{QStringLiteral("it's"), QStringLiteral("$(id)"), QStringLiteral("two\nlines"), QString()};
    const QString script = UpdateInitiater::ArrayToShellScript(values, QStringLiteral("A"))
                           + QStringLiteral("printf '%s|' \"${#A[@]}\" \"${A[@]}\"");
    // printf repeats its format for each argument, so the count comes first and every value is
    // followed by a bar. For these four that is "4|it's|$(id)|two", a line break, and "lines||",
    // where the last two bars enclose the empty value.
    EXPECT_EQ(bashOutput(script), QStringLiteral("4|") + values.join(QLatin1Char('|')) + QLatin1Char('|'));
}

TEST(Manifest, ListsEveryEntryButTheExecutableAndDSStore)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // The file is "Varnolt" but the test asks for "varnolt", so the executable has to be left out
    // whatever its case. Hidden files other than .DS_Store belong in the list.
    for (const char* name : {"Varnolt", ".DS_Store", "lib", "a b 'c'", ".hidden", "Resources"})
        writeFile(folder + QLatin1Char('/') + QString::fromUtf8(name));
    QDir().mkdir(folder + QStringLiteral("/plugins"));
    // Folders are listed by name and not entered. The order is by character code: the dot first,
    // then capitals, then small letters.
    EXPECT_EQ(UpdateInitiater::GetManifest(FolderItem(folder), QStringLiteral("varnolt")),
              (QStringList{QStringLiteral(".hidden"), QStringLiteral("Resources"), QStringLiteral("a b 'c'"),
                           QStringLiteral("lib"), QStringLiteral("plugins")}));
    // A folder that is not there gives an empty list, not an exception.
    EXPECT_EQ(UpdateInitiater::GetManifest(FolderItem(folder + QStringLiteral("/missing")), QStringLiteral("x")),
              QStringList());
}

TEST(DeleteRecursive, DeletesATreeButNeverFollowsALink)
{
    QTemporaryDir dir;
    // Everything the links point to lives outside the tree, so a deletion that followed one of
    // them would show up here.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside + QStringLiteral("/inner"));
    writeFile(outside + QStringLiteral("/inner/keep.txt"), "kept");
    writeFile(outside + QStringLiteral("/file.txt"), "kept too");

    const QString tree = dir.filePath(QStringLiteral("tree 'x'"));
    QDir().mkpath(tree + QStringLiteral("/a/b/c"));
    writeFile(tree + QStringLiteral("/a/b/c/deep.txt"));
    writeFile(tree + QStringLiteral("/a/.hidden"));
    writeFile(tree + QStringLiteral("/top.txt"));
    QFile::link(outside, tree + QStringLiteral("/a/to folder"));
    QFile::link(outside + QStringLiteral("/file.txt"), tree + QStringLiteral("/to file"));
    // exists() is false for a link whose target is missing. A deletion that relied on it would
    // skip this link, and the folder holding it could then not be removed.
    QFile::link(dir.filePath(QStringLiteral("nowhere")), tree + QStringLiteral("/dangling"));

    Vezi::DeleteRecursive(FolderItem(tree));
    // Both questions are needed, because exists() follows links and would also report a leftover
    // dangling link as absent.
    EXPECT_FALSE(QFileInfo(tree).exists() || QFileInfo(tree).isSymLink());
    QFile keep(outside + QStringLiteral("/inner/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), "kept");
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/file.txt")));

    // A link given itself goes; its target stays.
    const QString link = dir.filePath(QStringLiteral("link"));
    // Here the link is the argument itself and not an item met on the way down, so the check for
    // links has to come before anything is listed.
    QFile::link(outside, link);
    Vezi::DeleteRecursive(FolderItem(link));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/inner/keep.txt")));
}

TEST(DeleteRecursive, LeavesNilMissingAndUnwritableItemsAndWhatHoldsThem)
{
    // Neither nil nor a path that does not exist may throw, so callers need not check first.
    Vezi::DeleteRecursive(std::nullopt);
    Vezi::DeleteRecursive(FolderItem(QStringLiteral("/nonexistent/vezi/test")));

    QTemporaryDir dir;
    const QString tree = dir.filePath(QStringLiteral("tree"));
    QDir().mkpath(tree + QStringLiteral("/locked"));
    writeFile(tree + QStringLiteral("/locked/stays.txt"));
    writeFile(tree + QStringLiteral("/goes.txt"));
    QDir().mkpath(tree + QStringLiteral("/open"));
    writeFile(tree + QStringLiteral("/open/goes too.txt"));
    {
        ReadOnlyFolder locked(tree + QStringLiteral("/locked"));
        // The permissions do not stop every user, root for one. Where the folder can still be
        // written to, the test has nothing to show and is skipped.
        SKIP_UNLESS_READ_ONLY(locked);
        Vezi::DeleteRecursive(FolderItem(tree + QStringLiteral("/locked")));
        EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/locked/stays.txt")));
        // One item that cannot be deleted must not end the work: its siblings still go, and only
        // the folders on the way to it remain.
        Vezi::DeleteRecursive(FolderItem(tree));
    }
    EXPECT_TRUE(QFileInfo::exists(tree + QStringLiteral("/locked/stays.txt")));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/goes.txt")));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/open")));
}

TEST(TemporaryItems, EachIsNewEmptyPrivateAndInTheSystemsTemporaryFolder)
{
    QTemporaryDir dir;
    // The blank, the quotes and the dollar sign make sure that the path is used as it stands.
    const QString temp = dir.filePath(QStringLiteral("temp 'q' $x"));
    QDir().mkpath(temp);
    ScopedTempPath scoped(temp);

    const FolderItem first = Vezi::GetTemporaryFolder();
    const FolderItem second = Vezi::GetTemporaryFolder();
    EXPECT_NE(first.NativePath(), second.NativePath());
    for (const FolderItem& folder : {first, second}) {
        EXPECT_EQ(QFileInfo(folder.NativePath()).absolutePath(), temp);
        EXPECT_TRUE(QFileInfo(folder.NativePath()).isDir());
        EXPECT_FALSE(QFileInfo(folder.NativePath()).isSymLink());
        // Only the owner may enter the folder, whatever the process's umask or the rights of the
        // folder around it.
        EXPECT_EQ(modeOf(folder.NativePath()), mode_t(0700));
        // Empty but for the marker of its owner, this process.
        EXPECT_EQ(QDir(folder.NativePath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QString::fromLatin1(Vezi::kOwnerMarkerName)});
    }
    const FolderItem file = Vezi::GetTemporaryFile();
    EXPECT_EQ(QFileInfo(file.NativePath()).absolutePath(), temp);
    EXPECT_EQ(QFileInfo(file.NativePath()).size(), 0);
    EXPECT_EQ(modeOf(file.NativePath()), mode_t(0600));
    EXPECT_NE(Vezi::GetTemporaryFile().NativePath(), file.NativePath());

    // This second override hides the first and is destroyed before it. Its folder is never
    // created, so both calls below have to throw and may not fall back on another place.
    ScopedTempPath missing(dir.filePath(QStringLiteral("missing")));
    EXPECT_THROW(Vezi::GetTemporaryFolder(), std::runtime_error);
    EXPECT_THROW(Vezi::GetTemporaryFile(), std::runtime_error);
}

// What a start removes: the update folders of runs that have ended (their
// marker is locked by nobody), and nothing else: not a folder of this
// process, not one a live process holds, not one without a marker, not one
// of another user, not a link, not a folder of another name.
TEST(TemporaryItems, AStartRemovesTheLeftoversThatNobodyOwnsAndOnlyThose)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("temp 'q' $x"));
    QDir().mkpath(temp);
    ScopedTempPath scoped(temp);
    // The file inside keeps the folder from being empty, so removing it takes a recursive
    // deletion, and a kept folder can be checked for its contents.
    const auto made = [&](const QString& name) {
        const QString folder = temp + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/part of an archive.zip"));
        file.open(QIODevice::WriteOnly);
        file.write("PK");
        return folder;
    };
    // The marker is closed when the lambda returns and nobody locks it, which is just how a run
    // that has ended leaves its folder.
    const auto marked = [&](const QString& name) {
        const QString folder = made(name);
        QFile marker(folder + QLatin1Char('/') + QString::fromLatin1(Vezi::kOwnerMarkerName));
        marker.open(QIODevice::WriteOnly);
        return folder;
    };
    // A process that holds a marker for as long as it runs.
    const auto holder = [](const QString& folder) {
        // bash opens the marker as descriptor 8, takes a shared lock on it and then becomes sleep.
        // The lock belongs to the open file and not to the program, so it survives the exec and
        // lasts until the process ends. "holder" fills $0, which makes the path $1.
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral("/bin/bash"),
                       {QStringLiteral("-c"),
                        QStringLiteral("exec 8<\"$1\" && /usr/bin/flock -s 8 && exec /bin/sleep 60"),
                        QStringLiteral("holder"),
                        folder + QLatin1Char('/') + QString::fromLatin1(Vezi::kOwnerMarkerName)});
        // This waits for bash to start, not for the lock, hence the pause before the first
        // removal.
        process->waitForStarted(10000);
        return process;
    };

    const FolderItem own = Vezi::GetTemporaryFolder();
    const QString ended = marked(QStringLiteral("Vezi-ended"));
    const QString endedToo = marked(QStringLiteral("Vezi-ended 'too'"));
    const QString held = marked(QStringLiteral("Vezi-held"));
    const QString handed = Vezi::GetTemporaryFolder().NativePath();
    const QString unmarked = made(QStringLiteral("Vezi-unmarked"));
    const QString otherName = marked(QStringLiteral("Other-ended"));
    // The name would qualify, but the folder lies one level too deep. The link made next has a
    // fitting name in the right place, and neither it nor its target may be touched.
    const QString elsewhere = marked(QStringLiteral("elsewhere/Vezi-target"));
    QFile::link(elsewhere, temp + QStringLiteral("/Vezi-link"));
    std::optional<QString> otherUser;
    // Only root can give files away, so for other users this case is left out and the optional
    // stays empty.
    if (::geteuid() == 0) {
        otherUser = marked(QStringLiteral("Vezi-other user"));
        // The marker changes hands along with the folder. It is unlocked, so the owner is the only
        // thing that keeps this folder from being a leftover.
        for (const QString& path :
             {*otherUser, *otherUser + QLatin1Char('/') + QString::fromLatin1(Vezi::kOwnerMarkerName)})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }

    const auto holding = holder(held);
    // A folder of this process handed to a process that outlives it (as the
    // replacement script is given its folders): that one owns it too.
    const int descriptor = Vezi::HandOverTemporaryFolder(FolderItem(handed));
    // The heir copies this descriptor to 8 and then closes the original. If it were 8 itself, that
    // would close the only copy and lose the lock, so it has to lie above the single digits. It
    // must also stay open across the exec into bash.
    ASSERT_GE(descriptor, 10);
    QProcess heir;
    heir.start(QStringLiteral("/bin/bash"),
               {QStringLiteral("-c"), QStringLiteral("exec /bin/sleep 60 8<&%1 %1<&-").arg(descriptor)});
    // The heir needs its own copy before this process closes the descriptor on the next line. Both
    // copies refer to the same open file, so the lock stays for as long as one of them is open.
    ASSERT_TRUE(heir.waitForStarted(10000));
    ::close(descriptor);
    EXPECT_EQ(Vezi::HandOverTemporaryFolder(FolderItem(ended)), -1);  // not this process's
    QThread::msleep(200);                                             // the holders have taken their locks

    // The result counts the folders removed: the two marked as ended, and none of the others.
    EXPECT_EQ(Vezi::RemoveLeftoverTemporaryFolders(), 2);
    for (const QString& gone : {ended, endedToo})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    QStringList kept{own.NativePath(), held, unmarked, otherName, elsewhere, handed};
    if (otherUser)
        kept << *otherUser;
    for (const QString& folder : kept)
        EXPECT_TRUE(QFileInfo::exists(folder)) << folder.toStdString();
    // The folder's existence alone would not reveal that its contents had been deleted. The
    // folders from GetTemporaryFolder are left out because they never held an archive.
    for (const QString& folder : {held, unmarked, otherName, elsewhere})
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/part of an archive.zip"))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(temp + QStringLiteral("/Vezi-link")).isSymLink());

    // Once its holder has ended, a folder is a leftover too; this process's own never is.
    holding->kill();
    // The lock goes only with the process, so the next removal has to wait for its end.
    holding->waitForFinished(5000);
    // Of all the folders kept before, only this one has lost its holder, hence 1.
    EXPECT_EQ(Vezi::RemoveLeftoverTemporaryFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(handed));
    Vezi::DeleteRecursive(FolderItem(handed));  // this process lets go; the heir still holds it
    // A lock on the marker does not prevent deletion; it only tells the removal of leftovers to
    // stay away.
    EXPECT_FALSE(QFileInfo::exists(handed));
    heir.kill();
    heir.waitForFinished(5000);
    EXPECT_TRUE(QFileInfo::exists(own.NativePath()));
    // Folders without a marker, with another name or with a live owner are still there, yet none
    // of them counts.
    EXPECT_EQ(Vezi::RemoveLeftoverTemporaryFolders(), 0);
}

TEST(TrueExecutableFile, IsTheBundleAboveContentsOrElseTheExecutablesFolder)
{
    // "Contents" is matched in any case and at any depth: in "/opt/x/contents/lib/bin/tool" it is
    // three levels above the program, and the folder holding it, "/opt/x", is the answer. Without
    // such a folder the executable's own folder is used, and for "/varnolt" that is the root.
    const struct {
        const char* executable;
        const char* application;
    } cases[] = {
        {"/Applications/Tool.app/Contents/MacOS/tool", "/Applications/Tool.app"},
        {"/opt/x/contents/lib/bin/tool", "/opt/x"},
        {"/Contents/tool", "/"},
        {"/opt/var nolt/varnolt", "/opt/var nolt"},
        {"/usr/bin/varnolt", "/usr/bin"},
        {"/varnolt", "/"},
    };
    for (const auto& c : cases) {
        // A copy of the current host with only the path changed. The override ends with each
        // round, so the cases do not build on one another, and none of the paths has to exist.
        Vezi::HostApplication installed = Vezi::Host();
        installed.ExecutablePath = QString::fromUtf8(c.executable);
        const platform::ScopedOverride<&Vezi::SetHost> host(installed);
        EXPECT_EQ(Vezi::TrueExecutableFile().NativePath(), QString::fromUtf8(c.application)) << c.executable;
    }
}

// An initiater that records its Cancel and its end.
class TracedInitiater : public UpdateInitiater {
public:
    // The trace is not owned and is written to even by the destructor, so it has to outlive every
    // initiater that points to it.
    explicit TracedInitiater(QStringList* trace, QString name) : mTrace(trace), mName(std::move(name)) {}
    // This entry appears when the last reference goes, so its place in the trace shows exactly
    // when the initiater was dropped.
    ~TracedInitiater() override { *mTrace << mName + QStringLiteral(" released"); }
    void Cancel() override
    {
        *mTrace << mName + QStringLiteral(" cancelled");
        UpdateInitiater::Cancel();
    }

private:
    QStringList* mTrace;
    QString mName;
};

TEST(PendingUpdate, StartUpdateKeepsTheInitiaterAndCancelUpdateCancelsAndDropsIt)
{
    std::shared_ptr<UpdateInitiater> holder;
    // StartUpdate now stores into the local holder, so the test can see what is kept. The optional
    // allows the override to be ended before the test does.
    std::optional<platform::ScopedOverride<&Vezi::SetPendingUpdateHolder>> kept(&holder);
    QStringList trace;

    // The caller keeps no reference of its own, so from here on the holder alone keeps the
    // initiater alive.
    Vezi::StartUpdate(std::make_shared<TracedInitiater>(&trace, QStringLiteral("first")));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(trace.isEmpty());
    Vezi::StartUpdate(std::make_shared<TracedInitiater>(&trace, QStringLiteral("second")));
    // Replacing an initiater drops the earlier one without cancelling it: the trace has its
    // release but no "first cancelled".
    EXPECT_EQ(trace, QStringList{QStringLiteral("first released")});

    Vezi::CancelUpdate();
    EXPECT_FALSE(holder);
    // Cancel has to come before the release, because it is the release that starts a replacement.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("first released"), QStringLiteral("second cancelled"),
                                  QStringLiteral("second released")}));
    // With nothing pending the call does nothing; the trace keeps its three entries.
    Vezi::CancelUpdate();
    EXPECT_EQ(trace.size(), 3);

    // Without an application object nothing keeps it: the caller's reference is all.
    kept.reset();
    const platform::ScopedOverride<&Vezi::SetPendingUpdateHolder> none(nullptr);
    auto orphan = std::make_shared<TracedInitiater>(&trace, QStringLiteral("orphan"));
    Vezi::StartUpdate(orphan);
    // A count of 1 means that StartUpdate left no hidden copy behind, which would have put off the
    // release.
    EXPECT_EQ(orphan.use_count(), 1);
    Vezi::CancelUpdate();
    EXPECT_EQ(trace.size(), 3);
    orphan.reset();
    EXPECT_EQ(trace.last(), QStringLiteral("orphan released"));
}

// Releasing the last reference to an initiater is what sets the replacement going. The tests
// therefore create it in an inner block, let the block's end release it, and look at the dialogs
// and the temporary folder afterwards.
class ReleaseTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the overrides that point into it.
    QTemporaryDir dir;
    QString temp;
    QString newFolder;
    std::unique_ptr<ScopedTempPath> scoped;
    std::optional<platform::ScopedOverride<&Vezi::SetHost>> host;
    // Should a script ever start here, it must not touch the test program.
    void SetUp() override
    {
        QDir().mkpath(dir.filePath(QStringLiteral("app")));
        Vezi::HostApplication installed = Vezi::Host();
        // The application to be replaced is a folder inside dir, so a script started by mistake
        // would find only that.
        installed.ExecutablePath = dir.filePath(QStringLiteral("app/varnolt"));
        host.emplace(installed);
        temp = dir.filePath(QStringLiteral("tmp"));
        newFolder = dir.filePath(QStringLiteral("decompressed/Varnolt"));
        QDir().mkpath(temp);
        QDir().mkpath(newFolder);
        writeFile(newFolder + QStringLiteral("/varnolt"));
        // The folder is created before TMPDIR names it. dir itself was made under the old setting,
        // so it does not show up among the entries of temp.
        scoped = std::make_unique<ScopedTempPath>(temp);
    }
    void TearDown() override { host.reset(); }
    QStringList tempEntries() const
    {
        // Hidden entries are included, so a dot file left behind would be noticed too.
        return QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ReleaseTest, CancelledOrVanishedReplacementWritesAndStartsNothing)
{
    ScopedDialogs dialogs;
    {
        auto initiater = std::make_shared<UpdateInitiater>();
        initiater->ReplacementAppFolder = FolderItem(newFolder);
        initiater->ReplacementExecutableName = QStringLiteral("varnolt");
        // Cancel clears ReplacementAppFolder, and a release that finds none has nothing to do,
        // even though the program's name is still set.
        initiater->Cancel();
        EXPECT_FALSE(initiater->ReplacementAppFolder);
    }
    {
        auto initiater = std::make_shared<UpdateInitiater>();
        // A folder that has vanished counts as a replacement given up: no message appears, unlike
        // for a folder that is there but lacks its program.
        initiater->ReplacementAppFolder = FolderItem(dir.filePath(QStringLiteral("deleted by the window")));
        initiater->ReplacementExecutableName = QStringLiteral("varnolt");
    }
    EXPECT_EQ(tempEntries(), QStringList());
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ReleaseTest, ANewVersionWithoutItsProgramIsReportedAndNothingStarts)
{
    // A link is not the program, even to a program.
    ASSERT_TRUE(QFile::link(newFolder + QStringLiteral("/varnolt"), newFolder + QStringLiteral("/link")));
    // The empty name and "." stand for the folder itself and "../varnolt" leads out of it, so
    // checking that the path exists is not enough: the name has to be that of a regular file
    // directly in the folder.
    for (const QString& name : {QStringLiteral("other"), QString(), QStringLiteral("../varnolt"), QStringLiteral("."),
                                QStringLiteral("link")}) {
        SCOPED_TRACE(name.toStdString());
        ScopedDialogs dialogs;
        {
            auto initiater = std::make_shared<UpdateInitiater>();
            initiater->ReplacementAppFolder = FolderItem(newFolder);
            initiater->ReplacementExecutableName = name;
        }
        // The dialogs are new for each name, so exactly one message belongs to this release.
        // ASSERT guards the access to the first element below.
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0],
                  QStringLiteral("Could not complete update - The new version holds no program named \"%1\".")
                      .arg(name));
        // The temporary folder stays, empty; the PID file is gone.
        for (const QString& entry : tempEntries()) {
            EXPECT_TRUE(entry.startsWith(QStringLiteral("Vezi-"))) << entry.toStdString();
            EXPECT_FALSE(entry.startsWith(QStringLiteral("Vezi-pid-"))) << entry.toStdString();
            // The folders of earlier names are still there and are checked again. With its default
            // filter QDir::isEmpty does not count hidden entries.
            EXPECT_TRUE(QDir(temp + QLatin1Char('/') + entry).isEmpty());
        }
    }
}

TEST_F(ReleaseTest, ATemporaryFolderThatCannotBeMadeIsReported)
{
    ScopedDialogs dialogs;
    // This hides the fixture's temporary folder until the test ends; the path is never created.
    ScopedTempPath missing(dir.filePath(QStringLiteral("no such folder")));
    {
        // The release happens in a destructor, where an escaping exception would end the program.
        // The failure to make the folder therefore has to arrive as a message.
        auto initiater = std::make_shared<UpdateInitiater>();
        initiater->ReplacementAppFolder = FolderItem(newFolder);
        initiater->ReplacementExecutableName = QStringLiteral("varnolt");
    }
    ASSERT_EQ(dialogs->messages.size(), 1u);
    // Only the beginning is compared; what follows the colon is left open.
    EXPECT_TRUE(dialogs->messages[0].startsWith(
        QStringLiteral("Could not complete update - The system's temporary folder is not there: ")))
        << dialogs->messages[0].toStdString();
}

}  // namespace
