// The install road of the update window against the local test server: the
// payment confirmation, the dry run, the redirections, the download with its
// progress and its time-out, the MD5 check, the unpacking, the choice of the
// new application, quit and install; every failure with its message, cancel
// in each stage with the clean-up, and the download's file name taken from
// outside input.
#include "UpdateWindowRoad.h"

#include <QTcpServer>

namespace {

using road::entry;
using road::EntryOptions;
using road::WindowTest;
using Stage = VeziUpdateWindow::Stage;

// The lines the window writes to the program's log.
QStringList& logLines()
{
    // The list lives in a function so that the plain handler below and the tests reach the same
    // one. It is made at the first call and lasts for the whole program, so a new capture has to
    // empty it.
    static QStringList lines;
    return lines;
}

// Qt takes a plain function as its handler, which can carry no list of its own, so it appends to
// the shared one. Kind and place of the message are dropped: the tests compare the text alone.
void recordLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    logLines() << message;
}

// Diverts Qt's messages for as long as the object lives. The destructor puts the former handler
// back even when a fatal assertion leaves the test early, so later tests log as before.
class ScopedLogCapture {
public:
    // Clearing here drops the lines of an earlier capture, so a test that captures once per loop
    // pass compares the lines of that pass alone.
    ScopedLogCapture() : mPrevious(qInstallMessageHandler(recordLog)) { logLines().clear(); }
    ~ScopedLogCapture() { qInstallMessageHandler(mPrevious); }

private:
    QtMessageHandler mPrevious;
};

