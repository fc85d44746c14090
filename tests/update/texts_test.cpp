// The engine's texts: English defaults exactly, looked up anew on every call,
// and the exception that carries one of them.
#include "VeziException.h"
#include "VeziLocale.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The text is held as a pointer to its function, not as a string, so each test reads it through a
// fresh call while it runs, not once when the table is built. The key is the context a translator
// is asked with; it also picks the entry in the placeholder test and names the text in a failure.
struct TextCase {
    const char* key;
    QString (*text)();
    const char* englishDefault;
};

// Written out independently of the library's own list, so a typo on either side shows.
const TextCase kTexts[] = {
    {"VeziLocale.kArchiveNeedsPasswordMessage", VeziLocale::kArchiveNeedsPasswordMessage,
     "The server did not give the update archive: it asks for a user name and password (HTTP status 401)."},
    {"VeziLocale.kArchiveNotFoundMessage", VeziLocale::kArchiveNotFoundMessage,
     "The update archive was not found on the server (HTTP status 404)."},
    {"VeziLocale.kBadDownloadMessage", VeziLocale::kBadDownloadMessage, "The downloaded file appears to be corrupted."},
    {"VeziLocale.kBinaryInfoInvalidReason", VeziLocale::kBinaryInfoInvalidReason, "Binary information is not valid"},
    {"VeziLocale.kCancelButton", VeziLocale::kCancelButton, "&Cancel"},
    {"VeziLocale.kCannotSkipVersionsMessage", VeziLocale::kCannotSkipVersionsMessage,
     "You cannot skip versions until you have updated to version <<Version>> or beyond."},
    {"VeziLocale.kDownloadingMessage", VeziLocale::kDownloadingMessage, "Downloading..."},
    {"VeziLocale.kDryRunMessage", VeziLocale::kDryRunMessage, "(Dry run, not really installing)"},
    {"VeziLocale.kErrorBadUpdateData", VeziLocale::kErrorBadUpdateData, "The update data cannot be read."},
    {"VeziLocale.kErrorConnectionRefused", VeziLocale::kErrorConnectionRefused,
     "The update server <<Host>> refused the connection. It may be down, or the update address may be wrong."},
    {"VeziLocale.kErrorHostNotFound", VeziLocale::kErrorHostNotFound,
     "The update server <<Host>> was not found. Check the network connection and the update address."},
    {"VeziLocale.kErrorIncorrectPacketMarker", VeziLocale::kErrorIncorrectPacketMarker,
     "The update packet signature marker was incorrect."},
    {"VeziLocale.kErrorIncorrectPacketSignature", VeziLocale::kErrorIncorrectPacketSignature,
     "The RSA signature of the update packet cannot be verified."},
    {"VeziLocale.kErrorNoUpdateData", VeziLocale::kErrorNoUpdateData, "No update data was available."},
    {"VeziLocale.kErrorOccurredMessage", VeziLocale::kErrorOccurredMessage,
     "An error has occurred. Would you like to try again now or later?"},
    {"VeziLocale.kErrorServerStatus", VeziLocale::kErrorServerStatus,
     "The update server answered with HTTP status <<Status>> instead of the update packet."},
    {"VeziLocale.kErrorServerTooSlow", VeziLocale::kErrorServerTooSlow,
     "The update server <<Host>> did not send the update packet within <<Seconds>> seconds."},
    {"VeziLocale.kGenericErrorMessage", VeziLocale::kGenericErrorMessage, "An error has occurred."},
    {"VeziLocale.kInstallButton", VeziLocale::kInstallButton, "Install Update"},
    {"VeziLocale.kLaterButton", VeziLocale::kLaterButton, "Later"},
    {"VeziLocale.kLinkLeavesUpdateMessage", VeziLocale::kLinkLeavesUpdateMessage,
     "The update holds a link, a hard link or a path that leads out of it; it cannot be installed."},
    {"VeziLocale.kMainNotice", VeziLocale::kMainNotice, "A new version of <<AppName>> is available!"},
    {"VeziLocale.kMissingAppNameReason", VeziLocale::kMissingAppNameReason, "Missing app name"},
    {"VeziLocale.kMissingReason", VeziLocale::kMissingReason, "Missing"},
    {"VeziLocale.kNoArchiveToolMessage", VeziLocale::kNoArchiveToolMessage,
     "The update cannot be unpacked: bsdtar is not installed (it comes with the package libarchive-tools)."},
    {"VeziLocale.kNotAZipArchiveMessage", VeziLocale::kNotAZipArchiveMessage,
     "The downloaded update is not a zip archive."},
    {"VeziLocale.kNoUpdateInfoMessage", VeziLocale::kNoUpdateInfoMessage, "NO UPDATE INFORMATION"},
    {"VeziLocale.kPaymentRequiredMessage", VeziLocale::kPaymentRequiredMessage,
     "This update is not free and will require payment. Proceed anyway?"},
    {"VeziLocale.kProceedButton", VeziLocale::kProceedButton, "Proceed"},
    {"VeziLocale.kProcessingFileMessage", VeziLocale::kProcessingFileMessage, "Processing file..."},
    {"VeziLocale.kQuitButton", VeziLocale::kQuitButton, "Quit && Install"},
    {"VeziLocale.kReadyMessage", VeziLocale::kReadyMessage, "Ready to install"},
    {"VeziLocale.kReleaseNotesLabel", VeziLocale::kReleaseNotesLabel, "Release Notes:"},
    {"VeziLocale.kRemindMeLaterButton", VeziLocale::kRemindMeLaterButton, "Remind Me Later"},
    {"VeziLocale.kSecondaryNoticeMultiple", VeziLocale::kSecondaryNoticeMultiple,
     "You have version <<ThisVersion>> and there are multiple updates available. Install one?"},
    {"VeziLocale.kSecondaryNoticeOne", VeziLocale::kSecondaryNoticeOne,
     "You have version <<ThisVersion>>. Would you like to install version <<NewVersion>>?"},
    {"VeziLocale.kSkipVersionButton", VeziLocale::kSkipVersionButton, "Skip Version"},
    {"VeziLocale.kStopButton", VeziLocale::kStopButton, "Stop"},
    {"VeziLocale.kThisApplication", VeziLocale::kThisApplication, "this application"},
    {"VeziLocale.kTimedOutMessage", VeziLocale::kTimedOutMessage, "The operation has timed out."},
    {"VeziLocale.kTryAgainButton", VeziLocale::kTryAgainButton, "Try Again"},
    {"VeziLocale.kTryLaterButton", VeziLocale::kTryLaterButton, "Try Later"},
    {"VeziLocale.kVersionMustBeInFormReason", VeziLocale::kVersionMustBeInFormReason,
     "Version must be in one of these forms"},
    {"VeziLocale.kVersionsLabel", VeziLocale::kVersionsLabel, "Available Versions:"},
    {"VeziLocale.kWindowTitle", VeziLocale::kWindowTitle, "Update Available"},
};

