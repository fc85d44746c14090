#pragma once
// A small scriptable HTTP/1.1 server for tests, on 127.0.0.1 and a port the
// system picks, optionally over TLS. Each path gets a scripted response; every
// request that arrives is logged, so a test can count requests and look at
// their headers. Every response closes its connection.
//
// It lives in the test's own thread: the client's synchronous requests run a
// nested event loop, which serves the server's sockets and timers as well, and
// asynchronous tests wait with QSignalSpy::wait or QTRY_*, which spin the same
// loop. So no locks, and routes and the log are read and written directly.
// (Code that blocks the thread without an event loop would starve it.)
//
//     LocalHttpServer server;
//     ASSERT_TRUE(server.Listen());
//     server.Route("/packet", LocalHttpServer::Body("hello"));
//     server.Route("/old", LocalHttpServer::Redirect(server.Url("/packet").toUtf8()));
//     socket.Get(server.Url("/old"), 5);
//     EXPECT_EQ(server.Hits("/old"), 1);
//
// HTTPS: MakeSelfSignedCertificate writes a fresh certificate for 127.0.0.1
// and its key into a (temporary) folder with the openssl command; pass the two
// files to ListenSecure. Nothing of it is kept once the folder goes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;

class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    // What the server answers on one path.
    struct Response {
        int status = 200;
        HeaderList headers;  // sent as given; Content-Length is added unless given or endless
        QByteArray body;
        // Pacing: when chunkBytes > 0 the body goes out in chunks of that size,
        // one every intervalMs milliseconds (a steady slow body).
        int chunkBytes = 0;
        int intervalMs = 0;
        // When >= 0: only that many bytes of the body are sent, then the
        // server stays silent and keeps the connection open (a stalled body).
        qint64 stallAfter = -1;
        // Sends the body (or a filler when it is empty) over and over, without a
        // Content-Length, until the client goes away.
        bool endless = false;
        // When not empty ("name:password"): a request without those Basic
        // credentials gets 401 with a Basic challenge for `realm` instead.
        QByteArray basicCredentials;
        QByteArray realm = "Varnolt test";
    };

    // One request as it arrived.
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        HeaderList headers;
        QByteArray Header(const QByteArray& name) const;  // first of that name, any case; empty when none
    };

    static Response Body(const QByteArray& body, int status = 200, const HeaderList& headers = {});
    static Response Redirect(const QByteArray& location, int status = 302);

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool Listen();                                                              // plain HTTP
    bool ListenSecure(const QString& certificateFile, const QString& keyFile);  // PEM files
    quint16 Port() const;
    // "http://127.0.0.1:<port>" (or https) followed by path.
    QString Url(const QString& path = QStringLiteral("/")) const;

    // The response for a path (without the query). Unrouted paths get 404.
    void Route(const QByteArray& path, const Response& response);

    const QList<Request>& Requests() const { return mRequests; }
    int Hits(const QByteArray& path) const;  // requests whose path (without the query) is path
    void ClearRequests() { mRequests.clear(); }

    // Writes "cert.pem" and "key.pem" (RSA 2048, self-signed, valid for
    // 127.0.0.1, one day) into folder. On failure, error says why.
    static bool MakeSelfSignedCertificate(const QString& folder, QString* certificateFile, QString* keyFile,
                                          QString* error);

signals:
    // A request has arrived (and is logged); raised before it is answered.
    void RequestArrived(const QByteArray& target);

private:
    class Listener;
    class Connection;
    friend class Connection;

    void Serve(Connection* connection, Request request);

    Listener* mListener;
    bool mSecure = false;
    QHash<QByteArray, Response> mRoutes;
    QList<Request> mRequests;
};
