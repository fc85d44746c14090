#pragma once
// What the update window holds a download and its unpacking to, and the
// check of the unpacked new version before anything is offered for install.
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

namespace Vezi {

struct TransferLimits {
    qint64 MaxBytes = qint64(2) << 30;       // 2 GiB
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
