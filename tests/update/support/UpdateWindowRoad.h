#pragma once
// What the update window's tests share: a view of the window's private state
// (VeziUpdateWindowProbe, the window's friend), a checker whose result and
// dry-run flag a test sets, update entries built in one call, and a fixture
// that gives every test its own temporary folder (the download folders are
// made in it), a local HTTP server, scripted dialogs, a recorded quit and a
// recorded browser, and an application object's hand-off holder.
//
//     auto checker = makeChecker();
//     UpdateWindow* w = openWindow(checker, {entry("1.2.3"), entry("1.3")});
//     press(probe().btnOK());
//     ASSERT_TRUE(waitForStage(VeziUpdateWindow::Stage::InstallReady));

#include "HTMLViewer.h"
#include "HTTPSSocket.h"
#include "HostApplication.h"
#include "Information.h"
#include "LocalHttpServer.h"
#include "ScopedOverride.h"
#include "ScriptedDialogs.h"
#include "StatusLine.h"
#include "UpdateInitiater.h"
#include "VeziUpdateWindow.h"
#include "WaitFor.h"
#include "ZipShell.h"
#include "ZipWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <optional>
#include <vector>

// Failures print texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The window class (the implicit-instance function of the same name hides it).
using UpdateWindow = class VeziUpdateWindow;

class VeziUpdateWindowProbe {
public:
    explicit VeziUpdateWindowProbe(UpdateWindow* window) : w(window) {}

    VeziUpdateWindow::Stage stage() const { return w->CurrentStage; }
    std::shared_ptr<Vezi::UpdateInitiater> initiater() const { return w->Initiater; }
    std::shared_ptr<Vezi::UpdateChecker> checker() const { return w->Checker; }
    bool loading() const { return w->Loading; }
    QImage backgroundImage() const { return w->BackgroundImage(); }
    void setBackgroundImage(const QImage& picture) const { w->setBackgroundImage(picture); }
    void showError(const QString& message) const { w->ShowError(message); }

    HTMLViewer* hvNotes() const { return w->hvNotes(); }
    QPushButton* btnOK() const { return w->btnOK(); }
    QPushButton* btnCancel() const { return w->btnCancel(); }
    QPushButton* btnSkipVersion() const { return w->btnSkipVersion(); }
    QLabel* lblMain() const { return w->lblMain(); }
    QLabel* lblSecondary() const { return w->lblSecondary(); }
    QLabel* Label1() const { return w->Label1(); }
    Vezi::StatusLine* lblInstallMessage() const { return w->lblInstallMessage(); }
    QProgressBar* pbProgress() const { return w->pbProgress(); }
    Vezi::HTTPSSocket* hsSocket() const { return w->hsSocket(); }
    Vezi::ZipShell* shZipper() const { return w->shZipper(); }
    HTMLViewer* hvNewWindow() const { return w->hvNewWindow(); }
    QLabel* lblVersions() const { return w->lblVersions(); }
    QComboBox* pumUpdates() const { return w->pumUpdates(); }
    QTimer* tmrTimeout() const { return w->tmrTimeout(); }

private:
    UpdateWindow* w;
};

namespace road {

// A checker whose outcome the test decides; it records the versions skipped.
class TestChecker : public Vezi::UpdateChecker {
public:
    explicit TestChecker(const QString& prefFolder) : Vezi::UpdateChecker(prefFolder) {}

    bool dryRun = false;
    ResultType result = UpdateFound;
    QStringList ignored;

