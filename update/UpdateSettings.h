#pragma once
// Where the start-up check looks for updates and the key it trusts. Both are
// settings of the application (QSettings, organisation "Varnolt", application
// "Varnolt"), keys "update/url" and "update/publicKey", with the built-in
// values as their defaults, so that a user or an installer can point the
// program at another update server, together with that server's public key.
//
// The built-in values are build settings (the CMake cache variables
// VARNOLT_UPDATE_URL and VARNOLT_UPDATE_PUBLIC_KEY), empty unless whoever
// builds the program sets them. Without an address, built in or set, there is
// no update server and the start-up makes no update check.

#include <QString>

namespace Vezi {

// The address of the update packet that the build names; empty when none.
QString BuiltInUpdateURL();
// The hexadecimal DER SubjectPublicKeyInfo of the publisher's RSA key (2048
// bits) that the build names; empty when none.
QString BuiltInPublicRSAKey();

// The settings, or the built-in values where they are not set.
QString UpdateURLSetting();
QString PublicRSAKeySetting();

// Whether an update server is named: the address setting holds more than
// white space.
bool UpdateServerConfigured();

}  // namespace Vezi
