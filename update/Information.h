#pragma once
// The update entries of the update packet in memory: one UpdateInformation per
// version that can be installed, with one BinaryInformation per operating
// system's download. Built by the update check from the packet's JSON array,
// shown by the update window, read by the download.
//
// Each class keeps a table of its properties beside it (PropertyTable.h);
// JSON is read into and written from the properties through that table, by
// exact key. A key whose JSON value has the wrong type makes the constructor
// throw std::runtime_error; the update check treats that as unreadable data.

#include "PropertyTable.h"

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

namespace Vezi {

// What the entries and their downloads share: the validity query and the JSON form.
class Information {
public:
    virtual ~Information() = default;

    // Whether the object is complete; records the reason, which
    // InvalidReason() then answers (empty when valid or never asked).
    bool IsValid() const;
    virtual QString InvalidReason() const;

    // The public, writable properties as JSON; objects nested, Nil left out.
    virtual QJsonObject ToJSON() const;

    // The object's class's properties, this class's own included.
    virtual const PropertyTable<Information>& PropertyList() const = 0;

protected:
    Information() = default;
    Information(const Information&) = default;
    Information& operator=(const Information&) = default;

    // True when the object is invalid; may set reason. No rule: valid.
    virtual bool IsInvalid(QString& reason) const;

private:
    mutable QString mInvalidReason;
};

// Sets the writable properties of obj (private ones included) from the
// members of data with exactly their names. Members holding an object or an
// array are left to obj's constructor; other members are ignored. Throws
// std::runtime_error when a value does not fit its property's type.
void JSONToProperties(const QJsonObject& data, Information& obj);

// The download of one operating system: a zip archive and its MD5 hash.
class BinaryInformation : public Information {
public:
    explicit BinaryInformation(bool isExecutableNameRequired);
    // Throws std::runtime_error when data is not an object or a value has the
    // wrong type. An "IsExecutableNameRequired" member overrides the flag.
    BinaryInformation(bool isExecutableNameRequired, const QJsonValue& data);

    QString URL;
    QString Hash;  // hexadecimal MD5 digest of the archive
    QString ExecutableName;

    // The archive's file name: the percent-decoded part of URL after its last "/".
    // Never a path: empty when the decoded name would leave the folder it is put in.
    QString FileName() const;

    // "Hash" and "URL", and "ExecutableName" when it is not empty.
    QJsonObject ToJSON() const override;

    static const PropertyTable<Information>& Properties();
    const PropertyTable<Information>& PropertyList() const override { return Properties(); }

protected:
    bool IsInvalid(QString& reason) const override;

private:
    bool IsExecutableNameRequired = false;
};

// One version that can be installed.
class UpdateInformation : public Information {
public:
    UpdateInformation() = default;
    // Throws std::runtime_error when data is not an object, a binary key holds
    // anything but an object, or a value has the wrong type.
    explicit UpdateInformation(const QJsonValue& data);

    QString AppName;
    QString ImageURL;
    QString MinimumRequiredVersion;
    QString ReleaseNotes;  // HTML
    QString Version;
    bool RequiresPayment = false;
    bool UseTransparency = true;
    std::shared_ptr<BinaryInformation> MacBinary;      // ExecutableName not required
    std::shared_ptr<BinaryInformation> WindowsBinary;  // ExecutableName required
    std::shared_ptr<BinaryInformation> LinuxBinary;    // ExecutableName required

    // The entry's picture, fetched from ImageURL (redirects resolved first,
    // 5 seconds each) the first time it is asked for and kept from then on.
    // Null when ImageURL is blank, nothing arrived, or what arrived is no
    // picture; such an answer is not kept, so the next call fetches again.
    QImage Image() const;

    // The download for the system this program runs on: LinuxBinary.
    std::shared_ptr<BinaryInformation> PlatformBinary() const { return LinuxBinary; }
    // The stage code of Version (VersionStrings.h).
    int StageCode() const;
    // VersionToDouble(Version); throws VeziException for a malformed Version.
    double VersionAsDouble() const;

    static const PropertyTable<Information>& Properties();
    const PropertyTable<Information>& PropertyList() const override { return Properties(); }

protected:
    bool IsInvalid(QString& reason) const override;

private:
    mutable QImage mImage;  // the cache behind Image()
};

}  // namespace Vezi
