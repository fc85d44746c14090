#pragma once
// The update engine's user-visible texts. Each text is looked up again on
// every call through Qt's translation machinery, with its key
// ("VeziLocale.kWindowTitle") as the translation context and its English
// default as the source text, so a translator installed on the application
// changes the wording without any code here. With none installed, every text
// is its English default.
//
// Placeholders such as "<<AppName>>" are returned as they stand; whoever
// shows the text fills them in. Captions keep their ampersands ("&Cancel",
// "Quit && Install"): the buttons read them as access keys.

#include <QString>

namespace Vezi {

// The installed translation of key, or englishDefault (UTF-8) when there is none.
QString LocalizedText(const char* key, const char* englishDefault);

}  // namespace Vezi

namespace VeziLocale {

QString kArchiveNeedsPasswordMessage();
QString kArchiveNotFoundMessage();
QString kBadDownloadMessage();
QString kBinaryInfoInvalidReason();
QString kCancelButton();
QString kCannotSkipVersionsMessage();
QString kDownloadingMessage();
QString kDryRunMessage();
QString kErrorBadUpdateData();
QString kErrorConnectionRefused();
QString kErrorHostNotFound();
QString kErrorIncorrectPacketMarker();
QString kErrorIncorrectPacketSignature();
QString kErrorNoUpdateData();
QString kErrorOccurredMessage();
QString kErrorServerStatus();
QString kErrorServerTooSlow();
QString kGenericErrorMessage();
QString kInstallButton();
QString kLaterButton();
QString kLinkLeavesUpdateMessage();
QString kMainNotice();
QString kMissingAppNameReason();
QString kMissingReason();
QString kNoArchiveToolMessage();
QString kNotAZipArchiveMessage();
QString kNoUpdateInfoMessage();
QString kPaymentRequiredMessage();
QString kProceedButton();
QString kProcessingFileMessage();
QString kQuitButton();
QString kReadyMessage();
QString kReleaseNotesLabel();
QString kRemindMeLaterButton();
QString kSecondaryNoticeMultiple();
QString kSecondaryNoticeOne();
QString kSkipVersionButton();
QString kStopButton();
QString kThisApplication();
QString kTimedOutMessage();
QString kTryAgainButton();
QString kTryLaterButton();
QString kVersionMustBeInFormReason();
QString kVersionsLabel();
QString kWindowTitle();

}  // namespace VeziLocale
