// The update engine's HTTP client against a local server on 127.0.0.1: bodies
// and statuses, time-outs and the overall deadline, the in-memory cap,
// downloads into files, the credentials taken out of the address (given only
// over TLS), redirect resolution and TLS.
#include "HTTPSSocket.h"
#include "LocalHttpServer.h"
#include "ScopedOverride.h"
#include "ReadOnlyFolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <functional>

using Vezi::HTTPSSocket;
using Server = LocalHttpServer;

namespace {

constexpr int kWaitMs = 10000;  // upper bound for any asynchronous answer

QByteArray FileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray Filler(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

}  // namespace

class HttpsSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listen());
        ASSERT_TRUE(dir.isValid());
    }
    QString Url(const QString& path) const { return server.Url(path); }
    // The address of a path with credentials in front of the host.
    QString WithCredentials(const QString& scheme, const QString& credentials, const QString& path) const
    {
        return QStringLiteral("%1://%2@127.0.0.1:%3%4").arg(scheme, credentials).arg(server.Port()).arg(path);
    }
    FolderItem File(const QString& name) const { return FolderItem(dir.filePath(name)); }

    Server server;
    QTemporaryDir dir;
    HTTPSSocket socket;
};

TEST_F(HttpsSocketTest, SynchronousGetAnswersBodyAndStatus)
{
    struct Case {
        QByteArray path;
        bool routed;
        Server::Response response;
        QByteArray body;
        int status;
    };
    const QByteArray binary("\x00\x01\xff\r\n\x7f", 6);
    const Case cases[] = {
        {"/text", true, Server::Body("hello world"), "hello world", 200},
        {"/binary", true, Server::Body(binary), binary, 200},
        {"/empty", true, Server::Body(""), "", 200},
        {"/error", true, Server::Body("boom", 500), "boom", 500},
        {"/missing", false, {}, "not found", 404},
        {"/gone", true, Server::Body("gone", 410, {{"X-Reason", "retired"}}), "gone", 410},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.constData());
        if (c.routed)
            server.Route(c.path, c.response);
        EXPECT_EQ(socket.Get(Url(c.path), 5), c.body);
        EXPECT_EQ(socket.HTTPStatusCode(), c.status);
        EXPECT_EQ(socket.ErrorCode(), 0);
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_EQ(server.Requests().last().method, "GET");
    }
}

TEST_F(HttpsSocketTest, SynchronousHeadFileAndOtherMethods)
{
    server.Route("/item", Server::Body("item body", 200, {{"X-Test", "yes"}}));

    const std::optional<InternetHeaders> headers = socket.GetHeaders(Url("/item"), 5);
    ASSERT_TRUE(headers.has_value());
    EXPECT_EQ(headers->Value("x-test"), "yes");
    EXPECT_EQ(headers->Value("Content-Length"), "9");
    EXPECT_EQ(server.Requests().last().method, "HEAD");

    EXPECT_TRUE(socket.Get(Url("/item"), File("a.bin"), 5));
    EXPECT_EQ(FileContents(dir.filePath("a.bin")), "item body");

    EXPECT_EQ(socket.SendRequest("DELETE", Url("/item"), 5), "item body");
    EXPECT_EQ(server.Requests().last().method, "DELETE");

    EXPECT_TRUE(socket.SendRequest("GET", Url("/missing"), File("b.bin"), 5));
    EXPECT_EQ(socket.HTTPStatusCode(), 404);
    EXPECT_EQ(FileContents(dir.filePath("b.bin")), "not found");

    // A method is a token: anything else never reaches the server.
    const qsizetype before = server.Requests().size();
    EXPECT_EQ(socket.SendRequest("GET /x HTTP/1.1\r\nX:", Url("/item"), 5), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorProtocol);
    EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(HttpsSocketTest, FailedRequestsLeaveAnErrorCode)
{
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort());
    EXPECT_EQ(socket.Get(refused, 5), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorConnectionFailed);
    EXPECT_EQ(socket.HTTPStatusCode(), 0);
    EXPECT_FALSE(socket.GetHeaders(refused, 5).has_value());
    EXPECT_FALSE(socket.Get(refused, File("refused.bin"), 5));

    // A file that cannot be made fails before anything is sent.
    EXPECT_FALSE(socket.Get(Url("/x"), FolderItem(dir.filePath("no/such/folder/f.bin")), 5));
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorFileWrite);
    EXPECT_TRUE(server.Requests().isEmpty());

    // A success after failures clears the code.
    server.Route("/x", Server::Body("fine"));
    EXPECT_EQ(socket.Get(Url("/x"), 5), "fine");
    EXPECT_EQ(socket.ErrorCode(), 0);
}

