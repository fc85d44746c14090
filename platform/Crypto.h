#pragma once
// RSA signature checks and hexadecimal text, on OpenSSL. The update check
// verifies the update packet with these: the publisher signs the packet's data
// with stock tools (`openssl dgst -sha256 -sign`), which is RSA PKCS#1 v1.5
// over a SHA-256 digest, and the program carries the public half of the key as
// the hexadecimal text of its DER SubjectPublicKeyInfo
// (`openssl rsa -pubout -outform DER`).

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace platform {

// The bytes that hex spells, two digits per byte, either letter case. Nullopt
// for text of odd length or with anything but hexadecimal digits in it (white
// space included); the empty text is the empty byte string.
std::optional<QByteArray> DecodeHex(QStringView hex);
std::optional<QByteArray> DecodeHex(const QByteArray& hex);

// Whether signature is an RSA PKCS#1 v1.5 signature of SHA-256(data) made with
// the private half of publicKeyHex, the hexadecimal DER SubjectPublicKeyInfo of
// an RSA key of any size. A key that does not decode (bad hex, not DER, not an
// RSA key, bytes after the key) verifies nothing. Never throws.
bool RSAVerifySignature(const QByteArray& data, const QByteArray& signature, QStringView publicKeyHex);

}  // namespace platform
