/*
 * Turns hexadecimal text into bytes and checks RSA signatures over SHA-256 with OpenSSL.
 * RSAVerifySignature decodes the key text, hands the DER bytes to verify and then empties the
 * error queue whatever the outcome. A bad key, a bad signature and an OpenSSL failure all come
 * back as the same false.
 */
#include "Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace platform {

namespace {

int hexDigit(uint c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

// hex is a callable that gives the character at an index, so both overloads share this loop. It
// receives whole UTF-16 units: U+0131 is refused, where a cut to one byte would read it as the
// digit 1. "1F" gives 1 << 4 | 15, the byte 31.
template <typename Text>
std::optional<QByteArray> decode(const Text& hex, qsizetype size)
{
    if (size % 2 != 0)
        return std::nullopt;
    QByteArray bytes(size / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; i += 2) {
        const int high = hexDigit(hex(i));
        const int low = hexDigit(hex(i + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i / 2] = char(high << 4 | low);
    }
    return bytes;
}

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool verify(const QByteArray& data, const QByteArray& signature, const QByteArray& der)
{
    if (der.isEmpty() || signature.isEmpty())
        return false;
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_PUBKEY moves cursor past the bytes it parsed, which is what lets the next test notice
    // leftovers.
    std::unique_ptr<EVP_PKEY, KeyFree> key(d2i_PUBKEY(nullptr, &cursor, long(der.size())));
    // The whole text is the key: trailing bytes mean it is not the key we were given.
    if (!key || cursor != reinterpret_cast<const unsigned char*>(der.constData()) + der.size())
        return false;
    // Other key types, RSA-PSS among them, parse without error and are turned away here.
    if (EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    // The call returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors, so a plain truth test would accept an error.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()),
                            size_t(data.size()))
           == 1;
}

}  // namespace

std::optional<QByteArray> DecodeHex(QStringView hex)
{
    return decode([&](qsizetype i) { return uint(hex[i].unicode()); }, hex.size());
}

std::optional<QByteArray> DecodeHex(const QByteArray& hex)
{
    return decode([&](qsizetype i) { return uint(uchar(hex[i])); }, hex.size());
}

bool RSAVerifySignature(const QByteArray& data, const QByteArray& signature, QStringView publicKeyHex)
{
    const std::optional<QByteArray> der = DecodeHex(publicKeyHex);
    const bool verified = der && verify(data, signature, *der);
    // A failed check leaves its reasons in OpenSSL's per-thread queue; nobody reads them.
    ERR_clear_error();
    return verified;
}

}  // namespace platform
