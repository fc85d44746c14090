// The install road of the update window against the local test server: the
// payment confirmation, the dry run, the redirections, the download with its
// progress and its time-out, the MD5 check, the unpacking, the choice of the
// new application, quit and install; every failure with its message, cancel
// in each stage with the clean-up, and the download's file name taken from
// outside input.
#include "ScopedOverride.h"
#include "UpdateDownload.h"
#include "UpdateFolders.h"
#include "UpdateWindowRoad.h"

#include <QProcess>
#include <QTest>
#include <QTcpServer>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using road::entry;
using road::EntryOptions;
using road::WindowTest;
using Stage = VeziUpdateWindow::Stage;

// The lines the window writes to the program's log.
QStringList& logLines()
{
    // A Qt message handler is a plain function and can carry no object with it, so the lines are
    // kept in a static that both the handler and the tests reach.
    static QStringList lines;
    return lines;
}

// Takes every Qt message while it is installed, not just the window's, and passes none on to the
// previous handler; a stray warning would therefore show up in an exact comparison of the lines.
void recordLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logLines() << message;
}

// Keeps the handler replaced for one scope. Each capture starts with an empty list, so a loop that
// makes one per round compares that round's lines alone.
class ScopedLogCapture {
public:
    ScopedLogCapture() : mPrevious(qInstallMessageHandler(recordLog)) { logLines().clear(); }
    // The previous handler comes back even when an ASSERT leaves the test early.
    ~ScopedLogCapture() { qInstallMessageHandler(mPrevious); }

private:
    QtMessageHandler mPrevious;
};

// A port on which nobody listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Without a port number the system picks a free one. It is read while the socket still
    // listens, because closing it clears it; a connection made afterwards is refused.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Limits of the test's own choosing, the usual ones again afterwards.
using ScopedLimits = platform::ScopedOverride<&Vezi::SetTransferLimits>;

// Both limits are in bytes. The function given as freeBytes stands in for the disk, so a test can
// act out a full or a filling one without writing much; it receives the folder that is asked
// about.
Vezi::TransferLimits limits(qint64 maxBytes, qint64 minFreeBytes, std::function<qint64(const QString&)> freeBytes = {})
{
    Vezi::TransferLimits result;
    result.MaxBytes = maxBytes;
    result.MinFreeBytes = minFreeBytes;
    result.FreeBytes = std::move(freeBytes);
    return result;
}

// Runs a program to its end (at most 30 s); its error output when it fails.
QString run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The process is killed and waited for before the QProcess object goes, since its destructor
    // would otherwise meet a program that is still running.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(1000);
        return QStringLiteral("%1 did not end").arg(program);
    }
    // The exit status is looked at first because the exit code means nothing after a crash. The
    // message ends with the status, so it is not empty even when the program printed nothing;
    // callers rely on that and take an empty string for success.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError())
               + QStringLiteral(" (status %1)").arg(process.exitCode());
    return QString();
}

// A tar archive (whatever its name says) made by bsdtar from an mtree
// description, so that it can hold what a user could not make on disk:
// set-uid files, device nodes. "@@DIR@@" in the description is the folder
// of the files that entries take their contents from.
QByteArray tarFromDescription(const QString& folder, QString description)
{
    // The folder is removed again at the end, so a table of cases can call this function several
    // times with the same parent folder.
    const QString work = folder + QStringLiteral("/tar-work");
    QDir().mkpath(work);
    road::writeFile(work + QStringLiteral("/program"), "#!/bin/sh\necho new\n");
    road::writeFile(work + QStringLiteral("/entries.mtree"),
                    description.replace(QStringLiteral("@@DIR@@"), work).toUtf8());
    // The "@" makes bsdtar take its entries from the description instead of from files on disk.
    // That is how an archive with a device node can be made without the right to create one;
    // unpacking it is another matter.
    const QString failure = run(QStringLiteral("/usr/bin/bsdtar"),
                                {QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("out.zip"),
                                 QStringLiteral("--format"), QStringLiteral("ustar"), QStringLiteral("@entries.mtree")},
                                work);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QByteArray bytes = road::readFile(work + QStringLiteral("/out.zip"));
    QDir(work).removeRecursively();
    return bytes;
}

