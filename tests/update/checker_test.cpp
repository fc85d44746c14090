// The update check against a local server: which entries of a signed packet
// are offered, every way a packet or its fetch can be wrong, the Try Again /
// Later dialog, the dry run, and who may replace the application.
#include "FileBytes.h"
#include "HTTPSSocket.h"
#include "HostApplication.h"
#include "LocalHttpServer.h"
#include "ScriptedDialogs.h"
#include "ScopedOverride.h"
#include "TestKeys.h"
#include "UpdateChecker.h"
#include "UpdateSettings.h"
#include "VeziException.h"
#include "VeziLocale.h"
#include "WithoutFileRights.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using Vezi::UpdateChecker;
using Button = platform::DialogButton;

namespace {

// The route, the checker's address and the hit counts all use this one path. A mismatch would be
// answered with 404, which the checker takes for "nothing newer" without a dialog, so it could
// pass for a real result.
const QByteArray kPacketPath = "/varnolt/UpdateInformation.html";

// The update window as the checker sees it: open or not, and what it was handed.
struct FakeUpdateWindow : Vezi::UpdateUserInterface {
    // ChooseUpdate sets this and nothing here clears it. A test that runs another check after an
    // offer sets it to false first, or that check ends as WindowAlreadyOpen.
    bool open = false;
    int chosen = 0;
    // Keeps the checker alive after the test's own pointer has gone, as a real window would. The
    // checker saves its preferences when the last pointer lets go, so the moment of reset()
    // matters to tests that look at the file.
    std::shared_ptr<UpdateChecker> checker;
    QStringList versions;

    bool UpdateWindowIsOpen() override { return open; }
    void ChooseUpdate(std::shared_ptr<UpdateChecker> c, const Vezi::UpdateList& updates) override
    {
        ++chosen;
        checker = std::move(c);
        // Only the latest offer is kept; chosen tells how often there was one.
        versions.clear();
        for (const auto& entry : updates)
            versions << entry->Version;
        open = true;
    }
};

// One update entry with a download for this platform; extra is more members.
QByteArray entry(const QByteArray& version, const QByteArray& extra = {})
{
    // Both arguments go into the JSON unescaped, which lets a test pass a malformed version such
    // as "1.x". The extra text has to begin with its own comma, as in ",
    // \"MinimumRequiredVersion\": \"1.2\"".
    return "{\"AppName\": \"Varnolt\", \"Version\": \"" + version + "\"" + extra
           + ", \"LinuxBinary\": {\"URL\": \"http://127.0.0.1/Varnolt.zip\", \"Hash\": \"00\","
             " \"ExecutableName\": \"varnolt\"}}";
}

QByteArray array(const QList<QByteArray>& entries)
{
    // The separator holds a line break, so data with two entries has a break of its own after the
    // one that ends the signature line. An empty list gives "[]", a valid packet that offers
    // nothing.
    return "[" + entries.join(",\n") + "]";
}

// One pair for the whole process, made on first use, because generating an RSA key is slow.
// Signing and the checker's public key both go through here; a second pair on either side would
// turn the good packets into signature errors.
const TestKey& packetKey()
{
    static const TestKey key;
    return key;
}

// Surrounds a checker with a local server, scripted dialogs, a fake window and an invented
// installed application. A test scripts the packet, queues the buttons it expects to need, runs a
// checker and compares its result with what the window, the dialogs and the server saw.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The port is known only once the server listens, and makeChecker builds its address from
        // it.
        ASSERT_TRUE(server.Listen());
        // The running application: version 1.2 (final), installed in a folder of its own.
        Vezi::HostApplication version = Vezi::Host();
        // The table of versions rests on these numbers: 1.2.0 at stage 3 is final, so "1.2" is
        // equal to it, "1.2.1" is newer and "1.2b7" is older.
        version.MajorVersion = 1;
        version.MinorVersion = 2;
        version.BugVersion = 0;
        version.StageCode = 3;
        version.NonReleaseVersion = 0;
        appFolder = dir.filePath("Varnolt");
        // The preferences lie beside the application's folder, not in it, so a test can take write
        // access away from the application without touching them.
        prefFolder = dir.filePath("prefs");
        ASSERT_TRUE(QDir().mkpath(appFolder + "/lib"));
        ASSERT_TRUE(QDir().mkpath(prefFolder));
        writeFile(appFolder + "/varnolt", "program");
        // The checker works out from this path which folder is the application, and that folder
        // has to be writable before anything is fetched. The files are therefore real ones on
        // disk.
        version.ExecutablePath = appFolder + "/varnolt";
        host.emplace(version);
        windowSide.emplace(window);
    }
    void TearDown() override
    {
        // The order matters: the window's checker is released while the test's host is still
        // installed and the folder still exists, since a checker that goes writes its preferences.
        windowSide.reset();
        window->checker.reset();
        host.reset();
        // The other half of the bargain in ScriptedDialogs: a dialog without a queued button fails
        // there, a button without its dialog fails here. Together they pin the number of dialogs
        // exactly.
        EXPECT_EQ(dialogs->pendingButtons(), 0u) << "a dialog that was expected did not come";
    }

    // Each call gives a new checker that reads the ignored versions from prefFolder, so what an
    // earlier checker saved there counts. Interaction, stage and redirection stay at their
    // defaults, under which the window and the error dialog are both allowed.
    std::shared_ptr<UpdateChecker> makeChecker()
    {
        auto checker = UpdateChecker::Create(prefFolder);
        checker->ServerPublicRSAKey = packetKey().PublicKeyHex();
        checker->UpdateURL = server.Url(QString::fromLatin1(kPacketPath));
        return checker;
    }
    // Sends the body exactly as given, without signing it, for packets that are wrong on purpose.
    void serve(const QByteArray& body, int status = 200)
    {
        server.Route(kPacketPath, LocalHttpServer::Body(body, status));
    }
    void serveSigned(const QByteArray& data) { serve(packetKey().Packet(data)); }
    void ignore(const QStringList& versions)
    {
        // This checker exists only to write the file: the versions are saved when it goes at the
        // end of the function, so a checker made afterwards finds them.
        auto checker = UpdateChecker::Create(prefFolder);
        for (const QString& v : versions)
            checker->IgnoreVersion(v);
    }
    // The explanations of the dialogs shown, in order.
    QStringList explanations() const
    {
        QStringList texts;
        for (const auto& request : dialogs->messageDialogRequests)
            texts << request.explanation;
        return texts;
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    ScopedDialogs dialogs;
    std::shared_ptr<FakeUpdateWindow> window = std::make_shared<FakeUpdateWindow>();
    // Optional, so that SetUp can install each override once its value is ready and TearDown can
    // take them out in the order it needs, instead of the order of declaration.
    std::optional<platform::ScopedOverride<&Vezi::SetUpdateUserInterface>> windowSide;
    std::optional<platform::ScopedOverride<&Vezi::SetHost>> host;
    QString appFolder, prefFolder;
};

}  // namespace

