#include "Information.h"

#include "HTTPSSocket.h"
#include "RequestLimits.h"
#include "UpdateFolders.h"
#include "VersionStrings.h"
#include "VeziLocale.h"

#include <QElapsedTimer>
#include <QUrl>
#include <stdexcept>

namespace Vezi {

namespace {

QJsonObject requireObject(const QJsonValue& data, const char* what)
{
    if (!data.isObject())
        throw std::runtime_error(std::string(what) + " is not a JSON object.");
    return data.toObject();
}

// The rows of the base class, shared by both tables.
Property<Information> isValidRow()
{
    return Computed<Information, Information>(QStringLiteral("IsValid"), PropertyType::Boolean,
                                              [](const Information& i) -> PropertyValue { return i.IsValid(); });
}

}  // namespace

// ---- Information

bool Information::IsValid() const
{
    QString reason;
    const bool invalid = IsInvalid(reason);
    mInvalidReason = invalid ? reason : QString();
    return !invalid;
}

QString Information::InvalidReason() const
{
    return mInvalidReason;
}

bool Information::IsInvalid(QString&) const
{
    return false;
}

QJsonObject Information::ToJSON() const
{
    QJsonObject json;
    for (const Property<Information>& p : PropertyList()) {
        if (!p.CanRead() || !p.CanWrite() || !p.IsPublic())
            continue;
        const PropertyValue value = p.Get(*this);
        if (std::holds_alternative<std::monostate>(value))
            continue;
        if (const auto* object = std::get_if<std::shared_ptr<Information>>(&value)) {
            if (*object)
                json.insert(p.Name, (*object)->ToJSON());
            continue;
        }
        json.insert(p.Name, ValueToJSON(value));
    }
    return json;
}

void JSONToProperties(const QJsonObject& data, Information& obj)
{
    for (const Property<Information>& p : obj.PropertyList()) {
        if (!p.CanWrite())
            continue;
        const auto member = data.constFind(p.Name);
        if (member == data.constEnd())
            continue;
        if (member->isObject() || member->isArray())
            continue;
        p.Set(obj, ValueFromJSON(*member, p.Type, p.Name));
    }
}

// ---- BinaryInformation

BinaryInformation::BinaryInformation(bool isExecutableNameRequired) : IsExecutableNameRequired(isExecutableNameRequired)
{
}

BinaryInformation::BinaryInformation(bool isExecutableNameRequired, const QJsonValue& data)
    : IsExecutableNameRequired(isExecutableNameRequired)
{
    JSONToProperties(requireObject(data, "A binary"), *this);
}

const PropertyTable<Information>& BinaryInformation::Properties()
{
    using B = BinaryInformation;
    static const PropertyTable<Information> table{
        Stored<Information>(QStringLiteral("URL"), &B::URL, Visibility::Public),
        Stored<Information>(QStringLiteral("Hash"), &B::Hash, Visibility::Public),
        Stored<Information>(QStringLiteral("ExecutableName"), &B::ExecutableName, Visibility::Public),
        Stored<Information>(QStringLiteral("IsExecutableNameRequired"), &B::IsExecutableNameRequired,
                            Visibility::Private),
        Computed<Information, B>(QStringLiteral("FileName"), PropertyType::String,
                                 [](const B& b) -> PropertyValue { return b.FileName(); }),
        isValidRow(),
    };
    return table;
}

QString BinaryInformation::FileName() const
{
    if (URL.isEmpty())
        return QString();
    QString name = QUrl::fromPercentEncoding(URL.mid(URL.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
    // The name becomes a file in the download folder: an encoded "/" ("%2F")
    // or a bare ".." must not lead anywhere else.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    return IsPlainFileName(name) ? name : QString();
}

QJsonObject BinaryInformation::ToJSON() const
{
    QJsonObject json{{QStringLiteral("Hash"), Hash}, {QStringLiteral("URL"), URL}};
    if (!ExecutableName.isEmpty())
        json.insert(QStringLiteral("ExecutableName"), ExecutableName);
    return json;
}

bool BinaryInformation::IsInvalid(QString& reason) const
{
    const char* missing = nullptr;
    if (Hash.trimmed().isEmpty())
        missing = " Hash";
    else if (URL.trimmed().isEmpty())
        missing = " URL";
    else if (IsExecutableNameRequired && ExecutableName.trimmed().isEmpty())
        missing = " Executable Name";
    if (!missing)
        return false;
    reason = VeziLocale::kMissingReason() + QLatin1String(missing);
    return true;
}

// ---- UpdateInformation

UpdateInformation::UpdateInformation(const QJsonValue& value)
{
    const QJsonObject data = requireObject(value, "An update entry");
    JSONToProperties(data, *this);
    const struct {
        const char* key;
        std::shared_ptr<BinaryInformation> UpdateInformation::*binary;
        bool isExecutableNameRequired;
    } binaries[] = {
        {"MacBinary", &UpdateInformation::MacBinary, false},
        {"WindowsBinary", &UpdateInformation::WindowsBinary, true},
        {"LinuxBinary", &UpdateInformation::LinuxBinary, true},
    };
    for (const auto& b : binaries) {
        const auto member = data.constFind(QLatin1String(b.key));
        if (member != data.constEnd())
            this->*b.binary = std::make_shared<BinaryInformation>(b.isExecutableNameRequired, *member);
    }
}

const PropertyTable<Information>& UpdateInformation::Properties()
{
    using U = UpdateInformation;
    static const PropertyTable<Information> table{
        Stored<Information>(QStringLiteral("AppName"), &U::AppName, Visibility::Public),
        Stored<Information>(QStringLiteral("ImageURL"), &U::ImageURL, Visibility::Public),
        Stored<Information>(QStringLiteral("MinimumRequiredVersion"), &U::MinimumRequiredVersion, Visibility::Public),
        Stored<Information>(QStringLiteral("ReleaseNotes"), &U::ReleaseNotes, Visibility::Public),
        Stored<Information>(QStringLiteral("Version"), &U::Version, Visibility::Public),
        Stored<Information>(QStringLiteral("RequiresPayment"), &U::RequiresPayment, Visibility::Public),
        Stored<Information>(QStringLiteral("UseTransparency"), &U::UseTransparency, Visibility::Public),
        Stored<Information>(QStringLiteral("MacBinary"), &U::MacBinary, Visibility::Public),
        Stored<Information>(QStringLiteral("WindowsBinary"), &U::WindowsBinary, Visibility::Public),
        Stored<Information>(QStringLiteral("LinuxBinary"), &U::LinuxBinary, Visibility::Public),
        // Read-only, both: no JSON value can carry a picture, so a key of either name is ignored.
        Computed<Information, U>(QStringLiteral("Image"), PropertyType::Picture,
                                 [](const U& u) -> PropertyValue { return u.Image(); }),
        Computed<Information, U>(
            QStringLiteral("mImage"), PropertyType::Picture, [](const U& u) -> PropertyValue { return u.mImage; },
            Visibility::Private),
        Computed<Information, U>(QStringLiteral("PlatformBinary"), PropertyType::Information,
                                 [](const U& u) -> PropertyValue { return u.PlatformBinary(); }),
        Computed<Information, U>(QStringLiteral("StageCode"), PropertyType::Integer,
                                 [](const U& u) -> PropertyValue { return u.StageCode(); }),
        Computed<Information, U>(QStringLiteral("VersionAsDouble"), PropertyType::Double,
                                 [](const U& u) -> PropertyValue { return u.VersionAsDouble(); }),
        isValidRow(),
    };
    return table;
}

QImage UpdateInformation::Image() const
{
    if (!mImage.isNull())
        return mImage;
    const QString url = ImageURL.trimmed();
    if (url.isEmpty())
        return QImage();
    // The picture is fetched while the update check runs: its redirects and
    // the picture itself keep together within the socket's overall limit.
    HTTPSSocket socket;
    const int deadline = socket.Deadline;
    QElapsedTimer fetch;
    fetch.start();
    const QString address = socket.GetRedirectAddress(url, kRequestTimeoutSeconds, kMaxRedirects);
    if (deadline > 0) {
        const qint64 left = deadline - fetch.elapsed();
        if (left <= 0)
            return QImage();
        socket.Deadline = int(left);
    }
    const QByteArray body = socket.Get(address, kRequestTimeoutSeconds);
    if (body.isEmpty())
        return QImage();
    // Whatever the status: a body that decodes is the picture.
    mImage = QImage::fromData(body);
    return mImage;
}

int UpdateInformation::StageCode() const
{
    return Vezi::StageCode(Version);
}

double UpdateInformation::VersionAsDouble() const
{
    return VersionToDouble(Version);
}

bool UpdateInformation::IsInvalid(QString& reason) const
{
    if (!IsWellFormedVersion(Version)) {
        reason = VeziLocale::kVersionMustBeInFormReason()
                 + QStringLiteral(": 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.");
        return true;
    }
    if (AppName.trimmed().isEmpty()) {
        reason = VeziLocale::kMissingAppNameReason();
        return true;
    }
    const struct {
        const char* prefix;
        const std::shared_ptr<BinaryInformation>& binary;
    } binaries[] = {{"Mac ", MacBinary}, {"Windows ", WindowsBinary}, {"Linux ", LinuxBinary}};
    for (const auto& b : binaries) {
        if (b.binary && !b.binary->IsValid()) {
            reason = QLatin1String(b.prefix) + VeziLocale::kBinaryInfoInvalidReason() + QStringLiteral(": ")
                     + b.binary->InvalidReason();
            return true;
        }
    }
    return false;
}

}  // namespace Vezi
