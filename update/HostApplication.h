#pragma once
// The running application as the update engine sees it: its version numbers
// and its executable file. The application object reads the same build
// values; the engine keeps its own copy so that it does not depend on the
// application shell (which depends on it), and so that tests and the
// command-line driver can pretend to be another version or another install.

#include <QString>

namespace Vezi {

struct HostApplication {
    int MajorVersion;
    int MinorVersion;
    int BugVersion;
    int StageCode;  // 0 development, 1 alpha, 2 beta, 3 final
    int NonReleaseVersion;
    // Absolute path of the running executable; empty means the process's own.
    QString ExecutablePath;

    // The executable's absolute path: ExecutablePath, or the process's own.
    QString ExecutableFile() const;
};

// The values of this build, with the process's own executable.
HostApplication BuildHostApplication();

// The application in force; starts as BuildHostApplication().
const HostApplication& Host();
// Makes host the application in force; returns the previous one.
HostApplication SetHost(HostApplication host);

}  // namespace Vezi