    bool DryRun() const override { return dryRun; }
    ResultType Result() const override { return result; }
    void IgnoreVersion(const QString& version) override
    {
        ignored << version;
        Vezi::UpdateChecker::IgnoreVersion(version);
    }
};

struct EntryOptions {
    QString url = QStringLiteral("http://127.0.0.1:1/update.zip");
    QString hash = QStringLiteral("00000000000000000000000000000000");
    QString executable = QStringLiteral("varnolt");
    QString appName = QStringLiteral("Varnolt");
    QString notes = QStringLiteral("<p>Notes</p>");
    QString minimumRequired;
    bool requiresPayment = false;
    bool useTransparency = true;
};

// An update entry with a download for this system.
inline std::shared_ptr<Vezi::UpdateInformation> entry(const QString& version, const EntryOptions& options = {})
{
    auto update = std::make_shared<Vezi::UpdateInformation>();
    update->Version = version;
    update->AppName = options.appName;
    update->ReleaseNotes = options.notes;
    update->MinimumRequiredVersion = options.minimumRequired;
    update->RequiresPayment = options.requiresPayment;
    update->UseTransparency = options.useTransparency;
    update->LinuxBinary = std::make_shared<Vezi::BinaryInformation>(true);
    update->LinuxBinary->URL = options.url;
    update->LinuxBinary->Hash = options.hash;
    update->LinuxBinary->ExecutableName = options.executable;
    return update;
}

inline QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The archive of a new version: the application folder "app" with its
// executable and one more item, after entries that are not the application.
inline QByteArray newVersionZip(const QStringList& before = {})
{
    ZipWriter zip;
    for (const QString& name : before)
        zip.addFile(name, "not the application");
    zip.addFolder(QStringLiteral("app"));
    zip.addFile(QStringLiteral("app/varnolt"), "#!/bin/sh\necho new\n", 0100755);
    zip.addFile(QStringLiteral("app/readme.txt"), "new version");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    zip.save(path);
    return readFile(path);
}

class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString tmp;  // the system's temporary folder for the test (TMPDIR)
    ScopedDialogs dialogs;
    LocalHttpServer server;
    std::optional<QByteArray> savedTmpdir = qEnvironmentVariableIsSet("TMPDIR")
                                                ? std::optional<QByteArray>(qgetenv("TMPDIR"))
                                                : std::nullopt;
    std::shared_ptr<Vezi::UpdateInitiater> appHolder;  // the application object's member
    std::optional<platform::ScopedOverride<&Vezi::SetHost>> host;
    std::optional<platform::ScopedOverride<&Vezi::SetPendingUpdateHolder>> holder;
    std::optional<platform::ScopedOverride<&Vezi::SetQuitHandler>> quit;
    std::optional<platform::ScopedOverride<&platform::SetShowURLHandler>> showURL;
    std::vector<int> quits;
    QStringList shownURLs;
    QPointer<UpdateWindow> window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.Listen());
        tmp = dir.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        // A replacement started by mistake would only touch this folder.
        const QString app = dir.filePath(QStringLiteral("installed"));
        QDir().mkpath(app);
        writeFile(app + QStringLiteral("/varnolt"), "old");
        Vezi::HostApplication version1 = Vezi::Host();
        version1.ExecutablePath = app + QStringLiteral("/varnolt");
        version1.MajorVersion = 1;
        version1.MinorVersion = 0;
        version1.BugVersion = 0;
        version1.StageCode = 3;
        version1.NonReleaseVersion = 0;
        host.emplace(version1);
        holder.emplace(&appHolder);
        // Quitting closes every window, as the application's quit does, but
        // leaves the test's event loop alone.
        quit.emplace([this](int code) {
            quits.push_back(code);
            QApplication::closeAllWindows();
        });
        showURL.emplace([this](const QString& url) { shownURLs << url; });
    }

    void TearDown() override
    {
        // Nothing a test leaves behind may run a replacement.
        if (window) {
            if (auto initiater = VeziUpdateWindowProbe(window).initiater())
                initiater->Cancel();
            delete window.data();
        }
        if (appHolder)
            appHolder->Cancel();
        appHolder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        showURL.reset();
        quit.reset();
        holder.reset();
        host.reset();
        if (savedTmpdir)
            qputenv("TMPDIR", *savedTmpdir);
        else
            qunsetenv("TMPDIR");
    }

    // A checker whose preferences file is prefs/Vezi_Preferences of the test's folder.
    std::shared_ptr<TestChecker> makeChecker()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("prefs")));
        return std::make_shared<TestChecker>(dir.filePath(QStringLiteral("prefs")));
    }

    // The window as the update check opens it.
    UpdateWindow* openWindow(std::shared_ptr<Vezi::UpdateChecker> checker, const Vezi::UpdateList& updates)
    {
        window = ::VeziUpdateWindow();
        window->ChooseUpdate(std::move(checker), updates);
        return window;
    }

    VeziUpdateWindowProbe probe() const { return VeziUpdateWindowProbe(window); }

    // A download served here: path on the local server, with its hash.
    EntryOptions served(const QByteArray& path, const QByteArray& body, int status = 200)
    {
        server.Route(path, LocalHttpServer::Body(body, status));
        EntryOptions options;
        options.url = server.Url(QString::fromUtf8(path));
        options.hash = md5(body);
        return options;
    }

    // Waits for the stage; gives up early when the window reaches a stage it
    // does not leave by itself.
    bool waitForStage(VeziUpdateWindow::Stage stage, int milliseconds = 10000)
    {
        using Stage = VeziUpdateWindow::Stage;
        waitFor(
            [&] {
                return !window || probe().stage() == stage || probe().stage() == Stage::ErrorShown
                       || probe().stage() == Stage::UserCancelled || probe().stage() == Stage::InstallReady;
            },
            milliseconds);
        return window && probe().stage() == stage;
    }

    // Lets a closed window be deleted, as the event loop does.
    void settleClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // What the system's temporary folder holds (the download folders).
    QStringList temporaryItems() const
    {
        return QDir(tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

}  // namespace road
