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
FolderItem GetTemporaryFolder();

// A new empty file in the system's temporary folder, made with mkstemp
// (0600). Throws std::runtime_error when it cannot be made.
FolderItem GetTemporaryFile();

// Deletes a file, a symbolic link or a whole folder tree, deepest entries
// first. Nil, a missing item or one that is not writable is left alone. Links
// are deleted themselves, never followed. Failures are not reported: what
// cannot be deleted stays, with the folders that hold it.
void DeleteRecursive(const FolderItemRef& item);

}  // namespace Vezi
