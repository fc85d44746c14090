/*
 * Sends one HTTP request at a time per socket and drives it from start to a single end point.
 * Start checks the method and address, opens the target file and connects the reply's signals;
 * OnData moves arriving bytes into memory or the file, and OnFinished turns the reply's outcome
 * into an error code. Success, failure, time-out and cancellation all end in Finish, which
 * releases the reply and file, records the code and then either wakes a waiting caller or emits a
 * signal. Synchronous calls are the same asynchronous request with Wait running an event loop
 * around it.
 */
#include "HTTPSecureSocket.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>

// State of one request, shared between mActive, a synchronous caller and the timers' handlers. It
// can outlive its turn as mActive, so results are read from here and not from the socket, which
// may already be serving another request.
struct HTTPSecureSocket::Request {
    Sink sink = Sink::Memory;
    bool synchronous = false;
    QString url;  // as requested, for the events
    QNetworkReply* reply = nullptr;
    QFile file;
    FolderItem fileItem;
    QByteArray body;
    qint64 received = 0;
    // Stays -1 until a Content-Length header is seen; ReceiveProgress passes it on unchanged.
    qint64 total = -1;
    int status = 0;
    std::optional<InternetHeaders> headers;
    bool challengeAnswered = false;
    // Set once, by Finish. Handlers that may run late test it before they touch the reply or the
    // file.
    bool done = false;
    int error = 0;
    // These two point at locals of Wait, so they are valid only while it runs and null otherwise.
    QEventLoop* loop = nullptr;  // while a synchronous request waits
    QTimer* idle = nullptr;      // its time-out, restarted by every arrival of data
};