// A translation for exactly the keys it was given, as a .qm file would hold them.
class KeyTranslator : public QTranslator {
public:
    // Each key of the hash is a full context such as "VeziLocale.kWindowTitle"; the English text
    // plays no part in finding the translation.
    explicit KeyTranslator(QHash<QString, QString> texts) : mTexts(std::move(texts)) {}
    // The inherited version reports a translator without loaded data as empty, and
    // QCoreApplication::installTranslator() returns false for an empty one, so the ASSERT_TRUE on
    // the installation would fail without this override.
    bool isEmpty() const override { return false; }
    // The library passes the key as the context and the English default as the source text. Each
    // question is noted before it is answered, even one for an unknown key. An unknown key gets a
    // null QString, on which Qt goes on to the next translator and at last to the source text; so
    // kLaterButton stays "Later" while this translator is installed.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        lookups << QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(sourceText);
        return mTexts.value(QString::fromUtf8(context));
    }
    // Mutable because translate() is const in QTranslator and still has to add to it. Entries have
    // the form context|source text, in the order in which the questions came.
    mutable QStringList lookups;

private:
    QHash<QString, QString> mTexts;
};

}  // namespace

// Depends on no translator being installed in the process, which is why the translation test has
// to take its own out again.
TEST(VeziLocale, EveryTextIsItsEnglishDefaultWithoutTranslations)
{
    // EXPECT_EQ goes on after a mismatch, so one run names, by key, every text of the table that
    // differs.
    for (const TextCase& c : kTexts)
        EXPECT_EQ(c.text(), QString::fromUtf8(c.englishDefault)) << c.key;
}

