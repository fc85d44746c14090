// vezi unpack ZIP DIR: unpacks ZIP into DIR with the update engine's archive
// shell, as the update window does, and prints "ok" or the error.
#include "ZipShell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

int RunUnpack(int argc, char** argv)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: vezi unpack ZIP DIR\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    if (!QFileInfo(archive).isFile()) {
        err << "no such archive: " << archive << "\n";
        return 1;
    }

    Vezi::ZipShell zipper;
    zipper.Mode = 0;
    zipper.Decompress(FolderItem(archive), FolderItem(folder));
    if (zipper.ErrorCode() != 0) {
        const QString message = zipper.Result().trimmed();
        err << (message.isEmpty() ? QStringLiteral("unpacking failed with status %1").arg(zipper.ErrorCode())
                                  : message)
            << "\n";
        return 1;
    }
    out << "ok\n";
    return 0;
}