// A port on which nobody listens.
quint16 closedPort()
{
    // Without a port given, the system picks a free one. The number has to be read before the
    // close, because a server that no longer listens reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

class WindowDownloadTest : public WindowTest {
protected:
    // Opens the window on one entry and presses Install.
    void install(const EntryOptions& options, std::shared_ptr<road::TestChecker> checker = nullptr)
    {
        // The click runs the window's slot before it returns, so a test can look at the stage, the
        // dialog request or the dry-run notice straight after install(). What needs the network
        // has to be waited for.
        openWindow(checker ? checker : makeChecker(), {entry("1.1", options)});
        probe().btnOK()->click();
    }

    // The one download folder of the test (empty when none was made).
    QString downloadFolder() const
    {
        // Several items give an empty answer as well as none. A leftover, or an archive written
        // beside the folder instead of into it, therefore fails the callers' check for an empty
        // name.
        const QStringList items = temporaryItems();
        return items.size() == 1 ? tmp + QLatin1Char('/') + items.first() : QString();
    }

    // The state that every failure must end in, whichever step failed: nothing can be started
    // again, the bar is gone, and neither the timer nor the socket is still at work. The checks
    // are not fatal, so one run reports each deviation.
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

    // Try Later: the window closes and everything of the download goes.
    void tryLaterCleansUp()
    {
        // A fatal assertion leaves only this helper, not the calling test. It keeps the click from
        // landing on a button that still means Stop or Cancel.
        ASSERT_EQ(probe().btnCancel()->text(), "Try Later");
        probe().btnCancel()->click();
        EXPECT_FALSE(window->isOpen());
        EXPECT_TRUE(temporaryItems().isEmpty()) << temporaryItems().join(", ").toStdString();
    }
};

// Follows one update from the press to the hand-off. The entry's address is an old one that
// redirects, so the walk along the redirections, the choice of the file's name and the final fetch
// can be told apart.
TEST_F(WindowDownloadTest, TheWholeRoadEndsReadyToInstallAndQuitInstalls)
{
    // The two extra names begin with "." and "_", so the later choice of the application has
    // something to pass over.
    const QByteArray zip = road::newVersionZip({QStringLiteral(".DS_Store"), QStringLiteral("__MACOSX")});
    EntryOptions options = served("/new-version.zip", zip);
    server.Route("/old", LocalHttpServer::Redirect(server.Url("/new-version.zip").toUtf8()));
    options.url = server.Url("/old");
    install(options);

    const VeziUpdateWindowProbe p = probe();
    ASSERT_TRUE(waitForStage(Stage::InstallReady)) << p.lblInstallMessage()->text().toStdString();
    // The redirections were walked first, then only the final address fetched.
    QStringList requests;
    for (const LocalHttpServer::Request& request : server.Requests())
        requests << QString::fromUtf8(request.method + ' ' + request.target);
    EXPECT_EQ(requests, QStringList({"HEAD /old", "HEAD /new-version.zip", "GET /new-version.zip"}));

    const QString folder = downloadFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Made for the user alone.
    EXPECT_FALSE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                     | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    // The archive is named after the entry's address and gone after the unpacking.
    ASSERT_TRUE(p.downloadFile().has_value());
    EXPECT_EQ(p.downloadFile()->NativePath(), folder + "/old");
    EXPECT_FALSE(QFileInfo::exists(folder + "/old"));
    // Two lists with different ends: a cancel deletes the download folder with the unpacked
    // version in it, a plain close only the archive. Were the folder in the second list, Quit and
    // Install would delete the version it is about to hand over.
    ASSERT_EQ(p.deleteOnCancel().size(), 2u);
    EXPECT_EQ(p.deleteOnCancel()[0].NativePath(), folder);
    EXPECT_EQ(p.deleteOnCancel()[1].NativePath(), folder + "/decompressed");
    ASSERT_EQ(p.deleteOnClose().size(), 1u);
    EXPECT_EQ(p.deleteOnClose()[0].NativePath(), folder + "/old");

    // The first item that begins with neither "." nor "_" is the application.
    const auto initiater = p.initiater();
    ASSERT_NE(initiater, nullptr);
    ASSERT_TRUE(initiater->ReplacementAppFolder.has_value());
    EXPECT_EQ(initiater->ReplacementAppFolder->NativePath(), folder + "/decompressed/app");
    EXPECT_EQ(initiater->ReplacementExecutableName, "varnolt");
    EXPECT_EQ(road::readFile(folder + "/decompressed/app/readme.txt"), "new version");

    EXPECT_TRUE(p.btnOK()->isEnabled());
    // In a Qt button "&&" shows one ampersand, while a single "&" marks the next letter as the
    // shortcut. The first text therefore reads "Quit & Install", the second "Cancel" with C
    // underlined.
    EXPECT_EQ(p.btnOK()->text(), "Quit && Install");
    EXPECT_TRUE(p.btnCancel()->isVisible());
    EXPECT_EQ(p.btnCancel()->text(), "&Cancel");
    EXPECT_FALSE(p.pbProgress()->isVisible());
    EXPECT_EQ(p.lblInstallMessage()->text(), "Ready to install");
    EXPECT_FALSE(p.pumUpdates()->isEnabled());
    // The unpacking prepares the hand-off inside the window only. Nothing reaches the application
    // object until the user presses the button, so a cancel at this point still has no effect
    // outside.
    EXPECT_EQ(appHolder, nullptr);

    // Quit and install: the application object holds the hand-off and the
    // application quits; the unpacked version stays for the replacement.
    p.btnOK()->click();
    // The pointers are compared, so the application object must hold the very hand-off the window
    // prepared and not a second one with equal contents.
    EXPECT_EQ(appHolder, initiater);
    EXPECT_EQ(quits, std::vector<int>{0});
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(QFileInfo::exists(folder + "/decompressed/app/varnolt"));
}

// Declines the question first and accepts it afterwards in the same window. The first half shows
// that declining leaves no request, no folder and no selected update, the second that the window
// can still be used.
TEST_F(WindowDownloadTest, APaidUpdateAsksFirstAndStaysWhenTheUserDeclines)
{
    EntryOptions options = served("/paid.zip", road::newVersionZip());
    options.requiresPayment = true;
    // The answer is laid ready before the press, because the question is asked and answered within
    // the click.
    dialogs->answerButton(platform::DialogButton::Cancel);
    install(options);

    ASSERT_EQ(dialogs->messageDialogRequests.size(), 1u);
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
    EXPECT_EQ(window->SelectedUpdate, nullptr);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(temporaryItems().isEmpty());

    dialogs->answerButton(platform::DialogButton::Action);
    p.btnOK()->click();
    EXPECT_TRUE(waitForStage(Stage::InstallReady));
}

// The dry run shows the same controls as a real download but sends no request and makes no folder.
// Other tests use it to hold the window in the download stage without any traffic.
TEST_F(WindowDownloadTest, ADryRunShowsItsNoticeMakesNothingAndStopCancels)
{
    auto checker = makeChecker();
    checker->dryRun = true;
    install(served("/dry.zip", road::newVersionZip()), checker);
    const VeziUpdateWindowProbe p = probe();
    EXPECT_EQ(p.stage(), Stage::DownloadRunning);
    EXPECT_EQ(p.lblInstallMessage()->text(), "(Dry run, not really installing)");
    EXPECT_FALSE(p.btnOK()->isEnabled());
    EXPECT_EQ(p.btnCancel()->text(), "Stop");
    EXPECT_FALSE(p.btnSkipVersion()->isVisible());
    EXPECT_TRUE(p.pbProgress()->isVisible());
    EXPECT_FALSE(p.pumUpdates()->isEnabled());
    EXPECT_NE(window->SelectedUpdate, nullptr);
    // The condition is never met, so the wait runs to its limit of 200. A request started by
    // mistake gets that time to reach the server before the checks below.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(temporaryItems().isEmpty());

    p.btnCancel()->click();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(quits.empty());
}

// The rows fit a divisor of total / 1000 in whole numbers, and at least 1. For 3999 that is 3, so
// the maximum is 3999 / 3 = 1333. The worst case is 1999 with divisor 1; at 2000 the divisor
// becomes 2 and the maximum falls back to 1000.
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
        // Stopped by hand before each report, so that an active timer afterwards can only come
        // from this report and not from the row before.
        p.tmrTimeout()->stop();
        // The slot is called directly, with the byte counts of the row and an empty piece of data:
        // the bar follows the two numbers and not the bytes handed over.
        window->hsSocket_ReceiveProgress(p.hsSocket(), row.received, row.total, QByteArray());
        EXPECT_EQ(p.pbProgress()->maximum(), row.maximum);
        EXPECT_EQ(p.pbProgress()->value(), row.value);
        EXPECT_TRUE(p.tmrTimeout()->isActive());  // every report restarts the time-out
    }
}

