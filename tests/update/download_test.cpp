// The engine side of the update window's download, without a window: the
// limits for a download and its unpacking, as figures; the archive's name and
// the clean-up lists; the MD5 digest; and the check of an unpacked new
// version on trees the archive tools would not write (hard links to files
// outside it).
#include "ScopedOverride.h"
#include "UpdateDownload.h"
#include "UpdateFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

// Limits of 10 MiB with 1 MiB to stay free, where freeBytes are free.
Vezi::TransferLimits tenMiBWith(qint64 freeBytes)
{
    // The folder argument is ignored, so a test can name a folder that does not exist, such as
    // "/d". The figure is captured by value because the function is called after tenMiBWith has
    // returned and its parameter is gone.
    Vezi::TransferLimits limits;
    limits.MaxBytes = 10 * kMiB;
    limits.MinFreeBytes = kMiB;
    limits.FreeBytes = [freeBytes](const QString&) { return freeBytes; };
    return limits;
}

// A failed ASSERT returns from this helper only and the calling test runs on, so a later check may
// fail as a consequence. The file is closed when the QFile goes out of scope, so the bytes can be
// read by path as soon as this returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

TEST(TransferLimits, AreTwoGibibytesAndAQuarterGibibyteFreeUnlessReplaced)
{
    const Vezi::TransferLimits& limits = Vezi::GetTransferLimits();
    // 2^31 is one more than a signed 32-bit integer holds, so the figure has to stay a qint64.
    EXPECT_EQ(limits.MaxBytes, qint64(2147483648));
    EXPECT_EQ(limits.MinFreeBytes, qint64(268435456));
    EXPECT_FALSE(static_cast<bool>(limits.FreeBytes));
    // The system's own figure for a folder that is there.
    EXPECT_GT(Vezi::FreeBytesIn(QDir::tempPath()), 0);
    // The -1 for a folder that cannot be measured is the same value the tables below use for free
    // space that is unknown.
    EXPECT_EQ(Vezi::FreeBytesIn(QStringLiteral("/no/such/folder/anywhere")), -1);
}

TEST(TransferLimits, ADownloadStopsPastTheLimitOrWhenTooLittleWouldStayFree)
{
    const QString tooLarge = QStringLiteral("The update is larger than 10 MiB; it was not downloaded.");
    const QString tooLittle = QStringLiteral(
        "There is not enough free disk space to download the update: 1 MiB must stay free in /d.");
    // An empty problem means the download may go on. What matters is the free space left once the
    // rest has arrived: with 1 byte of 10 MiB received and 11 MiB free, 10 MiB - 1 are to come and
    // 1 MiB + 1 stays; with two bytes less free, 1 MiB - 1 stays and the download is refused. A
    // total of -1 or 0 announces nothing still to come, so the free figure is then compared with 1
    // MiB as it is.
    struct Row {
        qint64 received, total, free;
        QString problem;
    } rows[] = {
        {10 * kMiB, -1, 100 * kMiB, QString()},     // at the limit
        {10 * kMiB + 1, -1, 100 * kMiB, tooLarge},  // past it, length not announced
        {1, 10 * kMiB + 1, 100 * kMiB, tooLarge},   // announced past it
        {1, 10 * kMiB, 11 * kMiB, QString()},       // leaves just over 1 MiB
        {1, 10 * kMiB, 11 * kMiB - 2, tooLittle},   // what is to come would leave less
        {5 * kMiB, 0, kMiB - 1, tooLittle},         // the disk is full already
        {5 * kMiB, -1, kMiB, QString()},            // exactly what must stay free
        {5 * kMiB, -1, -1, QString()},              // free space unknown: only the size limit
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.received << " of " << row.total << ", " << row.free << " free");
        // Built inside the loop so that each row is judged by its own free figure. An override
        // that outlived its test would also break the test of the default limits above.
        const platform::ScopedOverride<&Vezi::SetTransferLimits> limits(tenMiBWith(row.free));
        EXPECT_EQ(Vezi::DownloadLimitProblem(QStringLiteral("/d"), row.received, row.total).toStdString(),
                  row.problem.toStdString());
    }
}

