#pragma once
// Whole files in tests: the old content that a failure must leave alone, what
// a run wrote, and a hash to show that a file was not changed. Also where the
// repository's own files (fixtures, golden files) are.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes bytes as the file's whole content; a failure fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

// SHA-256 of readFile(path): equal before and after means unchanged.
inline QByteArray fileHash(const QString& path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

// A file of the source tree, by its path from the top folder.
inline QString sourcePath(const QString& relative)
{
    return QStringLiteral(VARNOLT_SOURCE_DIR "/") + relative;
}