TEST(VeziLocale, OnlyTheNoticesAndTheNetworkReasonsHoldPlaceholders)
{
    // A key that is not listed gets an empty list from value(), so a text left out here is
    // required to hold no placeholder; a new text that has one needs a line here as well as in
    // kTexts. Order counts: kSecondaryNoticeOne must name ThisVersion before NewVersion.
    const QHash<QString, QStringList> placeholders{
        {"VeziLocale.kMainNotice", {"<<AppName>>"}},
        {"VeziLocale.kCannotSkipVersionsMessage", {"<<Version>>"}},
        {"VeziLocale.kSecondaryNoticeOne", {"<<ThisVersion>>", "<<NewVersion>>"}},
        {"VeziLocale.kSecondaryNoticeMultiple", {"<<ThisVersion>>"}},
        {"VeziLocale.kErrorConnectionRefused", {"<<Host>>"}},
        {"VeziLocale.kErrorHostNotFound", {"<<Host>>"}},
        {"VeziLocale.kErrorServerStatus", {"<<Status>>"}},
        {"VeziLocale.kErrorServerTooSlow", {"<<Host>>", "<<Seconds>>"}},
    };
    // Angle brackets are excluded between the markers so that a match cannot run from one
    // placeholder into the next: kErrorServerTooSlow gives Host and Seconds as two matches, not
    // one long piece of the sentence.
    const QRegularExpression placeholder("<<[^<>]+>>");
    for (const TextCase& c : kTexts) {
        QStringList found;
        for (auto it = placeholder.globalMatch(c.text()); it.hasNext();)
            found << it.next().captured();
        EXPECT_EQ(found, placeholders.value(c.key)) << c.key;
        // A blank at the end would show where a text is continued: the window puts two blanks and
        // a code behind the generic error message, and they would become three.
        EXPECT_EQ(c.text(), c.text().trimmed()) << c.key;
        EXPECT_FALSE(c.text().contains('\n')) << c.key;
    }
}

TEST(VeziLocale, AnInstalledTranslationIsFoundByKeyAndTakesEffectAtOnce)
{
    // The literals are UTF-8, which the QString constructor decodes. The second entry shows that
    // the exception's texts go through the same lookup as the window's.
    KeyTranslator translator({{"VeziLocale.kWindowTitle", "Mise \u00e0 jour disponible"},
                              {"VeziException.kErrorMissingUpdateURL", "URL manquante."}});
    // Stops the test here on failure, since without the translator the comparisons below would say
    // nothing.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(VeziLocale::kWindowTitle(), QString::fromUtf8("Mise \u00e0 jour disponible"));
    EXPECT_EQ(Vezi::VeziException::kErrorMissingUpdateURL(), "URL manquante.");
    // Keys without a translation keep their default.
    EXPECT_EQ(VeziLocale::kLaterButton(), "Later");
    // Pins what the library hands to Qt: the key as context and the English default as source
    // text. A translation file has to be keyed in the same way to be found.
    EXPECT_TRUE(translator.lookups.contains("VeziLocale.kWindowTitle|Update Available"));
    // The translator is a local object and the process may run further tests that expect English,
    // so it is removed here; the line below then shows that no translated text was kept from the
    // earlier call.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(VeziLocale::kWindowTitle(), "Update Available");
}

TEST(VeziException, CarriesMessageAndLocation)
{
    // Caught as std::runtime_error to show that code which knows nothing of the engine's own
    // exception class still catches it and gets a readable what().
    try {
        throw Vezi::VeziException(Vezi::VeziException::kErrorMissingUpdateURL(), "Vezi.UpdateChecker.Execute");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The update URL is missing.");
        // A cast to a reference throws std::bad_cast when the object is of another class, so a
        // sliced or replaced exception would fail the test here.
        const auto& vezi = dynamic_cast<const Vezi::VeziException&>(e);
        EXPECT_EQ(vezi.Message(), "The update URL is missing.");
        // The location given to the constructor becomes the first and, at this point, sole entry
        // of the stack.
        EXPECT_EQ(vezi.Stack(), QStringList{"Vezi.UpdateChecker.Execute"});
    }
    // A message beyond ASCII arrives intact both ways.
    const Vezi::VeziException e(Vezi::VeziException::kErrorCantFindLibsFolder(), "x");
    // what() has to be UTF-8 for this to hold; in a local 8-bit encoding, characters beyond ASCII
    // could be lost on the way back.
    EXPECT_EQ(QString::fromUtf8(e.what()), e.Message());
}
