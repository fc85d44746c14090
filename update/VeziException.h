#pragma once
// The update engine's one exception: raised only where a caller broke one of
// the engine's preconditions (a check without an update URL, a malformed
// version string, an operation this platform does not have). Network, packet
// and download trouble is reported through result codes instead.
//
//     throw Vezi::VeziException(Vezi::VeziException::kErrorMissingUpdateURL(),
//                               QStringLiteral("Vezi.UpdateChecker.Execute"));

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace Vezi {

class VeziException : public std::runtime_error {
public:
    // what() gives message as UTF-8; location names the raising routine.
    VeziException(const QString& message, const QString& location);

    QString Message() const { return mMessage; }
    // The routines the exception passed through, the raising one first.
    QStringList Stack() const { return mStack; }

    // The messages of the engine's own raises, translated where a translation is installed.
    static QString kErrorCantFindLibsFolder();
    static QString kErrorImproperFunction();
    static QString kErrorMissingUpdateURL();

private:
    QString mMessage;
    QStringList mStack;
};

}  // namespace Vezi
