#pragma once
// Whole files in tests: the old content that a failure must leave alone, what
// a run wrote, and a hash to show that a file was not changed. Also where the
// repository's own files (fixtures, golden files) are.

#include <QByteArray>
#include <QString>

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes as the file's whole content; a failure fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

// SHA-256 of readFile(path): equal before and after means unchanged.
QByteArray fileHash(const QString& path);

// A file of the source tree, by its path from the top folder.
QString sourcePath(const QString& relative);
