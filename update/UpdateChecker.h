#pragma once
// The update check that runs while the main window opens: fetches the signed
// update packet, checks its marker and signature, keeps the entries that are
// newer than the running application and meant for it, and hands them to the
// update window. The outcome is a result code; network and packet errors are
// offered to the user with a Try Again / Later dialog.
//
// The engine has no widgets: the update window reaches the checker through
// UpdateUserInterface, which the window library installs. Without one
// installed, no update window is open and none can be opened. The error
// dialog goes through the dialog layer (platform/Dialogs.h).

#include "FolderItem.h"
#include "Information.h"
#include "PropertyTable.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vezi {

class UpdateChecker;
using UpdateList = std::vector<std::shared_ptr<UpdateInformation>>;

// What the checker needs of the windowing side.
class UpdateUserInterface {
public:
    virtual ~UpdateUserInterface() = default;
    // True when any open window is an update window.
    virtual bool UpdateWindowIsOpen() = 0;
    // Takes the update window's one instance (creating it when none is open)
    // and calls its ChooseUpdate with the checker and the kept entries.
    virtual void ChooseUpdate(std::shared_ptr<UpdateChecker> checker, const UpdateList& updates) = 0;
};

// Installs the windowing side (nullptr: none). Returns the previous one.
std::shared_ptr<UpdateUserInterface> SetUpdateUserInterface(std::shared_ptr<UpdateUserInterface> ui);

class UpdateChecker : public std::enable_shared_from_this<UpdateChecker> {
public:
    enum ResultType : int {
        NotChecked = -9999,
        WindowAlreadyOpen = -100,
        UnsupportedPlatform = -70,
        NoWriteAccess = -50,
        CheckFailed = -1,
        NoNewerVersion = 0,
        OnlyIgnoredUpdates = 1,
        UpdateFound = 2,
        RequiredUpdateFound = 3,
    };

    static constexpr uint32_t kAllowErrorDialog = 8;
    static constexpr uint32_t kAllowUpdateWindow = 128;

    // The preferences file is "Vezi_Preferences" in prefFolder; it is read
    // here and written by the destructor. Always held by a shared_ptr (the
    // update window keeps the checker alive): use Create.
    static std::shared_ptr<UpdateChecker> Create(const QString& prefFolder);
    virtual ~UpdateChecker();

    uint32_t AllowedInteraction = 0xFFFF;
    int AllowedStage = 0;
    bool AllowRedirection = false;
    QImage DefaultImage;  // null: none
    bool DefaultUseTransparency = true;
    bool HonorIgnored = true;
    bool QuitOnCancelIfRequired = true;
    QString ServerPublicRSAKey;  // hex DER SubjectPublicKeyInfo
    QString UpdateURL;

    virtual bool DryRun() const;
    virtual void Execute();
    virtual void IgnoreVersion(const QString& version);
    virtual void ResetIgnored();
    virtual ResultType Result() const;
    virtual void TestUpdate(const QString& data);

    bool UpdateWindowIsOpen() const;
    static bool OSIsSupported();

    // The entries the last check kept, in the packet's order: what the update
    // window is (or would be, were it allowed) handed. For callers that show
    // the outcome without a window, such as the command-line driver.
    const UpdateList& KeptUpdates() const { return mKept; }

protected:
    explicit UpdateChecker(const QString& prefFolder);

private:
    // The fuzz target's way to ProcessUpdateData; defined only there.
    friend struct UpdateCheckerFuzzAccess;

    // Offers the Try Again / Later dialog with message as its explanation
    // (when allowed); true when the user chose Try Again. Otherwise the
    // result becomes CheckFailed.
    bool HandleError(const QString& message);
    bool IsAllowed(uint32_t flags) const;
    // Reads and filters the packet's data and hands what is kept to the
    // update window; false when the user wants the packet fetched (or, in a
    // dry run, processed) again after a bad-data error.
    bool ProcessUpdateData(const QByteArray& data);
    static void SeparatePacket(const QByteArray& packet, QByteArray& header, QByteArray& data);

    static const PropertyTable<UpdateChecker>& Properties();

    QStringList IgnoreVersionsPref;  // the one preference: versions the user chose to skip
    bool mDryRun = false;
    ResultType mResult = NotChecked;
    QString PrefFile;
    UpdateList mKept;
};

// The whole check for the application called name, at start-up.
void VeziCheck(const QString& name);

// Whether item and, for a folder, everything in it at any depth is writable.
bool IsWriteableRecursive(const FolderItemRef& item);

}  // namespace Vezi
