/*
 * Holds a download, its unpacking and the unpacked result to fixed rules; the transfer and the
 * unpacking themselves are the caller's work. DownloadFiles records each path before it is filled,
 * DownloadLimitProblem and UnpackBudgetFor measure against one process-wide set of limits, and
 * CheckNewApplication judges the result last. Refusals come back as text for the user, with an
 * empty string for no objection. CheckNewApplication also alters what it inspects, by clearing
 * permission bits through TreeCheck.
 */
#include "UpdateDownload.h"

#include "UpdateFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QPair>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Vezi {

namespace {

// The one copy of the limits. GetTransferLimits hands out a reference to it, so a later
// SetTransferLimits shows through references already taken.
TransferLimits& limits()
{
    static TransferLimits current;
    return current;
}

qint64 systemFreeBytes(const QString& folder)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize: 1000
    // blocks of 4096 bytes give 4,096,000. Widening both before multiplying keeps large disks from
    // overflowing a narrower type.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

QString sizeText(qint64 bytes)
{
    // The C locale gives the same text on every machine; 2 GiB of bytes reads "2 GiB".
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

QString tooLargeToDownload()
{
    return QStringLiteral("The update is larger than %1; it was not downloaded.").arg(sizeText(limits().MaxBytes));
}

QString tooLittleSpace(const QString& folder, const char* what)
{
    // All three values go into one arg call, so a folder name that contains "%1" is not itself
    // taken for a placeholder.
    return QStringLiteral("There is not enough free disk space to %1 the update: %2 must stay free in %3.")
        .arg(QString::fromLatin1(what), sizeText(limits().MinFreeBytes), folder);
}

QString mustHold(const QString& executableName)
{
    return QStringLiteral("The update's archive must hold one folder with the program \"%1\" and its files in it.")
        .arg(executableName);
}

bool lstatPath(const QString& path, struct stat& info)
{
    // lstat describes a link itself, where stat would describe its target; the checks below depend
    // on seeing links as links.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/tmp/App2" from counting as inside "/tmp/App". Plain text is
    // compared, so both paths must already be canonical.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Walks the new version's tree without following links, refusing what may
// not be installed and taking the dangerous permission bits off the rest.
class TreeCheck {
public:
    // The canonical root is worked out once for all link checks; if it comes out empty,
    // linkProblem refuses every link.
    TreeCheck(const QString& root, const QString& unpackFolder)
        : mRoot(root), mCanonicalRoot(QFileInfo(root).canonicalFilePath()), mUnpack(QDir(unpackFolder))
    {
    }

    // Empty when the whole tree may be installed.
    QString Run()
    {
        struct stat info;
        if (!lstatPath(mRoot, info))
            return unreadable(mRoot);
        // Hard links can be judged only after the full walk, when all names inside the tree have
        // been counted.
        QString problem = visit(mRoot, info);
        if (problem.isEmpty())
            problem = hardLinkProblem();
        return problem;
    }

private:
    // Messages name "App/lib/x", not the full path of the temporary folder.
    QString shown(const QString& path) const { return mUnpack.relativeFilePath(path); }

    QString unreadable(const QString& path) const
    {
        return QStringLiteral("The update could not be checked: \"%1\" cannot be read.").arg(shown(path));
    }

    // Goes depth first and stops at the first problem. Expects info from lstat on the same path.
    // Permission bits cleared before a refusal stay cleared.
    QString visit(const QString& path, const struct stat& info)
    {
        const mode_t type = info.st_mode & S_IFMT;
        if (type == S_IFCHR || type == S_IFBLK || type == S_IFIFO || type == S_IFSOCK)
            return QStringLiteral("The update holds a device file or FIFO, \"%1\"; it cannot be installed.")
                .arg(shown(path));
        // Links must leave before the chmod below, which would follow them and change the target's
        // mode.
        if (type == S_IFLNK)
            return linkProblem(path);
        if (type != S_IFREG && type != S_IFDIR)
            return unreadable(path);

        // Mode 04777 becomes 0775: the set-uid and world-writable bits go, the rest stays. The
        // 07777 mask drops the file type, which chmod does not take.
        const mode_t unwanted = S_ISUID | S_ISGID | S_IWOTH;
        if (info.st_mode & unwanted) {
            if (::chmod(QFile::encodeName(path).constData(), info.st_mode & 07777 & ~unwanted) != 0)
                return unreadable(path);
        }
        if (type == S_IFREG) {
            // A count of 1 means that no other name exists. Otherwise device and inode identify
            // the file under all its names: with two names inside the tree, count reaches links at
            // 2; with one of them elsewhere it stops at 1.
            if (info.st_nlink > 1) {
                auto& seen = mHardLinks[qMakePair(quint64(info.st_dev), quint64(info.st_ino))];
                if (seen.count == 0) {
                    seen.links = quint64(info.st_nlink);
                    seen.firstPath = path;
                }
                ++seen.count;
            }
            return QString();
        }

        // Without Hidden and System, dot files, FIFOs and dangling links would escape the check.
        // Sorting by name makes the walk report the same first problem each time.
        const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot,
                                                       QDir::Name);
        for (const QString& name : names) {
            const QString child = path + QLatin1Char('/') + name;
            struct stat childInfo;
            if (!lstatPath(child, childInfo))
                return unreadable(child);
            if (const QString problem = visit(child, childInfo); !problem.isEmpty())
                return problem;
        }
        return QString();
    }

    // A link must lead, relatively and through the tree as it is on disk, to
    // something inside the new version: an absolute target would name the
    // place the update was unpacked into, or any other place on the machine.
    QString linkProblem(const QString& path) const
    {
        const QByteArray encoded = QFile::encodeName(path);
        // readlink adds no terminating zero, so the buffer is cut to the length it returns.
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return unreadable(path);
        target.truncate(length);
        // Follows every link on the way and comes out empty when the target does not exist, so a
        // dangling link is refused too. "lib/a" leading to "../../x" resolves outside the root and
        // fails; a link to the root itself passes.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        if (target.startsWith('/') || resolved.isEmpty() || mCanonicalRoot.isEmpty()
            || !isInside(resolved, mCanonicalRoot))
            return QStringLiteral("The update holds a link, \"%1\", that does not point inside it; it cannot be "
                                  "installed.")
                .arg(shown(path));
        return QString();
    }

    QString hardLinkProblem() const
    {
        for (auto it = mHardLinks.cbegin(); it != mHardLinks.cend(); ++it) {
            // Fewer names met than the file system counts means that at least one lies outside the
            // tree.
            if (it->count < it->links)
                return QStringLiteral("The update holds a hard link, \"%1\", to a file outside it; it cannot be "
                                      "installed.")
                    .arg(shown(it->firstPath));
        }
        return QString();
    }

    // links is the file system's count from the first name met, count the names met so far;
    // firstPath serves the message.
    struct HardLink {
        quint64 links = 0;
        quint64 count = 0;
        QString firstPath;
    };

    // The root is kept twice: as given, for walking and for messages, and canonical, for comparing
    // with resolved links.
    QString mRoot;
    QString mCanonicalRoot;
    QDir mUnpack;
    QHash<QPair<quint64, quint64>, HardLink> mHardLinks;
};

}  // namespace

