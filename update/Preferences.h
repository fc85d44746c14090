#pragma once
// The update checker's preference store. Every property of the owner's
// property table whose name ends in "Pref" (exactly those four characters) is
// a preference and is kept in the JSON file "Vezi_Preferences" of the folder
// the owner is given: one member per preference, named like the property, a
// string list as an array of strings. A property added to the table with such
// a name is stored with no further code.
//
// The owner reads the file once, when it is made, and writes it once, when it
// goes, also when nothing changed:
//
//     UpdateChecker::UpdateChecker(const QString& prefFolder)
//         : PrefFile(Vezi::PreferencesFile(prefFolder)) { Vezi::LoadPrefs(PrefFile, Properties(), *this); }
//     UpdateChecker::~UpdateChecker() { Vezi::SavePrefs(PrefFile, Properties(), *this); }
//
// Neither ever throws. A file that is missing, cannot be read, is not a JSON
// object, or holds a preference of the wrong type leaves every preference at
// its default; the next save replaces it. A save that cannot write leaves the
// old file as it was.

#include "PropertyTable.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace Vezi {

// "Vezi_Preferences".
QString PreferencesFileName();

// The folder for the preferences of the application called name: its child of
// the platform's application-data folder (QStandardPaths::AppDataLocation),
// made when missing. Empty when the platform names no such folder.
QString PreferencesFolder(const QString& name);

// The preferences file in folder; empty for an empty folder.
QString PreferencesFile(const QString& folder);

// Whether a property of this name is a preference.
bool IsPreference(const QString& propertyName);

// The skipped-versions rule: an empty version, or one already in the list,
// leaves ignored unchanged; any other is added at the end. Versions are
// compared without regard to letter case, as IsIgnoredVersion does.
void AddIgnoredVersion(QStringList& ignored, const QString& version);
bool IsIgnoredVersion(const QStringList& ignored, const QString& version);

namespace detail {

// The file's JSON object; nullopt when it is missing or unusable (a warning says why).
std::optional<QJsonObject> ReadPreferences(const QString& prefFile);
// Writes prefs, indented, replacing the file atomically; false (and a warning) when that fails.
bool WritePreferences(const QString& prefFile, const QJsonObject& prefs);
void WarnUnusablePreferences(const QString& prefFile, const char* exceptionText);

}  // namespace detail

// Sets owner's preferences from prefFile. Preferences without a member in the
// file, and members that name no preference, are left alone.
template <class Owner>
void LoadPrefs(const QString& prefFile, const PropertyTable<Owner>& table, Owner& owner)
{
    const std::optional<QJsonObject> prefs = detail::ReadPreferences(prefFile);
    if (!prefs)
        return;
    // Converted first, set afterwards: one bad member leaves every preference at its default.
    std::vector<std::pair<const Property<Owner>*, PropertyValue>> values;
    try {
        for (const Property<Owner>& p : table) {
            if (!IsPreference(p.Name) || !p.CanWrite() || !prefs->contains(p.Name))
                continue;
            values.emplace_back(&p, ValueFromJSON(prefs->value(p.Name), p.Type, p.Name));
        }
    } catch (const std::exception& e) {
        detail::WarnUnusablePreferences(prefFile, e.what());
        return;
    }
    for (const auto& [p, value] : values)
        p->Set(owner, value);
}

// Writes owner's preferences to prefFile, anew; false when it could not.
template <class Owner>
bool SavePrefs(const QString& prefFile, const PropertyTable<Owner>& table, const Owner& owner)
{
    QJsonObject prefs;
    for (const Property<Owner>& p : table) {
        if (IsPreference(p.Name) && p.CanRead())
            prefs.insert(p.Name, ValueToJSON(p.Get(owner)));
    }
    return detail::WritePreferences(prefFile, prefs);
}

}  // namespace Vezi