TEST(TransferLimits, AnUnpackMayWriteTheSmallerOfTheLimitAndWhatKeepsTheDiskFree)
{
    const QString tooLarge = QStringLiteral("The update unpacks to more than 10 MiB; it was not installed.");
    const QString tooLittle = QStringLiteral(
        "There is not enough free disk space to unpack the update: 1 MiB must stay free in /d.");
    // The budget is the smaller of 10 MiB and the free space less 1 MiB, and the message names
    // whichever of the two was binding. At 11 MiB free both give 10 MiB and the size limit is
    // named; one byte less gives 10 MiB - 1 and the disk is named. At 1 MiB free the budget is 0,
    // not an error value.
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
        const platform::ScopedOverride<&Vezi::SetTransferLimits> limits(tenMiBWith(row.free));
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
    // Gives one file two names, both inside the unpacked tree. A check that refused every file
    // with a link count above one would fail here. The byte arrays from encodeName last until the
    // end of the full expression, so the pointers hold during the call.
    ASSERT_EQ(::link(QFile::encodeName(app + QStringLiteral("/lib/a.so")).constData(),
                     QFile::encodeName(app + QStringLiteral("/lib/a.so.1")).constData()),
              0);
    Vezi::NewApplication inside = Vezi::CheckNewApplication(FolderItem(unpack), QStringLiteral("varnolt"));
    EXPECT_TRUE(inside.Problem.isEmpty()) << inside.Problem.toStdString();
    ASSERT_TRUE(inside.Folder.has_value());
    EXPECT_EQ(inside.Folder->NativePath(), app);

    // Outside means outside the "decompressed" folder. The file still sits in the same temporary
    // directory because a hard link cannot cross file systems.
    writeFile(dir.filePath(QStringLiteral("someone else's")), "theirs");
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath(QStringLiteral("someone else's"))).constData(),
                     QFile::encodeName(app + QStringLiteral("/lib/b.so")).constData()),
              0);
    // The same tree that passed above is checked again with only b.so added, so the refusal can
    // come from nothing else. The path in the message is relative to the unpack folder.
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
    // Makes "../varnolt" lead from the app folder to a file that exists, so that name must be
    // refused for its form and not because nothing is found.
    writeFile(unpack + QStringLiteral("/varnolt"), "beside the folder, not in it");
    writeFile(unpack + QStringLiteral("/app/varnolt"), "#!/bin/sh\n");
    // The file system would cut a name at a NUL character: "varnolt\0x" would find "varnolt".
    const QString cutAtNul = QStringLiteral("varnolt") + QChar(0) + QStringLiteral("x");
    // An empty name, "." and ".." would lead to folders when joined to the app folder's path, and
    // "/usr/bin/env" is absolute. Each must end in the same refusal as a program that is absent.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../varnolt"),
                                QStringLiteral("/usr/bin/env"), cutAtNul}) {
        SCOPED_TRACE(name.toStdString());
        const Vezi::NewApplication result = Vezi::CheckNewApplication(FolderItem(unpack), name);
        EXPECT_FALSE(result.Folder.has_value());
        EXPECT_TRUE(result.Problem.startsWith(QStringLiteral("The folder \"app\" in the update holds no program")))
            << result.Problem.toStdString();
    }
}

