// A minimal checker, enough to build and exercise the update window: it
// fetches nothing, offers nothing, reads and writes no preferences, and keeps
// ignored versions in memory only. The full update check replaces this file.
#include "FolderItem.h"  // UpdateChecker.h uses FolderItemRef without including it
#include "UpdateChecker.h"

#include <QHash>

namespace Vezi {

namespace {

std::shared_ptr<UpdateUserInterface>& installedInterface()
{
    static std::shared_ptr<UpdateUserInterface> ui;
    return ui;
}

// The header keeps no private state of this minimal checker.
QHash<const UpdateChecker*, QStringList>& ignoredVersions()
{
    static QHash<const UpdateChecker*, QStringList> ignored;
    return ignored;
}

}  // namespace

std::shared_ptr<UpdateUserInterface> SetUpdateUserInterface(std::shared_ptr<UpdateUserInterface> ui)
{
    std::shared_ptr<UpdateUserInterface> previous = std::move(installedInterface());
    installedInterface() = std::move(ui);
    return previous;
}

std::shared_ptr<UpdateChecker> UpdateChecker::Create(const QString& prefFolder)
{
    return std::shared_ptr<UpdateChecker>(new UpdateChecker(prefFolder));
}

UpdateChecker::UpdateChecker(const QString&) {}

UpdateChecker::~UpdateChecker()
{
    ignoredVersions().remove(this);
}

bool UpdateChecker::DryRun() const { return false; }

void UpdateChecker::Execute() {}

void UpdateChecker::IgnoreVersion(const QString& version)
{
    QStringList& list = ignoredVersions()[this];
    if (!version.isEmpty() && !list.contains(version, Qt::CaseInsensitive))
        list.append(version);
}

void UpdateChecker::ResetIgnored()
{
    ignoredVersions().remove(this);
}

UpdateChecker::ResultType UpdateChecker::Result() const { return NotChecked; }

void UpdateChecker::TestUpdate(const QString&) {}

bool UpdateChecker::UpdateWindowIsOpen() const
{
    const std::shared_ptr<UpdateUserInterface>& ui = installedInterface();
    return ui && ui->UpdateWindowIsOpen();
}

bool UpdateChecker::OSIsSupported() { return true; }

void VeziCheck(const QString&) {}

bool IsWriteableRecursive(const FolderItemRef&) { return false; }

}  // namespace Vezi
