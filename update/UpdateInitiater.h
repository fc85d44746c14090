#pragma once
// The pending replacement of the application by an unpacked new version.
//
// The update window makes one when unpacking has finished and, when the user
// chooses to quit and install, hands it to the application object with
// StartUpdate. Whoever releases the last reference runs the replacement: a
// bash script, written into a fresh private temporary folder (0700, with the
// marker file whose removal lets it go on) and started detached, waits until
// the application has gone and no other replacement of the same program
// folder runs, puts the new executable and the other items of the new version
// in place of the old ones (what they replace, but the old program, is kept
// under its name with a time stamp, in a name nothing else has), starts the
// new program ("--vezi-success" and the replaced version) and removes its own
// folder and the download folder; or, when a move fails or the application
// never lets go, puts everything back and starts the old one ("--vezi-fail").
// When another update has replaced the program by the time it may begin, it
// installs and starts nothing. Cancel before the release makes the release do
// nothing.
//
// The application object is not known here (the application shell depends on
// this library, not the other way round): it registers the member in which it
// keeps the initiater with SetPendingUpdateHolder, and StartUpdate and
// CancelUpdate go through that.

#include "FolderItem.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Vezi {

class UpdateInitiater {
public:
    UpdateInitiater() = default;
    // Runs the replacement unless cancelled (see RunScript).
    virtual ~UpdateInitiater();
    UpdateInitiater(const UpdateInitiater&) = delete;
    UpdateInitiater& operator=(const UpdateInitiater&) = delete;

    // Drops the replacement; deletes nothing.
    virtual void Cancel();

    // The unpacked new version: the folder that holds the new executable and
    // the items to install beside it. Nil after Cancel.
    FolderItemRef ReplacementAppFolder;
    // The new executable's name inside ReplacementAppFolder.
    QString ReplacementExecutableName;
    // The temporary folder the new version was downloaded and unpacked into
    // (it holds ReplacementAppFolder); the script removes it once the new
    // version is in place. Nil: nothing to remove.
    FolderItemRef DownloadFolder;

    // One bash word standing for exactly text: single-quoted, a quote inside
    // written as '\''. The empty text gives ''.
    static QString ShellQuote(const QString& text);
    // ShellQuote of the item's path without trailing slashes ("/" gives '').
    static QString ShellPathQuote(const FolderItem& item);
    // The names of the folder's entries, in listing order, except the
    // executable and ".DS_Store" (both compared ignoring letter case).
    static QStringList GetManifest(const FolderItem& folder, const QString& executableName);
    // NAME[0]='first'\nNAME[1]='second'\n ...; empty for no values.
    static QString ArrayToShellScript(const QStringList& values, const QString& arrayName);

    // The file name of the script in its temporary folder.
    static const QString kScriptFileName;

private:
    // Writes and starts the script, then signals it by deleting the PID file.
    // Shows "Could not complete update - " and the reason when that fails;
    // lets no exception escape.
    void RunScript();
    void RunScriptLinux(const FolderItem& tempFolder, const FolderItem& pidFile);
    // Writes text into the folder's kScriptFileName; Nil after a write error
    // (shown as "Error writing script file: " and the code). Throws when the
    // file cannot be created.
    FolderItemRef SaveScript(const QString& text, const FolderItem& folder);
};

// The waits of the hand-off. The application lets the started script run for
// StartMilliseconds before it deletes the PID file; the script looks for the
// PID file to go PidChecks times, PidCheckMilliseconds apart, before it gives
// up, and then waits up to LockWaitSeconds for another replacement of the
// same program folder to end. Tests shorten them with SetScriptTiming.
struct ScriptTiming {
    int StartMilliseconds = 1000;
    int PidChecks = 10;
    int PidCheckMilliseconds = 1000;
    int LockWaitSeconds = 60;
};
// The waits in force, and a replacement for them (returns the previous ones).
const ScriptTiming& GetScriptTiming();
ScriptTiming SetScriptTiming(ScriptTiming timing);

// Gives the initiater to the application object (releasing the one it held).
void StartUpdate(std::shared_ptr<UpdateInitiater> initiater);
// Cancels and drops the initiater the application object holds, if any.
void CancelUpdate();

// Where the application object keeps its initiater; nullptr while there is no
// application object, and then StartUpdate drops what it is given and
// CancelUpdate does nothing. Returns the holder it replaces.
std::shared_ptr<UpdateInitiater>* SetPendingUpdateHolder(std::shared_ptr<UpdateInitiater>* holder);

}  // namespace Vezi
