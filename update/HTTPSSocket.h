#pragma once
// The update engine's HTTP client. Every request first decides from its own
// address whether it is secure (an "https://" scheme in any letter case, or
// ForceSecure) and takes a user name and password written into the address
// ("https://name:password@host/...") out of it; the server's authentication
// challenge is then answered with them. GetRedirectAddress resolves an
// address's redirections in advance with HEAD requests, so that the real
// request goes straight to the final address.
//
// Used on the event-loop thread by the update check and the information model
// (synchronous Get with a time-out) and by the update window (asynchronous Get
// into a file). Credentials are given only over TLS: over plain HTTP a
// challenge is declined, whoever could answer it, so they never cross the
// network in the clear. They live in memory only: nothing logs, shows or
// writes them.
//
// Every synchronous request has an overall limit as well as its time-out
// (Deadline, from FetchDeadline when the socket is made): a server that sends
// a byte now and then cannot hold the start-up for longer than that.

#include "HTTPSecureSocket.h"
#include "RequestLimits.h"

namespace Vezi {

class HTTPSSocket : public HTTPSecureSocket {
    Q_OBJECT

public:
    explicit HTTPSSocket(QObject* parent = nullptr);

    // Every request secure, on port 443 unless the address names a port.
    bool ForceSecure = false;

    void Get(const QString& url) override;
    void Get(const QString& url, const FolderItem& file) override;
    bool Get(const QString& url, const FolderItem& file, int timeout) override;
    QByteArray Get(const QString& url, int timeout) override;
    void GetHeaders(const QString& url) override;
    std::optional<InternetHeaders> GetHeaders(const QString& url, int timeout) override;
    void SendRequest(const QString& method, const QString& url) override;
    void SendRequest(const QString& method, const QString& url, const FolderItem& file) override;
    bool SendRequest(const QString& method, const QString& url, const FolderItem& file, int timeout) override;
    QByteArray SendRequest(const QString& method, const QString& url, int timeout) override;

    // The address that url's redirections lead to, followed with one HEAD
    // request per hop (each with the time-out), at most maxRedirects hops when
    // that is 1 or more. Any response with a non-empty Location counts, whatever
    // its status; a relative Location is resolved against the address it came
    // from. The walk stops at the first hop without an answer or a Location and
    // returns the address reached, trimmed; an empty url is returned at once.
    // The whole walk keeps within Deadline: each hop gets what is left of it.
    virtual QString GetRedirectAddress(const QString& url, int timeout, int maxRedirects);

signals:
    // Raised when a server asks for credentials over TLS. A handler that sets
    // accepted answers with the name and password it leaves; otherwise the
    // credentials of the request's address answer, and without those the
    // challenge is declined. Over plain HTTP it is not raised: the challenge
    // is declined and the request ends with the server's answer (a 401).
    void AuthenticationRequired(const QString& realm, const InternetHeaders& headers, QString& name, QString& password,
                                bool& accepted);

protected:
    bool Event_AuthenticationRequired(const QString& realm, const InternetHeaders& headers, QString& name,
                                      QString& password) override;

private:
    void SetSecure(QString& url);

    QString Username;
    QString Password;
};

}  // namespace Vezi