TEST_F(UpdateCheck, OffersTheNewerEntriesMeantForThisApplication)
{
    struct Case {
        const char* what;
        QList<QByteArray> entries;
        QStringList ignored;
        // The lowest stage that is offered. 0 lets "1.3d1" through, 2 drops the d and a versions
        // but keeps "1.3b3" and "1.3", and 3 leaves final versions only.
        int allowedStage;
        bool honorIgnored;
        UpdateChecker::ResultType result;
        QStringList offered;
    };
    // Above the running 1.2, so the entry that carries it becomes a required update, which is
    // offered even when the user has ignored it. A minimum of "1.2" is already met and requires
    // nothing.
    const QByteArray required = ", \"MinimumRequiredVersion\": \"1.2.1\"";
    // Version 9.0 is far newer than 1.2, so only the lack of a download for this platform can keep
    // this entry and the next from being offered.
    const QByteArray macOnly =
        "{\"AppName\": \"Varnolt\", \"Version\": \"9.0\", \"MacBinary\": {\"URL\": \"u\", \"Hash\": \"h\"}}";
    const QByteArray noBinary = "{\"AppName\": \"Varnolt\", \"Version\": \"9.0\"}";
    // clang-format off
    const Case cases[] = {
        {"newer", {entry("1.3")}, {}, 0, true, UpdateChecker::UpdateFound, {"1.3"}},
        {"a bug-fix version newer", {entry("1.2.1")}, {}, 0, true, UpdateChecker::UpdateFound, {"1.2.1"}},
        {"equal is not newer", {entry("1.2"), entry("1.2.0")}, {}, 0, true, UpdateChecker::NoNewerVersion, {}},
        {"older", {entry("1.1"), entry("0.9b3")}, {}, 0, true, UpdateChecker::NoNewerVersion, {}},
        {"a beta of this version is older", {entry("1.2b7")}, {}, 0, true, UpdateChecker::NoNewerVersion, {}},
        {"no entries", {}, {}, 0, true, UpdateChecker::NoNewerVersion, {}},
        {"in the packet's order", {entry("1.4"), entry("1.1"), entry("1.3")}, {}, 0, true,
         UpdateChecker::UpdateFound, {"1.4", "1.3"}},
        {"every newer one ignored", {entry("1.3"), entry("1.4"), entry("1.0")}, {"1.3", "1.4"}, 0, true,
         UpdateChecker::OnlyIgnoredUpdates, {}},
        {"one of two ignored", {entry("1.3"), entry("1.4")}, {"1.3"}, 0, true, UpdateChecker::UpdateFound, {"1.4"}},
        {"ignored, but ignoring is off", {entry("1.3")}, {"1.3"}, 0, false, UpdateChecker::UpdateFound, {"1.3"}},
        {"required", {entry("1.3", required), entry("1.4")}, {}, 0, true, UpdateChecker::RequiredUpdateFound,
         {"1.3", "1.4"}},
        {"required and ignored", {entry("1.3", required)}, {"1.3"}, 0, true, UpdateChecker::RequiredUpdateFound,
         {"1.3"}},
        {"a minimum this version meets", {entry("1.3", ", \"MinimumRequiredVersion\": \"1.2\"")}, {}, 0, true,
         UpdateChecker::UpdateFound, {"1.3"}},
        {"for another platform only", {macOnly, noBinary}, {}, 0, true, UpdateChecker::NoNewerVersion, {}},
        {"stages below beta", {entry("1.3d1"), entry("1.3a2"), entry("1.3b3"), entry("1.3")}, {}, 2, true,
         UpdateChecker::UpdateFound, {"1.3b3", "1.3"}},
        {"every stage by default", {entry("1.3d1"), entry("1.3a2")}, {}, 0, true, UpdateChecker::UpdateFound,
         {"1.3d1", "1.3a2"}},
        {"final only", {entry("1.3b3")}, {}, 3, true, UpdateChecker::NoNewerVersion, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one preferences folder. Without this, the "1.3" ignored in one row would
        // still be ignored in the rows after it.
        QFile::remove(QDir(prefFolder).filePath("Vezi_Preferences"));
        // Has to come before makeChecker, which reads the file that this writes.
        ignore(c.ignored);
        window->open = false;
        window->chosen = 0;
        window->versions.clear();
        serveSigned(array(c.entries));
        {
            auto checker = makeChecker();
            checker->AllowedStage = c.allowedStage;
            checker->HonorIgnored = c.honorIgnored;
            checker->Execute();
            EXPECT_EQ(checker->Result(), c.result);
            EXPECT_FALSE(checker->DryRun());
            // However many entries qualify, the window is asked once with the whole list, and not
            // at all when the list is empty.
            EXPECT_EQ(window->chosen, c.offered.isEmpty() ? 0 : 1);
            EXPECT_EQ(window->versions, c.offered);
            if (window->chosen) {
                EXPECT_EQ(window->checker, checker);
            }
        }
        // Lets the checker save and go before the next row removes the preferences file. Held any
        // longer, it would be released in the middle of that row, when the window takes its next
        // checker, and could write this row's versions there.
        window->checker.reset();
        EXPECT_TRUE(dialogs->messageDialogRequests.empty());
    }
}

// Each row changes one thing about a packet that would otherwise be accepted, and names the one
// explanation the user must see. The order of the checker's tests shows in the rows: the HTTP
// status comes first, then an empty body, the marker, the signature, and last the JSON.
TEST_F(UpdateCheck, EveryWayThePacketCanBeWrongEndsInTheDialog)
{
    const TestKey otherKey;
    const QByteArray data = array({entry("1.3")});
    const QByteArray good = packetKey().Packet(data);
    const QByteArray hex = packetKey().Sign(data).toHex();
    QByteArray flipped = hex;
    // Still a hex digit, and the length is unchanged, so the signature decodes well and fails only
    // when it is verified. The 'g' below fails earlier, as it is the first letter past the hex
    // digits.
    flipped[7] = flipped[7] == '0' ? '1' : '0';
    QByteArray notHex = hex;
    notHex[7] = 'g';

    const QString noData = VeziLocale::kErrorNoUpdateData();
    const QString marker = VeziLocale::kErrorIncorrectPacketMarker();
    const QString signature = VeziLocale::kErrorIncorrectPacketSignature();
    const QString bad = VeziLocale::kErrorBadUpdateData();
    const auto answered = [](int status) {
        return QStringLiteral("The update server answered with HTTP status %1 instead of the update packet.")
            .arg(status);
    };
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        QString error;  // empty: UpdateFound without a dialog
    };
    // A packet is "VEZI ", the signature in hex, one line break, then the signed data. A 2048-bit
    // key signs with 256 bytes, hence 512 digits. CR LF counts as one break, but after LF CR the
    // data begins with the CR, which the signature does not cover. Without a break the data runs
    // on into the signature. One malformed entry spoils the whole packet; the good entry beside it
    // is not offered.
    const Case cases[] = {
        {"LF", packetKey().Packet(data, "\n"), 200, {}},
        {"CR LF", packetKey().Packet(data, "\r\n"), 200, {}},
        {"CR", packetKey().Packet(data, "\r"), 200, {}},
        {"a second break belongs to the data", packetKey().Packet("\n" + data, "\r\n"), 200, {}},
        {"a second break the signature does not cover", "VEZI " + hex + "\r\n\r\n" + data, 200, signature},
        {"LF CR is two breaks", "VEZI " + hex + "\n\r" + data, 200, signature},
        {"status 500 is no packet, even with a signed one", good, 500, answered(500)},
        {"status 203 is no packet either", good, 203, answered(203)},
        {"a redirection that is not followed", good, 302, answered(302)},
        {"upper-case signature digits", "VEZI " + hex.toUpper() + "\n" + data, 200, {}},
        {"status 500 with a page of its own", "<html>Internal Server Error</html>", 500, answered(500)},
        {"status 503 with nothing", "", 503, answered(503)},
        {"empty body", "", 200, noData},
        {"wrong marker", "VEZX " + hex + "\n" + data, 200, marker},
        {"lower-case marker", "vezi " + hex + "\n" + data, 200, marker},
        {"marker without its space", "VEZI" + hex + "\n" + data, 200, marker},
        {"bad signature", "VEZI " + flipped + "\n" + data, 200, signature},
        {"signed by another key", otherKey.Packet(data), 200, signature},
        {"signature of odd length", "VEZI " + hex.chopped(1) + "\n" + data, 200, signature},
        {"signature with a character that is no hex digit", "VEZI " + notHex + "\n" + data, 200, signature},
        {"signature with a space after it", "VEZI " + hex + " \n" + data, 200, signature},
        {"no signature", "VEZI \n" + data, 200, signature},
        {"no line break: the data is empty", "VEZI " + hex + data, 200, signature},
        {"no line break, signed empty data", packetKey().Packet("", ""), 200, bad},
        {"data that is not JSON", packetKey().Packet("Version 1.3"), 200, bad},
        {"JSON cut short", packetKey().Packet(data.chopped(1)), 200, bad},
        {"an object, not an array", packetKey().Packet(entry("1.3")), 200, bad},
        {"an array holding a string", packetKey().Packet("[\"1.3\"]"), 200, bad},
        {"an array holding a number", packetKey().Packet("[13]"), 200, bad},
        {"a malformed version", packetKey().Packet(array({entry("1.3"), entry("1.x")})), 200, bad},
        {"a malformed minimum version",
         packetKey().Packet(array({entry("1.3", ", \"MinimumRequiredVersion\": \"x\"")})), 200, bad},
        {"a binary that is no object", packetKey().Packet("[{\"Version\": \"1.3\", \"LinuxBinary\": \"x\"}]"), 200,
         bad},
        {"a version that is a number", packetKey().Packet("[{\"Version\": 1.3}]"), 200, bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.body, c.status);
        // The log and the recorded dialogs grow over the whole test, so both are emptied to let
        // the counts below speak of this row alone.
        server.ClearRequests();
        dialogs->messageDialogRequests.clear();
        window->chosen = 0;
        window->open = false;
        // Queued for the failing rows only. In a good row the button would stay in the queue and
        // be reported by TearDown.
        if (!c.error.isEmpty())
            dialogs->answerButton(Button::Cancel);  // Later
        auto checker = makeChecker();
        checker->Execute();
        // One fetch in every row, whether it succeeds or fails: the checker does not retry unless
        // the user asks for it.
        EXPECT_EQ(server.Hits(kPacketPath), 1);
        if (c.error.isEmpty()) {
            EXPECT_EQ(checker->Result(), UpdateChecker::UpdateFound);
            EXPECT_EQ(window->chosen, 1);
            EXPECT_TRUE(dialogs->messageDialogRequests.empty());
            continue;
        }
        EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed);
        EXPECT_EQ(window->chosen, 0);
        // An ASSERT, because the next line takes element 0 and would read past the end of an empty
        // vector.
        ASSERT_EQ(dialogs->messageDialogRequests.size(), 1u);
        const platform::MessageDialogRequest& request = dialogs->messageDialogRequests[0];
        // The question and the captions are written out here, so a change to the wording the user
        // sees fails the test.
        EXPECT_EQ(request.message, "An error has occurred. Would you like to try again now or later?");
        EXPECT_EQ(request.explanation, c.error);
        EXPECT_EQ(request.actionCaption, "Try Again");
        EXPECT_TRUE(request.actionVisible);
        EXPECT_EQ(request.cancelCaption, "Later");
        EXPECT_TRUE(request.cancelVisible);
        EXPECT_FALSE(request.alternateVisible);
    }
}

