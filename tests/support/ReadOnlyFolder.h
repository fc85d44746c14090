#pragma once
// Makes a folder read-only for the length of a scope. A process that may write
// whatever the permissions say (one running as root, say) cannot be shown a
// read-only folder this way: refusesWrites() is false then, and a test that
// needs the folder to refuse files skips with the reason.
//
//     ReadOnlyFolder readOnly(dir.path());
//     SKIP_UNLESS_READ_ONLY(readOnly);
//     /* creating files in dir fails here */

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

class ReadOnlyFolder {
public:
    static constexpr const char* kSkipReason =
        "this process can write into a read-only folder (running as root?), so a write failure cannot be made";

    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when creating a file in the folder really fails.
    bool refusesWrites() const { return mRefusesWrites; }

private:
    QString mPath;
    QFile::Permissions mOldPermissions;
    bool mRefusesWrites = false;
};

// Ends the test as skipped, with the reason, when the folder takes files anyway.
#define SKIP_UNLESS_READ_ONLY(readOnly) \
    if (!(readOnly).refusesWrites())    \
    GTEST_SKIP() << ReadOnlyFolder::kSkipReason
