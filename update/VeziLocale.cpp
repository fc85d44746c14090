#include "VeziLocale.h"

#include <QCoreApplication>

namespace Vezi {

// Qt matches a translation on context and source text together. The key as context lets two texts
// with the same English be translated apart, but rewording a default orphans its translation: the
// new English then shows until the translation is updated.
QString LocalizedText(const char* key, const char* englishDefault)
{
    // Not cached: a translator installed later must take effect at once.
    return QCoreApplication::translate(key, englishDefault);
}

}  // namespace Vezi

// One line per text: its name (the key is "VeziLocale." and the name) and its
// English default.
#define VEZI_TEXT(name, englishDefault)                                  \
    QString VeziLocale::name()                                           \
    {                                                                    \
        return Vezi::LocalizedText("VeziLocale." #name, englishDefault); \
    }

VEZI_TEXT(kArchiveNeedsPasswordMessage,
          "The server did not give the update archive: it asks for a user name and password (HTTP status 401).")
VEZI_TEXT(kArchiveNotFoundMessage, "The update archive was not found on the server (HTTP status 404).")
VEZI_TEXT(kBadDownloadMessage, "The downloaded file appears to be corrupted.")
VEZI_TEXT(kBinaryInfoInvalidReason, "Binary information is not valid")
VEZI_TEXT(kCancelButton, "&Cancel")
VEZI_TEXT(kCannotSkipVersionsMessage,
          "You cannot skip versions until you have updated to version <<Version>> or beyond.")
VEZI_TEXT(kDownloadingMessage, "Downloading...")
VEZI_TEXT(kDryRunMessage, "(Dry run, not really installing)")
VEZI_TEXT(kErrorBadUpdateData, "The update data cannot be read.")
VEZI_TEXT(kErrorConnectionRefused,
          "The update server <<Host>> refused the connection. It may be down, or the update address may be wrong.")
VEZI_TEXT(kErrorHostNotFound,
          "The update server <<Host>> was not found. Check the network connection and the update address.")
VEZI_TEXT(kErrorIncorrectPacketMarker, "The update packet signature marker was incorrect.")
VEZI_TEXT(kErrorIncorrectPacketSignature, "The RSA signature of the update packet cannot be verified.")
VEZI_TEXT(kErrorNoUpdateData, "No update data was available.")
VEZI_TEXT(kErrorOccurredMessage, "An error has occurred. Would you like to try again now or later?")
VEZI_TEXT(kErrorServerStatus, "The update server answered with HTTP status <<Status>> instead of the update packet.")
VEZI_TEXT(kErrorServerTooSlow, "The update server <<Host>> did not send the update packet within <<Seconds>> seconds.")
VEZI_TEXT(kGenericErrorMessage, "An error has occurred.")
VEZI_TEXT(kInstallButton, "Install Update")
VEZI_TEXT(kLaterButton, "Later")
VEZI_TEXT(kLinkLeavesUpdateMessage,
          "The update holds a link, a hard link or a path that leads out of it; it cannot be installed.")
VEZI_TEXT(kMainNotice, "A new version of <<AppName>> is available!")
VEZI_TEXT(kMissingAppNameReason, "Missing app name")
VEZI_TEXT(kMissingReason, "Missing")
VEZI_TEXT(kNoArchiveToolMessage,
          "The update cannot be unpacked: bsdtar is not installed (it comes with the package libarchive-tools).")
VEZI_TEXT(kNotAZipArchiveMessage, "The downloaded update is not a zip archive.")
VEZI_TEXT(kNoUpdateInfoMessage, "NO UPDATE INFORMATION")
VEZI_TEXT(kPaymentRequiredMessage, "This update is not free and will require payment. Proceed anyway?")
VEZI_TEXT(kProceedButton, "Proceed")
VEZI_TEXT(kProcessingFileMessage, "Processing file...")
VEZI_TEXT(kQuitButton, "Quit && Install")
VEZI_TEXT(kReadyMessage, "Ready to install")
VEZI_TEXT(kReleaseNotesLabel, "Release Notes:")
VEZI_TEXT(kRemindMeLaterButton, "Remind Me Later")
VEZI_TEXT(kSecondaryNoticeMultiple,
          "You have version <<ThisVersion>> and there are multiple updates available. Install one?")
VEZI_TEXT(kSecondaryNoticeOne, "You have version <<ThisVersion>>. Would you like to install version <<NewVersion>>?")
VEZI_TEXT(kSkipVersionButton, "Skip Version")
VEZI_TEXT(kStopButton, "Stop")
VEZI_TEXT(kThisApplication, "this application")
VEZI_TEXT(kTimedOutMessage, "The operation has timed out.")
VEZI_TEXT(kTryAgainButton, "Try Again")
VEZI_TEXT(kTryLaterButton, "Try Later")
VEZI_TEXT(kVersionMustBeInFormReason, "Version must be in one of these forms")
VEZI_TEXT(kVersionsLabel, "Available Versions:")
VEZI_TEXT(kWindowTitle, "Update Available")

#undef VEZI_TEXT
