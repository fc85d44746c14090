#pragma once
// Runs a piece of a test in a child process that has to respect file
// permissions. A test run as root may write wherever it likes, so a read-only
// file would not stop it: the child gives up root's rights to ignore
// permissions (for good, which is why it is a child) before it runs the work.
//
//     const int status = inChildWithoutFileRights([&] { return checker->Execute(), int(checker->Result()) + 100; });

#include "FileRights.h"

#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// What the child answers when it cannot give up the rights.
constexpr int kChildKeptFileRights = 250;

// The child's exit status (0 to 255; work should answer in that range), or -1
// when it did not exit by itself.
inline int inChildWithoutFileRights(const std::function<int()>& work)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!GiveUpRootFileRights())
            ::_exit(kChildKeptFileRights);
        const int status = work();
        std::fflush(nullptr);
        ::_exit(status);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