TEST_F(HttpsSocketTest, TimeOutCountsSilenceNotLength)
{
    // Headers and ten bytes, then nothing: the one-second time-out ends it.
    Server::Response stalled = Server::Body(Filler(1000));
    stalled.stallAfter = 10;
    server.Route("/stalled", stalled);
    EXPECT_EQ(socket.Get(Url("/stalled"), 1), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.Get(Url("/stalled"), File("stalled.bin"), 1));
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);

    // Eight chunks 250 ms apart take twice the time-out, but are never silent for it.
    Server::Response steady = Server::Body(Filler(80));
    steady.chunkBytes = 10;
    steady.intervalMs = 250;
    server.Route("/steady", steady);
    EXPECT_EQ(socket.Get(Url("/steady"), 1), Filler(80));
    EXPECT_EQ(socket.ErrorCode(), 0);
}

TEST_F(HttpsSocketTest, ServerThatNeverAnswersTimesOut)
{
    QTcpServer mute;  // accepts, reads nothing, says nothing
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("http://127.0.0.1:%1/x").arg(mute.serverPort());
    EXPECT_EQ(socket.Get(address, 1), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
    EXPECT_FALSE(socket.GetHeaders(address, 1).has_value());
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
}

TEST_F(HttpsSocketTest, ASynchronousRequestEndsAtItsDeadlineHoweverTheServerTrickles)
{
    // One byte every 100 ms: never silent for the one-second time-out, and
    // the whole body would take 60 s.
    Server::Response trickle = Server::Body(Filler(600));
    trickle.chunkBytes = 1;
    trickle.intervalMs = 100;
    server.Route("/trickle", trickle);

    // A new socket starts with the engine's limit.
    EXPECT_EQ(Vezi::FetchDeadline(), 30000);
    EXPECT_EQ(HTTPSSocket().Deadline, 30000);
    std::optional<HTTPSSocket> made;
    {
        const platform::ScopedOverride<&Vezi::SetFetchDeadline> deadline(700);
        made.emplace();
    }
    HTTPSSocket& trickled = *made;
    EXPECT_EQ(Vezi::FetchDeadline(), 30000);
    EXPECT_EQ(trickled.Deadline, 700);

    struct Case {
        const char* what;
        std::function<bool()> request;  // true when a body or a file came
    };
    const Case cases[] = {
        {"into memory", [&] { return !trickled.Get(Url("/trickle"), 1).isEmpty(); }},
        {"into a file", [&] { return trickled.Get(Url("/trickle"), File("trickle.bin"), 1); }},
        {"any method", [&] { return !trickled.SendRequest("GET", Url("/trickle"), 1).isEmpty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.request());
        EXPECT_EQ(trickled.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
        EXPECT_FALSE(trickled.IsConnected());
    }
}

TEST_F(HttpsSocketTest, WithoutATimeOutTheDeadlineStillEndsEveryKindOfWait)
{
    // A server that accepts and never answers: with a time-out of 0 only the
    // deadline ends the wait.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    const QString silent = QStringLiteral("http://127.0.0.1:%1/x").arg(mute.serverPort());
    server.Route("/hop", Server::Redirect(silent.toUtf8()));
    socket.Deadline = 400;

    EXPECT_EQ(socket.Get(silent, 0), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
    EXPECT_FALSE(socket.GetHeaders(silent, 0).has_value());
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorTimedOut);
    // The walk gets there, and stops where no answer comes; its deadline is the socket's again after it.
    EXPECT_EQ(socket.GetRedirectAddress(Url("/hop"), 0, 0), silent);
    EXPECT_EQ(socket.Deadline, 400);
}

TEST_F(HttpsSocketTest, ADownloadHasNoDeadline)
{
    // The download shows its progress and the user can stop it: only silence ends it.
    Server::Response trickle = Server::Body(Filler(12));
    trickle.chunkBytes = 1;
    trickle.intervalMs = 100;
    server.Route("/trickle.zip", trickle);
    socket.Deadline = 300;
    QSignalSpy complete(&socket, &HTTPSecureSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSecureSocket::Error);
    socket.Get(Url("/trickle.zip"), File("trickle.zip"));
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(FileContents(dir.filePath("trickle.zip")), Filler(12));
}

TEST_F(HttpsSocketTest, BodyInMemoryIsCapped)
{
    struct Case {
        const char* path;
        Server::Response response;
        bool fits;
    };
    Server::Response endless;
    endless.endless = true;
    const Case cases[] = {
        {"/exactly-cap", Server::Body(Filler(HTTPSecureSocket::kMaxBodyBytes)), true},
        {"/over-cap", Server::Body(Filler(HTTPSecureSocket::kMaxBodyBytes + 1)), false},
        {"/endless", endless, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.Route(c.path, c.response);
        const QByteArray body = socket.Get(Url(c.path), 5);
        if (c.fits) {
            EXPECT_EQ(body.size(), HTTPSecureSocket::kMaxBodyBytes);
            EXPECT_EQ(socket.ErrorCode(), 0);
        } else {
            EXPECT_TRUE(body.isEmpty());
            EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorBodyTooLarge);
        }
        EXPECT_FALSE(socket.IsConnected());
    }
}

TEST_F(HttpsSocketTest, AsynchronousDownloadIntoFile)
{
    // Larger than the in-memory cap: a download goes to its file.
    const QByteArray body = Filler(HTTPSecureSocket::kMaxBodyBytes + 4 * 1024 * 1024);
    server.Route("/big.zip", Server::Body(body));
    QSignalSpy progress(&socket, &HTTPSecureSocket::ReceiveProgress);
    QSignalSpy complete(&socket, &HTTPSecureSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSecureSocket::Error);

    socket.Get(Url("/big.zip"), File("big.zip"));
    EXPECT_TRUE(socket.IsConnected());
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_EQ(error.count(), 0);
    EXPECT_EQ(complete.count(), 1);
    const QList<QVariant> args = complete.first();
    EXPECT_EQ(args[0].toString(), Url("/big.zip"));
    EXPECT_EQ(args[1].toInt(), 200);
    EXPECT_EQ(args[2].value<InternetHeaders>().Value("Content-Length"), QString::number(body.size()));
    EXPECT_EQ(args[3].value<FolderItem>().NativePath(), dir.filePath("big.zip"));
    EXPECT_TRUE(FileContents(dir.filePath("big.zip")) == body);

    ASSERT_GE(progress.count(), 2);
    qint64 received = 0;
    for (const QList<QVariant>& report : progress) {
        received += report[2].toByteArray().size();
        EXPECT_EQ(report[0].toLongLong(), received);
        EXPECT_EQ(report[1].toLongLong(), body.size());
    }
    EXPECT_EQ(received, body.size());
}

TEST_F(HttpsSocketTest, AsynchronousOutcomesArriveFromTheEventLoop)
{
    QSignalSpy complete(&socket, &HTTPSecureSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSecureSocket::Error);

    // A 404 is a response: it completes, with its status.
    socket.Get(Url("/missing"), File("missing.zip"));
    ASSERT_TRUE(complete.wait(kWaitMs));
    EXPECT_EQ(complete.last()[1].toInt(), 404);
    EXPECT_EQ(error.count(), 0);

    // No server: the Error event, with the code.
    socket.Get(QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort()), File("refused.zip"));
    ASSERT_TRUE(error.wait(kWaitMs));
    EXPECT_EQ(error.last()[0].toInt(), HTTPSecureSocket::kErrorConnectionFailed);

    // A file that cannot be written fails too, but never inside the call.
    // (Only where the folder really refuses files: not as root.)
    {
        ReadOnlyFolder readOnly(dir.path());
        if (readOnly.refusesWrites()) {
            socket.Get(Url("/missing"), File("locked.zip"));
            EXPECT_EQ(error.count(), 1);
            ASSERT_TRUE(error.wait(kWaitMs));
            EXPECT_EQ(error.last()[0].toInt(), HTTPSecureSocket::kErrorFileWrite);
        }
    }
    EXPECT_EQ(complete.count(), 1);

    // The in-memory and header-only requests report through their own events.
    server.Route("/page", Server::Body("page", 200, {{"X-Test", "page"}}));
    QSignalSpy page(&socket, &HTTPSecureSocket::PageReceived);
    socket.Get(Url("/page"));
    ASSERT_TRUE(page.wait(kWaitMs));
    EXPECT_EQ(page.last()[1].toInt(), 200);
    EXPECT_EQ(page.last()[3].toByteArray(), "page");
    QSignalSpy headers(&socket, &HTTPSecureSocket::HeadersReceived);
    socket.GetHeaders(Url("/page"));
    ASSERT_TRUE(headers.wait(kWaitMs));
    EXPECT_EQ(headers.last()[0].value<InternetHeaders>().Value("X-Test"), "page");
    EXPECT_EQ(server.Requests().last().method, "HEAD");
}

TEST_F(HttpsSocketTest, DisconnectStopsADownloadSilently)
{
    Server::Response endless;
    endless.endless = true;
    server.Route("/endless.zip", endless);
    QSignalSpy progress(&socket, &HTTPSecureSocket::ReceiveProgress);
    QSignalSpy complete(&socket, &HTTPSecureSocket::DownloadComplete);
    QSignalSpy error(&socket, &HTTPSecureSocket::Error);

    socket.Get(Url("/endless.zip"), File("endless.zip"));
    ASSERT_TRUE(progress.wait(kWaitMs));
    EXPECT_TRUE(socket.IsConnected());
    socket.Disconnect();
    EXPECT_FALSE(socket.IsConnected());
    const qsizetype reports = progress.count();
    QTest::qWait(200);
    EXPECT_EQ(progress.count(), reports);
    EXPECT_EQ(complete.count(), 0);
    EXPECT_EQ(error.count(), 0);
}

TEST_F(HttpsSocketTest, AddressDecidesSecurityPortAndCredentials)
{
    server.Route("/plain", Server::Body("plain"));
    struct Case {
        QString address;
        bool forceSecure;
        bool secure;
        int port;
        bool served;  // the request reached the server (always without credentials in it)
    };
    const QString port = QString::number(server.Port());
    const Case cases[] = {
        {Url("/plain"), false, false, 80, true},
        {"127.0.0.1:" + port + "/plain", false, false, 80, true},  // no scheme
        {"  http://127.0.0.1:" + port + "/plain", false, false, 80, true},
        // The pattern recognises only http and https, so these keep their
        // credentials in the address, and such an address is never sent.
        {"ftp://user:pw@127.0.0.1:" + port + "/plain", false, false, 80, false},
        {"http://user@127.0.0.1:" + port + "/plain", false, false, 80, false},
        {"  http://user:pw@127.0.0.1:" + port + "/plain", false, false, 80, false},
        {"  https://user:pw@127.0.0.1:" + port + "/plain", false, true, 443, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        server.ClearRequests();
        socket.ForceSecure = c.forceSecure;
        const QByteArray body = socket.Get(c.address, 5);
        EXPECT_EQ(socket.Secure, c.secure);
        EXPECT_EQ(socket.Port, c.port);
        EXPECT_EQ(socket.ConnectionType, 3);
        if (c.served) {
            EXPECT_EQ(body, "plain");
            ASSERT_EQ(server.Requests().size(), 1);
            EXPECT_EQ(server.Requests()[0].target, "/plain");
            EXPECT_EQ(server.Requests()[0].Header("Authorization"), "");
        } else {
            EXPECT_EQ(body, "");
            EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorInvalidAddress);
            EXPECT_TRUE(server.Requests().isEmpty());
        }
    }
}

TEST_F(HttpsSocketTest, OverPlainHttpNoCredentialsAreGiven)
{
    // Whoever listens on the way could read them: the challenge is declined,
    // neither the address's credentials nor the owner's answer go out, and
    // the request ends with the server's 401.
    Server::Response guarded = Server::Body("secret");
    guarded.basicCredentials = "user:p@ss";
    server.Route("/auth", guarded);
    server.Route("/download", [&] {
        Server::Response redirect = Server::Redirect("/files/update.zip");
        redirect.basicCredentials = "user:p@ss";
        return redirect;
    }());
    int ownerAsked = 0;
    QObject::connect(&socket, &HTTPSSocket::AuthenticationRequired,
                     [&](const QString&, const InternetHeaders&, QString& name, QString& password, bool& accepted) {
                         ++ownerAsked;
                         name = "user";
                         password = "p@ss";
                         accepted = true;
                     });
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("HTTP")}) {
        SCOPED_TRACE(scheme.toStdString());
        server.ClearRequests();
        EXPECT_EQ(socket.Get(WithCredentials(scheme, "user:p%40ss", "/auth"), 5), "authentication required");
        EXPECT_EQ(socket.HTTPStatusCode(), 401);
        EXPECT_EQ(socket.ErrorCode(), 0);
        ASSERT_EQ(server.Requests().size(), 1);
        EXPECT_EQ(server.Requests()[0].Header("Authorization"), "");

        // The redirect walk stops at the challenge, where it is.
        server.ClearRequests();
        EXPECT_EQ(socket.GetRedirectAddress(WithCredentials(scheme, "user:p%40ss", "/download"), 5, 5),
                  WithCredentials(scheme, "user:p%40ss", "/download"));
        ASSERT_EQ(server.Requests().size(), 1);
        EXPECT_EQ(server.Requests()[0].Header("Authorization"), "");
    }
    EXPECT_EQ(ownerAsked, 0);
}

