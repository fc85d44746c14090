/*
 * Serves scripted HTTP or HTTPS responses to tests over the loopback interface. The listener wraps
 * an accepted socket in a connection object, which gathers one request head and hands it to Serve;
 * Serve records it, picks a response by path and has Play send it. Paced and endless bodies run on
 * a timer and socket signals, so the server's thread must keep its event loop running.
 */
#include "LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

bool HasHeader(const LocalHttpServer::HeaderList& headers, const QByteArray& name)
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Cuts the query off, so "/a?x=1" is routed and counted as "/a", and a route whose path holds "?"
// is never found.
QByteArray PathOf(const QByteArray& target)
{
    const qsizetype query = target.indexOf('?');
    return query >= 0 ? target.left(query) : target;
}

}  // namespace

// Accepts connections and, for HTTPS, starts TLS on each.
class LocalHttpServer::Listener : public QTcpServer {
public:
    explicit Listener(LocalHttpServer* owner) : QTcpServer(owner), mOwner(owner) {}
    QSslCertificate certificate;
    QSslKey key;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    LocalHttpServer* mOwner;
};

// One accepted connection: reads one request, then plays its response.
class LocalHttpServer::Connection : public QObject {
public:
    Connection(LocalHttpServer* owner, QTcpSocket* socket) : QObject(owner), mOwner(owner), mSocket(socket)
    {
        // The socket belongs to this object and this object to the server, so one deleteLater
        // frees both, and destroying the server ends open connections.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::OnReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(socket, &QTcpSocket::errorOccurred, this, [this] {
            mSocket->abort();
            deleteLater();
        });
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::OnBytesWritten);
        connect(&mPace, &QTimer::timeout, this, &Connection::SendChunk);
    }

    void Play(const Response& response, bool head)
    {
        // Copied because paced and endless sending go on after this call, when a temporary such as
        // Serve's 404 response is gone.
        mResponse = response;
        QByteArray text = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonPhrase(response.status)
                          + "\r\n";
        for (const auto& [name, value] : response.headers)
            text += name + ": " + value + "\r\n";
        if (!response.endless && !HasHeader(response.headers, "Content-Length"))
            text += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        text += "Connection: close\r\n\r\n";
        mSocket->write(text);
        // HEAD still announces the length of the body it leaves out. It returns before mStalls can
        // be set, so the connection closes.
        if (head) {
            Close();
            return;
        }
        if (mResponse.endless) {
            // With an empty block the loop in OnBytesWritten would never reach its limit.
            if (mResponse.body.isEmpty())
                mResponse.body = QByteArray(64 * 1024, 'x');
            OnBytesWritten();
            return;
        }
        mRemaining = response.body;
        // The length sent above is already that of the whole body: with 10 bytes and stallAfter 4,
        // the client is promised 10, gets 4 and waits on an open socket. A negative stallAfter, or
        // one of 10 or more, cuts nothing.
        if (response.stallAfter >= 0 && response.stallAfter < mRemaining.size()) {
            mRemaining.truncate(response.stallAfter);
            mStalls = true;
        }
        if (response.chunkBytes > 0) {
            // Start the timer first: for an empty body SendChunk stops it at once, and a later
            // start would undo that.
            mPace.start(response.intervalMs);
            SendChunk();
        } else {
            mSocket->write(mRemaining);
            mRemaining.clear();
            Close();
        }
    }

private:
    void OnReadyRead()
    {
        if (mAnswered)
            return;  // a request body, if any, is of no interest
        mInput += mSocket->readAll();
        const qsizetype end = mInput.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Set before Serve, so that bytes arriving later cannot have the request answered twice.
        mAnswered = true;
        const QList<QByteArray> lines = mInput.left(end).split('\n');
        Request request;
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        request.method = words.value(0);
        request.target = words.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon splits, so "Host: localhost:80" keeps "localhost:80" as its
            // value. Trimming also drops the carriage return that splitting at line feeds leaves
            // behind.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        mOwner->Serve(this, request);
    }

    void SendChunk()
    {
        // Ten bytes in chunks of 4 go out as 4, 4 and 2; the next tick finds nothing left and
        // closes.
        if (mRemaining.isEmpty()) {
            mPace.stop();
            Close();
            return;
        }
        mSocket->write(mRemaining.left(mResponse.chunkBytes));
        mRemaining.remove(0, mResponse.chunkBytes);
    }

    // Keeps an endless body flowing without piling it up in the socket's buffer.
    void OnBytesWritten()
    {
        if (!mResponse.endless)
            return;
        // Fills the buffer to about 256 KiB, four of the default blocks, and goes on when
        // bytesWritten reports progress. The state check ends it once the client has gone.
        while (mSocket->state() == QAbstractSocket::ConnectedState && mSocket->bytesToWrite() < 256 * 1024)
            mSocket->write(mResponse.body);
    }

    void Close()
    {
        // disconnectFromHost first sends what is still buffered; the disconnected signal then
        // deletes this object.
        if (!mStalls)
            mSocket->disconnectFromHost();
    }

    LocalHttpServer* mOwner;
    QTcpSocket* mSocket;
    QByteArray mInput;
    bool mAnswered = false;
    Response mResponse;
    QByteArray mRemaining;
    bool mStalls = false;
    QTimer mPace;
};