TEST_F(UpdateCheck, NotFoundMeansNothingNewerWhateverTheBodySays)
{
    // The packet is good and offers a newer version, so the 404 alone decides. Unlike 500 or 203
    // it is no error: there is simply no update information, and the user is not bothered.
    serve(packetKey().Packet(array({entry("1.3")})), 404);
    auto checker = makeChecker();
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::NoNewerVersion);
    EXPECT_EQ(window->chosen, 0);
    EXPECT_TRUE(dialogs->messageDialogRequests.empty());
}

TEST_F(UpdateCheck, ABodyOverTheClientsCapIsNoData)
{
    // Spaces before the array are valid JSON and the signature covers them, so nothing but the
    // size is wrong. The 16 MiB of spaces are 16777216 bytes, and marker, signature and entry come
    // on top.
    serve(packetKey().Packet(QByteArray(16 * 1024 * 1024, ' ') + array({entry("1.3")})));
    dialogs->answerButton(Button::Cancel);
    auto checker = makeChecker();
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(explanations(), QStringList{VeziLocale::kErrorNoUpdateData()});
}

TEST_F(UpdateCheck, NoServerIsARefusedConnectionThatSaysSo)
{
    QString url;
    {
        // A port that was just in use and is closed at the end of this block, so connecting to it
        // is refused at once instead of running into a time-out.
        LocalHttpServer gone;
        ASSERT_TRUE(gone.Listen());
        url = gone.Url(QString::fromLatin1(kPacketPath));
    }
    dialogs->answerButton(Button::Cancel);
    auto checker = makeChecker();
    checker->UpdateURL = url;
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(explanations(), QStringList{"The update server 127.0.0.1 refused the connection. It may be down, or the "
                                          "update address may be wrong."});
}

