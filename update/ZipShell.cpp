#include "ZipShell.h"

#include "UpdateInitiater.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace Vezi {

namespace {

QString quoted(const FolderItem& item)
{
    return UpdateInitiater::ShellPathQuote(item);
}

// bsdtar reads and writes UTF-8 names only in a UTF-8 locale.
const QString kLocale = QStringLiteral("export LC_ALL=C.UTF-8; ");

QString& archiveTool()
{
    static QString tool = QStringLiteral("/usr/bin/bsdtar");
    return tool;
}

QString tool()
{
    return UpdateInitiater::ShellQuote(archiveTool());
}

// bsdtar itself refuses ".." and writes through symbolic links, but strips a
// leading "/" and goes on, and it writes names with line breaks. So the
// listing is checked first: it shows one entry per line, an absolute name with
// its "/", and a line break inside a name as the two characters "\n" (a
// backslash of the name itself as "\\").
//
// With a limit, the archive is first unpacked to nowhere and what it holds
// counted, up to one byte more than the limit; only an archive within the
// limit is then unpacked for real, so a larger one writes nothing at all.
QString unpackCommand(const QString& archive, const QString& folder, qint64 limit)
{
    QString command = kLocale
                      + QStringLiteral(R"([ -x %1 ] || { echo "%1 is not installed" >&2; exit %2; }; )")
                            .arg(tool(), QString::number(ZipShell::kErrorNoArchiveTool))
                      + QStringLiteral(
                            R"(listing=$(%2 -t -f %1) || exit %3; )"
                            R"(if printf '%s\n' "$listing" | grep -q -e '^/'; then )"
                            R"(echo "Refused to unpack "%1": an entry has an absolute path" >&2; exit %4; fi; )"
                            R"(if printf '%s\n' "$listing" | grep -q -E -e '(^|[^\\])(\\\\)*\\n'; then )"
                            R"(echo "Refused to unpack "%1": an entry has a line break in its name" >&2; exit 1; fi; )")
                            .arg(archive, tool(), QString::number(ZipShell::kErrorNotAnArchive),
                                 QString::number(ZipShell::kErrorLeavesFolder));
    if (limit >= 0)
        command += QStringLiteral(R"(size=$(%5 -x -O -f %1 2>/dev/null | /usr/bin/head -c %2 | /usr/bin/wc -c); )"
                                  R"(if [ "$size" -gt %3 ]; then )"
                                  R"(echo "Refused to unpack "%1": it holds more than %3 bytes" >&2; exit %4; fi; )")
                       .arg(archive, QString::number(limit + 1), QString::number(limit),
                            QString::number(ZipShell::kErrorTooLarge), tool());
    // bsdtar refuses an entry that would be written outside the folder: a
    // name with "..", a hard link to a place outside, a write through a link.
    command += QStringLiteral(
                   R"(mkdir -p -- %2 || exit 1; )"
                   R"(if ! errors=$(%3 -x --no-same-owner -f %1 -C %2 2>&1); then )"
                   R"(printf '%s\n' "$errors" >&2; )"
                   R"(if printf '%s\n' "$errors" | grep -q -e "Path contains '\.\.'" )"
                   R"(-e 'Cannot extract through symlink' -e 'Hard-link target' -e 'Path is absolute'; then )"
                   R"(exit %4; fi; exit 1; fi)")
                   .arg(archive, folder, tool(), QString::number(ZipShell::kErrorLeavesFolder));
    return command;
}

}  // namespace

ZipShell::ZipShell(QObject* parent) : Shell(parent) {}

QString ZipShell::ArchiveTool()
{
    return archiveTool();
}

QString ZipShell::SetArchiveTool(QString path)
{
    return std::exchange(archiveTool(), std::move(path));
}

void ZipShell::Compress(const FolderItem& source, const FolderItemRef& destination)
{
    const QFileInfo sourceInfo(source.NativePath());
    const QString archiveName = source.Name() + QStringLiteral(".zip");
    FolderItem archive;
    if (!destination)
        archive = FolderItem(sourceInfo.absoluteDir().filePath(archiveName));
    else if (QFileInfo(destination->NativePath()).isDir())
        archive = FolderItem(QDir(destination->NativePath()).filePath(archiveName));
    else
        archive = *destination;
    ResultFolderItem = archive;

    const FolderItem parent(sourceInfo.absolutePath());
    Execute(kLocale
            + QStringLiteral("%4 -c --format zip -f %1 -C %2 -- %3")
                  .arg(quoted(archive), quoted(parent), UpdateInitiater::ShellQuote(source.Name()), tool()));
    if (Mode != 0)
        mCurrentOperation = Operation::Compressing;
}

void ZipShell::Decompress(const FolderItem& archive, const FolderItemRef& destination)
{
    const FolderItem folder = destination ? *destination : FolderItem(QFileInfo(archive.NativePath()).absolutePath());
    ResultFolderItem = folder;
    ZipFile = archive;
    if (Mode != 0)
        mCurrentOperation = Operation::Decompressing;
    Execute(unpackCommand(quoted(archive), quoted(folder), MaxUnpackBytes));
}

QString ZipShell::ContentsOf(const FolderItem& archive)
{
    Shell lister;
    lister.Mode = 0;
    lister.Execute(kLocale + QStringLiteral("%2 -t -f %1 2>/dev/null").arg(quoted(archive), tool()));
    QString text = lister.Result();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end >= 0)
        text.truncate(end);
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

void ZipShell::CompletedEvent()
{
    DoCompleted();
}

void ZipShell::DoCompleted()
{
    if (ErrorCode() != 0) {
        emit Error();
    } else {
        if (ResultFolderItem)
            ResultFolderItem = FolderItem(ResultFolderItem->NativePath());
        if (mCurrentOperation == Operation::Compressing && ResultFolderItem)
            emit CompressCompleted(*ResultFolderItem);
        else if (mCurrentOperation == Operation::Decompressing && ResultFolderItem && ZipFile)
            emit DecompressCompleted(*ZipFile, *ResultFolderItem);
    }
    ResultFolderItem.reset();
    ZipFile.reset();
    mCurrentOperation = Operation::NoOperation;
}

}  // namespace Vezi
