/*
 * Reads the update address and public key from the stored settings, with compiled-in values to
 * fall back on.
 */
#include "UpdateSettings.h"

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
    return QStringLiteral("http://updates.varnolt.invalid/varnolt/UpdateInformation.html");
}

QString BuiltInPublicRSAKey()
{
    // Only the public half: the private key stays with whoever publishes updates.
    return QStringLiteral(
        "30820122300D06092A864886F70D01010105000382010F003082010A0282010100AD37E3C81893D782DDAF299157446F"
        "F6B3C2B5DD4A3C53A4788659B57E476C81C7D4E7336AE16BB06DC472C473F96E25AF54D35EEFC3FDA723FB25066CF6A2"
        "6D9C8B55EC3E070ABF6C48283EF0BF37413F36B3EACFF1863BB90B8E86AF0CAF2F5C6AF78D2743D744A34D8B059813D6"
        "0D41840D9DD7BD9B9BCA1A1EC4B836948D1016B3D3817255B8D00ECF114268F7A0BD074AE86867BDC08747273D513106"
        "0F69EE5FFCDF70FD62DD09EEC16B8B8FB95A0C4F4BB3A1CC258FCA2FFFAD1397B9B2F4A4E1FC50B854A5F9754F5D47E9"
        "B171FAAB9DB29317368899FF11CB8EB748B88CD73C7D5FA180508C469EC25E921CEA60D6AE9D11DDCB8CAB35225EC9CA"
        "AB0203010001");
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

}  // namespace Vezi