TEST_F(UpdateCheck, TryAgainFetchesAgainWithANewRequestUntilTheUserSaysLater)
{
    // One body for each stage that can fail after the fetch: "00" decodes but is no valid
    // signature, while the second packet is properly signed and fails as JSON. Trying again has to
    // fetch anew in both cases.
    for (const QByteArray& body : {QByteArray("VEZI 00\n[]"), packetKey().Packet("not JSON")}) {
        serve(body);
        server.ClearRequests();
        dialogs->messageDialogRequests.clear();
        // Two times Try Again, then Later: the first fetch plus two more makes the 3 hits expected
        // below.
        dialogs->answerButton(Button::Action);
        dialogs->answerButton(Button::Action);
        dialogs->answerButton(Button::Cancel);
        auto checker = makeChecker();
        checker->Execute();
        EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed);
        EXPECT_EQ(server.Hits(kPacketPath), 3);
        EXPECT_EQ(dialogs->messageDialogRequests.size(), 3u);
    }
}

TEST_F(UpdateCheck, WithoutTheDialogAnErrorEndsTheCheckAtOnce)
{
    serve("VEZI 00\n" + array({entry("1.3")}));
    // Nothing allowed, only the window allowed, and everything except the error dialog. The last
    // one shows that this single bit decides, whatever else is set.
    for (uint32_t allowed : {0u, UpdateChecker::kAllowUpdateWindow, 0xFFFFu & ~UpdateChecker::kAllowErrorDialog}) {
        server.ClearRequests();
        auto checker = makeChecker();
        checker->AllowedInteraction = allowed;
        checker->Execute();
        EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed) << allowed;
        // Without a dialog nobody can ask for another attempt, so the check must stop after one
        // fetch and not loop.
        EXPECT_EQ(server.Hits(kPacketPath), 1);
    }
    EXPECT_TRUE(dialogs->messageDialogRequests.empty());
}