TEST_F(WindowDownloadTest, SilenceEndsTheDownloadWithTheTimeOutMessage)
{
    // The server announces 4000 bytes but falls silent after 1000. With the divisor 4000 / 1000 =
    // 4 the bar gets the maximum 1000 and stops at 1000 / 4 = 250, which is checked at the end.
    LocalHttpServer::Response stalled = LocalHttpServer::Body(QByteArray(4000, 'x'));
    stalled.stallAfter = 1000;
    server.Route("/slow.zip", stalled);
    EntryOptions options;
    options.url = server.Url("/slow.zip");
    openWindow(makeChecker(), {entry("1.1", options)});
    // The interval has to be set between opening and pressing, which is why install() is not used
    // here. It replaces the window's standard 5000, so the test need not wait that long.
    probe().tmrTimeout()->setInterval(300);
    probe().btnOK()->click();
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    expectErrorShown("The operation has timed out.");
    // The part that arrived before the silence had moved the bar.
    EXPECT_EQ(probe().pbProgress()->maximum(), 1000);
    EXPECT_EQ(probe().pbProgress()->value(), 250);
    tryLaterCleansUp();
}

// The counterpart of the silence test: the whole download outlasts the interval but no single gap
// does. A timer started once and not restarted by each report would fail here.
TEST_F(WindowDownloadTest, ASteadySlowDownloadDoesNotTimeOut)
{
    const QByteArray zip = road::newVersionZip();
    EntryOptions options = served("/steady.zip", zip);
    LocalHttpServer::Response steady = LocalHttpServer::Body(zip);
    // Rounding down and adding 1 gives at most 20 pieces and never an empty one: 1000 bytes make
    // pieces of 51, which is 20 pieces. At 100 ms each a download of 20 pieces takes about 2
    // seconds, twice the interval set below.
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
    // The connection is refused at once, so the failure comes from the socket and not from the
    // time-out. Its code, 100, appears in brackets after the generic text.
    options.url = QStringLiteral("http://127.0.0.1:%1/update.zip").arg(closedPort());
    install(options);
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    expectErrorShown("An error has occurred.  (100)");

    // A negative code keeps its sign, after two blanks.
    window->hsSocket_Error(probe().hsSocket(), -1);
    EXPECT_EQ(probe().lblInstallMessage()->text(), "An error has occurred.  (-1)");
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, AStatusOtherThan200ShowsTheGenericMessageAndTryLaterDeletesTheDownload)
{
    install(served("/missing.zip", "not here", 404));
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    // Unlike a socket error, a wrong status is shown without any number. The helper compares the
    // whole text, so an appended 404 would fail the test.
    expectErrorShown("An error has occurred.");
    // The answer's body stays until the window closes.
    EXPECT_TRUE(probe().downloadFile()->Exists());
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, TheHashIsComparedWithoutRegardToLetterCase)
{
    EntryOptions options = served("/upper.zip", road::newVersionZip());
    // HashOfFile gives small letters, as its own test shows, so a feed that writes its digests in
    // capitals would be refused if the comparison were exact.
    options.hash = options.hash.toUpper();
    install(options);
    EXPECT_TRUE(waitForStage(Stage::InstallReady)) << probe().lblInstallMessage()->text().toStdString();
}