// A ustar archive written byte by byte: its entries (a folder when the name
// ends in "/", a hard link when target is set, else a file with contents),
// then the two empty blocks that end it. No tool makes a hard link to a
// place that is not there.
struct TarEntry {
    // A name has to fit the 100 bytes of the header's name field, as no prefix is written. With a
    // target set, contents is ignored.
    QByteArray name;
    QByteArray contents;
    QByteArray target;
};
QByteArray tarOf(const QList<TarEntry>& entries)
{
    QByteArray archive;
    for (const TarEntry& entry : entries) {
        // Starts as 512 zero bytes, so fields that are not set are empty and the text fields
        // written below find their closing NUL already there.
        QByteArray header(512, '\0');
        // Replaces exactly as many bytes as the field has, so the header keeps its length and the
        // later offsets stay right. A field must not be longer than its place, or it runs into the
        // next one.
        const auto put = [&](int offset, const QByteArray& field) { header.replace(offset, field.size(), field); };
        const bool folder = entry.name.endsWith('/');
        put(0, entry.name);
        put(100, folder ? "0000755" : "0000644");
        put(108, "0000000");
        put(116, "0000000");
        // The size is octal, in 11 digits: the 10 bytes of "#!/bin/sh\n" become 00000000012. A
        // hard link has size 0 because no data blocks follow it; any other value would make a
        // reader skip over the next header.
        put(124, QByteArray::number(entry.target.isEmpty() ? entry.contents.size() : 0, 8).rightJustified(11, '0'));
        put(136, "00000000000");
        // The checksum is defined over the header with its own field filled with blanks, so they
        // must be in place before the sum is taken.
        put(148, "        ");
        // Type 5 is a folder, 0 a regular file, 1 a hard link.
        header[156] = folder ? '5' : entry.target.isEmpty() ? '0' : '1';
        put(157, entry.target);
        // The length is given because the field holds a NUL in its middle. The literal is split so
        // that the compiler does not read the NUL and the version digits after it as a single
        // octal escape.
        put(257, QByteArray("ustar\0"
                            "00",
                            8));
        // The bytes are added as unsigned: where char is signed, a byte above 127 would lower the
        // sum. This must come after all the other fields are written, since a later change would
        // no longer match the checksum.
        unsigned sum = 0;
        for (char byte : header)
            sum += static_cast<unsigned char>(byte);
        // Six octal digits, a NUL and a blank fill the 8 bytes that held blanks during the sum.
        put(148, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        archive += header;
        if (entry.target.isEmpty() && !folder) {
            archive += entry.contents;
            // Pads the contents to whole blocks: 10 bytes get 502 more. The outer remainder turns
            // 512 into 0, so contents that already fill their blocks, or are empty, get no extra
            // block, which a reader could take for the end of the archive.
            archive += QByteArray((512 - entry.contents.size() % 512) % 512, '\0');
        }
    }
    return archive + QByteArray(1024, '\0');
}

// A zip archive made by the zip tool from a tree of files (path, contents).
QByteArray zipOfTree(const QString& folder, const QList<QPair<QString, QByteArray>>& files)
{
    const QString work = folder + QStringLiteral("/zip-work");
    for (const auto& [path, contents] : files) {
        // Makes the parent folders first; a path such as "app/bin/varnolt" needs two of them
        // before the file can be written.
        QDir().mkpath(QFileInfo(work + QLatin1Char('/') + path).absolutePath());
        road::writeFile(work + QLatin1Char('/') + path, contents);
    }
    // Run inside the tree so that the names in the archive are relative to it. The archive is
    // written one level up, otherwise it would lie in the tree that is being packed.
    const QString failure = run(QStringLiteral("/usr/bin/zip"),
                                {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("../out.zip"),
                                 QStringLiteral(".")},
                                work);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QByteArray bytes = road::readFile(folder + QStringLiteral("/out.zip"));
    // Both the tree and the archive have to go: zip adds to an archive that exists, and left-over
    // files would be packed again, so the next call with the same folder would contain the entries
    // of this one.
    QDir(work).removeRecursively();
    QFile::remove(folder + QStringLiteral("/out.zip"));
    return bytes;
}

// The shared ending of the refusals about the archive's layout; each case puts its own first
// sentence, with the item found, in front of it.
const QString kMustHold = QStringLiteral(
    "The update's archive must hold one folder with the program \"varnolt\" and its files in it.");

// Adds the steps and checks of the install road to the shared window fixture. The usual order in a
// test is install(), waitForStage(), the checks, a button that closes the window and, where a loop
// goes round again, settleClosedWindows().
class WindowDownloadTest : public WindowTest {
protected:
    // Opens the window on one entry and presses Install.
    void install(const EntryOptions& options, std::shared_ptr<road::TestChecker> checker = nullptr)
    {
        // click() runs the window's handler before it returns, so stage and captions can be
        // checked at once; the network part moves on only while events are handled, for example in
        // waitForStage().
        openWindow(checker ? checker : makeChecker(), {entry("1.1", options)});
        probe().btnOK()->click();
    }

    // The one download folder of the test (empty when none was made).
    QString downloadFolder() const
    {
        // Also empty when there is more than one item, so a caller that asserts a name has shown
        // at the same time that a single folder was made.
        const QStringList items = temporaryItems();
        return items.size() == 1 ? tmp + QLatin1Char('/') + items.first() : QString();
    }

    // The bytes of a zip archive made of the entries given.
    QByteArray zipOf(const std::function<void(ZipWriter&)>& entries)
    {
        // The entries are written in the order of the callback's calls. Some cases depend on it: a
        // link has to come before the file whose path leads through it.
        ZipWriter zip;
        entries(zip);
        const QString path = dir.filePath(QStringLiteral("crafted.zip"));
        EXPECT_TRUE(zip.save(path));
        return road::readFile(path);
    }

    // The state that every failed download or unpacking must end in: one way out, Try Later, with
    // nothing still running. An active timer or an open connection could replace the message with
    // a later one.
    void expectErrorShown(const QString& message)
    {
        const VeziUpdateWindowProbe p = probe();
        EXPECT_EQ(p.stage(), Stage::ErrorShown);
        EXPECT_EQ(p.lblInstallMessage()->text(), message);
        EXPECT_TRUE(p.lblInstallMessage()->isVisible());
        EXPECT_FALSE(p.pbProgress()->isVisible());
        EXPECT_FALSE(p.btnOK()->isEnabled());
        EXPECT_EQ(p.btnCancel()->text(), "Try Later");
        EXPECT_FALSE(p.btnSkipVersion()->isVisible());
        EXPECT_FALSE(p.pumUpdates()->isEnabled());
        EXPECT_FALSE(p.tmrTimeout()->isActive());
        EXPECT_FALSE(p.hsSocket()->IsConnected());
    }

    // The download's folder went at once, before any button was pressed.
    void expectNothingLeft()
    {
        // For failures that delete their files as soon as they are found. Call it before
        // tryLaterCleansUp(), which would empty the folder anyway and prove nothing about the
        // moment. Without an initiater there is no hand-off that a later step could start.
        EXPECT_TRUE(temporaryItems().isEmpty()) << temporaryItems().join(", ").toStdString();
        EXPECT_EQ(probe().initiater(), nullptr);
    }

    // The message that names the download's folder (gone by now).
    QString withDownloadFolder(const QString& message) const
    {
        // Several cases share this helper and not all of their messages name a folder.
        // QString::arg() prints a warning when there is no place marker to fill.
        if (!message.contains(QLatin1String("%1")))
            return message;
        // The folder no longer exists, so its path is taken from the archive's remembered path.
        // That needs the window, so the message must be built before the window is closed and
        // settled.
        return message.arg(QFileInfo(window->Files().Archive()->NativePath()).absolutePath());
    }

    // Try Later: the window closes and everything of the download goes.
    void tryLaterCleansUp()
    {
        // An ASSERT leaves just this helper, not the test that called it. After the click the
        // window object is still there to be asked, as its deletion waits for the event loop.
        ASSERT_EQ(probe().btnCancel()->text(), "Try Later");
        probe().btnCancel()->click();
        EXPECT_FALSE(window->isOpen());
        EXPECT_TRUE(temporaryItems().isEmpty()) << temporaryItems().join(", ").toStdString();
    }
};

TEST_F(WindowDownloadTest, TheWholeRoadEndsReadyToInstallAndQuitInstalls)
{
    // The two extra items are the kind that macOS adds to archives. They make sure that the
    // application is chosen by the name rule checked below and not because it is the only item.
    const QByteArray zip = road::newVersionZip({QStringLiteral(".DS_Store"), QStringLiteral("__MACOSX")});
    EntryOptions options = served("/new-version.zip", zip);
    server.Route("/old", LocalHttpServer::Redirect(server.Url("/new-version.zip").toUtf8()));
    // The entry now points to the redirecting address, while its hash remains that of the archive
    // the redirection leads to.
    options.url = server.Url("/old");
    install(options);

    const VeziUpdateWindowProbe p = probe();
    ASSERT_TRUE(waitForStage(Stage::InstallReady)) << p.lblInstallMessage()->text().toStdString();
    // The redirections were walked first, then only the final address fetched.
    QStringList requests;
    for (const LocalHttpServer::Request& request : server.Requests())
        requests << QString::fromUtf8(request.method + ' ' + request.target);
    // HEAD requests follow the chain without fetching a body, and a single GET goes to the address
    // at its end. A GET of /old would mean that the redirection was left to the download itself.
    EXPECT_EQ(requests, QStringList({"HEAD /old", "HEAD /new-version.zip", "GET /new-version.zip"}));

    const QString folder = downloadFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Made for the user alone.
    EXPECT_FALSE(QFileInfo(folder).permissions()
                 & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                    | QFile::ExeOther));
    // The archive is named after the entry's address and gone after the unpacking.
    ASSERT_TRUE(window->Files().Archive().has_value());
    // The name "old" comes from the entry's address, not from the one the server redirected to.
    EXPECT_EQ(window->Files().Archive()->NativePath(), folder + "/old");
    EXPECT_FALSE(QFileInfo::exists(folder + "/old"));
    ASSERT_EQ(window->Files().DeleteOnCancel().size(), 2u);
    // The two lists serve different ends. Cancelling removes the whole download folder; closing
    // removes only the archive, because the unpacked version has to outlive the window for the
    // replacement.
    EXPECT_EQ(window->Files().DeleteOnCancel()[0].NativePath(), folder);
    EXPECT_EQ(window->Files().DeleteOnCancel()[1].NativePath(), folder + "/decompressed");
    ASSERT_EQ(window->Files().DeleteOnClose().size(), 1u);
    EXPECT_EQ(window->Files().DeleteOnClose()[0].NativePath(), folder + "/old");

    // The first item that begins with neither "." nor "_" is the application.
    const auto initiater = p.initiater();
    ASSERT_NE(initiater, nullptr);
    ASSERT_TRUE(initiater->ReplacementAppFolder.has_value());
    EXPECT_EQ(initiater->ReplacementAppFolder->NativePath(), folder + "/decompressed/app");
    EXPECT_EQ(initiater->ReplacementExecutableName, "varnolt");
    // The download folder is the script's to remove, and this process's to hand to it.
    ASSERT_TRUE(initiater->DownloadFolder.has_value());
    EXPECT_EQ(initiater->DownloadFolder->NativePath(), folder);
    // A result that is not negative is an open descriptor which now belongs to the caller, so the
    // test closes it. The expectation also fixes that it is numbered 10 or higher.
    const int handed = Vezi::HandOverTemporaryFolder(*initiater->DownloadFolder);
    EXPECT_GE(handed, 10);
    if (handed >= 0)
        ::close(handed);
    EXPECT_EQ(road::readFile(folder + "/decompressed/app/readme.txt"), "new version");

    EXPECT_TRUE(p.btnOK()->isEnabled());
    EXPECT_EQ(p.btnOK()->text(), "Quit && Install");
    EXPECT_TRUE(p.btnCancel()->isVisible());
    EXPECT_EQ(p.btnCancel()->text(), "&Cancel");
    EXPECT_FALSE(p.pbProgress()->isVisible());
    EXPECT_EQ(p.lblInstallMessage()->text(), "Ready to install");
    EXPECT_FALSE(p.pumUpdates()->isEnabled());
    // Being ready starts nothing by itself: the application object gets the hand-off only with the
    // click below.
    EXPECT_EQ(appHolder, nullptr);

    // Quit and install: the application object holds the hand-off and the
    // application quits; the unpacked version stays for the replacement.
    p.btnOK()->click();
    // The very same object, not a copy, so cancelling it through either holder takes effect for
    // both.
    EXPECT_EQ(appHolder, initiater);
    EXPECT_EQ(quits, std::vector<int>{0});
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(QFileInfo::exists(folder + "/decompressed/app/varnolt"));
}

