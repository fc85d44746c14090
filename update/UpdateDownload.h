#pragma once
// The engine side of a download that the update window follows: where the
// archive goes and what is deleted when, the MD5 check of what arrived, the
// limits a download and its unpacking are held to, and the check of the
// unpacked new version before anything is offered for install. The window
// shows and delegates; the vezi tool and tests use these without a window.
//
// Files. DownloadFiles names the archive after the entry's address (never a
// path: an unusable name becomes "update.zip") inside a fresh folder, and
// keeps two clean-up lists: what goes at a cancel (the folder, the unpack
// folder) and what goes at any close (the archive).
//
// Limits. A download stops once it has passed MaxBytes, once the server
// announces more than that, and once the file system of its folder would keep
// less than MinFreeBytes free; the unpack may write no more than MaxBytes and
// no more than keeps MinFreeBytes free. Tests make the limits small (and the
// free space what they like) with SetTransferLimits.
//
// The new version. CheckNewApplication takes the item of the unpack folder
// that becomes the new version (the first whose name begins with neither "."
// nor "_") and holds it to what an install may put into the user's program
// folder: a real folder (not a link), the program a regular file in it, no
// device file, FIFO or socket anywhere, symbolic links only relative and only
// to something inside the new version, no hard link to a file outside it. It
// clears the set-uid, set-gid and world-writable bits of what it lets through.

#include "FolderItem.h"

#include <QString>
#include <functional>
#include <vector>

namespace Vezi {

// The MD5 digest of the file's contents as 32 hexadecimal digits, read in
// chunks of 1,000,000 bytes; "" for Nil or a file that cannot be read.
QString HashOfFile(const FolderItemRef& file);

// Whether file begins as a zip archive does (a local file header, or the end
// record of an empty archive); false for Nil or a file that cannot be read.
bool LooksLikeZip(const FolderItemRef& file);

// Whether a download's digest is the hash its entry gives, ignoring letter
// case. No digest (a file that cannot be read) matches nothing, and an empty
// hash neither.
bool DigestMatches(const QString& digest, const QString& expected);

// The name the archive gets in its download folder: the name the entry's
// address gives (BinaryInformation::FileName) when it is a plain file name,
// else "update.zip".
QString ArchiveFileName(const QString& nameFromAddress);

// The files of one download and what goes when. The lists only grow; every
// deletion goes through DeleteRecursive, so an item already gone is fine.
class DownloadFiles {
public:
    // Starts a download into folder (a fresh one, deleted at a cancel):
    // answers the archive's file there, which is deleted at any close.
    FolderItem Begin(const FolderItem& folder, const QString& nameFromAddress);
    // The folder an archive unpacks into ("decompressed" beside it),
    // deleted at a cancel.
    FolderItem UnpackFolder(const FolderItem& archive);
    // The folder the archive is in; "" before Begin.
    QString Folder() const;

    // Deletes everything at once (a refused or failed download).
    void DiscardAll() const;
    // The clean-up of the window's close: the archive, and after a cancel
    // everything else too.
    void AtClose(bool cancelled) const;

    // The archive; Nil before Begin.
    const FolderItemRef& Archive() const { return mArchive; }
    const std::vector<FolderItem>& DeleteOnCancel() const { return mDeleteOnCancel; }
    const std::vector<FolderItem>& DeleteOnClose() const { return mDeleteOnClose; }

private:
    FolderItemRef mArchive;
    std::vector<FolderItem> mDeleteOnCancel;
    std::vector<FolderItem> mDeleteOnClose;
};

struct TransferLimits {
    qint64 MaxBytes = qint64(2) << 30;        // 2 GiB
    qint64 MinFreeBytes = qint64(256) << 20;  // 256 MiB
    // The bytes still free for this user on the file system of a folder; -1
    // when that cannot be told (then only MaxBytes holds). Empty: the system's
    // own figure.
    std::function<qint64(const QString& folder)> FreeBytes;
};

// The limits in force, and a replacement for them (returns the previous ones).
const TransferLimits& GetTransferLimits();
TransferLimits SetTransferLimits(TransferLimits limits);

// The bytes free for this user on folder's file system, through the limits'
// FreeBytes; -1 when unknown.
qint64 FreeBytesIn(const QString& folder);

// Why a download into folder has to stop, after received bytes of an
// announced total (-1 or 0: not announced); empty while it may go on.
QString DownloadLimitProblem(const QString& folder, qint64 received, qint64 total);

// How much an unpack into a folder on folder's file system may write, and
// what to tell the user when the archive holds more (or when nothing at all
// may be written: Bytes is then 0 or less).
struct UnpackBudget {
    qint64 Bytes = 0;
    QString Message;
};
UnpackBudget UnpackBudgetFor(const QString& folder);

// The outcome of CheckNewApplication: the new version's folder, or the
// reason it is refused (Problem empty and Folder Nil: the unpack folder held
// no candidate at all).
struct NewApplication {
    FolderItemRef Folder;
    QString Problem;
};
NewApplication CheckNewApplication(const FolderItem& unpackFolder, const QString& executableName);

}  // namespace Vezi
