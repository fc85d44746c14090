#pragma once
// Where the running application is installed, as the update engine replaces
// it. An executable inside a bundle (a folder named "Contents" on its path)
// belongs to the folder that holds "Contents"; otherwise the application is
// the folder that holds the executable.

#include "FolderItem.h"

namespace Vezi {

// The application folder of Host().ExecutableFile(). The names are compared
// ignoring letter case, as the engine's string comparison does.
FolderItem TrueExecutableFile();

}  // namespace Vezi