namespace {

// The address as the socket sends it: see the header for the rules. An
// invalid QUrl means the address cannot be requested.
QUrl RequestUrl(const QString& address, bool secure, int port)
{
    QString rest = address;
    const qsizetype schemeEnd = rest.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0)
        rest = rest.mid(schemeEnd + 3);
    const qsizetype slash = rest.indexOf(u'/');
    // After the scheme is dropped, "host:8443/a/b" splits into authority "host:8443" and path
    // "/a/b"; a bare "host" gets the path "/".
    const QString authority = slash >= 0 ? rest.left(slash) : rest;
    const QString path = slash >= 0 ? rest.mid(slash) : QStringLiteral("/");
    // Credentials go through the authentication challenge only, never in the
    // request line or a preemptive header.
    if (authority.isEmpty() || authority.contains(u'@'))
        return {};
    QUrl url(QLatin1String(secure ? "https://" : "http://") + authority + path, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    // A port of -1 means that the address wrote none. With Port 8080, "host/a" goes to 8080 while
    // "host:8443/a" keeps 8443; with Port 0 the scheme's default applies.
    if (url.port() == -1 && port > 0)
        url.setPort(port);
    return url;
}

// Errors that Qt raises for an HTTP status: the response itself arrived.
bool IsHttpStatusError(QNetworkReply::NetworkError e)
{
    // A 404, for example, is raised as ContentNotFoundError, which lies in the first range, so the
    // request still counts as answered.
    return e == QNetworkReply::NoError
           || (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
           || e == QNetworkReply::ProtocolInvalidOperationError
           || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

// Maps failures without a usable response to the socket's own codes. A refused connection has no
// case here and becomes kErrorConnectionFailed; OnFinished records the refusal separately.
int SocketErrorCode(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::RemoteHostClosedError: return HTTPSecureSocket::kErrorConnectionLost;
    case QNetworkReply::HostNotFoundError: return HTTPSecureSocket::kErrorHostNotFound;
    case QNetworkReply::TimeoutError: return HTTPSecureSocket::kErrorTimedOut;
    case QNetworkReply::OperationCanceledError: return HTTPSecureSocket::kErrorCancelled;
    case QNetworkReply::SslHandshakeFailedError: return HTTPSecureSocket::kErrorSecureConnection;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolFailure: return HTTPSecureSocket::kErrorProtocol;
    default: return HTTPSecureSocket::kErrorConnectionFailed;
    }
}

}  // namespace

HTTPSecureSocket::HTTPSecureSocket(QObject* parent) : QObject(parent), mManager(new QNetworkAccessManager(this))
{
    connect(mManager, &QNetworkAccessManager::authenticationRequired, this, &HTTPSecureSocket::OnAuthentication);
}

HTTPSecureSocket::~HTTPSecureSocket()
{
    // Ends a request under way while the members are still alive: its file is closed and its reply
    // is cut off from this object.
    Disconnect();
}

void HTTPSecureSocket::Get(const QString& url)
{
    Start(QStringLiteral("GET"), url, Sink::Memory, nullptr, false);
}

void HTTPSecureSocket::Get(const QString& url, const FolderItem& file)
{
    Start(QStringLiteral("GET"), url, Sink::File, &file, false);
}

bool HTTPSecureSocket::Get(const QString& url, const FolderItem& file, int timeout)
{
    // The local pointer keeps the request alive after Finish has let go of mActive, so its result
    // can still be read once Wait returns.
    const auto request = Start(QStringLiteral("GET"), url, Sink::File, &file, true);
    Wait(request, timeout);
    return request->error == 0;
}

QByteArray HTTPSecureSocket::Get(const QString& url, int timeout)
{
    const auto request = Start(QStringLiteral("GET"), url, Sink::Memory, nullptr, true);
    Wait(request, timeout);
    // Finish empties the body on failure, so a partial body is not returned. An empty result can
    // also be a valid empty response; ErrorCode() tells the two apart.
    return std::move(request->body);
}

void HTTPSecureSocket::GetHeaders(const QString& url)
{
    Start(QStringLiteral("HEAD"), url, Sink::Discard, nullptr, false);
}

std::optional<InternetHeaders> HTTPSecureSocket::GetHeaders(const QString& url, int timeout)
{
    const auto request = Start(QStringLiteral("HEAD"), url, Sink::Discard, nullptr, true);
    Wait(request, timeout);
    // Headers may have arrived before the request failed, for instance when the connection was
    // lost afterwards, so the error is tested first.
    if (request->error != 0)
        return std::nullopt;
    return request->headers;
}

void HTTPSecureSocket::SendRequest(const QString& method, const QString& url)
{
    Start(method, url, Sink::Memory, nullptr, false);
}

void HTTPSecureSocket::SendRequest(const QString& method, const QString& url, const FolderItem& file)
{
    Start(method, url, Sink::File, &file, false);
}

bool HTTPSecureSocket::SendRequest(const QString& method, const QString& url, const FolderItem& file, int timeout)
{
    const auto request = Start(method, url, Sink::File, &file, true);
    Wait(request, timeout);
    return request->error == 0;
}

QByteArray HTTPSecureSocket::SendRequest(const QString& method, const QString& url, int timeout)
{
    // A HEAD response may announce the length of a body that it does not carry. With the memory
    // sink, a length above kMaxBodyBytes would fail the request in the metaDataChanged handler.
    const auto request = Start(method, url, method == QLatin1String("HEAD") ? Sink::Discard : Sink::Memory, nullptr,
                               true);
    Wait(request, timeout);
    return std::move(request->body);
}

bool HTTPSecureSocket::IsConnected() const
{
    // False as well while a request that failed in Start waits for its error to be reported, since
    // it has no reply.
    return mActive && mActive->reply;
}

void HTTPSecureSocket::Disconnect()
{
    // Finish takes a reference and resets mActive midway; passing mActive itself would leave it
    // with a null pointer for the steps that follow. ErrorCode() becomes kErrorCancelled for
    // asynchronous requests too.
    if (const auto request = mActive)  // a copy: Finish lets go of mActive
        Finish(request, kErrorCancelled, false);
}

bool HTTPSecureSocket::Event_AuthenticationRequired(const QString&, const InternetHeaders&, QString&, QString&)
{
    return false;
}

std::shared_ptr<HTTPSecureSocket::Request> HTTPSecureSocket::Start(const QString& method, const QString& url, Sink sink,
                                                                   const FolderItem* file, bool synchronous)
{
    // Must come before the resets below, because ending the old request writes kErrorCancelled to
    // mError.
    Disconnect();
    mStatus = 0;
    mError = 0;
    mRefused = false;
    mDeadlinePassed = false;
    auto request = std::make_shared<Request>();
    request->sink = sink;
    request->synchronous = synchronous;
    // Set before the checks, so that Finish recognises a request that fails them as the current
    // one and stores its code in mError.
    mActive = request;

    // Letters only: an empty method or one with a hyphen ends in kErrorProtocol.
    static const QRegularExpression token(QStringLiteral("^[A-Za-z]+$"));
    const QUrl target = RequestUrl(url, Secure, Port);
    int failure = 0;
    if (!token.match(method).hasMatch()) {
        failure = kErrorProtocol;
    } else if (!target.isValid()) {
        failure = kErrorInvalidAddress;
    } else if (sink == Sink::File) {
        // The file is opened last, so a bad method or address leaves an existing file untouched.
        // Once opened it is truncated, and its old content is gone whatever the server answers.
        request->fileItem = *file;
        request->file.setFileName(file->NativePath());
        if (!request->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failure = kErrorFileWrite;
    }
    // A synchronous failure is finished here and Wait then returns at once. The queued one holds
    // the request itself; if another request starts first, Disconnect finishes this one and the
    // late call finds it done and reports nothing.
    if (failure != 0) {
        if (synchronous)
            Finish(request, failure, false);
        else  // asynchronous failures are reported from the event loop, like all others
            QTimer::singleShot(0, this, [this, request, failure] { Finish(request, failure, true); });
        return request;
    }
    request->url = target.toString(QUrl::FullyEncoded);

    QNetworkRequest networkRequest(target);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = networkRequest.sslConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    networkRequest.setSslConfiguration(tls);

    // Credentials answer one challenge of one request: Qt would otherwise
    // keep them and send them unasked with later requests to the same server.
    mManager->clearAccessCache();
    QNetworkReply* reply;
    if (method == QLatin1String("GET"))
        reply = mManager->get(networkRequest);
    else if (method == QLatin1String("HEAD"))
        reply = mManager->head(networkRequest);
    else
        reply = mManager->sendCustomRequest(networkRequest, method.toLatin1());
    // Qt stops reading from the network while this much waits unread, so a
    // disk slower than the network cannot pile a download up in memory.
    reply->setReadBufferSize(1024 * 1024);
    request->reply = reply;

    // The handlers borrow the request and do not own it. Each locks it for the length of its call,
    // which keeps it alive even when Finish resets mActive meanwhile.
    const std::weak_ptr<Request> weak = request;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, weak] {
        const auto r = weak.lock();
        if (!r || r->done)
            return;
        // The arrival of headers counts as a sign of life and restarts the time-out, as body data
        // does.
        if (r->idle)
            r->idle->start();
        const QVariant status = r->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            mStatus = r->status = status.toInt();
        r->headers = InternetHeaders(r->reply->rawHeaderPairs());
        const QVariant length = r->reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            r->total = length.toLongLong();
        // Fails early on the announced length: 20 MiB is 20971520 bytes, above the cap of
        // 16777216. An absent length leaves -1 and passes; OnData then counts the real bytes.
        if (r->sink == Sink::Memory && r->total > kMaxBodyBytes)
            Finish(r, kErrorBodyTooLarge, true);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, weak] {
        if (const auto r = weak.lock())
            OnData(r);
    });
    connect(reply, &QNetworkReply::finished, this, [this, weak] {
        if (const auto r = weak.lock())
            OnFinished(r);
    });
    return request;
}

