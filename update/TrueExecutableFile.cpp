/*
 * Climbs from the executable's folder towards the root until a folder named "Contents" turns up,
 * and otherwise answers with the folder it started from.
 */
#include "TrueExecutableFile.h"

#include "HostApplication.h"

#include <QDir>
#include <QFileInfo>

namespace Vezi {

FolderItem TrueExecutableFile()
{
    const QString holder = QFileInfo(Host().ExecutableFile()).absolutePath();
    QString folder = holder;
    while (true) {
        const QFileInfo info(folder);
        if (info.fileName().compare(QLatin1String("Contents"), Qt::CaseInsensitive) == 0)
            return FolderItem(info.absolutePath());
        // A root is its own parent, so without this stop the climb would not end.
        if (QDir(folder).isRoot() || folder.isEmpty())
            break;
        folder = info.absolutePath();
    }
    return FolderItem(holder);
}

}  // namespace Vezi