TEST(DownloadFiles, ThePlainFileNameRuleAndTheArchivesName)
{
    struct Row {
        QString name;
        bool plain;
    };
    // Only the exact names "." and ".." are special, so "..." is plain, and a backslash is an
    // ordinary character in a Unix file name. An empty name, a slash or a NUL makes a name not
    // plain, and the archive is then called "update.zip".
    const Row rows[] = {
        {QStringLiteral("update.tar.gz"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("back\\slash"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("name") + QChar(0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(Vezi::IsPlainFileName(row.name), row.plain);
        EXPECT_EQ(Vezi::ArchiveFileName(row.name), row.plain ? row.name : QStringLiteral("update.zip"));
    }
}

TEST(DownloadFiles, ACancelDeletesEverythingAPlainCloseOnlyTheArchive)
{
    // Each pass gets a fresh directory and a fresh DownloadFiles, since closing deletes files and
    // would spoil the next pass.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "closed");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("download"));
        ASSERT_TRUE(QDir().mkpath(folder));
        Vezi::DownloadFiles files;
        EXPECT_FALSE(files.Archive().has_value());
        EXPECT_EQ(files.Folder(), QString());

        // The slash makes this name not plain, so the archive falls back to "update.zip" and stays
        // in the download folder instead of landing beside it.
        const FolderItem archive = files.Begin(FolderItem(folder), QStringLiteral("../escape.zip"));
        EXPECT_EQ(archive.NativePath(), folder + QStringLiteral("/update.zip"));
        EXPECT_EQ(files.Folder(), folder);
        writeFile(archive.NativePath(), "zip");
        const FolderItem unpack = files.UnpackFolder(archive);
        EXPECT_EQ(unpack.NativePath(), folder + QStringLiteral("/decompressed"));
        // Puts something inside the unpack folder, so that deleting it on cancel has to work on a
        // folder that is not empty.
        ASSERT_TRUE(QDir().mkpath(unpack.NativePath() + QStringLiteral("/app")));

        // The sizes are asserted, not just expected, because the indexing that follows would run
        // past the end of a shorter list.
        ASSERT_EQ(files.DeleteOnCancel().size(), 2u);
        EXPECT_EQ(files.DeleteOnCancel()[0].NativePath(), folder);
        EXPECT_EQ(files.DeleteOnCancel()[1].NativePath(), unpack.NativePath());
        ASSERT_EQ(files.DeleteOnClose().size(), 1u);
        EXPECT_EQ(files.DeleteOnClose()[0].NativePath(), archive.NativePath());

        files.AtClose(cancelled);
        EXPECT_FALSE(QFileInfo::exists(archive.NativePath()));
        EXPECT_EQ(QFileInfo::exists(unpack.NativePath()), !cancelled);
        EXPECT_EQ(QFileInfo::exists(folder), !cancelled);
        // After a plain close this removes the folder with the unpacked files that were kept.
        // After a cancel the folder is already gone, and the call must cope with that.
        files.DiscardAll();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

TEST(DownloadFiles, HashOfFileReadsTheWholeFileInChunks)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty");
    writeFile(empty, {});
    // The odd size leaves a partial last chunk for any even chunk size, so a reader that drops or
    // pads the tail gets another digest.
    QByteArray big(2500001, '\0');
    // The bytes repeat every 251 positions, a prime, so chunks whose size is not a multiple of 251
    // start at different points of the pattern. Reading a chunk twice or out of order then changes
    // the data. For example, byte 36 is 252 % 251 = 1.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    const QString bigFile = dir.filePath("big");
    writeFile(bigFile, big);
    // Computed over the whole array in one call, so the expected value does not depend on how
    // HashOfFile splits its reads.
    const QString bigDigest = QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex());
    struct Row {
        FolderItemRef file;
        QString digest;
    };
    // An empty digest stands for nothing that could be read: no file given, a missing file or a
    // folder. An empty file is different, as it can be read and has a digest of its own.
    const Row table[] = {
        {std::nullopt, QString()},
        {FolderItem(dir.filePath("missing")), QString()},
        {FolderItem(dir.path()), QString()},  // a folder has no contents to read
        {FolderItem(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")},
        {FolderItem(bigFile), bigDigest},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.file ? row.file->NativePath().toStdString() : "Nil");
        EXPECT_EQ(Vezi::HashOfFile(row.file), row.digest);
    }
    // The comparison ignores letter case; no digest and no hash match nothing.
    EXPECT_TRUE(Vezi::DigestMatches(bigDigest, bigDigest.toUpper()));
    // Two empty strings are equal as text, so a bare comparison would accept a file that could not
    // be read when no digest was given.
    EXPECT_FALSE(Vezi::DigestMatches(QString(), QString()));
    EXPECT_FALSE(Vezi::DigestMatches(bigDigest, QString()));
    EXPECT_FALSE(Vezi::DigestMatches(bigDigest, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")));
}

}  // namespace
