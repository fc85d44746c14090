#pragma once
// RSA key pairs made at run time for the tests of the update packet: the
// public half as the program takes it (hexadecimal DER SubjectPublicKeyInfo)
// and signatures as `openssl dgst -sha256 -sign` makes them. No key is kept
// anywhere but in memory.
//
//     TestKey key;
//     server.Route("/p", LocalHttpServer::Body(key.Packet("[]")));
//     checker->ServerPublicRSAKey = key.PublicKeyHex();

#include <QByteArray>
#include <QString>
#include <memory>

class TestKey {
public:
    // A fresh RSA key pair of that many bits.
    explicit TestKey(int bits = 2048);
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    QString PublicKeyHex() const;  // upper-case
    // RSA PKCS#1 v1.5 over SHA-256 of data.
    QByteArray Sign(const QByteArray& data) const;
    // "VEZI " + the signature of data in hexadecimal + lineBreak + data.
    QByteArray Packet(const QByteArray& data, const QByteArray& lineBreak = "\n") const;
    // The private key as PEM text, for the command-line tools.
    QByteArray PrivateKeyPem() const;

    // The public key of a fresh elliptic-curve pair: a valid key, not an RSA one.
    static QString EcPublicKeyHex();

private:
    struct Key;
    std::unique_ptr<Key> mKey;
};
