/*
 * Reads, writes and hashes whole files for tests, the hash going through the same read as the
 * rest.
 */
#include "FileBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray fileHash(const QString& path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

QString sourcePath(const QString& relative)
{
    return QStringLiteral(VARNOLT_SOURCE_DIR "/") + relative;
}