void LocalHttpServer::Listener::incomingConnection(qintptr descriptor)
{
    if (!mOwner->mSecure) {
        auto* socket = new QTcpSocket;
        socket->setSocketDescriptor(descriptor);
        new Connection(mOwner, socket);
        return;
    }
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(certificate);
    socket->setPrivateKey(key);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // Created before encryption starts, so its handlers are in place for a handshake that fails.
    new Connection(mOwner, socket);
    socket->startServerEncryption();
}

QByteArray LocalHttpServer::Request::Header(const QByteArray& name) const
{
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    return {};
}

LocalHttpServer::Response LocalHttpServer::Body(const QByteArray& body, int status, const HeaderList& headers)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers = headers;
    return response;
}

LocalHttpServer::Response LocalHttpServer::Redirect(const QByteArray& location, int status)
{
    return Body("moved", status, {{"Location", location}});
}

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent), mListener(new Listener(this)) {}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::Listen()
{
    mSecure = false;
    // Port 0 lets the system pick a free port, which Port() and Url() report only after this call.
    return mListener->listen(QHostAddress::LocalHost, 0);
}

bool LocalHttpServer::ListenSecure(const QString& certificateFile, const QString& keyFile)
{
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!QSslSocket::supportsSsl() || !certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    mListener->certificate = QSslCertificate(&certificate, QSsl::Pem);
    mListener->key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    if (mListener->certificate.isNull() || mListener->key.isNull())
        return false;
    // Set once both files have parsed and before listening, because incomingConnection reads it
    // for each new socket.
    mSecure = true;
    return mListener->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::Port() const
{
    return mListener->serverPort();
}

QString LocalHttpServer::Url(const QString& path) const
{
    // The path brings its own leading slash. It is filled in last, so a "%1" inside it stays as it
    // is.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(mSecure ? "https" : "http").arg(Port()).arg(path);
}

void LocalHttpServer::Route(const QByteArray& path, const Response& response)
{
    mRoutes.insert(path, response);
}

int LocalHttpServer::Hits(const QByteArray& path) const
{
    int hits = 0;
    for (const Request& request : mRequests)
        if (PathOf(request.target) == path)
            ++hits;
    return hits;
}

void LocalHttpServer::Serve(Connection* connection, Request request)
{
    // Recorded and announced before the lookup, so 401 and 404 answers count in Hits too, and a
    // directly connected slot can still change the route for this request.
    mRequests.append(request);
    emit RequestArrived(request.target);
    const bool head = request.method == "HEAD";
    const auto route = mRoutes.constFind(PathOf(request.target));
    if (route == mRoutes.constEnd()) {
        connection->Play(Body("not found", 404), head);
        return;
    }
    // Credentials are held unencoded: "a:b" must arrive as "Basic YTpi". A missing Authorization
    // header reads as empty and so gets the 401.
    if (!route->basicCredentials.isEmpty()
        && request.Header("Authorization") != "Basic " + route->basicCredentials.toBase64()) {
        connection->Play(Body("authentication required", 401,
                              {{"WWW-Authenticate", "Basic realm=\"" + route->realm + "\""}}),
                         head);
        return;
    }
    connection->Play(*route, head);
}

bool LocalHttpServer::MakeSelfSignedCertificate(const QString& folder, QString* certificateFile, QString* keyFile,
                                                QString* error)
{
    const QString certificate = QDir(folder).filePath(QStringLiteral("cert.pem"));
    const QString key = QDir(folder).filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, as ListenSecure passes none, and RSA is the type
    // it reads. The alternative name has to match the host in Url().
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate});
    // Also fails when openssl cannot be started. Only error may be null; the two paths are set on
    // success alone.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl failed: ") + openssl.errorString() + ' '
                     + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    *certificateFile = certificate;
    *keyFile = key;
    return true;
}
