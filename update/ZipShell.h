#pragma once
// Packs and unpacks zip archives with bsdtar through the platform shell, and
// tells its owner when a background operation has ended. The update window
// owns one, in the background mode, to unpack the downloaded update.
//
// The unpack refuses archives that would write outside the destination: an
// entry with ".." or an absolute path, a write through a symbolic link, and
// an entry whose name holds a line break. It then fails (non-zero ErrorCode,
// the reason in Result), in either mode.
//
// In Mode 0 an operation ends inside the call and the caller reads ErrorCode;
// no event is raised. In the background mode the class takes the shell's
// Completed for itself and raises CompressCompleted, DecompressCompleted or
// Error instead.

#include "FolderItem.h"
#include "Shell.h"

#include <QString>

namespace Vezi {

class ZipShell : public Shell {
    Q_OBJECT
public:
    enum class Operation { NoOperation = 0, Compressing = 1, Decompressing = 2 };

    explicit ZipShell(QObject* parent = nullptr);

    // Packs source (a file or a folder, kept as the archive's top entry) into
    // a zip: beside the source as Name + ".zip" when destination is Nil, inside
    // destination under that name when it is a folder, else destination itself.
    // Execute bits are kept.
    void Compress(const FolderItem& source, const FolderItemRef& destination = std::nullopt);
    // The most an unpack may write, in bytes of file contents; below 0 (the
    // default) no limit. An archive that holds more is refused before anything
    // is written, with ErrorCode kErrorTooLarge.
    qint64 MaxUnpackBytes = -1;
    // The exit statuses (ErrorCode) of an unpack that tell why it failed:
    // the archive holds more than MaxUnpackBytes; the archive tool is not
    // installed; the file cannot be read as an archive; an entry would be
    // written outside the destination (an absolute name, "..", a hard link
    // to a place outside, a write through a link). Any other failure is 1.
    static constexpr int kErrorTooLarge = 3;
    static constexpr int kErrorNoArchiveTool = 4;
    static constexpr int kErrorNotAnArchive = 5;
    static constexpr int kErrorLeavesFolder = 6;

    // The archive tool the commands run (bsdtar, "/usr/bin/bsdtar"), and a
    // replacement for it (returns the previous one), for tests.
    static QString ArchiveTool();
    static QString SetArchiveTool(QString path);

    // Unpacks archive into destination (made when missing), or into the
    // archive's own folder when destination is Nil.
    void Decompress(const FolderItem& archive, const FolderItemRef& destination = std::nullopt);
    // The name of the archive's first entry without a trailing "/"; empty
    // when the archive cannot be listed. Runs on a shell of its own and
    // waits for it.
    QString ContentsOf(const FolderItem& archive);

    Operation CurrentOperation() const { return mCurrentOperation; }

signals:
    void CompressCompleted(const FolderItem& archive);
    void DecompressCompleted(const FolderItem& archive, const FolderItem& folder);
    // A background command ended with a non-zero status; ErrorCode and Result
    // still tell which and why while the handler runs.
    void Error();

protected:
    void CompletedEvent() override;

private:
    void DoCompleted();

    Operation mCurrentOperation = Operation::NoOperation;
    FolderItemRef ResultFolderItem;
    FolderItemRef ZipFile;
};

}  // namespace Vezi
