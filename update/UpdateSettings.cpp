#include "UpdateSettings.h"

#include "UpdateServer.h"

#include <QSettings>

namespace Vezi {

namespace {

QString setting(const char* key, const QString& builtIn)
{
    // The object is made anew for each call, so a changed setting counts from the next call on.
    // QSettings looks in the user's settings before the system-wide ones, and builtIn is used only
    // when the key is in neither.
    const QSettings settings(QStringLiteral("Varnolt"), QStringLiteral("Varnolt"));
    return settings.value(QLatin1String(key), builtIn).toString();
}

}  // namespace

QString BuiltInUpdateURL()
{
    return QStringLiteral(VARNOLT_UPDATE_URL);
}

QString BuiltInPublicRSAKey()
{
    // Only the public half: the private key stays with whoever publishes updates.
    return QStringLiteral(VARNOLT_UPDATE_PUBLIC_KEY);
}

QString UpdateURLSetting()
{
    return setting("update/url", BuiltInUpdateURL());
}

// Looked up independently of the URL: if only the address is changed, packets from there are still
// checked against the built-in key.
QString PublicRSAKeySetting()
{
    return setting("update/publicKey", BuiltInPublicRSAKey());
}

bool UpdateServerConfigured()
{
    return !UpdateURLSetting().trimmed().isEmpty();
}

}  // namespace Vezi
