// The update check that the main window runs while it opens: its error dialog
// goes through the dialog layer, and Later (or an answer of any kind) lets the
// window open. Settings and preferences live in folders of the test's own.
#include "AppRoad.h"
#include "FileBytes.h"
#include "HostApplication.h"
#include "LocalHttpServer.h"
#include "Main.h"
#include "ScopedOverride.h"
#include "TestKeys.h"
#include "UpdateChecker.h"
#include "UpdateSettings.h"
#include "VeziLocale.h"
#include "WaitFor.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <optional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using Button = platform::DialogButton;

class StartupCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(app.filePath("Varnolt")));
        writeFile(app.filePath("Varnolt/varnolt"), "program");
        Vezi::HostApplication installed = Vezi::Host();
        installed.ExecutablePath = app.filePath("Varnolt/varnolt");
        host.emplace(installed);
        realCheck.emplace(nullptr);  // the real one
        ASSERT_TRUE(server.Listen());
    }
    void TearDown() override
    {
        realCheck.reset();
        host.reset();
        qputenv("XDG_DATA_HOME", savedData);
        EXPECT_EQ(dialogs->pendingButtons(), 0u);
    }
    void setting(const char* key, const QString& value)
    {
        QSettings settings("Varnolt", "Varnolt");
        settings.setValue(QLatin1String(key), value);
    }
    // In the application's data folder, whatever the executable is called
    // (here the test's own name).
    QString preferencesFile() const { return data.path() + "/Varnolt/Varnolt/Varnolt/Vezi_Preferences"; }

    QTemporaryDir config, data, app;
    QByteArray savedData;
    std::optional<platform::ScopedOverride<&Vezi::SetHost>> host;
    std::optional<platform::ScopedOverride<&SetUpdateCheck>> realCheck;
    LocalHttpServer server;
    ScopedDialogs dialogs;
};

}  // namespace

TEST_F(StartupCheck, AFailedCheckAsksAndLaterOpensTheWindow)
{
    const TestKey key;
    server.Route("/u", LocalHttpServer::Body("VEZI 00\n[]"));
    setting("update/url", server.Url("/u"));
    setting("update/publicKey", key.PublicKeyHex());
    dialogs->answerButton(Button::Action);  // Try Again
    dialogs->answerButton(Button::Cancel);  // Later

    class Main* window = road::freshMain();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->ppMain()->Value(), 0);
    EXPECT_EQ(server.Hits("/u"), 2);
    ASSERT_EQ(dialogs->messageDialogRequests.size(), 2u);
    EXPECT_EQ(dialogs->messageDialogRequests[1].explanation, VeziLocale::kErrorIncorrectPacketSignature());
    EXPECT_EQ(dialogs->messageDialogRequests[1].cancelCaption, "Later");
    // The checker went with the check and left its preferences in the test's
    // folder, under the application's name.
    EXPECT_EQ(QCoreApplication::organizationName(), "Varnolt");
    EXPECT_EQ(QCoreApplication::applicationName(), "Varnolt");
    EXPECT_NE(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), "Varnolt");
    EXPECT_EQ(readFile(preferencesFile()), "{\n    \"IgnoreVersionsPref\": [\n    ]\n}\n");
}

// The packet comes from the same key whose public half is in the settings, so it is accepted, and
// its list is empty. No answer is queued because no dialog may ask for one.
TEST_F(StartupCheck, NothingNewerOpensTheWindowWithoutAWord)
{
    const TestKey key;
    server.Route("/u", LocalHttpServer::Body(key.Packet("[]")));
    setting("update/url", server.Url("/u"));
    setting("update/publicKey", key.PublicKeyHex());
    class Main* window = road::freshMain();
    EXPECT_EQ(window->ppMain()->Value(), 0);
    EXPECT_EQ(server.Hits("/u"), 1);
    EXPECT_TRUE(dialogs->messageDialogRequests.empty());
}

TEST_F(StartupCheck, WithoutAnUpdateServerTheWindowOpensWithoutACheck)
{
    // This build names no update server; neither does a setting that is
    // absent, empty or blank. Then nothing is asked and nothing fetched: not
    // even the preferences folder is made.
    ASSERT_TRUE(Vezi::BuiltInUpdateURL().isEmpty());
    const std::optional<QString> cases[] = {std::nullopt, QString(), QStringLiteral("  \t ")};
    for (const std::optional<QString>& url : cases) {
        SCOPED_TRACE(url ? ("\"" + url->toStdString() + "\"") : std::string("not set"));
        QSettings("Varnolt", "Varnolt").remove("update/url");
        if (url)
            setting("update/url", *url);
        class Main* window = road::freshMain();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ppMain()->Value(), 0);
        EXPECT_TRUE(dialogs->messages.empty());
        EXPECT_TRUE(dialogs->messageDialogRequests.empty());
        EXPECT_TRUE(QDir(data.path()).isEmpty());
    }
}

TEST_F(StartupCheck, TheCheckRunsOnceTheWindowIsShown)
{
    const TestKey key;
    server.Route("/u", LocalHttpServer::Body(key.Packet("[]")));
    setting("update/url", server.Url("/u"));
    setting("update/publicKey", key.PublicKeyHex());
    bool exposedAtTheRequest = false;
    class Main* window = nullptr;
    QObject::connect(&server, &LocalHttpServer::RequestArrived, [&] {
        exposedAtTheRequest = window && window->windowHandle() && window->windowHandle()->isExposed();
    });
    road::dropMainWindows();
    window = Main();
    // Not during its construction: the window is not on the screen yet.
    EXPECT_EQ(server.Hits("/u"), 0);
    EXPECT_FALSE(window->hasOpened());
    ASSERT_TRUE(waitFor([&] { return window->hasOpened(); }));
    EXPECT_EQ(server.Hits("/u"), 1);
    EXPECT_TRUE(exposedAtTheRequest);
}