TEST_F(HttpsSocketTest, RedirectAddressFollowsLocationWithHeadRequests)
{
    for (int hop = 1; hop <= 6; ++hop)
        server.Route("/r" + QByteArray::number(hop),
                     Server::Redirect(Url(QStringLiteral("/r%1").arg(hop + 1)).toUtf8()));
    server.Route("/r7", Server::Body("final"));
    server.Route("/relative", Server::Redirect("/dir/page"));
    server.Route("/dir/page", Server::Redirect("next?x=1", 301));
    server.Route("/ok-with-location", Server::Body("here", 200, {{"Location", Url("/final").toUtf8()}}));
    server.Route("/a", Server::Redirect("/b"));
    server.Route("/b", Server::Redirect("/a"));

    struct Case {
        QString address;
        int maxRedirects;
        QString result;
        int headRequests;
    };
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort());
    const Case cases[] = {
        {"", 5, "", 0},
        {"  " + Url("/r7") + "  ", 5, Url("/r7"), 1},
        // Six redirections, five hops: the fifth Location is not requested.
        {Url("/r1"), 5, Url("/r6"), 5},
        {Url("/r1"), 10, Url("/r7"), 7},
        // A relative Location names the server that sent it.
        {Url("/relative"), 5, Url("/dir/next?x=1"), 3},
        {Url("/ok-with-location"), 5, Url("/final"), 2},
        {unreachable + " ", 5, unreachable, 0},
        // Without a limit a cycle ends where it closes.
        {Url("/a"), 0, Url("/a"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        server.ClearRequests();
        EXPECT_EQ(socket.GetRedirectAddress(c.address, 5, c.maxRedirects), c.result);
        EXPECT_EQ(server.Requests().size(), c.headRequests);
        for (const auto& request : server.Requests())
            EXPECT_EQ(request.method, "HEAD");
    }
}

// TLS against a certificate the test makes; by default nothing trusts it.
class HttpsSocketTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sFolder = new QTemporaryDir;
        QString error;
        sReady = QSslSocket::supportsSsl()
                 && Server::MakeSelfSignedCertificate(sFolder->path(), &sCertificate, &sKey, &error);
        if (!sReady)
            sError = error;
    }
    static void TearDownTestSuite()
    {
        delete sFolder;
        sFolder = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(sReady) << sError.toStdString();
        ASSERT_TRUE(server.ListenSecure(sCertificate, sKey));
        ASSERT_TRUE(dir.isValid());
        server.Route("/secure", Server::Body("over tls"));
        mDefault = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(mDefault); }

    void TrustTheCertificate()
    {
        QSslConfiguration trusting = mDefault;
        trusting.addCaCertificates(QSslCertificate::fromPath(sCertificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    QString Address(const QString& scheme, const QString& path) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(server.Port()).arg(path);
    }
    // The address of a path with credentials in front of the host.
    QString WithCredentials(const QString& scheme, const QString& credentials, const QString& path) const
    {
        return QStringLiteral("%1://%2@127.0.0.1:%3%4").arg(scheme, credentials).arg(server.Port()).arg(path);
    }

    static inline QTemporaryDir* sFolder = nullptr;
    static inline bool sReady = false;
    static inline QString sError;
    static inline QString sCertificate;
    static inline QString sKey;

    Server server;
    QTemporaryDir dir;
    HTTPSSocket socket;
    QSslConfiguration mDefault;
};

TEST_F(HttpsSocketTlsTest, UntrustedCertificateIsAConnectionError)
{
    EXPECT_EQ(socket.Get(server.Url("/secure"), 5), "");
    EXPECT_EQ(socket.ErrorCode(), HTTPSecureSocket::kErrorSecureConnection);
    EXPECT_EQ(socket.HTTPStatusCode(), 0);

    QSignalSpy error(&socket, &HTTPSecureSocket::Error);
    QSignalSpy complete(&socket, &HTTPSecureSocket::DownloadComplete);
    socket.Get(server.Url("/secure"), FolderItem(dir.filePath("update.zip")));
    ASSERT_TRUE(error.wait(kWaitMs));
    EXPECT_EQ(error.last()[0].toInt(), HTTPSecureSocket::kErrorSecureConnection);
    EXPECT_EQ(complete.count(), 0);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(HttpsSocketTlsTest, TrustedCertificateServesEverySecureForm)
{
    TrustTheCertificate();
    Server::Response guarded = Server::Body("secret");
    guarded.basicCredentials = "user:p@ss";
    server.Route("/auth", guarded);

    struct Case {
        QString address;
        bool forceSecure;
        QByteArray body;
    };
    const Case cases[] = {
        {Address("https", "/secure"), false, "over tls"},
        {Address("HTTPS", "/secure"), false, "over tls"},
        {Address("http", "/secure"), true, "over tls"},
        {QStringLiteral("https://user:p%40ss@127.0.0.1:%1/auth").arg(server.Port()), false, "secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        socket.ForceSecure = c.forceSecure;
        EXPECT_EQ(socket.Get(c.address, 5), c.body);
        EXPECT_EQ(socket.ErrorCode(), 0);
        EXPECT_TRUE(socket.Secure);
        EXPECT_EQ(socket.Port, 443);
    }
}

TEST_F(HttpsSocketTlsTest, ChallengeAnsweredWithTheAddressCredentials)
{
    TrustTheCertificate();
    Server::Response guarded = Server::Body("secret");
    guarded.basicCredentials = "user:p@ss";
    server.Route("/auth", guarded);
    Server::Response noPassword = Server::Body("secret");
    noPassword.basicCredentials = "user:";
    server.Route("/auth-empty", noPassword);

    struct Case {
        QString address;
        int status;
        int requests;  // the challenged one, and the answer when there was one
    };
    const Case cases[] = {
        {WithCredentials("https", "user:p%40ss", "/auth"), 200, 2},
        {WithCredentials("HTTPS", "user:p%40ss", "/auth"), 200, 2},  // the scheme in any case
        {WithCredentials("https", "user:", "/auth-empty"), 200, 2},
        {WithCredentials("https", "user:wrong", "/auth"), 401, 2},  // answered once, not again
        {Address("https", "/auth"), 401, 1},                        // nothing to answer with
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        server.ClearRequests();
        const QByteArray body = socket.Get(c.address, 5);
        EXPECT_EQ(socket.HTTPStatusCode(), c.status);
        EXPECT_EQ(socket.ErrorCode(), 0);
        EXPECT_EQ(body, c.status == 200 ? "secret" : "authentication required");
        ASSERT_EQ(server.Requests().size(), c.requests);
        // Credentials go out only as the answer to the challenge.
        EXPECT_EQ(server.Requests()[0].Header("Authorization"), "");
        for (const auto& request : server.Requests())
            EXPECT_FALSE(request.target.contains('@'));
    }

    // The next request without credentials forgets the last ones.
    ASSERT_EQ(socket.Get(WithCredentials("https", "user:p%40ss", "/auth"), 5), "secret");
    server.ClearRequests();
    socket.Get(Address("https", "/auth"), 5);
    EXPECT_EQ(socket.HTTPStatusCode(), 401);
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests()[0].Header("Authorization"), "");
}

TEST_F(HttpsSocketTlsTest, OwnerMayAnswerTheChallenge)
{
    TrustTheCertificate();
    Server::Response guarded = Server::Body("secret");
    guarded.basicCredentials = "owner:word";
    server.Route("/auth", guarded);
    QString realmSeen;
    QObject::connect(&socket, &HTTPSSocket::AuthenticationRequired,
                     [&](const QString& realm, const InternetHeaders&, QString& name, QString& password,
                         bool& accepted) {
                         realmSeen = realm;
                         name = "owner";
                         password = "word";
                         accepted = true;
                     });
    // The owner's answer wins over credentials in the address.
    EXPECT_EQ(socket.Get(WithCredentials("https", "user:other", "/auth"), 5), "secret");
    EXPECT_EQ(realmSeen, "Varnolt test");
}

TEST_F(HttpsSocketTlsTest, RedirectWalkKeepsTheCredentialsOfTheAddress)
{
    TrustTheCertificate();
    Server::Response guarded = Server::Redirect("/files/update.zip");
    guarded.basicCredentials = "user:p@ss";
    server.Route("/download", guarded);
    const QString result = socket.GetRedirectAddress(WithCredentials("https", "user:p%40ss", "/download"), 5, 5);
    EXPECT_EQ(result, WithCredentials("https", "user:p%40ss", "/files/update.zip"));
    EXPECT_EQ(server.Hits("/download"), 2);  // challenged, answered
}