void HTTPSecureSocket::Wait(const std::shared_ptr<Request>& request, int timeout)
{
    // A request that failed in Start has already finished, so nothing would be left to quit the
    // loop below.
    if (request->done)
        return;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    request->loop = &loop;
    if (timeout > 0) {
        // The product is formed in 64 bits and then clamped: 30 gives 30000 ms, while 3000000
        // would give 3000000000 and is cut to INT_MAX.
        idle.setInterval(int(std::min<qint64>(qint64(timeout) * 1000, INT_MAX)));
        connect(&idle, &QTimer::timeout, this, [this, request] { Finish(request, kErrorTimedOut, false); });
        request->idle = &idle;
        idle.start();
    }
    // A server that trickles keeps the time-out above from ever firing; this
    // one counts from the start and nothing restarts it.
    QTimer deadline;
    deadline.setSingleShot(true);
    if (Deadline > 0) {
        deadline.setInterval(Deadline);
        connect(&deadline, &QTimer::timeout, this, [this, request] {
            // Tested before Finish, which resets mActive. The flag belongs to the socket's latest
            // request, so an older one must not set it.
            if (mActive == request)
                mDeadlinePassed = true;
            Finish(request, kErrorTimedOut, false);
        });
        deadline.start();
    }
    // No user input while the caller waits: a click cannot start a second
    // request from inside this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop and timer are about to go out of scope while the caller still holds the request, so
    // the pointers to them are cleared.
    request->loop = nullptr;
    request->idle = nullptr;
}