TEST_F(WindowDownloadTest, ADifferentDigestIsLoggedAndShownAsABadDownload)
{
    // Each hash gets a window, a download and a log capture of its own, and both must end in the
    // same message with no hand-off made.
    for (const char* hash : {"0123456789abcdef0123456789abcdef", ""}) {
        SCOPED_TRACE(hash);
        ScopedLogCapture log;
        const QByteArray body = road::newVersionZip();
        EntryOptions options = served("/bad.zip", body);
        options.hash = QString::fromLatin1(hash);
        install(options);
        ASSERT_TRUE(waitForStage(Stage::ErrorShown));
        expectErrorShown("The downloaded file appears to be corrupted.");
        const QString file = probe().downloadFile()->NativePath();
        // The log holds exactly two lines: the computed digest with a blank and the file's path,
        // then the digest the entry asked for. The list is compared as a whole, so any other
        // message during the download would fail the test too.
        EXPECT_EQ(logLines(), QStringList({road::md5(body) + " " + file, QString::fromLatin1(hash)}));
        EXPECT_EQ(probe().initiater(), nullptr);
        tryLaterCleansUp();
        settleClosedWindows();
    }
}

TEST_F(WindowDownloadTest, AnArchiveThatCannotBeUnpackedShowsTheGenericMessage)
{
    // The bytes start like a zip archive but hold nothing that can be unpacked. The generic
    // message, instead of the one for a corrupted file, shows that the MD5 check was passed and
    // the unpacking failed.
    install(served("/broken.zip", "PK\x03\x04 this is no archive"));
    ASSERT_TRUE(waitForStage(Stage::ErrorShown));
    expectErrorShown("An error has occurred.");
    tryLaterCleansUp();
}