namespace {

constexpr int kChunkBytes = 1000000;
// The archive's name in its folder when the entry's address names no file.
const char kFallbackArchiveName[] = "update.zip";
const char kUnpackFolderName[] = "decompressed";

void deleteAll(const std::vector<FolderItem>& items)
{
    // A list may name a folder as well as something in it; DeleteRecursive accepts an item that is
    // already gone.
    for (const FolderItem& item : items)
        DeleteRecursive(item);
}

}  // namespace

QString HashOfFile(const FolderItemRef& file)
{
    if (!file)
        return QString();
    QFile stream(file->NativePath());
    if (!stream.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash digest(QCryptographicHash::Md5);
    // An empty chunk before the end is a read error; returning there also keeps the loop from
    // spinning. An empty file skips the loop and still gets a digest of 32 digits.
    while (!stream.atEnd()) {
        const QByteArray chunk = stream.read(kChunkBytes);
        if (chunk.isEmpty())
            return QString();  // a read error: there is no digest of the whole file
        digest.addData(chunk);
    }
    return QString::fromLatin1(digest.result().toHex());
}

bool LooksLikeZip(const FolderItemRef& file)
{
    if (!file)
        return false;
    QFile stream(file->NativePath());
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than four bytes gives a shorter array, which equals none of the three.
    const QByteArray start = stream.read(4);
    return start == QByteArray("PK\x03\x04", 4) || start == QByteArray("PK\x05\x06", 4)
           || start == QByteArray("PK\x07\x08", 4);
}

bool DigestMatches(const QString& digest, const QString& expected)
{
    // The first test matters when both are empty: an unreadable file would otherwise match an
    // entry without a hash.
    return !digest.isEmpty() && digest.compare(expected, Qt::CaseInsensitive) == 0;
}

QString ArchiveFileName(const QString& nameFromAddress)
{
    return IsPlainFileName(nameFromAddress) ? nameFromAddress : QString::fromLatin1(kFallbackArchiveName);
}

FolderItem DownloadFiles::Begin(const FolderItem& folder, const QString& nameFromAddress)
{
    // A second Begin replaces mArchive but only adds to the lists, so the earlier download's files
    // are still cleaned up.
    mDeleteOnCancel.push_back(folder);
    mArchive = FolderItem(QDir(folder.NativePath()).filePath(ArchiveFileName(nameFromAddress)));
    mDeleteOnClose.push_back(*mArchive);
    return *mArchive;
}

FolderItem DownloadFiles::UnpackFolder(const FolderItem& archive)
{
    // Goes by the archive passed in, not by mArchive. The folder is listed here, not created, so
    // an unpack that breaks off halfway is covered by the clean-up.
    const QString folder = QFileInfo(archive.NativePath()).absolutePath();
    const FolderItem destination(QDir(folder).filePath(QString::fromLatin1(kUnpackFolderName)));
    mDeleteOnCancel.push_back(destination);
    return destination;
}

QString DownloadFiles::Folder() const
{
    return mArchive ? QFileInfo(mArchive->NativePath()).absolutePath() : QString();
}

void DownloadFiles::DiscardAll() const
{
    // The lists are left as they are, so a later AtClose goes over the same items again and finds
    // them gone.
    deleteAll(mDeleteOnCancel);
    deleteAll(mDeleteOnClose);
}

void DownloadFiles::AtClose(bool cancelled) const
{
    // Without a cancel the archive goes, but its folder and the unpacked new version stay on disk.
    if (cancelled)
        deleteAll(mDeleteOnCancel);
    deleteAll(mDeleteOnClose);
}

const TransferLimits& GetTransferLimits()
{
    return limits();
}

TransferLimits SetTransferLimits(TransferLimits replacement)
{
    // The moved-from limits are replaced at once. A test keeps the returned set and passes it back
    // to restore it.
    TransferLimits previous = std::move(limits());
    limits() = std::move(replacement);
    return previous;
}

qint64 FreeBytesIn(const QString& folder)
{
    return limits().FreeBytes ? limits().FreeBytes(folder) : systemFreeBytes(folder);
}

QString DownloadLimitProblem(const QString& folder, qint64 received, qint64 total)
{
    const TransferLimits& in = limits();
    // Exactly MaxBytes is still allowed. The announced total is tested as well, so an oversized
    // download can stop before its bytes arrive.
    if (received > in.MaxBytes || total > in.MaxBytes)
        return tooLargeToDownload();
    const qint64 free = FreeBytesIn(folder);
    if (free < 0)
        return QString();
    // What is still to come, when the server said how much that is.
    const qint64 toCome = total > received ? total - received : 0;
    // With 1000 MiB free and 100 of 900 MiB received, 800 are to come; the 200 left over are below
    // 256, so the download stops. Without an announced total, only the present free space counts.
    if (free - toCome < in.MinFreeBytes)
        return tooLittleSpace(folder, "download");
    return QString();
}

UnpackBudget UnpackBudgetFor(const QString& folder)
{
    const TransferLimits& in = limits();
    UnpackBudget budget;
    budget.Bytes = in.MaxBytes;
    budget.Message =
        QStringLiteral("The update unpacks to more than %1; it was not installed.").arg(sizeText(in.MaxBytes));
    const qint64 free = FreeBytesIn(folder);
    // The message changes together with the number, so it names the limit that binds. 1 GiB free
    // less 256 MiB leaves 768 MiB; 100 MiB free gives -156 MiB, so nothing may be written.
    if (free >= 0 && free - in.MinFreeBytes < budget.Bytes) {
        budget.Bytes = free - in.MinFreeBytes;
        budget.Message = tooLittleSpace(folder, "unpack");
    }
    return budget;
}

NewApplication CheckNewApplication(const FolderItem& unpackFolder, const QString& executableName)
{
    NewApplication result;
    const QString folder = unpackFolder.NativePath();
    // Sorted by name, so "first" does not depend on the disk's order. Of ".DS_Store", "App" and
    // "__MACOSX", App is chosen.
    const QStringList items = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot,
                                                     QDir::Name);
    // The first item that is not hidden (".") and not a resource-fork leftover ("_").
    const auto chosen = std::find_if(items.begin(), items.end(), [](const QString& name) {
        return !name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('_'));
    });
    if (chosen == items.end())
        return result;
    const QString app = QDir(folder).filePath(*chosen);

    struct stat info;
    if (!lstatPath(app, info)) {
        result.Problem = QStringLiteral("The update could not be checked: \"%1\" cannot be read.").arg(*chosen);
        return result;
    }
    // Tested apart from the folder check to give its own message; lstat reports a link to a folder
    // as a link.
    if (S_ISLNK(info.st_mode)) {
        result.Problem = QStringLiteral("\"%1\" in the update is a link, not a folder. ").arg(*chosen)
                         + mustHold(executableName);
        return result;
    }
    if (!S_ISDIR(info.st_mode)) {
        result.Problem = QStringLiteral("\"%1\" in the update is not a folder. ").arg(*chosen)
                         + mustHold(executableName);
        return result;
    }

    // The name comes with the update: one name inside the folder, never a path.
    struct stat program;
    // The name is tested first, so one that holds a path is never looked up on disk.
    if (!IsPlainFileName(executableName) || !lstatPath(QDir(app).filePath(executableName), program)) {
        result.Problem =
            QStringLiteral("The folder \"%1\" in the update holds no program \"%2\". ").arg(*chosen, executableName)
            + mustHold(executableName);
        return result;
    }
    // As the information comes from lstat, a program that is a link is refused here, even if it
    // leads to a regular file.
    if (!S_ISREG(program.st_mode)) {
        result.Problem = QStringLiteral("The program \"%1\" in the update is not a regular file; it cannot be "
                                        "installed.")
                             .arg(QDir(*chosen).filePath(executableName));
        return result;
    }

    // The walk comes last because it visits the whole tree and changes modes. Folder is set only
    // when Problem is empty, so a caller never gets both.
    result.Problem = TreeCheck(app, folder).Run();
    if (result.Problem.isEmpty())
        result.Folder = FolderItem(app);
    return result;
}

}  // namespace Vezi