TEST_F(UpdateCheck, WithoutTheWindowTheEntriesAreFilteredButNotShown)
{
    serveSigned(array({entry("1.3")}));
    // Neither value holds the window's bit. The result still says UpdateFound, so a caller that
    // shows nothing itself can learn that there is an update.
    for (uint32_t allowed : {0u, UpdateChecker::kAllowErrorDialog}) {
        auto checker = makeChecker();
        checker->AllowedInteraction = allowed;
        checker->Execute();
        EXPECT_EQ(checker->Result(), UpdateChecker::UpdateFound);
    }
    EXPECT_EQ(window->chosen, 0);
}

TEST_F(UpdateCheck, WithoutAWindowLibraryNothingIsShown)
{
    // Laid over the fixture's fake window for this test only. It is declared before the checker
    // and so goes after it, and then the fake is in force again.
    const platform::ScopedOverride<&Vezi::SetUpdateUserInterface> none(nullptr);
    serveSigned(array({entry("1.3")}));
    auto checker = makeChecker();
    EXPECT_FALSE(checker->UpdateWindowIsOpen());
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::UpdateFound);
}

TEST_F(UpdateCheck, AnOpenUpdateWindowStopsEveryCheck)
{
    serveSigned(array({entry("1.3")}));
    window->open = true;
    auto checker = makeChecker();
    EXPECT_TRUE(checker->UpdateWindowIsOpen());
    // Asking about the window does not count as a check: the result stays at its starting value
    // until Execute or TestUpdate runs.
    EXPECT_EQ(checker->Result(), UpdateChecker::NotChecked);
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::WindowAlreadyOpen);
    auto dry = makeChecker();
    // The dry run is turned away by the same test, and before it marks itself as a dry run, which
    // is why DryRun() stays false.
    dry->TestUpdate(QString::fromUtf8(array({entry("1.3")})));
    EXPECT_EQ(dry->Result(), UpdateChecker::WindowAlreadyOpen);
    EXPECT_FALSE(dry->DryRun());
    EXPECT_EQ(server.Hits(kPacketPath), 0);
    EXPECT_EQ(window->chosen, 0);
}

