#include "HTTPSSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace Vezi {

HTTPSSocket::HTTPSSocket(QObject* parent) : HTTPSecureSocket(parent)
{
    Deadline = FetchDeadline();
}

void HTTPSSocket::Get(const QString& url)
{
    QString address = url;
    SetSecure(address);
    HTTPSecureSocket::Get(address);
}

void HTTPSSocket::Get(const QString& url, const FolderItem& file)
{
    QString address = url;
    SetSecure(address);
    HTTPSecureSocket::Get(address, file);
}

bool HTTPSSocket::Get(const QString& url, const FolderItem& file, int timeout)
{
    QString address = url;
    SetSecure(address);
    return HTTPSecureSocket::Get(address, file, timeout);
}

QByteArray HTTPSSocket::Get(const QString& url, int timeout)
{
    QString address = url;
    SetSecure(address);
    return HTTPSecureSocket::Get(address, timeout);
}

void HTTPSSocket::GetHeaders(const QString& url)
{
    QString address = url;
    SetSecure(address);
    HTTPSecureSocket::GetHeaders(address);
}

std::optional<InternetHeaders> HTTPSSocket::GetHeaders(const QString& url, int timeout)
{
    QString address = url;
    SetSecure(address);
    return HTTPSecureSocket::GetHeaders(address, timeout);
}

void HTTPSSocket::SendRequest(const QString& method, const QString& url)
{
    QString address = url;
    SetSecure(address);
    HTTPSecureSocket::SendRequest(method, address);
}

void HTTPSSocket::SendRequest(const QString& method, const QString& url, const FolderItem& file)
{
    QString address = url;
    SetSecure(address);
    HTTPSecureSocket::SendRequest(method, address, file);
}

bool HTTPSSocket::SendRequest(const QString& method, const QString& url, const FolderItem& file, int timeout)
{
    QString address = url;
    SetSecure(address);
    return HTTPSecureSocket::SendRequest(method, address, file, timeout);
}

QByteArray HTTPSSocket::SendRequest(const QString& method, const QString& url, int timeout)
{
    QString address = url;
    SetSecure(address);
    return HTTPSecureSocket::SendRequest(method, address, timeout);
}

QString HTTPSSocket::GetRedirectAddress(const QString& url, int timeout, int maxRedirects)
{
    if (url.isEmpty())
        return url;
    const bool limited = maxRedirects >= 1;
    QString current = url;
    // Without a hop limit a redirect cycle would never end: there an address
    // seen before ends the walk.
    QSet<QString> visited{current};
    const int deadline = Deadline;
    QElapsedTimer walk;
    walk.start();
    for (;;) {
        if (deadline > 0) {
            const qint64 left = deadline - walk.elapsed();
            if (left <= 0)
                break;
            Deadline = int(left);
        }
        const std::optional<InternetHeaders> headers = GetHeaders(current, timeout);
        if (!headers)
            break;
        const QString location = headers->Value(QStringLiteral("Location"));
        if (location.isEmpty())
            break;
        // A relative reference ("/download/2.zip") means the server that sent
        // it; on its own it names no server at all.
        const QUrl reference(location.trimmed());
        const QUrl base(current.trimmed());
        if (reference.isRelative() && !base.isRelative() && !base.host().isEmpty())
            current = base.resolved(reference).toString(QUrl::FullyEncoded);
        else
            current = location;
        if (limited && --maxRedirects == 0)
            break;
        if (!limited && visited.contains(current))
            break;
        visited.insert(current);
        QCoreApplication::processEvents();
    }
    Deadline = deadline;
    return current.trimmed();
}

bool HTTPSSocket::Event_AuthenticationRequired(const QString& realm, const InternetHeaders& headers, QString& name,
                                               QString& password)
{
    // Basic credentials over plain HTTP are readable by anyone on the way.
    if (!Secure)
        return false;
    bool accepted = false;
    emit AuthenticationRequired(realm, headers, name, password, accepted);
    if (accepted)
        return true;
    if (!Username.isEmpty()) {
        name = Username;
        password = Password;
        return true;
    }
    return false;
}

void HTTPSSocket::SetSecure(QString& url)
{
    const bool secure = ForceSecure
                        || url.trimmed().left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
    Secure = secure;
    Port = secure ? 443 : 80;
    ConnectionType = 3;

    // The scheme is matched in any letter case, as the secure test above is.
    static const QRegularExpression credentials(QStringLiteral("^(?:https?://)([^:/\\x20@]+):([^:/\\x20@]*)@(.*)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = credentials.match(url);
    if (match.hasMatch()) {
        Username = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        Password = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
        url = match.captured(3);
    } else {
        Username.clear();
        Password.clear();
    }
}

}  // namespace Vezi