// The archive itself is sound and unpacks. The failure comes one step later, when no top-level
// item is left that could be the application, and no hand-off may remain from the attempt.
TEST_F(WindowDownloadTest, AnArchiveOfOnlyHiddenAndUnderscoreItemsHasNoApplication)
{
    ZipWriter zip;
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
    EXPECT_FALSE(probe().downloadFile()->Exists());
    tryLaterCleansUp();
}

TEST_F(WindowDownloadTest, TheDownloadsNameIsOnlyTheLastPartOfTheDecodedAddress)
{
    struct Row {
        const char* path;
        const char* name;
    };
    // The address is decoded first and cut at the last slash afterwards. The first row becomes
    // "/dl/a/../../escape.zip" and gives "escape.zip"; cut before decoding, the name would still
    // hold the steps upwards and lead out of the folder. The second ends in ".." and the third in
    // nothing, neither of them a file name, so "update.zip" takes their place.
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
        // An archive that landed beside the download folder would be a second item there,
        // downloadFolder() would come back empty, and the message lists what was found.
        ASSERT_FALSE(folder.isEmpty()) << temporaryItems().join(", ").toStdString();
        EXPECT_EQ(probe().downloadFile()->NativePath(), folder + QLatin1Char('/') + QString::fromLatin1(row.name));
        // The archive was written and unpacked inside the download folder.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"decompressed"}));
        EXPECT_EQ(probe().initiater()->ReplacementAppFolder->NativePath(), folder + "/decompressed/app");
        probe().btnCancel()->click();
        EXPECT_TRUE(temporaryItems().isEmpty());
        settleClosedWindows();
        server.ClearRequests();
    }
}

// Runs once for an ordinary and once for a required update. Both must leave the same state behind;
// they differ only in whether the application quits.
TEST_F(WindowDownloadTest, StopDuringTheDownloadDisconnectsClosesAndDeletesEverything)
{
    for (auto result : {Vezi::UpdateChecker::UpdateFound, Vezi::UpdateChecker::RequiredUpdateFound}) {
        SCOPED_TRACE(result);
        // The list of quits is shared by both passes, so it is emptied before the count of 0 or 1
        // is checked.
        quits.clear();
        LocalHttpServer::Response stalled = LocalHttpServer::Body(QByteArray(4000, 'x'));
        // The answer stops after 100 of 4000 bytes, so the download cannot finish by itself before
        // Stop is pressed.
        stalled.stallAfter = 100;
        server.Route("/stalled.zip", stalled);
        EntryOptions options;
        options.url = server.Url("/stalled.zip");
        auto checker = makeChecker();
        checker->result = result;
        install(options, checker);
        const VeziUpdateWindowProbe p = probe();
        // Waits until the file is on the disk. Stopping earlier would prove little, as there would
        // be no partial file to delete.
        ASSERT_TRUE(waitFor([&] { return p.downloadFile() && p.downloadFile()->Exists(); }));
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
        // In a running download this report would set the maximum to 20 and start the timer. Both
        // are checked below, against the maximum kept from before and the timer's state.
        window->hsSocket_ReceiveProgress(p.hsSocket(), 10, 20, QByteArray());
        // Status 200 with a file is what normally leads on to the MD5 check and the unpacking.
        // After the cancel it must start neither, hence the look at the zipper below.
        window->hsSocket_DownloadComplete(p.hsSocket(), options.url, 200, InternetHeaders(), *p.downloadFile());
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
        // Qt calls slots in the order they were connected, so the window's own slot has already
        // run when this one is called. The check of IsRunning makes sure the cancel really falls
        // into the unpacking.
        if (p.shZipper()->IsRunning()) {
            cancelledWhileUnpacking = true;
            window->Cancel();
        }
    });
    ASSERT_TRUE(waitFor([&] { return !window->isOpen(); }));
    // The window could also have closed for another reason. The flag proves that it was this
    // cancel, made while the zipper was at work.
    EXPECT_TRUE(cancelledWhileUnpacking);
    EXPECT_FALSE(p.shZipper()->IsRunning());
    EXPECT_EQ(p.stage(), Stage::UserCancelled);
    EXPECT_EQ(p.initiater(), nullptr);
    EXPECT_TRUE(temporaryItems().isEmpty());

    // A late completion only deletes the archive it names.
    const QString late = dir.filePath(QStringLiteral("late.zip"));
    road::writeFile(late, "zip");
    window->shZipper_DecompressCompleted(p.shZipper(), FolderItem(late), FolderItem(dir.filePath("nowhere")));
    EXPECT_FALSE(QFileInfo::exists(late));
    EXPECT_EQ(p.stage(), Stage::UserCancelled);
    EXPECT_EQ(p.initiater(), nullptr);
}

