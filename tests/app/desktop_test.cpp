// The real program on a real display, as a user first meets it: under a
// virtual X server (Xvfb) with a window manager (openbox), started with
// settings of the test's own. With an update server on 127.0.0.1 the offer
// comes up above the main window, active, tied to it, without minimise, zoom
// or close functions in its hints; without an update server the main window
// opens alone. Skipped where Xvfb, openbox or xprop is missing.
#include "FileBytes.h"
#include "LocalHttpServer.h"
#include "TestKeys.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int kStartMs = 20000;  // upper bound for the display, the window manager and the program to come up

// What the window manager's start-up command writes to its output once the
// window manager runs.
constexpr char kWindowManagerReady[] = "varnolt-test: the window manager runs";

// Motif window manager hints: the functions field and its bits.
constexpr unsigned kMwmFunctionsFlag = 0x1;
constexpr unsigned kMwmMinimize = 0x8;
constexpr unsigned kMwmMaximize = 0x10;
constexpr unsigned kMwmClose = 0x20;

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xprop"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        }
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"config/Varnolt", "data", "runtime", "home", "app/Varnolt"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QString::fromLatin1(folder))));
        QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A copy of the program in a folder of its own, which it may replace.
        program = dir.filePath("app/Varnolt/varnolt");
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARNOLT_PROGRAM), program));

        // The display: Xvfb picks a free number and writes it to its output.
        // It does not reset when its last client leaves (-noreset): a reset
        // builds the server's state again, its keyboard map among it (by
        // running xkbcomp), which on a busy machine a client that connects
        // meanwhile waits for; every xprop run before the window manager
        // connected did that.
        xvfb.setProgram("Xvfb");
        xvfb.setArguments({"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
        xvfb.start();
        ASSERT_TRUE(xvfb.waitForStarted(kStartMs));
        ASSERT_TRUE(waitFor([&] { return xvfb.canReadLine() || xvfb.state() != QProcess::Running; }, kStartMs));
        const QByteArray number = xvfb.readLine().trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";
        display = ":" + QString::fromLatin1(number);

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("HOME", dir.filePath("home"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_DATA_HOME", dir.filePath("data"));
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("XAUTHORITY");
        // No session manager: the one of a desktop the tests run from is none
        // of theirs, and openbox and the program each wait for its answer
        // before they do anything else (a manager that does not answer held
        // both for more than 30 seconds).
        environment.remove("SESSION_MANAGER");
        // In the sanitizer build the program is instrumented too. The X
        // keyboard library hands strndup a name that ends at its length, not
        // at a NUL, which the strict string checks count as a read past it.
        if (environment.contains("ASAN_OPTIONS"))
            environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":strict_string_checks=0");

        // The window manager. Openbox runs its start-up command when it has
        // started up whole (the windows there managed, its hints on the root
        // window), so the test waits for that command's line on openbox's
        // output: no X client is started to look meanwhile, and an openbox
        // that ends early is reported at once, with what it said.
        windowManager.setProcessEnvironment(environment);
        windowManager.start("openbox",
                            {"--sm-disable", "--startup", QStringLiteral("echo %1").arg(kWindowManagerReady)});
        ASSERT_TRUE(windowManager.waitForStarted(kStartMs));
        QByteArray said;
        const bool running = waitFor(
            [&] {
                said += windowManager.readAllStandardOutput();
                return said.contains(kWindowManagerReady) || windowManager.state() != QProcess::Running;
            },
            kStartMs);
        said += windowManager.readAllStandardOutput() + windowManager.readAllStandardError();
        ASSERT_TRUE(running && said.contains(kWindowManagerReady))
            << "the window manager did not come up within " << kStartMs << " ms ("
            << (windowManager.state() == QProcess::Running ? "still starting" : "it ended")
            << "): " << said.constData();
        ASSERT_FALSE(root("_NET_SUPPORTING_WM_CHECK").isEmpty());
        ASSERT_TRUE(server.Listen());
    }

    void TearDown() override
    {
        for (QProcess* process : {&app, &windowManager, &xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
        }
    }

    void settings(const QByteArray& text) { writeFile(dir.filePath("config/Varnolt/Varnolt.conf"), text); }

    void startProgram()
    {
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(program, {});
        ASSERT_TRUE(app.waitForStarted(kStartMs));
    }

    // xprop's output for a property of the root window or of a window; empty when it has none.
    QString xprop(const QStringList& arguments) const
    {
        QProcess query;
        query.setProcessEnvironment(environment);
        query.start("xprop", arguments);
        if (!query.waitForFinished(5000) || query.exitCode() != 0)
            return QString();
        const QString text = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
        return text.contains("not found") || text.contains("no such atom") ? QString() : text;
    }
    QString root(const char* property) const { return xprop({"-root", QString::fromLatin1(property)}); }
    QString property(const QString& window, const char* name) const
    {
        return xprop({"-id", window, QString::fromLatin1(name)});
    }

    // The windows that the window manager manages, bottom to top.
    QStringList stacking() const
    {
        const QString list = root("_NET_CLIENT_LIST_STACKING");
        const qsizetype hash = list.indexOf('#');
        if (hash < 0)
            return {};
        QStringList ids = list.mid(hash + 1).split(',', Qt::SkipEmptyParts);
        for (QString& id : ids)
            id = id.trimmed();
        return ids;
    }
    QString title(const QString& window) const
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("= \"(.*)\"$")).match(property(window, "WM_NAME"));
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // The managed window with that title, or empty.
    QString windowTitled(const QString& wanted) const
    {
        for (const QString& id : stacking()) {
            if (title(id) == wanted)
                return id;
        }
        return QString();
    }
    static QString windowIdIn(const QString& text)
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(0x[0-9a-f]+)")).match(text);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // Waits with the event loop running (the local server answers meanwhile),
    // looking a few times a second.
    static bool poll(const std::function<bool()>& done, int milliseconds)
    {
        return waitFor(
            [&] {
                QElapsedTimer pause;
                pause.start();
                while (pause.elapsed() < 200)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                return done();
            },
            milliseconds);
    }

    QTemporaryDir dir;
    QString program;
    QString display;
    QProcessEnvironment environment;
    QProcess xvfb, windowManager, app;
    LocalHttpServer server;
};

TEST_F(Desktop, TheOfferComesUpActiveAboveTheMainWindowAndTiedToIt)
{
    const TestKey key;
    server.Route("/varnolt/UpdateInformation.html",
                 LocalHttpServer::Body(
                     key.Packet(R"([{"AppName": "Varnolt", "Version": "9.0", "ReleaseNotes": "<p>New things.</p>",)"
                                R"( "LinuxBinary": {"URL": "http://127.0.0.1:1/Varnolt-9.zip", "Hash": "00",)"
                                R"( "ExecutableName": "varnolt"}}])")));
    settings("[update]\nurl=" + server.Url("/varnolt/UpdateInformation.html").toUtf8()
             + "\npublicKey=" + key.PublicKeyHex().toUtf8() + "\n");
    startProgram();

    QString main, offer;
    ASSERT_TRUE(poll(
        [&] {
            main = windowTitled("Varnolt");
            offer = windowTitled("Update Available");
            return !main.isEmpty() && !offer.isEmpty();
        },
        kStartMs))
        << "managed windows: " << stacking().join(' ').toStdString();
    EXPECT_EQ(server.Hits("/varnolt/UpdateInformation.html"), 1);

    // Let the window manager settle, then: the offer on top, active, tied to the main window.
    poll([] { return false; }, 1000);
    const QStringList order = stacking();
    EXPECT_GT(order.indexOf(offer), order.indexOf(main)) << order.join(' ').toStdString();
    EXPECT_EQ(windowIdIn(root("_NET_ACTIVE_WINDOW")), offer);
    EXPECT_EQ(windowIdIn(property(offer, "WM_TRANSIENT_FOR")), main);

    // Its hints allow neither minimising, zooming nor closing; the window
    // manager allows no zoom and no resize either.
    const QStringList hints = property(offer, "_MOTIF_WM_HINTS").section('=', 1).split(',', Qt::SkipEmptyParts);
    ASSERT_GE(hints.size(), 2);
    bool ok = false;
    const unsigned flags = hints[0].trimmed().toUInt(&ok, 16);
    ASSERT_TRUE(ok);
    const unsigned functions = hints[1].trimmed().toUInt(&ok, 16);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(flags & kMwmFunctionsFlag);
    EXPECT_EQ(functions & (kMwmMinimize | kMwmMaximize | kMwmClose), 0u);
    const QString allowed = property(offer, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(allowed.contains("MAXIMIZE")) << allowed.toStdString();
    EXPECT_FALSE(allowed.contains("RESIZE")) << allowed.toStdString();
}

TEST_F(Desktop, WithoutAnUpdateServerTheMainWindowOpensAlone)
{
    settings("[update]\npublicKey=00\n");
    startProgram();
    QString main;
    ASSERT_TRUE(poll([&] { return !(main = windowTitled("Varnolt")).isEmpty(); }, kStartMs));
    // A moment for anything that would still come up.
    poll([] { return false; }, 1500);
    EXPECT_EQ(stacking(), QStringList{main});
    EXPECT_EQ(windowIdIn(root("_NET_ACTIVE_WINDOW")), main);
    EXPECT_TRUE(server.Requests().isEmpty());
    // Not even the update preferences were made.
    EXPECT_TRUE(QDir(dir.filePath("data")).isEmpty());
}

// The road of a user who keeps Return down: the first press installs, the
// small download is ready at once and "Quit && Install" becomes the default
// button while the key still repeats. The repeats press nothing: the program
// runs on, its folder as it was. Only a new press quits and installs.
TEST_F(Desktop, HoldingReturnInstallsButOnlyANewPressQuitsAndInstalls)
{
    QDir().mkpath(dir.filePath("tmp"));
    environment.insert("TMPDIR", dir.filePath("tmp"));
    // The new version: this program with a line of its own at its end.
    QDir().mkpath(dir.filePath("pack/Varnolt"));
    const QByteArray newProgram = readFile(program) + "\nnew version\n";
    writeFile(dir.filePath("pack/Varnolt/varnolt"), newProgram);
    QFile::setPermissions(dir.filePath("pack/Varnolt/varnolt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess pack;
    pack.start("bsdtar",
               {"-c", "--format", "zip", "-f", dir.filePath("new.zip"), "-C", dir.filePath("pack"), "Varnolt"});
    ASSERT_TRUE(pack.waitForFinished(30000));
    ASSERT_EQ(pack.exitCode(), 0);
    const QByteArray zip = readFile(dir.filePath("new.zip"));
    server.Route("/Varnolt-9.zip", LocalHttpServer::Body(zip));
    const TestKey key;
    server.Route("/varnolt/UpdateInformation.html",
                 LocalHttpServer::Body(
                     key.Packet(R"([{"AppName": "Varnolt", "Version": "9.0", "LinuxBinary": {"URL": ")"
                                + server.Url("/Varnolt-9.zip").toUtf8() + R"(", "Hash": ")"
                                + QCryptographicHash::hash(zip, QCryptographicHash::Md5).toHex()
                                + R"(", "ExecutableName": "varnolt"}}])")));
    settings("[update]\nurl=" + server.Url("/varnolt/UpdateInformation.html").toUtf8()
             + "\npublicKey=" + key.PublicKeyHex().toUtf8() + "\n");
    const QByteArray oldProgram = readFile(program);
    startProgram();
    QString offer;
    ASSERT_TRUE(poll([&] { return !(offer = windowTitled("Update Available")).isEmpty(); }, kStartMs));
    ASSERT_TRUE(poll([&] { return windowIdIn(root("_NET_ACTIVE_WINDOW")) == offer; }, kStartMs));

    const auto holdReturn = [&](int milliseconds) {
        QProcess hold;
        hold.setProcessEnvironment(environment);
        hold.start(QStringLiteral(VARNOLT_HOLD_KEY), {QString::number(milliseconds)});
        // The local server answers the download meanwhile.
        EXPECT_TRUE(poll([&] { return hold.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(hold.exitCode(), 0) << hold.readAllStandardError().toStdString();
    };
    // Well past the display's delay before a held key repeats.
    holdReturn(1500);
    EXPECT_EQ(server.Hits("/Varnolt-9.zip"), 2);  // installing: the redirect walk's HEAD, then the GET
    poll([] { return false; }, 1500);
    EXPECT_EQ(app.state(), QProcess::Running) << "the repeats quit the program";
    EXPECT_TRUE(readFile(program) == oldProgram) << "the program was replaced";

    // A press of its own quits, and the new version takes the old one's place.
    holdReturn(50);
    EXPECT_TRUE(poll([&] { return app.state() == QProcess::NotRunning; }, 10000));
    EXPECT_TRUE(poll([&] { return readFile(program) == newProgram; }, 20000));
    // The new version started by the replacement goes with the test.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFile::symLinkTarget("/proc/" + entry + "/exe").startsWith(dir.path()))
            ::kill(pid_t(pid), SIGKILL);
    }
}

}  // namespace
