#pragma once
// Writes small zip archives entry by entry, stored without compression, so
// that tests can craft entries no archiver would write: "../x", absolute
// names, a link followed by a file through it, names with line breaks.
//
//     ZipWriter zip;
//     zip.addLink("l", "/tmp/outside");
//     zip.addFile("l/f", "written through the link");
//     zip.save(path);

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <array>
#include <cstdint>

class ZipWriter {
public:
    void addFile(const QString& name, const QByteArray& data, quint32 mode = 0100644) { add(name, data, mode); }
    // A trailing slash marks a folder in a zip, so "d" and "d/" both become "d/".
    void addFolder(const QString& name) { add(name.endsWith('/') ? name : name + '/', {}, 040755); }
    // The target is the entry's data; only the mode 0120777 tells a link from a file.
    void addLink(const QString& name, const QString& target) { add(name, target.toUtf8(), 0120777); }

    // The whole archive.
    QByteArray bytes() const
    {
        QByteArray archive = mLocal;
        const quint32 centralStart = quint32(archive.size());
        archive += mCentral;
        QByteArray end;
        put32(end, 0x06054b50);
        put16(end, 0);
        put16(end, 0);
        put16(end, mCount);
        put16(end, mCount);
        put32(end, quint32(mCentral.size()));
        put32(end, centralStart);
        put16(end, 0);
        archive += end;
        return archive;
    }

    bool save(const QString& path) const
    {
        const QByteArray archive = bytes();
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(archive) == archive.size();
    }

private:
    void add(const QString& name, const QByteArray& data, quint32 mode)
    {
        const QByteArray rawName = name.toUtf8();
        const quint32 crc = crc32(data);
        // Taken before the header is appended, because the central record must point at the
        // header's first byte. After a first entry "a" with 2 bytes of data, the next offset is 30
        // + 1 + 2 = 33.
        const quint32 offset = quint32(mLocal.size());
        put32(mLocal, 0x04034b50);
        put16(mLocal, 20);
        put16(mLocal, 0x0800);  // names in UTF-8
        put16(mLocal, 0);       // stored
        put16(mLocal, 0);
        // DOS date 1 January 1980: month 1 shifted by 5, plus day 1. Zero would give month 0 and
        // day 0.
        put16(mLocal, 0x21);
        put32(mLocal, crc);
        // Compressed and uncompressed size, equal because the data is stored.
        put32(mLocal, quint32(data.size()));
        put32(mLocal, quint32(data.size()));
        put16(mLocal, quint16(rawName.size()));
        put16(mLocal, 0);
        mLocal += rawName;
        mLocal += data;

        put32(mCentral, 0x02014b50);
        put16(mCentral, 0x0314);  // made on Unix: the mode is in the external attributes
        put16(mCentral, 20);
        put16(mCentral, 0x0800);
        put16(mCentral, 0);
        put16(mCentral, 0);
        put16(mCentral, 0x21);
        put32(mCentral, crc);
        put32(mCentral, quint32(data.size()));
        put32(mCentral, quint32(data.size()));
        put16(mCentral, quint16(rawName.size()));
        put16(mCentral, 0);
        put16(mCentral, 0);
        put16(mCentral, 0);
        put16(mCentral, 0);
        // The Unix mode belongs in the upper 16 bits: a link's 0120777 becomes 0xA1FF0000.
        put32(mCentral, mode << 16);
        put32(mCentral, offset);
        mCentral += rawName;
        ++mCount;
    }

    static void put16(QByteArray& out, quint16 value)
    {
        const quint16 le = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&le), 2);
    }
    static void put32(QByteArray& out, quint32 value)
    {
        const quint32 le = qToLittleEndian(value);
        out.append(reinterpret_cast<const char*>(&le), 4);
    }
    static quint32 crc32(const QByteArray& data)
    {
        // Built once, on the first call. Entry i is the remainder of the single byte i, so the
        // loop below can take a byte per step instead of a bit.
        static const std::array<quint32, 256> table = [] {
            std::array<quint32, 256> t{};
            for (quint32 i = 0; i < 256; ++i) {
                quint32 c = i;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        quint32 crc = 0xFFFFFFFFu;
        for (char byte : data)
            crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
        return crc ^ 0xFFFFFFFFu;
    }

    QByteArray mLocal;
    QByteArray mCentral;
    quint16 mCount = 0;
};
