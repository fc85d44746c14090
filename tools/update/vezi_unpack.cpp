// vezi unpack ZIP DIR: unpacks ZIP into DIR with the update engine's archive
// shell, as the update window does, and prints "ok" or the error.
#include "VeziCommands.h"
#include "ZipShell.h"

#include <QFileInfo>

int UnpackCommand(const QStringList& arguments)
{
    const QString archive = QFileInfo(arguments[0]).absoluteFilePath();
    const QString folder = QFileInfo(arguments[1]).absoluteFilePath();
    if (!QFileInfo(archive).isFile()) {
        PrintLine(stderr, QStringLiteral("vezi: no such archive: ") + archive);
        return 1;
    }

    Vezi::ZipShell zipper;
    zipper.Mode = 0;
    zipper.Decompress(FolderItem(archive), FolderItem(folder));
    if (zipper.ErrorCode() != 0) {
        const QString message = zipper.Result().trimmed();
        PrintLine(stderr,
                  QStringLiteral("vezi: ")
                      + (message.isEmpty() ? QStringLiteral("unpacking failed with status %1").arg(zipper.ErrorCode())
                                           : message));
        return 1;
    }
    PrintLine(stdout, QStringLiteral("ok"));
    return 0;
}
