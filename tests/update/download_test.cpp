// The update window's limits for a download and its unpacking, as figures,
// and the check of an unpacked new version on trees the archive tools would
// not write (hard links to files outside it).
#include "UpdateDownload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

class ScopedLimits {
public:
    ScopedLimits(qint64 maxBytes, qint64 minFreeBytes, qint64 freeBytes)
    {
        Vezi::TransferLimits limits;
        limits.MaxBytes = maxBytes;
        limits.MinFreeBytes = minFreeBytes;
        limits.FreeBytes = [freeBytes](const QString&) { return freeBytes; };
        mPrevious = Vezi::SetTransferLimits(std::move(limits));
    }
    ~ScopedLimits() { Vezi::SetTransferLimits(std::move(mPrevious)); }

private:
    Vezi::TransferLimits mPrevious;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

TEST(TransferLimits, AreTwoGibibytesAndAQuarterGibibyteFreeUnlessReplaced)
{
    const Vezi::TransferLimits& limits = Vezi::GetTransferLimits();
    EXPECT_EQ(limits.MaxBytes, qint64(2147483648));
    EXPECT_EQ(limits.MinFreeBytes, qint64(268435456));
    EXPECT_FALSE(static_cast<bool>(limits.FreeBytes));
    // The system's own figure for a folder that is there.
    EXPECT_GT(Vezi::FreeBytesIn(QDir::tempPath()), 0);
    EXPECT_EQ(Vezi::FreeBytesIn(QStringLiteral("/no/such/folder/anywhere")), -1);
}

TEST(TransferLimits, ADownloadStopsPastTheLimitOrWhenTooLittleWouldStayFree)
{
    const QString tooLarge = QStringLiteral("The update is larger than 10 MiB; it was not downloaded.");
    const QString tooLittle =
        QStringLiteral("There is not enough free disk space to download the update: 1 MiB must stay free in /d.");
    struct Row {
        qint64 received, total, free;
        QString problem;
    } rows[] = {
        {10 * kMiB, -1, 100 * kMiB, QString()},         // at the limit
        {10 * kMiB + 1, -1, 100 * kMiB, tooLarge},      // past it, length not announced
        {1, 10 * kMiB + 1, 100 * kMiB, tooLarge},       // announced past it
        {1, 10 * kMiB, 11 * kMiB, QString()},           // leaves just over 1 MiB
        {1, 10 * kMiB, 11 * kMiB - 2, tooLittle},       // what is to come would leave less
        {5 * kMiB, 0, kMiB - 1, tooLittle},             // the disk is full already
        {5 * kMiB, -1, kMiB, QString()},                // exactly what must stay free
        {5 * kMiB, -1, -1, QString()},                  // free space unknown: only the size limit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.received << " of " << row.total << ", " << row.free << " free");
        ScopedLimits limits(10 * kMiB, kMiB, row.free);
        EXPECT_EQ(Vezi::DownloadLimitProblem(QStringLiteral("/d"), row.received, row.total).toStdString(),
                  row.problem.toStdString());
    }
}

TEST(TransferLimits, AnUnpackMayWriteTheSmallerOfTheLimitAndWhatKeepsTheDiskFree)
{
    const QString tooLarge = QStringLiteral("The update unpacks to more than 10 MiB; it was not installed.");
    const QString tooLittle =
        QStringLiteral("There is not enough free disk space to unpack the update: 1 MiB must stay free in /d.");
    struct Row {
        qint64 free, bytes;
        QString message;
    } rows[] = {
        {100 * kMiB, 10 * kMiB, tooLarge},
        {11 * kMiB, 10 * kMiB, tooLarge},
        {11 * kMiB - 1, 10 * kMiB - 1, tooLittle},
        {kMiB, 0, tooLittle},
        {-1, 10 * kMiB, tooLarge},  // free space unknown
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.free);
        ScopedLimits limits(10 * kMiB, kMiB, row.free);
        const Vezi::UnpackBudget budget = Vezi::UnpackBudgetFor(QStringLiteral("/d"));
        EXPECT_EQ(budget.Bytes, row.bytes);
        EXPECT_EQ(budget.Message.toStdString(), row.message.toStdString());
    }
}

TEST(NewApplication, AHardLinkToAFileOutsideIsRefusedOneInsideIsNot)
{
    QTemporaryDir dir;
    const QString unpack = dir.filePath(QStringLiteral("decompressed"));
    const QString app = unpack + QStringLiteral("/app");
    ASSERT_TRUE(QDir().mkpath(app + QStringLiteral("/lib")));
    writeFile(app + QStringLiteral("/varnolt"), "#!/bin/sh\n");
    writeFile(app + QStringLiteral("/lib/a.so"), "a");
    ASSERT_EQ(::link(QFile::encodeName(app + QStringLiteral("/lib/a.so")).constData(),
                     QFile::encodeName(app + QStringLiteral("/lib/a.so.1")).constData()),
              0);
    Vezi::NewApplication inside = Vezi::CheckNewApplication(FolderItem(unpack), QStringLiteral("varnolt"));
    EXPECT_TRUE(inside.Problem.isEmpty()) << inside.Problem.toStdString();
    ASSERT_TRUE(inside.Folder.has_value());
    EXPECT_EQ(inside.Folder->NativePath(), app);

    writeFile(dir.filePath(QStringLiteral("someone else's")), "theirs");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("someone else's"))).constData(),
                     QFile::encodeName(app + QStringLiteral("/lib/b.so")).constData()),
              0);
    Vezi::NewApplication outside = Vezi::CheckNewApplication(FolderItem(unpack), QStringLiteral("varnolt"));
    EXPECT_FALSE(outside.Folder.has_value());
    EXPECT_EQ(outside.Problem.toStdString(),
              "The update holds a hard link, \"app/lib/b.so\", to a file outside it; it cannot be installed.");
}

TEST(NewApplication, TheProgramsNameMustBeOneNameInsideTheFolder)
{
    QTemporaryDir dir;
    const QString unpack = dir.filePath(QStringLiteral("decompressed"));
    ASSERT_TRUE(QDir().mkpath(unpack + QStringLiteral("/app")));
    writeFile(unpack + QStringLiteral("/varnolt"), "beside the folder, not in it");
    writeFile(unpack + QStringLiteral("/app/varnolt"), "#!/bin/sh\n");
    for (const char* name : {"", ".", "..", "../varnolt", "/usr/bin/env"}) {
        SCOPED_TRACE(name);
        const Vezi::NewApplication result = Vezi::CheckNewApplication(FolderItem(unpack), QString::fromUtf8(name));
        EXPECT_FALSE(result.Folder.has_value());
        EXPECT_TRUE(result.Problem.startsWith(QStringLiteral("The folder \"app\" in the update holds no program")))
            << result.Problem.toStdString();
    }
}

}  // namespace