TEST_F(WindowDownloadTest, CancelWhenReadyDropsBothHandOffsAndTheUnpackedVersion)
{
    install(served("/ready.zip", road::newVersionZip()));
    ASSERT_TRUE(waitForStage(Stage::InstallReady));
    // The copy keeps the hand-off alive after the window has dropped its own, so that its emptied
    // folder can still be seen below.
    const auto initiater = probe().initiater();
    ASSERT_NE(initiater, nullptr);
    // As if the application object held one already.
    auto held = std::make_shared<Vezi::UpdateInitiater>();
    // A second hand-off for the same folder goes to the application object. Cancelling must empty
    // this one as well, or the application would be left with a replacement whose files have just
    // been deleted.
    held->ReplacementAppFolder = *initiater->ReplacementAppFolder;
    Vezi::StartUpdate(held);

    probe().btnCancel()->click();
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
    // The folder's path was read before this call, which empties the hand-off. Neither this nor
    // the plain close may touch the unpacked files; only the window's Cancel deletes them.
    initiater->Cancel();  // this test only looks at the files
    window->close();
    EXPECT_TRUE(QFileInfo::exists(folder + "/decompressed/app/varnolt"));
}

TEST_F(WindowDownloadTest, AnErrorMessageOfBlanksOnlyShowsTheGenericMessage)
{
    openWindow(makeChecker(), {entry("1.1")});
    probe().showError(QStringLiteral("  \t "));
    EXPECT_EQ(probe().lblInstallMessage()->text(), "An error has occurred.");
    EXPECT_EQ(probe().stage(), Stage::ErrorShown);
    // Blanks count only for the decision whether there is a message at all. A text with anything
    // else in it is shown as it came, with its outer blanks.
    probe().showError(QStringLiteral(" odd "));
    EXPECT_EQ(probe().lblInstallMessage()->text(), " odd ");
}

TEST_F(WindowDownloadTest, HashOfFileReadsTheWholeFileInChunks)
{
    const QString empty = dir.filePath("empty");
    road::writeFile(empty, {});
    // The odd length makes it unlikely that the file ends on the border of a chunk, so a short
    // last piece has to be counted correctly too.
    QByteArray big(2500001, '\0');
    // The bytes repeat every 251 places: 0, 7, 14 and so on, with place 36 giving 252 % 251 = 1.
    // As 251 is prime, the pattern does not line up with round chunk sizes, so a chunk read twice
    // or left out changes the digest.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    const QString bigFile = dir.filePath("big");
    road::writeFile(bigFile, big);
    struct Row {
        FolderItemRef file;
        QString digest;
    };
    // An empty result means that nothing could be read: no file given, a missing one, or a folder.
    // An empty file is different, since it can be read and has the well-known digest of zero
    // bytes.
    const Row table[] = {
        {std::nullopt, QString()},
        {FolderItem(dir.filePath("missing")), QString()},
        {FolderItem(dir.path()), QString()},  // a folder has no contents to read
        {FolderItem(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
        {FolderItem(bigFile), road::md5(big)},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.file ? row.file->NativePath().toStdString() : "Nil");
        EXPECT_EQ(Vezi::HashOfFile(row.file), row.digest);
    }
}

}  // namespace
