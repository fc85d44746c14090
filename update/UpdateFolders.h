#pragma once
// The folder helpers of the update engine: fresh private temporary folders
// for the download and the replacement script, and a deletion of whole trees
// for the update window's clean-up.

#include "FolderItem.h"

#include <QString>

namespace Vezi {

// Whether name, which comes with an update, can only ever mean one entry of
// the folder it is looked up in: not empty, not "." or "..", and holding
// neither "/" nor a NUL character (which the file system would cut the name
// at). The download's file name, the new program's name and the name an
// entry's address ends in are all held to this.
bool IsPlainFileName(const QString& name);

// A new empty folder in the system's temporary folder (QDir::tempPath()),
// made in one step with mkdtemp, so readable and writable by its owner only
// (0700) and never a folder or link that somebody else put there first.
// Throws std::runtime_error when it cannot be made.
//
// The folder is this process's until the process ends or DeleteRecursive
// deletes it: it holds the marker kOwnerMarkerName, on which the process
// keeps a shared lock (flock). Whoever else holds such a lock owns the folder
// too (HandOverTemporaryFolder); a folder whose marker nobody holds a lock on
// is a leftover, which RemoveLeftoverTemporaryFolders removes.
FolderItem GetTemporaryFolder();

// The name of the ownership marker in each folder of GetTemporaryFolder.
extern const char kOwnerMarkerName[];

// A new descriptor with its own shared lock on folder's marker, for a process
// that is to own the folder after this one: it is not closed on exec, so a
// command started now inherits it (and the lock with it), and the caller
// closes its own copy once that command has started. -1 when folder is not
// one of this process's temporary folders.
int HandOverTemporaryFolder(const FolderItem& folder);

// Removes the folders that earlier runs made with GetTemporaryFolder in the
// system's temporary folder and that no running process owns any more (a run
// that was killed, a replacement script that has ended): only folders named
// like ours, owned by this user, holding a marker on which nobody holds a
// lock. A folder of another user, of a live process, or without a marker is
// left alone. Answers how many it removed.
int RemoveLeftoverTemporaryFolders();

// A new empty file in the system's temporary folder, made with mkstemp
// (0600). Throws std::runtime_error when it cannot be made.
FolderItem GetTemporaryFile();

// Deletes a file, a symbolic link or a whole folder tree, deepest entries
// first. Nil, a missing item or one that is not writable is left alone. Links
// are deleted themselves, never followed. Failures are not reported: what
// cannot be deleted stays, with the folders that hold it. A temporary folder
// of this process that is gone afterwards is no longer held.
void DeleteRecursive(const FolderItemRef& item);

}  // namespace Vezi