// A key held down: the window system sends it again and again, each marked
// as a repeat (or, where the toolkit could not tell, as a release and a press
// at one instant). The first press of Return installs; no repeat, whichever
// control has the focus and whatever key it is, presses a button after that,
// neither while the download runs nor once "Quit && Install" is the default.
TEST_F(WindowDownloadTest, AHeldKeyPressesNoButtonAgainOnlyANewPressDoes)
{
    struct Repeat {
        const char* focused;  // nullptr: where the focus is
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    const Repeat repeats[] = {
        {nullptr, Qt::Key_Return, Qt::NoModifier, "\r"},     {"btnOK", Qt::Key_Return, Qt::NoModifier, "\r"},
        {"btnOK", Qt::Key_Enter, Qt::KeypadModifier, "\r"},  {"btnOK", Qt::Key_Space, Qt::NoModifier, " "},
        {"btnCancel", Qt::Key_Return, Qt::NoModifier, "\r"}, {"btnCancel", Qt::Key_Space, Qt::NoModifier, " "},
        {"hvNotes", Qt::Key_Return, Qt::NoModifier, "\r"},   {"hvNotes", Qt::Key_Escape, Qt::NoModifier, ""},
        {"hvNotes", Qt::Key_C, Qt::AltModifier, "c"},  // the access key of "&Cancel"
        {"btnOK", Qt::Key_C, Qt::AltModifier, "c"},
    };
    UpdateWindow* w = openWindow(makeChecker(), {entry("1.1", served("/new.zip", road::newVersionZip()))});
    w->activateWindow();
    // Without an active window there may be no focus widget, and the key events would not travel
    // the way they do for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const VeziUpdateWindowProbe p = probe();
    // Sends every row of the table in one stage and expects that nothing moved. It runs twice
    // because different buttons are live: Stop during the download, then Quit && Install and
    // Cancel once ready.
    const auto holdKeys = [&](Stage stage) {
        for (const Repeat& r : repeats) {
            SCOPED_TRACE(std::string(r.focused ? r.focused : "focus") + " " + std::to_string(int(r.key)));
            if (r.focused)
                w->findChild<QWidget*>(QString::fromLatin1(r.focused))->setFocus();
            // Asked anew after setFocus(), since a disabled widget does not take the focus. While
            // the download runs, btnOK is disabled, so its rows go to whatever control has the
            // focus then.
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
            for (int i = 0; i < 3; ++i) {
                // A release and then a press, both marked as repeats, three times over, as a held
                // key arrives.
                QTest::simulateEvent(target, false, r.key, r.modifiers, QString::fromLatin1(r.text), true);
                QTest::simulateEvent(target, true, r.key, r.modifiers, QString::fromLatin1(r.text), true);
            }
            // A repeat the toolkit did not mark: the release and the press of
            // one instant, as the X server sends them.
            for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
                QKeyEvent unmarked(type, r.key, r.modifiers, QString::fromLatin1(r.text));
                // Release and press of one row carry the same time, which is the sole sign that
                // they are a repeat. The rows lie 40 ms apart, 1000 for the first and 1120 for the
                // fourth, so that no row shares its instant with another.
                unmarked.setTimestamp(1000 + 40 * int(&r - repeats));
                QApplication::sendEvent(target, &unmarked);
            }
            // Leaves the lambda before w is used again if a repeat did close and delete the
            // window.
            ASSERT_TRUE(window) << "the window went";
            EXPECT_TRUE(w->isOpen());
            EXPECT_EQ(p.stage(), stage);
            EXPECT_TRUE(quits.empty());
            EXPECT_EQ(appHolder, nullptr);
        }
    };

    // The first press of Return on the default button.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    // Checked before the repeats start: if the first press had not installed, an unchanged stage
    // would be no evidence.
    ASSERT_EQ(p.stage(), Stage::DownloadRunning);
    holdKeys(Stage::DownloadRunning);
    ASSERT_TRUE(waitForStage(Stage::InstallReady)) << p.lblInstallMessage()->text().toStdString();
    ASSERT_EQ(p.btnOK()->text(), "Quit && Install");
    holdKeys(Stage::InstallReady);

    // A new press does what a press does.
    p.btnOK()->setFocus();
    // Shows that the filter against repeats does not swallow real presses: an ordinary click of
    // the key on the same button installs.
    QTest::keyClick(p.btnOK(), Qt::Key_Return);
    EXPECT_EQ(quits, std::vector<int>{0});
    EXPECT_NE(appHolder, nullptr);
}

