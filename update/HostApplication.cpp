#include "HostApplication.h"

#include "Version.h"

#include <QCoreApplication>
#include <utility>

namespace Vezi {

QString HostApplication::ExecutableFile() const
{
    return ExecutablePath.isEmpty() ? QCoreApplication::applicationFilePath() : ExecutablePath;
}

HostApplication BuildHostApplication()
{
    return HostApplication{VARNOLT_VERSION_MAJOR, VARNOLT_VERSION_MINOR,       VARNOLT_VERSION_BUG,
                           VARNOLT_STAGE_CODE,    VARNOLT_NON_RELEASE_VERSION, QString()};
}

namespace {

HostApplication& hostInForce()
{
    static HostApplication host = BuildHostApplication();
    return host;
}

}  // namespace

const HostApplication& Host()
{
    return hostInForce();
}

HostApplication SetHost(HostApplication host)
{
    return std::exchange(hostInForce(), std::move(host));
}

}  // namespace Vezi
