/*
 * Derives a file's name and existence from its stored path.
 */
#include "FolderItem.h"

#include <QFileInfo>

QString FolderItem::Name() const
{
    return QFileInfo(mPath).fileName();
}

bool FolderItem::Exists() const
{
    return !mPath.isEmpty() && QFileInfo::exists(mPath);
}
