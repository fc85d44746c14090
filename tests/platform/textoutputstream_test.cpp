// Atomic text files: the old file survives every failure, nothing partial is left.
#include "FileBytes.h"
#include "ReadOnlyFolder.h"
#include "TextOutputStream.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Everything in the folder, to show that no temporary or partial file stayed.
QStringList entries(const QString& dir)
{
    // Hidden entries are listed as well, because a temporary file may have a name that begins with
    // a dot and would otherwise go unnoticed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(TextOutputStream, CreatesAndReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    // All three texts go to the same path: the first creates the file, the second replaces it with
    // a longer one, and the empty one must leave a file of zero bytes, not the previous text.
    for (const QString& text :
         {QString::fromUtf8("first \xC3\xA4\n"), QString("second, longer text\nline 2\n"), QString()}) {
        auto stream = TextOutputStream::Create(FolderItem(path));
        stream->Write(text);
        stream->Close();
        EXPECT_EQ(readFile(path), text.toUtf8());
        EXPECT_EQ(entries(dir.path()), QStringList{"out.txt"});
    }
}

TEST(TextOutputStream, OldFileStaysUntilClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writeFile(path, "old content");
    {
        auto stream = TextOutputStream::Create(FolderItem(path));
        stream->Write("new content");
        EXPECT_EQ(readFile(path), "old content");
        // Destroyed without Close, as when the export throws half-way.
    }
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(entries(dir.path()), QStringList{"out.txt"});
}

TEST(TextOutputStream, UnwritableFolderThrowsAndKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writeFile(path, "old content");
    ReadOnlyFolder ro(dir.path());
    SKIP_UNLESS_READ_ONLY(ro);
    // Whichever of the three calls notices the folder first may throw, so they share one try
    // block.
    try {
        auto stream = TextOutputStream::Create(FolderItem(path));
        stream->Write("new");
        stream->Close();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(QDir::toNativeSeparators(path).toStdString()), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(entries(dir.path()), QStringList{"out.txt"});
}

TEST(TextOutputStream, MissingFolderThrows)
{
    QTemporaryDir dir;
    EXPECT_THROW(TextOutputStream::Create(FolderItem(dir.filePath("no/such/out.txt"))), std::runtime_error);
    EXPECT_THROW(TextOutputStream::Create(FolderItem()), std::runtime_error);
}

// A write that fails half-way (file size limit here, a full disk for a user).
TEST(TextOutputStream, FailedWriteKeepsOldFileAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    writeFile(path, "old content");

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit; ignored, it lets the
    // write fail with an error the stream can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Just the soft limit is lowered. The hard limit keeps its value, so an ordinary user can
    // raise the soft one again afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    bool threw = false;
    try {
        auto stream = TextOutputStream::Create(FolderItem(path));
        // 64 chunks of 4096 one-byte characters make 262144 bytes, four times the limit of 65536,
        // so the failure comes however the stream buffers.
        const QString chunk(4096, QLatin1Char('x'));
        for (int i = 0; i < 64; ++i)
            stream->Write(chunk);
        stream->Close();
    } catch (const std::runtime_error& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("out.txt"), std::string::npos) << e.what();
    }
    // The limit and the signal handler belong to the whole process, so both are put back before
    // the results are checked and before other tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(readFile(path), "old content");
    EXPECT_EQ(entries(dir.path()), QStringList{"out.txt"});
}

TEST(TextOutputStream, UseAfterCloseThrows)
{
    QTemporaryDir dir;
    auto stream = TextOutputStream::Create(FolderItem(dir.filePath("a.txt")));
    stream->Close();
    EXPECT_THROW(stream->Write("late"), std::runtime_error);
    // A second Close is an error too, so callers must not close a stream again as a precaution.
    EXPECT_THROW(stream->Close(), std::runtime_error);
}
