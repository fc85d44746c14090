// Hexadecimal text and the RSA check of the update packet, with keys made here.
#include "Crypto.h"
#include "TestKeys.h"

#include <gtest/gtest.h>

using platform::DecodeHex;
using platform::RSAVerifySignature;

TEST(Crypto, DecodeHexTakesPairsOfDigitsOnly)
{
    struct Case {
        const char* hex;
        // An empty array and nullopt are different results: "" decodes to zero bytes, while "abc"
        // is refused.
        std::optional<QByteArray> bytes;
    };
    // The row with a zero byte gives QByteArray the length 3, because without it the constructor
    // would stop at that first byte and the row would expect an empty array.
    const Case cases[] = {
        {"", QByteArray()},
        {"00ff7A", QByteArray("\x00\xff\x7a", 3)},
        {"ABCDEF", QByteArray("\xab\xcd\xef")},
        {"abc", std::nullopt},    // odd length
        {"0g", std::nullopt},     // not a digit
        {"00 11", std::nullopt},  // white space is not skipped
        {"0011\n", std::nullopt},
        {"+1", std::nullopt},
        {"0x11", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(DecodeHex(QString::fromLatin1(c.hex)), c.bytes);
        EXPECT_EQ(DecodeHex(QByteArray(c.hex)), c.bytes);
    }
    // Characters beyond Latin-1 whose low byte is a digit are not digits.
    EXPECT_EQ(DecodeHex(QStringView(u"\u0130"
                                    "0")),
              std::nullopt);
}

TEST(Crypto, VerifiesWhatTheKeySignedAndNothingElse)
{
    const TestKey key;
    const TestKey other;
    const QByteArray data = "[{\"Version\": \"1.3\"}]\r\n";
    const QByteArray signature = key.Sign(data);
    EXPECT_EQ(key.PublicKeyHex().size(), 588);  // 294 bytes of DER for 2048 bits

    EXPECT_TRUE(RSAVerifySignature(data, signature, key.PublicKeyHex()));
    EXPECT_TRUE(RSAVerifySignature(data, signature, key.PublicKeyHex().toLower()));
    // Empty data can be signed like any other; it is the empty signature that is refused, in the
    // table below.
    EXPECT_TRUE(RSAVerifySignature("", key.Sign(""), key.PublicKeyHex()));

    QByteArray flipped = signature;
    // Flipping the lowest bit of one byte keeps the signature at 256 bytes, so a length check
    // alone cannot refuse it.
    flipped[10] = char(flipped[10] ^ 1);
    QByteArray changedData = data;
    // Drops the final "\n" and leaves the "\r", so a change in the line ending alone must fail the
    // check.
    changedData.chop(1);
    struct Case {
        const char* what;
        QByteArray data, signature;
        QString keyHex;
    };
    // The key rows fail at different stages. Of the 588 digits, chopped(1) leaves 587, which is no
    // whole number of bytes; chopped(2) leaves 586, which decode to 293 bytes of DER that end too
    // early; adding "00" gives 295 bytes, a complete key with one byte left over.
    const Case refused[] = {
        {"data changed", changedData, signature, key.PublicKeyHex()},
        {"signature changed", data, flipped, key.PublicKeyHex()},
        {"signature cut short", data, signature.left(signature.size() - 1), key.PublicKeyHex()},
        {"signature longer", data, signature + '\0', key.PublicKeyHex()},
        {"no signature", data, QByteArray(), key.PublicKeyHex()},
        {"another key", data, signature, other.PublicKeyHex()},
        {"no key", data, signature, QString()},
        {"key not hex", data, signature, key.PublicKeyHex().replace(0, 1, "Z")},
        {"key of odd length", data, signature, key.PublicKeyHex().chopped(1)},
        {"key cut short", data, signature, key.PublicKeyHex().chopped(2)},
        {"key with bytes after it", data, signature, key.PublicKeyHex() + "00"},
        {"key that is no DER", data, signature, QStringLiteral("DEADBEEF")},
        {"not an RSA key", data, signature, TestKey::EcPublicKeyHex()},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(RSAVerifySignature(c.data, c.signature, c.keyHex)) << c.what;
}

TEST(Crypto, KeysOfAnySizeAreRead)
{
    // One size below and one above the 2048 bits of the previous test, so the check cannot count
    // on a fixed key or signature length.
    for (int bits : {1024, 3072}) {
        const TestKey key(bits);
        EXPECT_TRUE(RSAVerifySignature("data", key.Sign("data"), key.PublicKeyHex())) << bits;
    }
}
