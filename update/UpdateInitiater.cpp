#include "UpdateInitiater.h"

#include "Dialogs.h"
#include "HostApplication.h"
#include "LinuxUpdateScript.h"
#include "Shell.h"
#include "UpdateFolders.h"
#include "VersionStrings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Vezi {

namespace {

// Not owned: the shared_ptr it points to must stay alive for as long as it is registered here.
std::shared_ptr<UpdateInitiater>* gPendingUpdateHolder = nullptr;

ScriptTiming& scriptTiming()
{
    static ScriptTiming timing;
    return timing;
}

// Seconds as the script's sleep takes them: "1", "0.25".
QString secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0);
}

bool existsAsEntry(const QString& path)
{
    // lstat does not follow links, so a dangling link counts as present too.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// A regular file itself, not a link to one.
bool isRegularFile(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Fills the template's placeholders in one pass over the template: a value
// that happens to hold placeholder text is inserted as it is, never filled
// again.
QString fillPlaceholders(const QString& text, const QHash<QString, QString>& everywhere,
                         QHash<QString, QString> firstOnly)
{
    static const QRegularExpression placeholder(QStringLiteral("@@[A-Z_]+@@"));
    QString filled;
    qsizetype done = 0;
    // The matches refer to the untouched template, and done marks how far it has been copied. For
    // "A=@@APP_NAME@@;" the match spans 2 to 14: "A=" is copied, the value is added, done becomes
    // 14, and the ";" follows after the loop.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        const QString name = match.captured();
        // take removes the name from this function's own copy of the hash, so a second occurrence
        // reaches the continue, as an unknown name does. done then stays where it is, and the
        // placeholder is copied as plain text with the next piece.
        QString value;
        if (everywhere.contains(name))
            value = everywhere.value(name);
        else if (firstOnly.contains(name))
            value = firstOnly.take(name);
        else
            continue;
        filled += text.mid(done, match.capturedStart() - done);
        filled += value;
        done = match.capturedEnd();
    }
    filled += text.mid(done);
    return filled;
}

// The marker whose removal lets the script go on. It lives in the script's
// own folder, which only this user can enter, so nobody else can put it back
// once it is gone (and so hold the script until it gives up).
FolderItem makePidFile(const FolderItem& folder)
{
    const QString path = QDir(folder.NativePath()).filePath(QStringLiteral("vezi.pid"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(
            QStringLiteral("Cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    ::close(fd);
    return FolderItem(path);
}

// Which file the program is (device, inode, size and modification time), as
// the script's stat -c '%d:%i:%s:%Y' writes it: the
// file this process runs when the path is its own (even when another file has
// taken its name since the process started), else the file at the path; empty
// when neither can be told.
QString programIdentity(const QString& path)
{
    const QByteArray self = "/proc/self/exe";
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(self.constData(), target.data(), size_t(target.size()));
    target.truncate(std::max<ssize_t>(length, 0));
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    const bool running = !encoded.isEmpty() && (target == encoded || target == encoded + " (deleted)");
    if (running ? ::stat(self.constData(), &info) != 0 : ::lstat(encoded.constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtime));
}

void showMessage(const QString& text)
{
    // This runs below a destructor, where an escaping exception would end the process through
    // std::terminate.
    try {
        platform::MsgBox(text);
    } catch (...) {
        // At quit there is nobody left to tell.
    }
}

}  // namespace

const QString UpdateInitiater::kScriptFileName = QStringLiteral("vezi_updater.sh");

UpdateInitiater::~UpdateInitiater()
{
    RunScript();
}

void UpdateInitiater::Cancel()
{
    ReplacementAppFolder.reset();
}

void UpdateInitiater::RunScript()
{
    if (!ReplacementAppFolder || !existsAsEntry(ReplacementAppFolder->NativePath())) {
        ReplacementAppFolder.reset();
        return;
    }
    FolderItemRef pidFile;
    try {
        const FolderItem tempFolder = GetTemporaryFolder();
        pidFile = makePidFile(tempFolder);
        RunScriptLinux(tempFolder, *pidFile);
    } catch (const std::exception& error) {
        showMessage(QStringLiteral("Could not complete update - ") + QString::fromUtf8(error.what()));
    } catch (...) {
        showMessage(QStringLiteral("Could not complete update - "));
    }
    // The signal on which the script goes on.
    if (pidFile)
        QFile::remove(pidFile->NativePath());
}

void UpdateInitiater::RunScriptLinux(const FolderItem& tempFolder, const FolderItem& pidFile)
{
    const FolderItem newFolder = *ReplacementAppFolder;
    const QString newName = ReplacementExecutableName;
    // The name comes with the update; it has to name a file of the new version.
    if (!IsPlainFileName(newName) || !isRegularFile(QDir(newFolder.NativePath()).filePath(newName)))
        throw std::runtime_error(
            QStringLiteral("The new version holds no program named \"%1\".").arg(newName).toStdString());

    const QFileInfo executable(Host().ExecutableFile());
    const QStringList manifest = GetManifest(newFolder, newName);

    QString text = LinuxUpdateScriptTemplate();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QHash<QString, QString> everywhere{
        {QStringLiteral("@@APP_NAME@@"), ShellQuote(executable.fileName())},
        {QStringLiteral("@@APP_PARENT@@"), ShellPathQuote(FolderItem(executable.absolutePath()))},
        {QStringLiteral("@@APP_VERSION@@"), ShellQuote(AppVersionString())},
        {QStringLiteral("@@APP_ID@@"), ShellQuote(programIdentity(executable.absoluteFilePath()))},
        {QStringLiteral("@@DOWNLOAD_FOLDER@@"),
         DownloadFolder ? ShellPathQuote(*DownloadFolder) : ShellQuote(QString())},
        {QStringLiteral("@@NEW_APP_NAME@@"), ShellQuote(newName)},
        {QStringLiteral("@@NEW_APP_PARENT@@"), ShellPathQuote(newFolder)},
        {QStringLiteral("@@TEMP_FOLDER@@"), ShellPathQuote(tempFolder)},
        {QStringLiteral("@@PID_FILE_PATH@@"), ShellPathQuote(pidFile)},
        // Numbers of this program's own, written as they are.
        {QStringLiteral("@@PID_CHECKS@@"), QString::number(std::max(scriptTiming().PidChecks, 1))},
        {QStringLiteral("@@PID_CHECK_SECONDS@@"), secondsText(std::max(scriptTiming().PidCheckMilliseconds, 1))},
        {QStringLiteral("@@LOCK_WAIT_SECONDS@@"), QString::number(std::max(scriptTiming().LockWaitSeconds, 1))},
    };
    const QHash<QString, QString> firstOnly{
        {QStringLiteral("@@NEW_APP_OTHER_UB@@"), QString::number(manifest.size() - 1)},
        {QStringLiteral("@@NEW_APP_OTHER_ARRAY@@"), ArrayToShellScript(manifest, QStringLiteral("NEW_APP_OTHER_NAME"))},
    };
    text = fillPlaceholders(text, everywhere, firstOnly);

    const FolderItemRef script = SaveScript(text, tempFolder);
    if (!script)
        return;
    const QString scriptPath = script->NativePath();
    if (!QFile::setPermissions(scriptPath,
                               QFile::permissions(scriptPath) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        throw std::runtime_error(QStringLiteral("Cannot mark %1 executable.").arg(scriptPath).toStdString());

    // The script owns its folder and the download folder from its start on:
    // it inherits locks on their markers as descriptors 8 and 9.
    QString command = QStringLiteral("/usr/bin/nohup ") + ShellQuote(scriptPath);
    const int ownScript = HandOverTemporaryFolder(tempFolder);
    const int ownDownload = DownloadFolder ? HandOverTemporaryFolder(*DownloadFolder) : -1;
    if (ownScript >= 0)
        command += QStringLiteral(" 8<&%1 %1<&-").arg(ownScript);
    if (ownDownload >= 0)
        command += QStringLiteral(" 9<&%1 %1<&-").arg(ownDownload);
    Shell shell;
    shell.Mode = 1;
    shell.Execute(command + QStringLiteral(" &"));
    for (int handed : {ownScript, ownDownload}) {
        if (handed >= 0)
            ::close(handed);
    }
    QElapsedTimer started;
    started.start();
    const int startMilliseconds = scriptTiming().StartMilliseconds;
    while (started.elapsed() < startMilliseconds) {
        shell.Poll();
        QThread::msleep(10);
    }
}

FolderItemRef UpdateInitiater::SaveScript(const QString& text, const FolderItem& folder)
{
    const FolderItem item(QDir(folder.NativePath()).filePath(kScriptFileName));
    QFile file(item.NativePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Cannot create %1: %2").arg(item.NativePath(), file.errorString()).toStdString());
    const QByteArray bytes = text.toUtf8();
    FolderItemRef result = item;
    // QFile buffers what it is given, so a full disk may show only at the flush; checking write
    // alone could let a truncated script be started.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        showMessage(QStringLiteral("Error writing script file: ") + QString::number(int(file.error())));
        result.reset();
    }
    file.close();
    return result;
}

QString UpdateInitiater::ShellQuote(const QString& text)
{
    QString quoted = text;
    // Bash has no escape inside single quotes, so each quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString UpdateInitiater::ShellPathQuote(const FolderItem& item)
{
    QString path = item.NativePath();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return ShellQuote(path);
}

QStringList UpdateInitiater::GetManifest(const FolderItem& folder, const QString& executableName)
{
    // Hidden and System put dot files and dangling links into the manifest too; without them those
    // items would not be listed for installation.
    const QStringList entries = QDir(folder.NativePath())
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    QStringList manifest;
    // The executable is left out because the script receives its name separately, through
    // @@NEW_APP_NAME@@.
    for (const QString& name : entries) {
        if (name.compare(executableName, Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) == 0)
            continue;
        manifest.append(name);
    }
    return manifest;
}

QString UpdateInitiater::ArrayToShellScript(const QStringList& values, const QString& arrayName)
{
    QString text;
    for (qsizetype i = 0; i < values.size(); ++i)
        text += arrayName + QLatin1Char('[') + QString::number(i) + QStringLiteral("]=") + ShellQuote(values[i])
                + QLatin1Char('\n');
    return text;
}

void StartUpdate(std::shared_ptr<UpdateInitiater> initiater)
{
    // Without a holder the argument is released on return, and if that was the last reference, its
    // destructor still runs the replacement unless it was cancelled.
    if (!gPendingUpdateHolder)
        return;
    // The one replaced is released here, and may run its replacement now.
    std::shared_ptr<UpdateInitiater> previous = std::exchange(*gPendingUpdateHolder, std::move(initiater));
}

void CancelUpdate()
{
    if (!gPendingUpdateHolder || !*gPendingUpdateHolder)
        return;
    (*gPendingUpdateHolder)->Cancel();
    // Cancel must come before this reset. It clears ReplacementAppFolder, so the destructor's
    // RunScript returns at its first test; a reset alone could launch the replacement.
    gPendingUpdateHolder->reset();
}

const ScriptTiming& GetScriptTiming()
{
    return scriptTiming();
}

ScriptTiming SetScriptTiming(ScriptTiming timing)
{
    return std::exchange(scriptTiming(), timing);
}

std::shared_ptr<UpdateInitiater>* SetPendingUpdateHolder(std::shared_ptr<UpdateInitiater>* holder)
{
    return std::exchange(gPendingUpdateHolder, holder);
}

}  // namespace Vezi
