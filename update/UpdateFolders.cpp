#include "UpdateFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace Vezi {

namespace {

// Qt answers an empty path when TMPDIR names a folder that is not there;
// that must not become the current folder.
QByteArray tempTemplate(const char* stem)
{
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        throw std::runtime_error(QStringLiteral("The system's temporary folder is not there: %1")
                                     .arg(QString::fromLocal8Bit(qgetenv("TMPDIR")))
                                     .toStdString());
    return QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(stem))) + "XXXXXX";
}

std::runtime_error systemError(const QString& what, const QByteArray& path)
{
    const int error = errno;
    return std::runtime_error(QStringLiteral("%1 %2: %3")
                                  .arg(what, QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error)))
                                  .toStdString());
}

void deleteTree(const QByteArray& path);

void deleteEntry(const QByteArray& path, const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        deleteTree(path);
    else
        ::unlink(path.constData());
}

// One folder, entries listed completely before anything goes.
void deleteTree(const QByteArray& path)
{
    if (::access(path.constData(), W_OK) != 0)
        return;
    const QString folder = QFile::decodeName(path);
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    QList<QByteArray> folders;
    QList<QByteArray> others;
    for (const QString& name : names) {
        const QByteArray entry = QFile::encodeName(QDir(folder).filePath(name));
        struct stat info;
        if (::lstat(entry.constData(), &info) != 0)
            continue;
        (S_ISDIR(info.st_mode) ? folders : others).append(entry);
    }
    for (const QByteArray& entry : folders)
        deleteTree(entry);
    for (const QByteArray& entry : others)
        ::unlink(entry.constData());
    ::rmdir(path.constData());
}

}  // namespace

bool IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

FolderItem GetTemporaryFolder()
{
    QByteArray path = tempTemplate("Vezi-");
    if (!::mkdtemp(path.data()))
        throw systemError(QStringLiteral("Cannot make a temporary folder"), path);
    return FolderItem(QFile::decodeName(path));
}

FolderItem GetTemporaryFile()
{
    QByteArray path = tempTemplate("Vezi-pid-");
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        throw systemError(QStringLiteral("Cannot make a temporary file"), path);
    ::close(fd);
    return FolderItem(QFile::decodeName(path));
}

void DeleteRecursive(const FolderItemRef& item)
{
    if (!item || item->NativePath().isEmpty())
        return;
    const QByteArray path = QFile::encodeName(item->NativePath());
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return;
    // A link is the link's own: removing it changes only the folder it is in.
    if (!S_ISLNK(info.st_mode) && ::access(path.constData(), W_OK) != 0)
        return;
    deleteEntry(path, info);
}

}  // namespace Vezi
