#pragma once
// Where the start-up check looks for updates and the key it trusts. Both are
// settings of the application (QSettings, organisation "Varnolt", application
// "Varnolt"), keys "update/url" and "update/publicKey", with the built-in
// values as their defaults, so that a user or an installer can point the
// program at another update server, together with that server's public key.

#include <QString>

namespace Vezi {

// http://updates.varnolt.invalid/varnolt/UpdateInformation.html: a placeholder
// under a reserved domain until a real update server exists.
QString BuiltInUpdateURL();
// The hexadecimal DER SubjectPublicKeyInfo of the publisher's RSA key (2048 bits).
QString BuiltInPublicRSAKey();

// The settings, or the built-in values where they are not set.
QString UpdateURLSetting();
QString PublicRSAKeySetting();

}  // namespace Vezi
