/*
 * Splits a fetched packet into header and data and checks the signature over the data bytes
 * exactly as received.
 */
#include "UpdatePacket.h"

#include "Crypto.h"

namespace Vezi {

QByteArray PacketMarker()
{
    return QByteArrayLiteral("VEZI ");
}

void SeparatePacket(const QByteArray& packet, QByteArray& header, QByteArray& data)
{
    qsizetype end = 0;
    while (end < packet.size() && packet[end] != '\r' && packet[end] != '\n')
        ++end;
    if (end == packet.size()) {
        header = packet;
        data.clear();
        return;
    }
    qsizetype start = end + 1;
    // For "VEZI AB\r\n[]" end is 7 and start moves from 8 to 9, so the data is "[]".
    if (packet[end] == '\r' && start < packet.size() && packet[start] == '\n')
        ++start;
    header = packet.left(end);
    data = packet.mid(start);
}

bool HasPacketMarker(const QByteArray& header)
{
    return header.startsWith(PacketMarker());
}

bool PacketSignatureVerifies(const QByteArray& header, const QByteArray& data, const QString& publicKeyHex)
{
    // mid drops the marker's length without looking at those bytes, so HasPacketMarker has to be
    // asked first.
    const std::optional<QByteArray> signature = platform::DecodeHex(header.mid(PacketMarker().size()));
    return signature && platform::RSAVerifySignature(data, *signature, publicKeyHex);
}

}  // namespace Vezi
