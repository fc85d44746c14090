#pragma once
// The update packet as it arrives: a header line "VEZI " + the signature as
// hexadecimal digits, one line break (CR LF, LF or CR), then the data, the
// JSON array of update entries, byte for byte as the server sent it. The
// signature covers exactly those data bytes. The update checker reads packets
// with these; they are free functions so that the fuzz target reaches them too.

#include <QByteArray>
#include <QString>

namespace Vezi {

// "VEZI ".
QByteArray PacketMarker();

// Splits packet at its first line break: header is everything before the first
// CR or LF, data everything after that break (a CR LF counts as one break;
// further breaks belong to the data). Without any CR or LF the whole packet is
// the header and data is empty.
void SeparatePacket(const QByteArray& packet, QByteArray& header, QByteArray& data);

// Whether header begins with the marker, compared byte for byte (letter case counts).
bool HasPacketMarker(const QByteArray& header);

// Whether the signature in header (the hexadecimal text after the marker)
// verifies data with publicKeyHex (Crypto.h). A signature of odd length or
// with anything but hexadecimal digits never verifies.
bool PacketSignatureVerifies(const QByteArray& header, const QByteArray& data, const QString& publicKeyHex);

}  // namespace Vezi