TEST_F(WindowDownloadTest, APaidUpdateAsksFirstAndStaysWhenTheUserDeclines)
{
    EntryOptions options = served("/paid.zip", road::newVersionZip());
    options.requiresPayment = true;
    // The answer is prepared before the click, because the question is asked and answered inside
    // it.
    dialogs->answerButton(platform::DialogButton::Cancel);
    install(options);

    ASSERT_EQ(dialogs->messageDialogRequests.size(), 1u);
    // A reference into the list of recorded requests. It is used only before the second click,
    // which adds another request to that list.
    const platform::MessageDialogRequest& asked = dialogs->messageDialogRequests[0];
    EXPECT_EQ(asked.message, "This update is not free and will require payment. Proceed anyway?");
    EXPECT_EQ(asked.actionCaption, "Proceed");
    EXPECT_TRUE(asked.actionVisible);
    EXPECT_TRUE(asked.cancelVisible);
    EXPECT_TRUE(asked.cancelCaption.isEmpty());
    const VeziUpdateWindowProbe p = probe();
    EXPECT_EQ(p.stage(), Stage::ChoosingUpdate);
    EXPECT_TRUE(p.btnOK()->isEnabled());
    EXPECT_TRUE(p.btnSkipVersion()->isVisible());
    // Declining leaves the window as it was before the click: no update selected, no request sent,
    // no folder made, and the choice still open.
    EXPECT_EQ(window->SelectedUpdate, nullptr);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(temporaryItems().isEmpty());

    // The same window is used again, so the test also shows that a refusal does not block a later
    // consent.
    dialogs->answerButton(platform::DialogButton::Action);
    p.btnOK()->click();
    EXPECT_TRUE(waitForStage(Stage::InstallReady));
}

TEST_F(WindowDownloadTest, ADryRunShowsItsNoticeMakesNothingAndStopCancels)
{
    auto checker = makeChecker();
    checker->dryRun = true;
    install(served("/dry.zip", road::newVersionZip()), checker);
    const VeziUpdateWindowProbe p = probe();
    // A dry run passes through the ordinary download stage with its usual buttons, which is why
    // other tests use it to hold the window there.
    EXPECT_EQ(p.stage(), Stage::DownloadRunning);
    EXPECT_EQ(p.lblInstallMessage()->text(), "(Dry run, not really installing)");
    EXPECT_FALSE(p.btnOK()->isEnabled());
    EXPECT_EQ(p.btnCancel()->text(), "Stop");
    EXPECT_FALSE(p.btnSkipVersion()->isVisible());
    EXPECT_TRUE(p.pbProgress()->isVisible());
    EXPECT_FALSE(p.pumUpdates()->isEnabled());
    EXPECT_NE(window->SelectedUpdate, nullptr);
    // The condition is never true, so this handles events for the full 200 ms. A request or a
    // folder that came with a delay would be seen by the two checks that follow.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(temporaryItems().isEmpty());

    p.btnCancel()->click();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(quits.empty());
}

TEST_F(WindowDownloadTest, ProgressIsScaledSoTheMaximumStaysBelowTwoThousand)
{
    auto checker = makeChecker();
    checker->dryRun = true;  // in the download stage, with nothing running
    install(EntryOptions(), checker);
    const VeziUpdateWindowProbe p = probe();
    struct Row {
        qint64 received, total;
        int value, maximum;  // maximum 0: the bar shows it is busy
    };
    // The divisor is the total divided by 1000, rounded down: 3999 gives 3, so 3999 becomes 1333,
    // and 1500000 gives 1500, so 750000 becomes 500. A total just below the next thousand leaves
    // the largest maximum, and 1999 with divisor 1 is the extreme. Totals of 0 or -1 must not
    // reach the division.
    const Row table[] = {
        {500, 1000, 500, 1000},                    // used unchanged
        {1001, 1001, 1001, 1001},                  // divisor 1
        {1500, 2000, 750, 1000},                   // divisor 2
        {750000, 1500000, 500, 1000},              // divisor 1500
        {3999, 3999, 1333, 1333},                  // divisor 3
        {1999, 1999, 1999, 1999},                  // divisor 1, the largest maximum
        {5000000000LL, 10000000000LL, 500, 1000},  // beyond 32 bits
        {700, 0, 0, 0},                            // nothing to measure
        {700, -1, 0, 0},                           // length not announced
    };
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.received << " of " << row.total);
        // Stopped by hand first, so that finding it active afterwards proves that this report
        // started it.
        p.tmrTimeout()->stop();
        // The handler is called directly, which allows totals of many gigabytes without a
        // transfer.
        window->hsSocket_ReceiveProgress(p.hsSocket(), row.received, row.total, QByteArray());
        EXPECT_EQ(p.pbProgress()->maximum(), row.maximum);
        EXPECT_EQ(p.pbProgress()->value(), row.value);
        EXPECT_TRUE(p.tmrTimeout()->isActive());  // every report restarts the time-out
    }
}

TEST_F(WindowDownloadTest, SilenceEndsTheDownloadWithTheTimeOutMessage)
{
    LocalHttpServer::Response stalled = LocalHttpServer::Body(QByteArray(4000, 'x'));
    // The server announces 4000 bytes, sends 1000 and goes quiet without closing, so only the
    // time-out can end the download.
    stalled.stallAfter = 1000;
    server.Route("/slow.zip", stalled);
    EntryOptions options;
    options.url = server.Url("/slow.zip");
    openWindow(makeChecker(), {entry("1.1", options)});
    // Set before the click, because the window starts the timer with its download; 300 ms keeps
    // the test short.
    probe().tmrTimeout()->setInterval(300);
    probe().btnOK()->click();
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    expectErrorShown("The operation has timed out.");
    // The part that arrived before the silence had moved the bar.
    EXPECT_EQ(probe().pbProgress()->maximum(), 1000);
    EXPECT_EQ(probe().pbProgress()->value(), 250);
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, ASteadySlowDownloadDoesNotTimeOut)
{
    const QByteArray zip = road::newVersionZip();
    EntryOptions options = served("/steady.zip", zip);
    // served() has already set the hash for these bytes; the route is replaced by one that sends
    // the same bytes slowly, so the digest still matches.
    LocalHttpServer::Response steady = LocalHttpServer::Body(zip);
    // Rounded up by one byte, this gives at most 20 pieces. At 100 ms each the whole takes around
    // two seconds, about twice the time-out set below, so the download succeeds only if each piece
    // restarts the timer.
    steady.chunkBytes = int(zip.size() / 20) + 1;
    steady.intervalMs = 100;
    server.Route("/steady.zip", steady);
    openWindow(makeChecker(), {entry("1.1", options)});
    probe().tmrTimeout()->setInterval(1000);  // shorter than the whole download, far longer than a gap
    probe().btnOK()->click();
    EXPECT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
}

