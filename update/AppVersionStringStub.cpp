#include "HostApplication.h"
#include "VersionStrings.h"

namespace Vezi {

QString AppVersionString()
{
    const HostApplication& host = Host();
    return QStringLiteral("%1.%2.%3").arg(host.MajorVersion).arg(host.MinorVersion).arg(host.BugVersion);
}

}  // namespace Vezi
