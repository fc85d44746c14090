#include "UpdateFolders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vezi {

const char kOwnerMarkerName[] = ".vezi-owner";

namespace {

const char kFolderStem[] = "Vezi-";
// The marker's name while it is being made, before it is locked.
const char kPassingMarkerName[] = ".vezi-owner-new";

// The temporary folders this process made and still holds, each with the
// descriptor of its locked marker.
QHash<QString, int>& heldFolders()
{
    static QHash<QString, int> held;
    return held;
}

QString heldKey(const QString& path)
{
    return QDir::cleanPath(path);
}

// The marker of a new folder, locked before it gets its name: a marker under
// its own name is locked for as long as its maker lives. -1 where the file
// system cannot lock; the folder then gets no marker and is never taken for
// a leftover.
int makeMarker(const QByteArray& folder)
{
    const QByteArray passing = folder + '/' + kPassingMarkerName;
    const QByteArray marker = folder + '/' + kOwnerMarkerName;
    const int fd = ::open(passing.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_SH) != 0 || ::rename(passing.constData(), marker.constData()) != 0) {
        ::close(fd);
        ::unlink(passing.constData());
        return -1;
    }
    return fd;
}

// The folder's marker opened without following a link, when it is a file of
// this user; -1 otherwise.
int openMarker(const QByteArray& folder, int flags)
{
    const QByteArray marker = folder + '/' + kOwnerMarkerName;
    const int fd = ::open(marker.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | flags);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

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
    // errno is copied first, because the string work below may change it.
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
    QByteArray path = tempTemplate(kFolderStem);
    if (!::mkdtemp(path.data()))
        throw systemError(QStringLiteral("Cannot make a temporary folder"), path);
    const QString folder = QFile::decodeName(path);
    if (const int marker = makeMarker(path); marker >= 0)
        heldFolders().insert(heldKey(folder), marker);
    return FolderItem(folder);
}

int HandOverTemporaryFolder(const FolderItem& folder)
{
    if (!heldFolders().contains(heldKey(folder.NativePath())))
        return -1;
    const int fd = openMarker(QFile::encodeName(folder.NativePath()), 0);
    if (fd < 0)
        return -1;
    // Above the descriptors a shell's redirections name (0 to 9).
    const int handed = ::flock(fd, LOCK_SH) == 0 ? ::fcntl(fd, F_DUPFD, 10) : -1;
    ::close(fd);
    return handed;
}

int RemoveLeftoverTemporaryFolders()
{
    const QString temporary = QDir::tempPath();
    if (temporary.isEmpty() || QDir::isRelativePath(temporary))
        return 0;
    int removed = 0;
    const QStringList names = QDir(temporary).entryList({QString::fromLatin1(kFolderStem) + QLatin1Char('*')},
                                                        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot
                                                            | QDir::CaseSensitive);
    for (const QString& name : names) {
        const QString folder = QDir(temporary).filePath(name);
        if (heldFolders().contains(heldKey(folder)))
            continue;
        const QByteArray path = QFile::encodeName(folder);
        struct stat info;
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int marker = openMarker(path, O_CLOEXEC);
        if (marker < 0)
            continue;
        // Nobody else holds it: no process owns the folder any more.
        if (::flock(marker, LOCK_EX | LOCK_NB) == 0) {
            DeleteRecursive(FolderItem(folder));
            ++removed;
        }
        ::close(marker);
    }
    return removed;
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
    const QString key = heldKey(item->NativePath());
    if (heldFolders().contains(key) && ::lstat(path.constData(), &info) != 0)
        ::close(heldFolders().take(key));
}

}  // namespace Vezi
