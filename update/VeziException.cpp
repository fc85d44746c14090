/*
 * Builds the exception and supplies its stock messages, looked up afresh on each call, so a thrown
 * exception keeps the wording in force when it was raised.
 */
#include "VeziException.h"

#include "VeziLocale.h"

namespace Vezi {

VeziException::VeziException(const QString& message, const QString& location)
    : std::runtime_error(message.toStdString()), mMessage(message), mStack{location}
{
}

// The keys carry the class's short name, without the namespace.
QString VeziException::kErrorCantFindLibsFolder()
{
    // LocalizedText reads this as UTF-8, so the apostrophe escape needs a UTF-8 execution
    // character set.
    return LocalizedText("VeziException.kErrorCantFindLibsFolder", "Can\u2019t locate this applications Libs folder.");
}

QString VeziException::kErrorImproperFunction()
{
    return LocalizedText("VeziException.kErrorImproperFunction", "This function cannot be used on this platform.");
}

QString VeziException::kErrorMissingUpdateURL()
{
    return LocalizedText("VeziException.kErrorMissingUpdateURL", "The update URL is missing.");
}

}  // namespace Vezi