void HTTPSecureSocket::OnData(const std::shared_ptr<Request>& request)
{
    if (request->done || !request->reply)
        return;
    // Emptying the reply's buffer lets Qt read on from the network after the buffer limit set in
    // Start was reached.
    const QByteArray chunk = request->reply->readAll();
    if (chunk.isEmpty())
        return;
    if (request->idle)
        request->idle->start();
    request->received += chunk.size();
    switch (request->sink) {
    case Sink::Memory:
        // Tested before appending, so the body does not grow past the cap; exactly kMaxBodyBytes
        // is still accepted.
        if (request->body.size() + chunk.size() > kMaxBodyBytes) {
            Finish(request, kErrorBodyTooLarge, true);
            return;
        }
        request->body += chunk;
        break;
    case Sink::File:
        if (request->file.write(chunk) != chunk.size()) {
            Finish(request, kErrorFileWrite, true);
            return;
        }
        break;
    case Sink::Discard: break;
    }
    // Emitted last, because a receiver may call Disconnect or start another request, which
    // finishes this one.
    if (!request->synchronous)
        emit ReceiveProgress(request->received, request->total, chunk);
}

void HTTPSecureSocket::OnFinished(const std::shared_ptr<Request>& request)
{
    OnData(request);  // what arrived together with the end
    // OnData may have ended the request, through a full body, a failed write or a receiver of
    // ReceiveProgress. The reply pointer is then null and must not be used below.
    if (request->done)
        return;
    const QNetworkReply::NetworkError e = request->reply->error();
    const QVariant status = request->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool responded = status.isValid();
    if (responded) {
        mStatus = request->status = status.toInt();
        request->headers = InternetHeaders(request->reply->rawHeaderPairs());
    }
    // Has to precede Finish, after which mActive no longer matches this request.
    if (mActive == request)
        mRefused = !responded && e == QNetworkReply::ConnectionRefusedError;
    // Both conditions are needed. A 404 has a status and an HTTP error, giving 0; a connection
    // closed halfway through a 200 also has a status, but its error is no HTTP one, giving
    // kErrorConnectionLost.
    Finish(request, responded && IsHttpStatusError(e) ? 0 : SocketErrorCode(e), true);
}

void HTTPSecureSocket::OnAuthentication(QNetworkReply* reply, QAuthenticator* authenticator)
{
    const auto request = mActive;
    // The manager's signal is not tied to one reply, so a challenge for a reply other than the
    // current one is ignored here.
    if (!request || request->reply != reply || request->challengeAnswered)
        return;  // left unanswered, Qt ends the request with the server's 401
    request->challengeAnswered = true;
    QString name;
    QString password;
    if (Event_AuthenticationRequired(authenticator->realm(), InternetHeaders(reply->rawHeaderPairs()), name,
                                     password)) {
        authenticator->setUser(name);
        authenticator->setPassword(password);
    }
}

// The single end of every request, whichever path gets here first; later calls return at once. The
// request must not be passed as mActive itself, which is reset on the way.
void HTTPSecureSocket::Finish(const std::shared_ptr<Request>& request, int code, bool raiseEvents)
{
    if (request->done)
        return;
    request->done = true;
    if (QNetworkReply* reply = request->reply) {
        request->reply = nullptr;
        // Disconnected before the abort, since abort emits finished at once and would re-enter
        // OnFinished.
        disconnect(reply, nullptr, this, nullptr);
        if (reply->isRunning())
            reply->abort();
        // Finish may be running inside one of this reply's own signals, so the reply cannot be
        // deleted directly.
        reply->deleteLater();
    }
    if (request->file.isOpen()) {
        // QFile buffers writes, so a full disk may show only here. That turns a success into
        // kErrorFileWrite, while an earlier error code is kept.
        if (!request->file.flush() && code == 0)
            code = kErrorFileWrite;
        request->file.close();
    }
    if (code != 0)
        request->body.clear();
    request->error = code;
    // Cleared before any signal is emitted, so a receiver finds the socket free and can start its
    // next request from there.
    if (mActive == request) {
        mActive.reset();
        mError = code;
    }
    if (request->loop)
        request->loop->quit();
    // A synchronous caller gets its result from the return value, even where the caller of Finish
    // asked for events.
    if (!raiseEvents || request->synchronous)
        return;
    if (code != 0) {
        emit Error(code);
        return;
    }
    const InternetHeaders headers = request->headers.value_or(InternetHeaders());
    // The sink chooses the signal, not the method. These values come from the request, so they
    // stay right even if a receiver starts a new one.
    switch (request->sink) {
    case Sink::Memory: emit PageReceived(request->url, request->status, headers, request->body); break;
    case Sink::File: emit DownloadComplete(request->url, request->status, headers, request->fileItem); break;
    case Sink::Discard: emit HeadersReceived(headers, request->status); break;
    }
}
