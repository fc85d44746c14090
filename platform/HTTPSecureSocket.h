#pragma once
// The platform's HTTP(S) client on Qt Network. The update engine's socket
// (Vezi::HTTPSSocket) derives from it and replaces the request operations with
// its own, which call these after they have prepared the address.
//
// Addresses: the scheme of the address does not choose the protocol. A request
// is TLS when `Secure` is set and plain HTTP otherwise; everything up to and
// including "://" is dropped, the host and an optional ":port" are the part
// before the first slash (a written port wins over `Port`), the rest is the
// path ("/" when empty). User names and passwords never travel in the address:
// an address whose host part holds an at sign is refused (kErrorInvalidAddress).
//
// Requests: one at a time per socket; starting one stops the one before it
// without events. Redirects are not followed (a 3xx arrives as it is), TLS
// certificates are verified as Qt does by default and one that does not verify
// fails the connection (kErrorSecureConnection).
//
// Synchronous requests (those with a time-out) run a nested event loop that
// takes no user input, return when the response is complete, and raise no
// events; the time-out counts whole seconds of silence, restarted by every
// arrival of data, and 0 or less waits without limit. `Deadline` adds a limit
// that no arrival restarts: the whole request, from its start, may take that
// long, after which it fails like a time-out (kErrorTimedOut). A body held in memory is
// capped at kMaxBodyBytes; a larger one fails the request. Asynchronous
// requests report through the signals below, always from the event loop,
// never from inside the call that started them; a download into a file holds
// none of the body in memory. Either way ErrorCode() tells how the last request
// ended: 0 when a response arrived, whatever its HTTP status.

#include "FolderItem.h"
#include "InternetHeaders.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;

class HTTPSecureSocket : public QObject {
    Q_OBJECT

public:
    // ErrorCode() values other than 0.
    static constexpr int kErrorTimedOut = -1;           // no data for the whole time-out
    static constexpr int kErrorConnectionFailed = 100;  // refused, or another network failure
    static constexpr int kErrorConnectionLost = 102;    // closed before the response was complete
    static constexpr int kErrorHostNotFound = 103;
    static constexpr int kErrorInvalidAddress = 107;
    static constexpr int kErrorBodyTooLarge = 108;      // a body in memory passed kMaxBodyBytes
    static constexpr int kErrorFileWrite = 109;         // the target file could not be written
    static constexpr int kErrorSecureConnection = 110;  // TLS handshake or certificate check failed
    static constexpr int kErrorCancelled = 111;         // Disconnect() during a synchronous request
    static constexpr int kErrorProtocol = 112;          // malformed response or request method

    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

    explicit HTTPSecureSocket(QObject* parent = nullptr);
    ~HTTPSecureSocket() override;

    // Connection settings, read when a request starts.
    bool Secure = false;
    int Port = 0;            // 0: the protocol's own port
    int ConnectionType = 0;  // 3 selects Qt's secure protocols (TLS 1.2 and later); so does any other value
    int Deadline = 0;        // milliseconds a synchronous request may take in all; 0 or less: no such limit

    // GET: asynchronous (PageReceived), asynchronous into a file (DownloadComplete),
    // synchronous into a file (true on error code 0), synchronous (the body,
    // empty when none arrived).
    virtual void Get(const QString& url);
    virtual void Get(const QString& url, const FolderItem& file);
    virtual bool Get(const QString& url, const FolderItem& file, int timeout);
    virtual QByteArray Get(const QString& url, int timeout);

    // HEAD: asynchronous (HeadersReceived), synchronous (nullopt when no response arrived).
    virtual void GetHeaders(const QString& url);
    virtual std::optional<InternetHeaders> GetHeaders(const QString& url, int timeout);

    // Any method (a token such as "GET" or "DELETE"), with the shapes of Get.
    virtual void SendRequest(const QString& method, const QString& url);
    virtual void SendRequest(const QString& method, const QString& url, const FolderItem& file);
    virtual bool SendRequest(const QString& method, const QString& url, const FolderItem& file, int timeout);
    virtual QByteArray SendRequest(const QString& method, const QString& url, int timeout);

    int HTTPStatusCode() const { return mStatus; }  // of the last response; 0 when none
    int ErrorCode() const { return mError; }
    // More about a failed last request than ErrorCode tells: the server's
    // machine refused the connection (kErrorConnectionFailed), or the request
    // ran out of its Deadline (kErrorTimedOut, as a time-out of silence does).
    bool ConnectionRefused() const { return mRefused; }
    bool DeadlinePassed() const { return mDeadlinePassed; }
    bool IsConnected() const;  // a request is under way
    void Disconnect();         // stops the request under way; raises no event

signals:
    // totalBytes is -1 when the server did not announce the length.
    void ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    void PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers, const QByteArray& content);
    void HeadersReceived(const InternetHeaders& headers, int httpStatus);
    void DownloadComplete(const QString& url, int httpStatus, const InternetHeaders& headers, const FolderItem& file);
    void Error(int code);

protected:
    // A server asks for credentials. Return true with a user name and password
    // to answer; false declines, and the request ends with the server's 401.
    // Asked once per request: a second challenge is declined without asking.
    virtual bool Event_AuthenticationRequired(const QString& realm, const InternetHeaders& headers, QString& name,
                                              QString& password);

private:
    enum class Sink { Memory, File, Discard };
    struct Request;

    std::shared_ptr<Request> Start(const QString& method, const QString& url, Sink sink, const FolderItem* file,
                                   bool synchronous);
    void Wait(const std::shared_ptr<Request>& request, int timeout);
    void OnData(const std::shared_ptr<Request>& request);
    void OnFinished(const std::shared_ptr<Request>& request);
    void OnAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
    void Finish(const std::shared_ptr<Request>& request, int code, bool raiseEvents);

    QNetworkAccessManager* mManager;
    std::shared_ptr<Request> mActive;
    int mStatus = 0;
    int mError = 0;
    bool mRefused = false;
    bool mDeadlinePassed = false;
};
