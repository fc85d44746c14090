#include "HostApplication.h"

#include "Version.h"

#include <QCoreApplication>

namespace Vezi {

QString HostApplication::ExecutableFile() const
{
    return ExecutablePath.isEmpty() ? QCoreApplication::applicationFilePath() : ExecutablePath;
}

HostApplication BuildHostApplication()
{
    return HostApplication{VARNOLT_VERSION_MAJOR, VARNOLT_VERSION_MINOR, VARNOLT_VERSION_BUG,
                           VARNOLT_STAGE_CODE,    VARNOLT_NON_RELEASE_VERSION, QString()};
}

HostApplication& Host()
{
    static HostApplication host = BuildHostApplication();
    return host;
}

}  // namespace Vezi
