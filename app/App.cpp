#include "App.h"

#include "Dialogs.h"
#include "QtDialogs.h"
#include "SQLConnectionMBS.h"
#include "UpdateInitiater.h"
#include "Version.h"
#include "VeziUpdateWindow.h"

#include <QCoreApplication>

namespace {

SQLiteEngineSelector& engineSelector()
{
    static SQLiteEngineSelector selector = &InternalSQLiteLibraryMBS::Use;
    return selector;
}

}  // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv)
{
    // The settings and the update preferences sit under these names, not
    // under the executable's: an update may ship the program under another
    // name, and the versions the user skipped must stay skipped.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnolt"));
    QCoreApplication::setApplicationName(QStringLiteral("Varnolt"));
    // StartUpdate and CancelUpdate of the update engine work on this member.
    Vezi::SetPendingUpdateHolder(&UpdateInitiater);
    // Dialogs are Qt's for the whole run (tests install their own over it).
    mPreviousDialogs = platform::SetDefaultDialogAnswerer(platform::MakeQtDialogAnswerer());
    // The update check offers what it finds in the update window.
    Vezi::InstallUpdateWindow();
}

App::~App()
{
    // Releasing the pending update is what starts its installation.
    UpdateInitiater.reset();
    Vezi::SetPendingUpdateHolder(nullptr);
    platform::SetDefaultDialogAnswerer(std::move(mPreviousDialogs));
}

void App::Event_Open()
{
    if (!engineSelector()())
        platform::MsgBox(QStringLiteral("Failed Internal Call"));
}

int App::MajorVersion() const
{
    return VARNOLT_VERSION_MAJOR;
}
int App::MinorVersion() const
{
    return VARNOLT_VERSION_MINOR;
}
int App::BugVersion() const
{
    return VARNOLT_VERSION_BUG;
}
int App::StageCode() const
{
    return VARNOLT_STAGE_CODE;
}
int App::NonReleaseVersion() const
{
    return VARNOLT_NON_RELEASE_VERSION;
}

FolderItem App::ExecutableFile() const
{
    return FolderItem(QCoreApplication::applicationFilePath());
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
        return false;
    }
}

void App::ReportUnhandledException(std::exception_ptr error)
{
    platform::ShowFailure(error);
}

class App* App()
{
    return qobject_cast<class App*>(QCoreApplication::instance());
}

void Quit(int code)
{
    QApplication::closeAllWindows();
    QCoreApplication::exit(code);
}

SQLiteEngineSelector SetSQLiteEngineSelector(SQLiteEngineSelector selector)
{
    SQLiteEngineSelector previous = engineSelector();
    engineSelector() = selector ? selector : &InternalSQLiteLibraryMBS::Use;
    return previous;
}
