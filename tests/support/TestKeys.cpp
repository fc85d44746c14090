/*
 * Makes throwaway RSA keys with OpenSSL's EVP interface and hands them out as the hexadecimal
 * public key, raw signatures, whole packets and PEM text. The OpenSSL key sits in a private struct
 * owned by the object, so users of the header need no OpenSSL types. Packets are built on the
 * signing method, and the RSA and elliptic-curve public keys share one DER encoder.
 */
#include "TestKeys.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <stdexcept>

struct TestKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

QString publicHex(EVP_PKEY* pkey)
{
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_PUBKEY allocates the buffer itself, so it is copied below and then
    // released with OPENSSL_free.
    const int size = i2d_PUBKEY(pkey, &der);
    if (size <= 0)
        throw std::runtime_error("i2d_PUBKEY failed");
    const QByteArray bytes(reinterpret_cast<const char*>(der), size);
    OPENSSL_free(der);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace

TestKey::TestKey(int bits) : mKey(std::make_unique<Key>())
{
    mKey->pkey = EVP_RSA_gen(static_cast<unsigned>(bits));
    if (!mKey->pkey)
        throw std::runtime_error("EVP_RSA_gen failed");
}

// Defaulted here, not in the header, because the unique_ptr needs the complete Key to delete it.
TestKey::~TestKey() = default;

QString TestKey::PublicKeyHex() const
{
    return publicHex(mKey->pkey);
}

QByteArray TestKey::Sign(const QByteArray& data) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    // The first EVP_DigestSign has no output buffer and only reports the room needed, 256 bytes
    // for a 2048-bit key. The second signs and sets the size really used.
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, mKey->pkey) == 1
        && EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(data.constData()),
                          size_t(data.size()))
               == 1) {
        signature.resize(qsizetype(size));
        if (EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
            != 1)
            signature.clear();
        signature.resize(qsizetype(size));
    }
    EVP_MD_CTX_free(context);
    if (signature.isEmpty())
        throw std::runtime_error("EVP_DigestSign failed");
    return signature;
}

QByteArray TestKey::Packet(const QByteArray& data, const QByteArray& lineBreak) const
{
    return "VEZI " + Sign(data).toHex() + lineBreak + data;
}

QByteArray TestKey::PrivateKeyPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, mKey->pkey, nullptr, nullptr, 0, nullptr, nullptr);
    char* text = nullptr;
    // The text belongs to the BIO, so it must be copied before BIO_free.
    const long size = BIO_get_mem_data(bio, &text);
    const QByteArray pem(text, size);
    BIO_free(bio);
    return pem;
}

QString TestKey::EcPublicKeyHex()
{
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    if (!pkey)
        throw std::runtime_error("EVP_EC_gen failed");
    const QString hex = publicHex(pkey);
    EVP_PKEY_free(pkey);
    return hex;
}