TEST_F(WindowDownloadTest, ASocketErrorShowsTheGenericMessageWithItsCode)
{
    EntryOptions options;
    options.url = QStringLiteral("http://127.0.0.1:%1/update.zip").arg(closedPort());
    install(options);
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    // The code of the socket error stands in brackets behind the generic message, after two
    // blanks.
    expectErrorShown("An error has occurred.  (100)");

    // A negative code keeps its sign, after two blanks.
    window->hsSocket_Error(probe().hsSocket(), -1);
    EXPECT_EQ(probe().lblInstallMessage()->text(), "An error has occurred.  (-1)");
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, AStatusOtherThan200SaysWhatItCanAndTryLaterDeletesTheDownload)
{
    // 404 and 401 have words of their own; 500 stands for the rest and gets the generic message,
    // without a code behind it.
    const struct {
        int status;
        const char* message;
    } cases[] = {
        {404, "The update archive was not found on the server (HTTP status 404)."},
        {401, "The server did not give the update archive: it asks for a user name and password (HTTP status 401)."},
        {500, "An error has occurred."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        install(served("/missing.zip", "not here", c.status));
        ASSERT_TRUE(waitForStage(Stage::ErrorShown));
        expectErrorShown(QString::fromUtf8(c.message));
        // The answer's body stays until the window closes.
        EXPECT_TRUE(window->Files().Archive()->Exists());
        tryLaterCleansUp();
        // Lets the closed window go before the next round opens another one and counts the
        // temporary items anew.
        settleClosedWindows();
    }
}

// What the unpacking refuses, in words: a file that is no zip archive, an
// entry that leads out of the new version (which the archive tool itself
// refuses to write), no archive tool at all. The words fit the status line
// whole. A damaged zip archive keeps the general message.
TEST_F(WindowDownloadTest, AnUnpackThatFailsSaysWhy)
{
    // The target that the crafted archives try to reach. It stays empty unless one of them
    // succeeds, which is checked after each case.
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString leaves = QStringLiteral(
        "The update holds a link, a hard link or a path that leads out of it; it cannot be installed.");
    // The last member has a default, so the cases use the usual tool unless they name another. The
    // final one points to a path that does not exist, to act as a system without the tool.
    struct Case {
        const char* what;
        QByteArray archive;
        QString message;
        QString tool = QStringLiteral("/usr/bin/bsdtar");
    } cases[] = {
        {"a web page", "<html><body>Moved</body></html>",
         QStringLiteral("The downloaded update is not a zip archive.")},
        {"a damaged zip archive", "PK\x03\x04 this is no archive", QStringLiteral("An error has occurred.")},
        {"a write through a link to outside", zipOf([&](ZipWriter& z) {
             // The order matters: first the folder and the program, then the link, then a file
             // whose path leads through that link. Unpacked without a check, the last entry would
             // land in the outside folder.
             z.addFolder(QStringLiteral("app"));
             z.addFile(QStringLiteral("app/varnolt"), "#!/bin/sh\n", 0100755);
             z.addLink(QStringLiteral("app/l"), outside);
             z.addFile(QStringLiteral("app/l/planted"), "evil");
         }),
         leaves},
        {"a name that climbs out", zipOf([&](ZipWriter& z) { z.addFile(QStringLiteral("app/../../x"), "evil"); }),
         leaves},
        {"an absolute name", zipOf([&](ZipWriter& z) { z.addFile(outside + QStringLiteral("/x"), "evil"); }), leaves},
        {"a hard link that climbs out",
         tarOf({{"app/", {}, {}}, {"app/varnolt", "#!/bin/sh\n", {}}, {"app/h", {}, "../../outside/x"}}), leaves},
        {"a hard link to an absolute path",
         tarOf({{"app/", {}, {}}, {"app/varnolt", "#!/bin/sh\n", {}}, {"app/h", {}, "/etc/hostname"}}), leaves},
        {"no archive tool", road::newVersionZip(),
         QStringLiteral("The update cannot be unpacked: bsdtar is not installed (it comes with the package "
                        "libarchive-tools)."),
         dir.filePath(QStringLiteral("no such folder/bsdtar"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.archive.isEmpty());
        // Replaces the tool for this round only; the former one is back before the next case
        // begins.
        const platform::ScopedOverride<&Vezi::ZipShell::SetArchiveTool> tool(c.tool);
        install(served("/crafted.zip", c.archive));
        ASSERT_TRUE(waitForStage(Stage::ErrorShown)) << probe().lblInstallMessage()->text().toStdString();
        expectErrorShown(c.message);
        // The reason is of use only if it can be read, so the label must show it without
        // shortening.
        EXPECT_FALSE(probe().lblInstallMessage()->isCut());
        expectNothingLeft();
        // Hidden files are listed too, so that a planted file with a leading dot would be noticed.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        tryLaterCleansUp();
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, TheHashIsComparedWithoutRegardToLetterCase)
{
    EntryOptions options = served("/upper.zip", road::newVersionZip());
    // MD5 digests are written in hexadecimal, and a feed may use capitals; the digest computed by
    // the window is in small letters.
    options.hash = options.hash.toUpper();
    install(options);
    EXPECT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
}

TEST_F(WindowDownloadTest, ADifferentDigestIsLoggedAndShownAsABadDownload)
{
    for (const char* hash : {"0123456789abcdef0123456789abcdef", ""}) {
        SCOPED_TRACE(hash);
        // Made inside the loop, before the download starts, so that each round sees its own two
        // lines and nothing older.
        ScopedLogCapture log;
        const QByteArray body = road::newVersionZip();
        EntryOptions options = served("/bad.zip", body);
        options.hash = QString::fromLatin1(hash);
        install(options);
        ASSERT_TRUE(waitForStage(Stage::ErrorShown));
        expectErrorShown("The downloaded file appears to be corrupted.");
        const QString file = window->Files().Archive()->NativePath();
        // Two lines in this order: the digest that was computed with the file's path, then the
        // expected hash just as the entry gave it. Together they show whether the file or the feed
        // is off.
        EXPECT_EQ(logLines(), QStringList({road::md5(body) + " " + file, QString::fromLatin1(hash)}));
        EXPECT_EQ(probe().initiater(), nullptr);
        tryLaterCleansUp();
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, AnArchiveOfOnlyHiddenAndUnderscoreItemsHasNoApplication)
{
    ZipWriter zip;
    // Each item falls under the rule that skips names beginning with "." or "_". The archive
    // itself is sound and unpacks, so the failure comes from the choice of the application and not
    // from the tool.
    zip.addFile(QStringLiteral(".hidden"), "x");
    zip.addFolder(QStringLiteral("__MACOSX"));
    zip.addFile(QStringLiteral("__MACOSX/._app"), "x");
    zip.addFile(QStringLiteral("_leftover"), "x");
    const QString path = dir.filePath(QStringLiteral("odd.zip"));
    ASSERT_TRUE(zip.save(path));
    install(served("/odd.zip", road::readFile(path)));
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    expectErrorShown("An error has occurred.");
    EXPECT_EQ(probe().initiater(), nullptr);
    // The archive went with the unpacking all the same.
    EXPECT_FALSE(window->Files().Archive()->Exists());
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, TheDownloadsNameIsOnlyTheLastPartOfTheDecodedAddress)
{
    struct Row {
        const char* path;
        const char* name;
    };
    // The address is decoded first and then cut at the last slash: "a%2F..%2F..%2Fescape.zip"
    // turns into a path whose last part is "escape.zip". Where that part is ".." or nothing at
    // all, "update.zip" takes its place. Cutting before decoding would let the slashes through
    // into the file name.
    const Row table[] = {
        {"/dl/a%2F..%2F..%2Fescape.zip", "escape.zip"},
        {"/dl/x%2F..", "update.zip"},
        {"/dl/", "update.zip"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.path);
        install(served(row.path, road::newVersionZip()));
        ASSERT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
        const QString folder = downloadFolder();
        ASSERT_FALSE(folder.isEmpty()) << temporaryItems().join(", ").toStdString();
        EXPECT_EQ(window->Files().Archive()->NativePath(), folder + QLatin1Char('/') + QString::fromLatin1(row.name));
        // The archive was written and unpacked inside the download folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({".vezi-owner", "decompressed"}));
        EXPECT_EQ(probe().initiater()->ReplacementAppFolder->NativePath(), folder + "/decompressed/app");
        probe().btnCancel()->click();
        EXPECT_TRUE(temporaryItems().isEmpty());
        settleClosedWindows();
        server.ClearRequests();
    }
}

TEST_F(WindowDownloadTest, StopDuringTheDownloadDisconnectsClosesAndDeletesEverything)
{
    for (auto result : {Vezi::UpdateChecker::UpdateFound, Vezi::UpdateChecker::RequiredUpdateFound}) {
        SCOPED_TRACE(result);
        // The list of quits belongs to the fixture and would otherwise carry over from one round
        // to the next.
        quits.clear();
        LocalHttpServer::Response stalled = LocalHttpServer::Body(QByteArray(4000, 'x'));
        // The server goes quiet after 100 bytes, so the download is certain to be unfinished when
        // Stop is pressed.
        stalled.stallAfter = 100;
        server.Route("/stalled.zip", stalled);
        EntryOptions options;
        options.url = server.Url("/stalled.zip");
        auto checker = makeChecker();
        checker->result = result;
        install(options, checker);
        const VeziUpdateWindowProbe p = probe();
        // Waits until the file is on disk. Stopping earlier would leave nothing to delete, and the
        // check for an empty temporary folder would prove little.
        ASSERT_TRUE(waitFor([&] { return window->Files().Archive() && window->Files().Archive()->Exists(); }));
        ASSERT_TRUE(p.hsSocket()->IsConnected());
        EXPECT_EQ(p.btnCancel()->text(), "Stop");

        p.btnCancel()->click();
        EXPECT_EQ(p.stage(), Stage::UserCancelled);
        EXPECT_FALSE(p.hsSocket()->IsConnected());
        EXPECT_FALSE(p.tmrTimeout()->isActive());
        EXPECT_EQ(window->SelectedUpdate, nullptr);
        EXPECT_FALSE(window->isOpen());
        // A required update: the application quits instead; the clean-up is the same.
        EXPECT_EQ(quits.size(), result == Vezi::UpdateChecker::RequiredUpdateFound ? 1u : 0u);
        EXPECT_TRUE(temporaryItems().isEmpty());

        // Late events change nothing.
        const int maximum = p.pbProgress()->maximum();
        // The handlers are called by hand, as events that were already under way when the user
        // stopped. Taken seriously, the report of 10 out of 20 would set a new maximum and restart
        // the timer, and the completion would start the unpacking.
        window->hsSocket_ReceiveProgress(p.hsSocket(), 10, 20, QByteArray());
        window->hsSocket_DownloadComplete(p.hsSocket(), options.url, 200, InternetHeaders(),
                                          *window->Files().Archive());
        window->shZipper_Error(p.shZipper());
        EXPECT_EQ(p.stage(), Stage::UserCancelled);
        EXPECT_EQ(p.pbProgress()->maximum(), maximum);
        EXPECT_FALSE(p.shZipper()->IsRunning());
        EXPECT_FALSE(p.tmrTimeout()->isActive());
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, StopDuringTheUnpackingEndsItAndDeletesEverything)
{
    install(served("/unpack.zip", road::newVersionZip()));
    // Closed inside the event loop, it would be deleted there: kept for a look.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const VeziUpdateWindowProbe p = probe();
    bool cancelledWhileUnpacking = false;
    // Right after the window has started the unpacking.
    QObject::connect(p.hsSocket(), &Vezi::HTTPSSocket::DownloadComplete, window, [&] {
        // The flag records that the cancellation really fell into the unpacking; without it the
        // test could pass without having tried that stage.
        if (p.shZipper()->IsRunning()) {
            cancelledWhileUnpacking = true;
            window->Cancel();
        }
    });
    ASSERT_TRUE(waitFor([&] { return !window->isOpen(); }));
    EXPECT_TRUE(cancelledWhileUnpacking);
    EXPECT_FALSE(p.shZipper()->IsRunning());
    EXPECT_EQ(p.stage(), Stage::UserCancelled);
    EXPECT_EQ(p.initiater(), nullptr);
    EXPECT_TRUE(temporaryItems().isEmpty());

    // A late completion only deletes the archive it names.
    const QString late = dir.filePath(QStringLiteral("late.zip"));
    road::writeFile(late, "zip");
    // The archive lies outside the download folder, which has been deleted, so its removal can
    // only come from this call. The target folder does not exist and is not needed: after a
    // cancellation, no application is looked for in it.
    window->shZipper_DecompressCompleted(p.shZipper(), FolderItem(late), FolderItem(dir.filePath("nowhere")));
    EXPECT_FALSE(QFileInfo::exists(late));
    EXPECT_EQ(p.stage(), Stage::UserCancelled);
    EXPECT_EQ(p.initiater(), nullptr);
}

TEST_F(WindowDownloadTest, CancelWhenReadyDropsBothHandOffsAndTheUnpackedVersion)
{
    install(served("/ready.zip", road::newVersionZip()));
    ASSERT_TRUE(waitForStage(Stage::InstallReady));
    const auto initiater = probe().initiater();
    ASSERT_NE(initiater, nullptr);
    // As if the application object held one already.
    auto held = std::make_shared<Vezi::UpdateInitiater>();
    held->ReplacementAppFolder = *initiater->ReplacementAppFolder;
    Vezi::StartUpdate(held);

    probe().btnCancel()->click();
    // A cancelled hand-off has lost its replacement folder. The local shared pointers keep both
    // objects alive for this look, after the window and the application object have let go of
    // them.
    EXPECT_FALSE(initiater->ReplacementAppFolder.has_value());  // cancelled
    EXPECT_FALSE(held->ReplacementAppFolder.has_value());
    EXPECT_EQ(probe().initiater(), nullptr);
    EXPECT_EQ(appHolder, nullptr);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(temporaryItems().isEmpty());
    EXPECT_TRUE(quits.empty());
}

TEST_F(WindowDownloadTest, ClosingWhenReadyKeepsTheUnpackedVersionForTheReplacement)
{
    install(served("/kept.zip", road::newVersionZip()));
    ASSERT_TRUE(waitForStage(Stage::InstallReady));
    const QString folder = downloadFolder();
    const auto initiater = probe().initiater();
    initiater->Cancel();  // this test only looks at the files
    // close() is not Cancel(): it leaves the unpacked version in place, where the Cancel button in
    // the test above removes it.
    window->close();
    EXPECT_TRUE(QFileInfo::exists(folder + "/decompressed/app/varnolt"));
}

TEST_F(WindowDownloadTest, AnErrorMessageOfBlanksOnlyShowsTheGenericMessage)
{
    openWindow(makeChecker(), {entry("1.1")});
    // A message of blanks and tabs counts as none, since the status line would otherwise look
    // empty. The second call shows that trimming serves only this decision: a message with any
    // other character is shown as it came, blanks included.
    probe().showError(QStringLiteral("  \t "));
    EXPECT_EQ(probe().lblInstallMessage()->text(), "An error has occurred.");
    EXPECT_EQ(probe().stage(), Stage::ErrorShown);
    probe().showError(QStringLiteral(" odd "));
    EXPECT_EQ(probe().lblInstallMessage()->text(), " odd ");
}

TEST_F(WindowDownloadTest, AnArchiveWhoseProgramIsNotInAFolderIsRefusedAtOnceAndCleanedUp)
{
    // Each case has its own first sentence, so the user learns which item is in the way. In the
    // flat archive with two files that is "lib.so", which sorts before "varnolt"; the presence of
    // the program beside it does not help.
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> files;
        QString message;
    } cases[] = {
        {"flat",
         {{"varnolt", "#!/bin/sh\n"}, {"lib.so", "lib"}},
         QStringLiteral("\"lib.so\" in the update is not a folder. ") + kMustHold},
        {"flat, the program alone",
         {{"varnolt", "#!/bin/sh\n"}},
         QStringLiteral("\"varnolt\" in the update is not a folder. ") + kMustHold},
        {"folder without the program",
         {{"app/other", "#!/bin/sh\n"}},
         QStringLiteral("The folder \"app\" in the update holds no program \"varnolt\". ") + kMustHold},
        {"program one level too deep",
         {{"app/bin/varnolt", "#!/bin/sh\n"}},
         QStringLiteral("The folder \"app\" in the update holds no program \"varnolt\". ") + kMustHold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        install(served("/flat.zip", zipOfTree(dir.path(), c.files)));
        ASSERT_TRUE(waitForStage(Stage::ErrorShown)) << probe().lblInstallMessage()->text().toStdString();
        expectErrorShown(c.message);
        expectNothingLeft();
        tryLaterCleansUp();
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, ADownloadStopsAtTheSizeLimitOrWhenTooLittleDiskWouldStayFree)
{
    const QString tooLarge = QStringLiteral("The update is larger than 256 KiB; it was not downloaded.");
    const QString tooLittle = QStringLiteral(
        "There is not enough free disk space to download the update: 1 MiB must stay free in %1.");
    const qint64 mib = 1 << 20;
    // This answer has no end, so only counting the bytes that arrive can stop it. The one below
    // comes to 300 KiB and can be refused from its announced length.
    LocalHttpServer::Response endless = LocalHttpServer::Body(QByteArray(16384, 'z'));
    endless.endless = true;
    LocalHttpServer::Response announced = LocalHttpServer::Body(QByteArray(300 * 1024, 'a'));
    announced.chunkBytes = 16 * 1024;
    announced.intervalMs = 5;
    // A disk that fills as the download grows: free space less what was written.
    const auto filling = [&](const QString& folder) {
        qint64 used = 0;
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            used += file.size();
        return mib + 200 * 1024 - used;
    };
    // In the first two cases the size limit of 256 KiB decides, and with 0 bytes to keep free the
    // disk plays no part. In the last two the limit is 2 GiB and the disk decides: with 100 KiB to
    // spare, the announced 300 KiB do not fit.
    struct Case {
        const char* what;
        LocalHttpServer::Response response;
        Vezi::TransferLimits limits;
        QString message;
    } cases[] = {
        {"endless, past the limit", endless, limits(256 * 1024, 0), tooLarge},
        {"announced beyond the limit", announced, limits(256 * 1024, 0), tooLarge},
        {"announced beyond what may be used of the disk", announced,
         limits(qint64(2) << 30, mib, [&](const QString&) { return mib + 100 * 1024; }), tooLittle},
        {"endless, filling the disk", endless, limits(qint64(2) << 30, mib, filling), tooLittle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedLimits scoped(c.limits);
        server.Route("/big.zip", c.response);
        EntryOptions options;
        options.url = server.Url("/big.zip");
        install(options);
        ASSERT_TRUE(waitForStage(Stage::ErrorShown, 20000));
        // Built while the window is still open, because the folder's name in the message is taken
        // from it.
        expectErrorShown(withDownloadFolder(c.message));
        expectNothingLeft();
        // One request for the body (after the look for redirections), not retried.
        int gets = 0;
        // The HEAD request is left out of the count. A second GET would mean that the transfer was
        // tried again although the result could not be different.
        for (const LocalHttpServer::Request& request : server.Requests())
            gets += request.method == "GET" ? 1 : 0;
        EXPECT_EQ(gets, 1);
        tryLaterCleansUp();
        settleClosedWindows();
        server.ClearRequests();
    }
}

TEST_F(WindowDownloadTest, AnArchiveThatUnpacksBeyondTheLimitsWritesNothingAndIsRefused)
{
    // 4 MiB of zeros, a few kilobytes in the archive.
    const QByteArray bomb = zipOfTree(dir.path(),
                                      {{"app/varnolt", "#!/bin/sh\n"}, {"app/zeros", QByteArray(4 << 20, '\0')}});
    // Makes sure that the archive passes the download limits in every case, so that a refusal can
    // only come from the size it unpacks to.
    ASSERT_LT(bomb.size(), 64 * 1024);
    const qint64 mib = 1 << 20;
    // The contents need a little over 4 MiB. The first case allows 1 MiB; the second has 3 MiB
    // free, of which 2 may be used; the third may use 64 KiB, enough for the archive but not for
    // its contents. The last allows 5 MiB and has 6 to use, so it fits.
    struct Case {
        const char* what;
        Vezi::TransferLimits limits;
        QString message;  // empty: it fits
    } cases[] = {
        {"beyond the size limit", limits(mib, 0),
         QStringLiteral("The update unpacks to more than 1 MiB; it was not installed.")},
        {"beyond what may be used of the disk", limits(qint64(2) << 30, mib, [&](const QString&) { return 3 * mib; }),
         QStringLiteral("There is not enough free disk space to unpack the update: 1 MiB must stay free in %1.")},
        {"nothing left to use of the disk", limits(qint64(2) << 30, mib, [&](const QString&) { return mib + 65536; }),
         QStringLiteral("There is not enough free disk space to unpack the update: 1 MiB must stay free in %1.")},
        {"within both", limits(5 * mib, mib, [&](const QString&) { return 7 * mib; }), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedLimits scoped(c.limits);
        install(served("/bomb.zip", bomb));
        if (c.message.isEmpty()) {
            ASSERT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
            // The full size shows that the limits refuse an update or let it through whole, and do
            // not cut a file short.
            EXPECT_EQ(QFileInfo(probe().initiater()->ReplacementAppFolder->NativePath() + "/zeros").size(), 4 << 20);
            probe().btnCancel()->click();
        } else {
            ASSERT_TRUE(waitForStage(Stage::ErrorShown)) << probe().lblInstallMessage()->text().toStdString();
            expectErrorShown(withDownloadFolder(c.message));
            expectNothingLeft();
            tryLaterCleansUp();
        }
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, LinksAndSpecialFilesThatCouldReachOutsideAreRefusedAndNothingIsOffered)
{
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // Has the name of the program, so a link to it looks like a complete installation. Its
    // contents are compared after each case to show that nothing was written through a link.
    road::writeFile(outside + QStringLiteral("/varnolt"), "planted");
    const QString linkOut = QStringLiteral("The update holds a link, \"%1\", that does not point inside it; it "
                                           "cannot be installed.");
    const QString special = QStringLiteral("The update holds a device file or FIFO, \"%1\"; it cannot be installed.");
    // Supplies a valid folder and program, so that the one added link is the only ground for a
    // refusal.
    const auto withProgram = [](ZipWriter& z) {
        z.addFolder(QStringLiteral("app"));
        z.addFile(QStringLiteral("app/varnolt"), "#!/bin/sh\n", 0100755);
    };
    struct Case {
        const char* what;
        QByteArray archive;
        QString message;
        // Set for the device node: an unpacking by an ordinary user cannot create one and would
        // fail earlier, with another message.
        bool rootOnly = false;
    } cases[] = {
        {"the new version a link to a folder elsewhere",
         zipOf([&](ZipWriter& z) { z.addLink(QStringLiteral("app"), outside); }),
         QStringLiteral("\"app\" in the update is a link, not a folder. ") + kMustHold},
        {"the program a link into the shared temporary folder", zipOf([&](ZipWriter& z) {
             z.addFolder(QStringLiteral("app"));
             z.addLink(QStringLiteral("app/varnolt"), outside + QStringLiteral("/varnolt"));
         }),
         QStringLiteral("The program \"app/varnolt\" in the update is not a regular file; it cannot be installed.")},
        {"a relative link out of the new version", zipOf([&](ZipWriter& z) {
             withProgram(z);
             z.addFolder(QStringLiteral("app/lib"));
             // Counted from app/lib, the four steps lead to app, the folder "decompressed", the
             // download folder and its parent, and so out of the new version.
             z.addLink(QStringLiteral("app/lib/data"), QStringLiteral("../../../../outside"));
         }),
         linkOut.arg(QStringLiteral("app/lib/data"))},
        {"an absolute link", zipOf([&](ZipWriter& z) {
             withProgram(z);
             z.addLink(QStringLiteral("app/etc"), QStringLiteral("/etc"));
         }),
         linkOut.arg(QStringLiteral("app/etc"))},
        {"a link to nothing", zipOf([&](ZipWriter& z) {
             withProgram(z);
             // Stays inside by its text, yet is refused with the same message, since it leads to
             // nothing that could be found within the update.
             z.addLink(QStringLiteral("app/gone"), QStringLiteral("not-there"));
         }),
         linkOut.arg(QStringLiteral("app/gone"))},
        {"a link through a link that climbs out", zipOf([&](ZipWriter& z) {
             withProgram(z);
             z.addFolder(QStringLiteral("app/sub"));
             z.addLink(QStringLiteral("app/sub/up"), QStringLiteral(".."));
             // The link "up" leads to app, so the four steps begin there. Read as plain text, the
             // first step would merely cancel "up" and the path would seem to climb one folder
             // less; the target has to be resolved link by link.
             z.addLink(QStringLiteral("app/sub/out"), QStringLiteral("up/../../../../outside"));
         }),
         linkOut.arg(QStringLiteral("app/sub/out"))},
        {"a FIFO",
         tarFromDescription(dir.path(), QStringLiteral("#mtree\n"
                                                       "./app type=dir mode=0755\n"
                                                       "./app/varnolt type=file mode=0755 contents=@@DIR@@/program\n"
                                                       "./app/pipe type=fifo mode=0644\n")),
         special.arg(QStringLiteral("app/pipe"))},
        {"a device node",
         tarFromDescription(dir.path(), QStringLiteral("#mtree\n"
                                                       "./app type=dir mode=0755\n"
                                                       "./app/varnolt type=file mode=0755 contents=@@DIR@@/program\n"
                                                       "./app/null type=char mode=0666 device=native,1,3\n")),
         special.arg(QStringLiteral("app/null")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && ::geteuid() != 0) {
            // Printed instead of failing the test, so that a run by an ordinary user still covers
            // the other cases and shows which one was left out.
            std::cout << "skipped (needs root to make a device node): " << c.what << std::endl;
            continue;
        }
        install(served("/crafted.zip", c.archive));
        ASSERT_TRUE(waitForStage(Stage::ErrorShown)) << probe().lblInstallMessage()->text().toStdString();
        expectErrorShown(c.message);
        expectNothingLeft();
        // The planted file is still the only item there: neither the unpacking nor the clean-up
        // that follows a refusal went through a link.
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"varnolt"});
        EXPECT_EQ(road::readFile(outside + QStringLiteral("/varnolt")), "planted");
        tryLaterCleansUp();
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, SetUidSetGidAndWorldWritableBitsAreClearedAndInsideLinksKept)
{
    // The two links are harmless and must survive: "current" leads to the program, and "self" to
    // the application's own folder, where a walk that followed links would go round in circles.
    install(served("/modes.zip",
                   tarFromDescription(dir.path(),
                                      QStringLiteral("#mtree\n"
                                                     "./app type=dir mode=02777\n"
                                                     "./app/varnolt type=file mode=04755 contents=@@DIR@@/program\n"
                                                     "./app/helper type=file mode=02777 contents=@@DIR@@/program\n"
                                                     "./app/bin type=dir mode=0755\n"
                                                     "./app/bin/current type=link link=../varnolt\n"
                                                     "./app/self type=link link=.\n"))));
    ASSERT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
    const QString app = probe().initiater()->ReplacementAppFolder->NativePath();
    // Root unpacks the modes as the archive has them; anybody else through the umask.
    struct Row {
        const char* path;
        // The mode from the archive without set-uid, set-gid and writing by others: 02777 becomes
        // 0775 and 04755 becomes 0755. Writing by the group is left as it is.
        mode_t modeAsRoot;
    } rows[] = {{"", 0775}, {"/varnolt", 0755}, {"/helper", 0775}, {"/bin", 0755}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        struct stat info;
        // lstat() looks at the item itself and would not follow a link put in its place. The empty
        // path in the first row is the application's folder.
        ASSERT_EQ(::lstat(QFile::encodeName(app + QString::fromLatin1(row.path)).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & (S_ISUID | S_ISGID | S_IWOTH), 0u);
        // The cleared bits are checked for every user above; the exact mode is compared only for
        // root, as the umask of another user may have taken further bits away.
        if (::geteuid() == 0) {
            EXPECT_EQ(info.st_mode & 07777, row.modeAsRoot);
        }
    }
    // Both paths resolve to the same file, so the link was neither removed nor replaced by a copy.
    EXPECT_EQ(QFileInfo(app + "/bin/current").canonicalFilePath(), QFileInfo(app + "/varnolt").canonicalFilePath());
}

}  // namespace