TEST_F(UpdateCheck, ADryRunOffersEveryEntryForThisPlatformWithoutFetching)
{
    auto checker = makeChecker();
    checker->UpdateURL = QString();  // not needed
    checker->AllowedStage = 1;
    // The versions all lie below the running 1.2 except 9.9, so a dry run does not ask what is
    // newer. The stage still counts: 1 drops "0.4d1". So does the platform: 9.9 has no download. A
    // minimum of 0.1 would be met by 1.2 in a real check, but here it makes the update required.
    checker->TestUpdate(
        QString::fromUtf8(array({entry("0.5"), entry("0.4d1"), entry("0.3", ", \"MinimumRequiredVersion\": \"0.1\""),
                                 "{\"Version\": \"9.9\"}"})));
    EXPECT_TRUE(checker->DryRun());
    EXPECT_EQ(checker->Result(), UpdateChecker::RequiredUpdateFound);
    EXPECT_EQ(window->versions, (QStringList{"0.5", "0.3"}));
    EXPECT_EQ(server.Requests().size(), 0);

    // A bad-data error processes the same data again on Try Again.
    window->open = false;
    // Try Again and then Later give two dialogs with the same text; nothing is fetched in between,
    // because the data came from the caller.
    dialogs->answerButton(Button::Action);
    dialogs->answerButton(Button::Cancel);
    auto bad = makeChecker();
    bad->TestUpdate(QStringLiteral("[1]"));
    EXPECT_EQ(bad->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(explanations(), (QStringList{VeziLocale::kErrorBadUpdateData(), VeziLocale::kErrorBadUpdateData()}));

    // A check after the dry run is no dry run.
    serveSigned("[]");
    // The same checker object is used again, to show that the dry-run mark does not stick. With
    // it, the empty packet would not have been fetched at all.
    bad->Execute();
    EXPECT_FALSE(bad->DryRun());
    EXPECT_EQ(bad->Result(), UpdateChecker::NoNewerVersion);
}

TEST_F(UpdateCheck, RedirectionIsResolvedOnceBeforeTheFetches)
{
    // A packet that fails its signature, so that Try Again leads to a second attempt and shows
    // whether the redirection is resolved again.
    serve("VEZI 00\n[]");
    server.Route("/moved", LocalHttpServer::Redirect(server.Url(QString::fromLatin1(kPacketPath)).toUtf8()));
    dialogs->answerButton(Button::Action);
    dialogs->answerButton(Button::Cancel);
    auto checker = makeChecker();
    checker->UpdateURL = server.Url("/moved");
    // Off unless asked for: in the table of wrong packets a 302 ends in the error dialog.
    checker->AllowRedirection = true;
    checker->Execute();
    // Two attempts, yet the old address is asked once: the address found at the start is used for
    // both.
    EXPECT_EQ(server.Hits("/moved"), 1);
    // The redirect's end is asked once whether it leads further, then fetched once per attempt.
    int fetches = 0;
    // Counts the GETs on either path. The requests that only find out where the redirection leads
    // use another method, so the two attempts give exactly 2.
    for (const LocalHttpServer::Request& request : server.Requests())
        fetches += request.method == "GET";
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(server.Requests().last().target, kPacketPath);

    serveSigned(array({entry("1.3")}));
    auto second = makeChecker();
    second->UpdateURL = server.Url("/moved");
    second->AllowRedirection = true;
    second->Execute();
    EXPECT_EQ(second->Result(), UpdateChecker::UpdateFound);
}

TEST_F(UpdateCheck, AMissingUpdateURLIsRaised)
{
    // An address of white space alone counts as missing too, not as an address that cannot be
    // reached.
    for (const QString& url : {QString(), QStringLiteral(" \t\n")}) {
        auto checker = makeChecker();
        checker->UpdateURL = url;
        try {
            checker->Execute();
            // Reached only when Execute returns normally. A missing address is the caller's
            // mistake, so it is thrown as an exception and not shown to the user in the dialog.
            ADD_FAILURE() << "no exception";
        } catch (const Vezi::VeziException& e) {
            EXPECT_EQ(e.Message(), "The update URL is missing.");
            EXPECT_EQ(e.Stack(), QStringList{"Vezi.UpdateChecker.Execute"});
        }
        // The exception leaves before any result is set.
        EXPECT_EQ(checker->Result(), UpdateChecker::NotChecked);
    }
}

TEST_F(UpdateCheck, TheCheckerThatTheWindowKeepsSavesItsPreferencesWhenTheWindowLetsGo)
{
    serveSigned(array({entry("1.3"), entry("1.4")}));
    const QString prefFile = QDir(prefFolder).filePath("Vezi_Preferences");
    {
        // The test's own pointer goes with this block, and only the window keeps the checker
        // alive.
        auto checker = makeChecker();
        checker->Execute();
    }
    ASSERT_TRUE(window->checker);
    // Nothing is written while the window holds the checker; the file appears only after the reset
    // below.
    EXPECT_FALSE(QFile::exists(prefFile));
    window->checker->IgnoreVersion("1.3");
    window->checker.reset();
    // Compared to the byte, indentation and final line break included, so a change of the file's
    // format does not go unnoticed.
    EXPECT_EQ(readFile(prefFile), "{\n    \"IgnoreVersionsPref\": [\n        \"1.3\"\n    ]\n}\n");

    // The window still counts as open from the first offer, and the second check would stop at
    // that.
    window->open = false;
    auto again = makeChecker();
    again->Execute();
    EXPECT_EQ(window->versions, QStringList{"1.4"});
    again->ResetIgnored();
}

// ---- who may replace the application

TEST(WriteAccess, WalksEverythingInTheFolderButNoLinks)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString app = dir.filePath("App");
    ASSERT_TRUE(QDir().mkpath(app + "/a/b/c"));
    writeFile(app + "/a/b/c/deep.txt", "x");
    writeFile(dir.filePath("plain.txt"), "x");
    writeFile(outside.filePath("theirs.txt"), "x");
    // Links inside the application point at things that are not part of it. This one leads to a
    // folder made read-only below and the next one to nothing, so a walk that followed either
    // would wrongly call the application not writable.
    ASSERT_TRUE(QFile::link(outside.path(), app + "/a/link to elsewhere"));
    ASSERT_TRUE(QFile::link(dir.filePath("nothing here"), app + "/a/dangling"));
    QFile::setPermissions(outside.filePath("theirs.txt"), QFile::ReadOwner);
    QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::ExeOwner);

    // Root may write whatever the permissions say, so the questions are asked in a child that
    // gives that right up. Its exit status is the only answer that comes back: each wrong reply
    // adds 1, and 0 means they were all as expected.
    const int status = inChildWithoutFileRights([&] {
        int failures = 0;
        // A negated call is one that should say yes; the calls without the "!" should say no,
        // among them no item at all and a file that does not exist.
        failures += !Vezi::IsWriteableRecursive(FolderItem(app));
        failures += !Vezi::IsWriteableRecursive(FolderItem(dir.filePath("plain.txt")));
        failures += Vezi::IsWriteableRecursive(std::nullopt);
        failures += Vezi::IsWriteableRecursive(FolderItem(dir.filePath("missing")));
        failures += Vezi::IsWriteableRecursive(FolderItem(outside.filePath("theirs.txt")));
        QFile::setPermissions(app + "/a/b/c/deep.txt", QFile::ReadOwner);
        failures += Vezi::IsWriteableRecursive(FolderItem(app));
        // Made writable again, so that the folder in the next step is the only obstacle left.
        QFile::setPermissions(app + "/a/b/c/deep.txt", QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(app + "/a/b", QFile::WriteOwner | QFile::ExeOwner);  // cannot be listed
        failures += Vezi::IsWriteableRecursive(FolderItem(app));
        return failures;
    });
    // The child's changes are on disk and outlive it. They are undone before the skip below can
    // leave the test, so that the temporary folders can be removed.
    QFile::setPermissions(outside.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(app + "/a/b", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (status == kChildKeptFileRights)
        GTEST_SKIP() << "this process cannot give up root's right to ignore file permissions";
    EXPECT_EQ(status, 0);
}

TEST_F(UpdateCheck, AnApplicationTheUserCannotReplaceIsNotChecked)
{
    // An acceptable packet with a newer version is ready, so without the test for write access the
    // check would have something to offer.
    serveSigned(array({entry("1.3")}));
    struct Case {
        const char* what;
        QString readOnly;
        bool folder;
    };
    ASSERT_TRUE(QDir().mkpath(appFolder + "/lib/x/y"));
    writeFile(appFolder + "/lib/x/y/data.txt", "x");
    const Case cases[] = {
        {"a read-only file three folders deep", appFolder + "/lib/x/y/data.txt", false},
        {"the program itself", appFolder + "/varnolt", false},
        {"a read-only folder inside", appFolder + "/lib/x", true},
        {"the application's folder", appFolder, true},
        {"the folder that holds it (as /usr for /usr/bin)", dir.path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row puts back exactly what it found, so that just one thing at a time is read-only.
        const QFile::Permissions before = QFile::permissions(c.readOnly);
        // A folder keeps its execute bit and can still be entered and listed; only creating,
        // renaming and removing entries in it is refused.
        QFile::setPermissions(c.readOnly, c.folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        const int status = inChildWithoutFileRights([&] {
            auto checker = makeChecker();
            checker->Execute();
            // The result travels as the child's exit status, since what the child's objects hold
            // is lost with it. Adding 100 keeps it apart from small statuses such as 0 or 1, with
            // which a process ends for other reasons.
            return int(checker->Result()) + 100;
        });
        // Comes before the skip, which returns from the test and would otherwise leave the file or
        // folder read-only.
        QFile::setPermissions(c.readOnly, before);
        if (status == kChildKeptFileRights)
            GTEST_SKIP() << "this process cannot give up root's right to ignore file permissions";
        EXPECT_EQ(status, UpdateChecker::NoWriteAccess + 100);
    }
    EXPECT_EQ(server.Requests().size(), 0);
    EXPECT_TRUE(dialogs->messageDialogRequests.empty());

    // With everything writable again, the same child checks.
    const int status = inChildWithoutFileRights([&] {
        auto checker = makeChecker();
        // The fetch is meant to fail here, and with no interaction allowed it ends there instead
        // of asking for a button.
        checker->AllowedInteraction = 0;
        checker->UpdateURL = "http://127.0.0.1:1/";
        checker->Execute();
        return int(checker->Result()) + 100;
    });
    // CheckFailed instead of NoWriteAccess shows that the checker got past the permissions and
    // tried to fetch. Without this step, a checker that always saw missing write access would pass
    // the rows above.
    EXPECT_EQ(status, UpdateChecker::CheckFailed + 100);
}

TEST_F(UpdateCheck, InsideABundleTheFolderThatHoldsContentsIsTheApplication)
{
    const QString bundle = dir.filePath("Varnolt.app");
    ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/MacOS"));
    writeFile(bundle + "/Contents/MacOS/varnolt", "program");
    writeFile(bundle + "/Contents/Resources.txt", "x");
    // Starts from the host that SetUp installed, so version and name stay the same and only the
    // location of the program changes.
    Vezi::HostApplication inBundle = Vezi::Host();
    inBundle.ExecutablePath = bundle + "/Contents/MacOS/varnolt";
    const platform::ScopedOverride<&Vezi::SetHost> bundled(inBundle);
    // This file lies outside the MacOS folder that holds the program. A walk that began at the
    // program's own folder would miss it and report the application as writable.
    QFile::setPermissions(bundle + "/Contents/Resources.txt", QFile::ReadOwner);
    const int status = inChildWithoutFileRights([&] {
        auto checker = makeChecker();
        checker->Execute();
        return int(checker->Result()) + 100;
    });
    if (status == kChildKeptFileRights)
        GTEST_SKIP() << "this process cannot give up root's right to ignore file permissions";
    EXPECT_EQ(status, UpdateChecker::NoWriteAccess + 100);
}

// ---- a server that trickles

TEST_F(UpdateCheck, APacketThatTricklesTakesTheErrorRoadAtTheDeadline)
{
    // A signed packet sent one byte every 100 ms is never silent for the
    // five-second time-out and would arrive whole after a minute or more.
    LocalHttpServer::Response trickle = LocalHttpServer::Body(packetKey().Packet(array({entry("1.3")})));
    // One byte every 100 ms means that about 8 bytes have arrived when the 800 ms set below are
    // over, which is not even the whole marker and signature.
    trickle.chunkBytes = 1;
    trickle.intervalMs = 100;
    server.Route(kPacketPath, trickle);
    // Declared outside the block so that the result can be read after the deadline is back to its
    // usual value.
    std::shared_ptr<UpdateChecker> checker;
    {
        // In milliseconds; the message shown to the user gives the same span as 0.8 seconds.
        const platform::ScopedOverride<&Vezi::SetFetchDeadline> deadline(800);
        dialogs->answerButton(Button::Cancel);  // Later
        checker = makeChecker();
        checker->Execute();
    }
    EXPECT_EQ(checker->Result(), UpdateChecker::CheckFailed);
    EXPECT_EQ(explanations(),
              QStringList{"The update server 127.0.0.1 did not send the update packet within 0.8 seconds."});
    EXPECT_EQ(window->chosen, 0);
    EXPECT_EQ(server.Hits(kPacketPath), 1);
}

// ---- the check at start-up

TEST_F(UpdateCheck, VeziCheckUsesTheSettingsAndKeepsItsPreferencesUnderTheApplicationsName)
{
    QTemporaryDir config, data;
    // Sends the user's settings into a temporary folder. It has to come before the first QSettings
    // object, as the path does not change for objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    {
        // The block ends before VeziCheck runs, so the object has written its values out by the
        // time the settings are read again.
        QSettings settings("Varnolt", "Varnolt");
        // Nothing is stored yet, so both settings fall back to the values built in.
        EXPECT_EQ(Vezi::UpdateURLSetting(), Vezi::BuiltInUpdateURL());
        EXPECT_EQ(Vezi::PublicRSAKeySetting(), Vezi::BuiltInPublicRSAKey());
        settings.setValue("update/url", server.Url(QString::fromLatin1(kPacketPath)));
        settings.setValue("update/publicKey", packetKey().PublicKeyHex());
    }
    serveSigned(array({entry("1.3")}));
    Vezi::VeziCheck("Varnolt");
    EXPECT_EQ(window->versions, QStringList{"1.3"});
    ASSERT_TRUE(window->checker);
    EXPECT_EQ(window->checker->AllowedInteraction, 0xFFFFu);
    // The preferences are written only now, when the last pointer to the checker goes; the test
    // for the file below depends on it.
    window->checker.reset();
    // The "Varnolt" in the path is the name given to VeziCheck, which gets a folder of its own
    // below the application's data folder.
    const QString prefFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             + "/Varnolt/Vezi_Preferences";
    // Makes sure that the changed environment took effect and the file did not land among the
    // user's real data.
    EXPECT_TRUE(prefFile.startsWith(data.path())) << prefFile.toStdString();
    EXPECT_TRUE(QFile::exists(prefFile)) << prefFile.toStdString();
    qputenv("XDG_DATA_HOME", savedData);
}

TEST(UpdateSettings, AServerIsConfiguredOnlyByAnAddressThatHoldsMoreThanWhiteSpace)
{
    // A build names no server unless its packager sets one.
    EXPECT_EQ(Vezi::BuiltInUpdateURL(), "");
    EXPECT_EQ(Vezi::BuiltInPublicRSAKey(), "");

    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    struct Case {
        std::optional<QString> url;  // the setting; nullopt: not set
        bool configured;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {QString(), false},
        {QStringLiteral(" \t\n"), false},
        {QStringLiteral("https://updates.example.org/varnolt/UpdateInformation.html"), true},
        {QStringLiteral("  http://127.0.0.1:1/u  "), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url ? c.url->toStdString() : std::string("not set"));
        QSettings settings("Varnolt", "Varnolt");
        // The rows share one settings file, so the value of the row before is removed first;
        // otherwise "not set" would find an old address.
        settings.remove("update/url");
        if (c.url)
            settings.setValue("update/url", *c.url);
        // The function under test reads the settings for itself, so the value is written out
        // before it is asked.
        settings.sync();
        EXPECT_EQ(Vezi::UpdateServerConfigured(), c.configured);
    }
}

// ---- publishing

TEST_F(UpdateCheck, APacketSignedWithTheScriptIsAccepted)
{
    const QString keyFile = dir.filePath("private.pem");
    const QString entriesFile = dir.filePath("entries.json");
    // Line breaks of either kind, in the data and at its end, stay as they are.
    const QByteArray entries = array({entry("1.3"), entry("1.4")}) + "\r\n\n";
    // The private half of the pair whose public half makeChecker hands to the checker, so the
    // script's signature can be verified with it.
    writeFile(keyFile, packetKey().PrivateKeyPem());
    writeFile(entriesFile, entries);
    QProcess script;
    script.start(QStringLiteral(VARNOLT_SOURCE_DIR "/scripts/make-update-packet.sh"), {keyFile, entriesFile});
    // Also false when the script could not be started, which ends the test before the empty output
    // is compared.
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QByteArray packet = script.readAllStandardOutput();
    // PKCS#1 v1.5 signatures are deterministic: the packet is known to the byte.
    EXPECT_EQ(packet, "VEZI " + packetKey().Sign(entries).toHex() + "\n" + entries);

    // The script's output goes to the checker unchanged, which joins the two ends: what the
    // publisher's tool writes is what the program accepts.
    serve(packet);
    auto checker = makeChecker();
    checker->Execute();
    EXPECT_EQ(checker->Result(), UpdateChecker::UpdateFound);
    EXPECT_EQ(window->versions, (QStringList{"1.3", "1.4"}));

    QProcess wrong;
    // The entries file is left out. The script must then say so with status 2 and print nothing,
    // so that output sent to a file never looks like the start of a packet.
    wrong.start(QStringLiteral(VARNOLT_SOURCE_DIR "/scripts/make-update-packet.sh"), {keyFile});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_TRUE(wrong.readAllStandardOutput().isEmpty());
}
