/*
 * Finds, reads and writes the JSON file behind the LoadPrefs and SavePrefs templates, and holds
 * the naming and skipped-version rules. A location passes from PreferencesFolder through
 * PreferencesFile to ReadPreferences or WritePreferences. An empty string stands for no location
 * along that whole path: reading it gives nullopt and writing it gives false, both without a
 * warning. No state is kept between calls.
 */
#include "Preferences.h"

#include "TextOutputStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtDebug>

namespace Vezi {

QString PreferencesFileName()
{
    return QStringLiteral("Vezi_Preferences");
}

QString PreferencesFolder(const QString& name)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (appData.isEmpty())
        return QString();
    // QDir::filePath returns an absolute path unchanged, so name has to be relative for the folder
    // to land below appData.
    const QString folder = QDir(appData).filePath(name);
    // A folder that cannot be made shows later as a save that fails, which is harmless.
    QDir().mkpath(folder);
    return folder;
}

QString PreferencesFile(const QString& folder)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(PreferencesFileName());
}

bool IsPreference(const QString& propertyName)
{
    // "SoundPref" matches, while "Soundpref" and "SoundPrefs" do not.
    return propertyName.endsWith(QLatin1String("Pref"), Qt::CaseSensitive);
}

bool IsIgnoredVersion(const QStringList& ignored, const QString& version)
{
    return ignored.contains(version, Qt::CaseInsensitive);
}

void AddIgnoredVersion(QStringList& ignored, const QString& version)
{
    // With "1.2B1" in the list, adding "1.2b1" changes nothing and the first spelling stays.
    if (version.isEmpty() || IsIgnoredVersion(ignored, version))
        return;
    ignored << version;
}

namespace detail {

namespace {

void warn(const QString& prefFile, const QString& why)
{
    qWarning().noquote()
        << QStringLiteral("Update preferences \"%1\": %2").arg(QDir::toNativeSeparators(prefFile), why);
}

}  // namespace

void WarnUnusablePreferences(const QString& prefFile, const char* exceptionText)
{
    warn(prefFile, QString::fromUtf8(exceptionText) + QStringLiteral(" The defaults are used."));
}

std::optional<QJsonObject> ReadPreferences(const QString& prefFile)
{
    // No file yet is the normal first state, not worth a warning.
    if (prefFile.isEmpty() || !QFileInfo::exists(prefFile))
        return std::nullopt;
    QFile file(prefFile);
    // QFileInfo::exists also accepts a folder, so isFile sends a folder of this name to the
    // warning.
    if (!QFileInfo(prefFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        warn(prefFile, QStringLiteral("cannot be read; the defaults are used."));
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON such as [1] parses without an error, so the object test is needed as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        warn(prefFile, QStringLiteral("is not a JSON object; the defaults are used."));
        return std::nullopt;
    }
    return document.object();
}

bool WritePreferences(const QString& prefFile, const QJsonObject& prefs)
{
    if (prefFile.isEmpty())
        return false;
    try {
        auto stream = TextOutputStream::Create(FolderItem(prefFile));
        const QByteArray text = QJsonDocument(prefs).toJson(QJsonDocument::Indented);
        stream->WriteUtf8(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        // Closing inside the try, before the return, turns an exception from it into false instead
        // of a reported success.
        stream->Close();
        return true;
    } catch (const std::exception& e) {
        // Called from destructors: a preference that cannot be kept must not end the program.
        warn(prefFile, QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace detail

}  // namespace Vezi
