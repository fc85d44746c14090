/*
 * Takes the write bits off a folder, then tries to create a file in it, since the permission bits
 * alone do not tell whether this process is held back.
 */
#include "ReadOnlyFolder.h"

#include <QDir>

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : mPath(path), mOldPermissions(QFile::permissions(path))
{
    QFile::setPermissions(mPath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                     | QFile::ReadOther | QFile::ExeOther);
    QFile probe(QDir(mPath).filePath(QStringLiteral(".read-only-probe")));
    mRefusesWrites = !probe.open(QIODevice::WriteOnly);
    // The probe got in, so it is removed again.
    if (!mRefusesWrites) {
        probe.close();
        probe.remove();
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    QFile::setPermissions(mPath, mOldPermissions);
}
