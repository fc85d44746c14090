// vezi check URL [--key HEX] [--stage N] [--app-version V] [--prefs DIR]:
// the update check against URL without dialog or window (AllowedInteraction
// 0). Prints the result code's name, then the version of every entry the check
// kept, one per line, in the packet's order.
//
// --key: the server's public key as hexadecimal DER (default: the setting
// update/publicKey); --stage: the lowest stage offered (AllowedStage);
// --app-version: the version the check takes as running (default: this
// program's); --prefs: the folder of the preferences file (default: a new
// temporary one, removed afterwards).
#include "HostApplication.h"
#include "UpdateChecker.h"
#include "UpdateSettings.h"
#include "VeziCommands.h"
#include "VersionStrings.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using Vezi::UpdateChecker;
using Vezi::UpdateList;

QString resultName(UpdateChecker::ResultType result)
{
    switch (result) {
    case UpdateChecker::NotChecked: return QStringLiteral("NotChecked");
    case UpdateChecker::WindowAlreadyOpen: return QStringLiteral("WindowAlreadyOpen");
    case UpdateChecker::UnsupportedPlatform: return QStringLiteral("UnsupportedPlatform");
    case UpdateChecker::NoWriteAccess: return QStringLiteral("NoWriteAccess");
    case UpdateChecker::CheckFailed: return QStringLiteral("CheckFailed");
    case UpdateChecker::NoNewerVersion: return QStringLiteral("NoNewerVersion");
    case UpdateChecker::OnlyIgnoredUpdates: return QStringLiteral("OnlyIgnoredUpdates");
    case UpdateChecker::UpdateFound: return QStringLiteral("UpdateFound");
    case UpdateChecker::RequiredUpdateFound: return QStringLiteral("RequiredUpdateFound");
    }
    return QString::number(int(result));
}

// Makes version the running version; false when it is no version string the
// application could have ("1.2", "1.2.3", "1.2.3b4", "1.2.3 (7)").
bool pretendVersion(const QString& version)
{
    static const QRegularExpression form(
        QStringLiteral(R"(\A(\d{1,6})(?:\.(\d{1,3}))?(?:\.(\d{1,3}))?(?:([dab])(\d{1,3})| \((\d{1,3})\))?\z)"));
    const QRegularExpressionMatch m = form.match(version);
    if (!m.hasMatch())
        return false;
    Vezi::HostApplication host = Vezi::Host();
    host.MajorVersion = m.captured(1).toInt();
    host.MinorVersion = m.captured(2).toInt();
    host.BugVersion = m.captured(3).toInt();
    const QString stage = m.captured(4);
    host.StageCode = stage == QLatin1String("d")   ? 0
                     : stage == QLatin1String("a") ? 1
                     : stage == QLatin1String("b") ? 2
                                                   : 3;
    host.NonReleaseVersion = !stage.isEmpty() ? m.captured(5).toInt() : m.captured(6).toInt();
    Vezi::SetHost(host);
    return Vezi::VersionToDouble(Vezi::AppVersionString()) == Vezi::VersionToDouble(version);
}

int usageError(const QString& why)
{
    PrintLine(stderr, QStringLiteral("vezi check: ") + why);
    return 2;
}

}  // namespace

int CheckCommand(const QStringList& arguments)
{
    const QString url = arguments[0];
    QString key = Vezi::PublicRSAKeySetting();
    int stage = 0;
    QString prefs;
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        const QString& option = arguments[i];
        if (i + 1 >= arguments.size())
            return usageError(option + QStringLiteral(" needs a value"));
        const QString& value = arguments[i + 1];
        if (option == QLatin1String("--key")) {
            key = value;
        } else if (option == QLatin1String("--stage")) {
            bool ok = false;
            stage = value.toInt(&ok);
            if (!ok)
                return usageError(QStringLiteral("--stage takes a number: ") + value);
        } else if (option == QLatin1String("--app-version")) {
            if (!pretendVersion(value))
                return usageError(QStringLiteral("not a version of the application: ") + value);
        } else if (option == QLatin1String("--prefs")) {
            prefs = value;
        } else {
            return usageError(QStringLiteral("unknown option ") + option);
        }
    }

    QTemporaryDir temporary;
    if (prefs.isEmpty()) {
        if (!temporary.isValid())
            return usageError(QStringLiteral("no temporary folder for the preferences"));
        prefs = temporary.path();
    }

    UpdateList kept;
    UpdateChecker::ResultType result;
    {
        const std::shared_ptr<UpdateChecker> checker = UpdateChecker::Create(prefs);
        checker->AllowedInteraction = 0;
        checker->AllowedStage = stage;
        checker->ServerPublicRSAKey = key;
        checker->UpdateURL = url;
        checker->Execute();
        result = checker->Result();
        kept = checker->KeptUpdates();
    }
    PrintLine(stdout, resultName(result));
    for (const auto& entry : kept)
        PrintLine(stdout, entry->Version);
    return 0;
}
