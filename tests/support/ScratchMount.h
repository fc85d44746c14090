#pragma once
// A small tmpfs mounted on a folder for the length of a scope: a file system
// that is full after a few pages, or one that refuses every write (also to a
// process that may write whatever the permissions say, which a read-only
// folder cannot stop). Only a process allowed to mount (root, with
// CAP_SYS_ADMIN) gets one; mounted() is false otherwise, and a test that needs
// it skips with the reason.
//
//     ScratchMount tiny(dir.path(), "size=16k");
//     if (!tiny.mounted()) GTEST_SKIP() << ScratchMount::kSkipReason;

#include <QByteArray>
#include <QString>
#include <sys/mount.h>

class ScratchMount {
public:
    static constexpr const char* kSkipReason = "this process may not mount a tmpfs (not root, or no CAP_SYS_ADMIN)";

    // options as for mount -o, such as "size=16k".
    ScratchMount(const QString& folder, const char* options) : mFolder(folder.toLocal8Bit()), mOptions(options)
    {
        mMounted = ::mount("tmpfs", mFolder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, mOptions.constData()) == 0;
    }
    ~ScratchMount()
    {
        if (mMounted)
            ::umount2(mFolder.constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mMounted; }

    // From now on nothing can be written there, by anyone. False when that failed.
    bool makeReadOnly()
    {
        return mMounted
               && ::mount("tmpfs", mFolder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                          mOptions.constData())
                      == 0;
    }

private:
    QByteArray mFolder;
    QByteArray mOptions;
    bool mMounted = false;
};
