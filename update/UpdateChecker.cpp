/*
 * Runs one update check and leaves its outcome in a result code. Execute turns away what cannot be
 * updated, then fetches the packet in a loop, and ProcessUpdateData parses the data only after
 * marker and signature have passed; TestUpdate enters at that last stage with its caller's text.
 * Each failure inside a loop goes through HandleError, whose answer either starts another round or
 * ends the check with CheckFailed. The windowing side sits in one slot shared by all checkers.
 * Preferences are read when a checker is built and written when its last owner lets go.
 */
#include "UpdateChecker.h"

#include "Dialogs.h"
#include "HTTPSSocket.h"
#include "Preferences.h"
#include "RequestLimits.h"
#include "TrueExecutableFile.h"
#include "UpdatePacket.h"
#include "UpdateSettings.h"
#include "VersionStrings.h"
#include "VeziException.h"
#include "VeziLocale.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>
#include <stdexcept>

namespace Vezi {

namespace {

// The slot is built at first use, so the windowing side can be installed at any time, even during
// static initialisation. A null pointer means none is installed.
std::shared_ptr<UpdateUserInterface>& userInterface()
{
    static std::shared_ptr<UpdateUserInterface> ui;
    return ui;
}

// Why a request for the packet brought nothing, in words: the host of url
// refused, is not known, or took longer than the socket's deadline; anything
// else is that no data came.
QString noPacketReason(const HTTPSSocket& socket, const QString& url)
{
    // QUrl finds no host in an address without a scheme: "updates/packet" is all path. The message
    // then shows the whole trimmed address instead of a blank.
    QString host = QUrl(url.trimmed()).host();
    if (host.isEmpty())
        host = url.trimmed();
    if (socket.ConnectionRefused())
        return VeziLocale::kErrorConnectionRefused().replace(QStringLiteral("<<Host>>"), host);
    if (socket.ErrorCode() == HTTPSecureSocket::kErrorHostNotFound)
        return VeziLocale::kErrorHostNotFound().replace(QStringLiteral("<<Host>>"), host);
    // The deadline counts milliseconds; dividing by 1000.0 keeps the fraction, so 2500 is shown as
    // 2.5.
    if (socket.DeadlinePassed())
        return VeziLocale::kErrorServerTooSlow()
            .replace(QStringLiteral("<<Host>>"), host)
            .replace(QStringLiteral("<<Seconds>>"), QString::number(socket.Deadline / 1000.0));
    return VeziLocale::kErrorNoUpdateData();
}

}  // namespace

std::shared_ptr<UpdateUserInterface> SetUpdateUserInterface(std::shared_ptr<UpdateUserInterface> ui)
{
    // Moving out leaves the slot null until the next line fills it. The caller owns what comes
    // back and can install it again later.
    std::shared_ptr<UpdateUserInterface> previous = std::move(userInterface());
    userInterface() = std::move(ui);
    return previous;
}

// ---- construction and the preferences

std::shared_ptr<UpdateChecker> UpdateChecker::Create(const QString& prefFolder)
{
    // std::make_shared cannot reach the protected constructor, hence the plain new. Handing it to
    // a shared_ptr also arms shared_from_this, which ProcessUpdateData needs for the update
    // window.
    return std::shared_ptr<UpdateChecker>(new UpdateChecker(prefFolder));
}

UpdateChecker::UpdateChecker(const QString& prefFolder) : PrefFile(PreferencesFile(prefFolder))
{
    // By now each member has its default, so a loaded value replaces the default and not the other
    // way round.
    LoadPrefs(PrefFile, Properties(), *this);
}

UpdateChecker::~UpdateChecker()
{
    // A version ignored during the session is saved here, not in IgnoreVersion. While an update
    // window still holds the checker, the saving waits.
    SavePrefs(PrefFile, Properties(), *this);
}

const PropertyTable<UpdateChecker>& UpdateChecker::Properties()
{
    using U = UpdateChecker;
    // Built once and shared by loading and saving, so both work from the same names.
    // UpdateWindowIsOpen has no storage behind it: each read asks the windowing side.
    static const PropertyTable<U> table{
        Stored<U>(QStringLiteral("AllowedStage"), &U::AllowedStage, Visibility::Public),
        Stored<U>(QStringLiteral("AllowRedirection"), &U::AllowRedirection, Visibility::Public),
        Stored<U>(QStringLiteral("DefaultUseTransparency"), &U::DefaultUseTransparency, Visibility::Public),
        Stored<U>(QStringLiteral("HonorIgnored"), &U::HonorIgnored, Visibility::Public),
        Stored<U>(QStringLiteral("IgnoreVersionsPref"), &U::IgnoreVersionsPref, Visibility::Private),
        Stored<U>(QStringLiteral("mDryRun"), &U::mDryRun, Visibility::Private),
        Stored<U>(QStringLiteral("PrefFile"), &U::PrefFile, Visibility::Private),
        Stored<U>(QStringLiteral("QuitOnCancelIfRequired"), &U::QuitOnCancelIfRequired, Visibility::Public),
        Stored<U>(QStringLiteral("ServerPublicRSAKey"), &U::ServerPublicRSAKey, Visibility::Public),
        Stored<U>(QStringLiteral("UpdateURL"), &U::UpdateURL, Visibility::Public),
        Computed<U, U>(QStringLiteral("UpdateWindowIsOpen"), PropertyType::Boolean,
                       [](const U& u) -> PropertyValue { return u.UpdateWindowIsOpen(); }),
    };
    return table;
}

void UpdateChecker::IgnoreVersion(const QString& version)
{
    // Takes effect at the next ProcessUpdateData; the result and the kept list of the last check
    // stay as they are.
    AddIgnoredVersion(IgnoreVersionsPref, version);
}

void UpdateChecker::ResetIgnored()
{
    IgnoreVersionsPref.clear();
}

// ---- state

bool UpdateChecker::DryRun() const
{
    return mDryRun;
}

UpdateChecker::ResultType UpdateChecker::Result() const
{
    return mResult;
}

bool UpdateChecker::UpdateWindowIsOpen() const
{
    const std::shared_ptr<UpdateUserInterface>& ui = userInterface();
    return ui && ui->UpdateWindowIsOpen();
}

bool UpdateChecker::OSIsSupported()
{
    return true;
}

bool UpdateChecker::IsAllowed(uint32_t flags) const
{
    // Every bit asked for must be set: with AllowedInteraction 8, flags 8 pass but 136 (8 and 128
    // together) do not.
    return (AllowedInteraction & flags) == flags;
}

// ---- the check

void UpdateChecker::Execute()
{
    if (UpdateWindowIsOpen()) {
        mResult = WindowAlreadyOpen;
        return;
    }
    if (!OSIsSupported()) {
        mResult = UnsupportedPlatform;
        return;
    }
    // The replacement writes the application's folder and everything in it,
    // and moves it within the folder that holds it.
    const FolderItem bundle = TrueExecutableFile();
    // The single test of the parent folder comes first, so the walk through the whole application
    // is spared when that one already fails. For /opt/App the parent is /opt.
    if (!QFileInfo(QFileInfo(bundle.NativePath()).absolutePath()).isWritable() || !IsWriteableRecursive(bundle)) {
        mResult = NoWriteAccess;
        return;
    }
    // An earlier TestUpdate leaves this set; without the reset a real check would take nearly any
    // version for a newer one.
    mDryRun = false;
    // A missing address is the caller's mistake, so it is thrown and not offered for Try Again.
    // mResult keeps its earlier value.
    if (UpdateURL.trimmed().isEmpty())
        throw VeziException(VeziException::kErrorMissingUpdateURL(), QStringLiteral("Vezi.UpdateChecker.Execute"));

    // A working copy, because UpdateURL is a stored property and must not take on the redirected
    // address. The redirect is resolved once, before the loop; each Try Again uses the same
    // resolved address.
    QString url = UpdateURL;
    if (AllowRedirection) {
        HTTPSSocket socket;
        url = socket.GetRedirectAddress(url, kRequestTimeoutSeconds, kMaxRedirects);
    }

    while (true) {
        QByteArray body;
        int status = 0;
        QString noPacket;
        {
            // Each round gets a new socket in its own scope. The reason for a failure must be read
            // while the socket exists, and the socket is gone before a dialog waits for the user.
            HTTPSSocket socket;
            body = socket.Get(url, kRequestTimeoutSeconds);
            status = socket.HTTPStatusCode();
            if (body.isEmpty())
                noPacket = noPacketReason(socket, url);
        }
        // The server has no packet to offer: an ordinary outcome, so no error dialog appears.
        if (status == 404) {
            mResult = NoNewerVersion;
            return;
        }
        QString error;
        QByteArray header, data;
        // Only an answer of 200 carries the packet, whatever another one holds.
        if (status != 0 && status != 200) {
            // A 500 ends here even if it has a body. Status 0 passes this test and is judged by
            // the body alone.
            error = VeziLocale::kErrorServerStatus().replace(QStringLiteral("<<Status>>"), QString::number(status));
        } else if (body.isEmpty()) {
            error = noPacket;
        } else {
            // Marker first, then signature; the data goes on to the JSON parser only when error is
            // still empty after both.
            SeparatePacket(body, header, data);
            if (!HasPacketMarker(header))
                error = VeziLocale::kErrorIncorrectPacketMarker();
            else if (!PacketSignatureVerifies(header, data, ServerPublicRSAKey))
                error = VeziLocale::kErrorIncorrectPacketSignature();
        }
        if (!error.isEmpty()) {
            // On false, HandleError has already set CheckFailed, so there is nothing left to
            // record.
            if (!HandleError(error))
                return;
            continue;
        }
        // False means that the user chose Try Again after bad data, so the packet is fetched
        // afresh.
        if (ProcessUpdateData(data))
            return;
    }
}

void UpdateChecker::SeparatePacket(const QByteArray& packet, QByteArray& header, QByteArray& data)
{
    // The namespace must be spelled out: the bare name would find this member and call itself
    // without end.
    Vezi::SeparatePacket(packet, header, data);
}

bool UpdateChecker::HandleError(const QString& message)
{
    // Stays false when the dialog is not allowed, so an unattended check stops at its first
    // failure instead of looping.
    bool tryAgain = false;
    if (IsAllowed(kAllowErrorDialog)) {
        platform::MessageDialogRequest request;
        request.message = VeziLocale::kErrorOccurredMessage();
        request.explanation = message;
        request.actionCaption = VeziLocale::kTryAgainButton();
        request.actionVisible = true;
        request.cancelCaption = VeziLocale::kLaterButton();
        request.cancelVisible = true;
        request.alternateVisible = false;
        tryAgain = platform::ShowMessageDialog(request) == platform::DialogButton::Action;
    }
    if (!tryAgain)
        mResult = CheckFailed;
    return tryAgain;
}

bool UpdateChecker::ProcessUpdateData(const QByteArray& data)
{
    try {
        // The result for an empty array or one with no suitable entry; later steps raise it.
        // Clearing mKept keeps an earlier round's entries out of this one.
        mResult = NoNewerVersion;
        mKept.clear();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw std::runtime_error("The update data is not JSON.");
        if (!document.isArray())
            throw std::runtime_error("The update data is not a JSON array.");
        const QJsonArray entries = document.array();

        // In a dry run the bar is -1, so an entry whose version counts as 0 or more passes as
        // newer, whatever version is running.
        const double current = DryRun() ? -1.0 : VersionToDouble(AppVersionString());
        UpdateList kept;
        bool anyRequired = false;
        for (const QJsonValue& element : entries) {
            auto entry = std::make_shared<UpdateInformation>(element);
            if (!entry->PlatformBinary())
                continue;
            if (entry->StageCode() < AllowedStage)
                continue;
            // An equal version is not offered. The negated form also drops a NaN, since every
            // comparison with one is false.
            if (!(entry->VersionAsDouble() > current))
                continue;
            // If the running version counts as 5, a minimum of 7 makes the entry required and a
            // minimum of 5 does not.
            const bool required = !entry->MinimumRequiredVersion.isEmpty()
                                  && VersionToDouble(entry->MinimumRequiredVersion) > current;
            anyRequired = anyRequired || required;
            // A required entry is kept even if the user chose to skip its version.
            // OnlyIgnoredUpdates is provisional: one kept entry is enough to overwrite it below.
            const bool ignored = !required && HonorIgnored && IsIgnoredVersion(IgnoreVersionsPref, entry->Version);
            if (ignored)
                mResult = OnlyIgnoredUpdates;
            else
                kept.push_back(std::move(entry));
        }

        // Copied, not moved, as kept is still handed to the window. It is set first so that
        // KeptUpdates is already right during that call.
        mKept = kept;
        if (!kept.empty()) {
            mResult = anyRequired ? RequiredUpdateFound : UpdateFound;
            if (IsAllowed(kAllowUpdateWindow)) {
                // The local shared_ptr keeps the windowing side alive through the call, even if
                // another one is installed meanwhile.
                if (const std::shared_ptr<UpdateUserInterface> ui = userInterface())
                    ui->ChooseUpdate(shared_from_this(), kept);
            }
        }
        return true;
    } catch (const std::exception&) {
        // One entry that throws rejects the whole packet, including those accepted before it. The
        // answer is negated because HandleError says true for another try, while this method says
        // false for it.
        mKept.clear();
        return !HandleError(VeziLocale::kErrorBadUpdateData());
    }
}

void UpdateChecker::TestUpdate(const QString& data)
{
    if (UpdateWindowIsOpen()) {
        mResult = WindowAlreadyOpen;
        return;
    }
    mDryRun = true;
    const QByteArray bytes = data.toUtf8();
    // Try Again works through the same bytes; the loop ends when they are accepted or the user
    // declines.
    while (!ProcessUpdateData(bytes)) {}
}

// ---- module functions

void VeziCheck(const QString& name)
{
    // The settings are assigned after Create has loaded the preferences, so they win over loaded
    // values. At return the checker is destroyed and its preferences saved, unless the update
    // window holds a share.
    const std::shared_ptr<UpdateChecker> checker = UpdateChecker::Create(PreferencesFolder(name));
    checker->ServerPublicRSAKey = PublicRSAKeySetting();
    checker->UpdateURL = UpdateURLSetting();
    checker->Execute();
}

bool IsWriteableRecursive(const FolderItemRef& item)
{
    if (!item)
        return false;
    const QFileInfo top(item->NativePath());
    // A link is not followed: it is an entry of its folder, replaced as such.
    if (top.isSymLink() || !top.isDir() || !top.isWritable())
        return top.isWritable();

    // A work list instead of recursion: subfolders are appended and reached later by the same
    // loop. The index is needed because appending may move the list's storage and invalidate
    // iterators.
    QStringList folders{top.absoluteFilePath()};
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QFileInfo folder(folders[i]);
        // A folder that cannot be listed may hide anything; it cannot be replaced either.
        if (!folder.isReadable() || !folder.isExecutable())
            return false;
        // Hidden and System bring in dot files, special files and dangling links. Without
        // NoDotAndDotDot the walk would climb out through "..".
        const QFileInfoList items = QDir(folders[i])
                                        .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot,
                                                       QDir::Name);
        for (const QFileInfo& entry : items) {
            // Its folder, already found writable, decides over a link; what it points at does not matter.
            if (entry.isSymLink())
                continue;
            if (!entry.isWritable())
                return false;
            if (entry.isDir())
                folders.append(entry.absoluteFilePath());
        }
    }
    return true;
}

}  // namespace Vezi
