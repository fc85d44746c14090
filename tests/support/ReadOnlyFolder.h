#pragma once
// Makes a folder read-only for the length of a scope, also when the tests run
// as root: then the process's own right to ignore file permissions is switched
// off in the meantime (and switched back on afterwards), so the folder really
// refuses new files, as it does for an ordinary user.
//
//     { ReadOnlyFolder ro(dir.path()); /* creating files in dir fails here */ }

#include <QFile>
#include <QString>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : mPath(path), mOldPermissions(QFile::permissions(path))
    {
        QFile::setPermissions(mPath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                         | QFile::ReadOther | QFile::ExeOther);
        if (geteuid() == 0 && capget(mSaved)) {
            __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
            const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
            reduced[0].effective &= ~mask;
            mDropped = capset(reduced);
        }
    }
    ~ReadOnlyFolder()
    {
        if (mDropped)
            capset(mSaved);
        QFile::setPermissions(mPath, mOldPermissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    static bool capget(__user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capget, &header, data) == 0;
    }
    static bool capset(__user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return syscall(SYS_capset, &header, data) == 0;
    }

    QString mPath;
    QFile::Permissions mOldPermissions;
    __user_cap_data_struct mSaved[2] = {};
    bool mDropped = false;
};
