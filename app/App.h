#pragma once
// The application object: the program's QApplication. It tells the SQL layer
// to use its built-in SQLite engine when the application opens, carries the
// program's version, holds a pending update until the end of the run, and
// is the last resort for an exception that escapes an event handler: it is
// shown in a message box and the program goes on.
//
// App() hands the one application object to the windows and to the update
// engine.

#include "FolderItem.h"

#include <QApplication>
#include <QPointer>
#include <exception>
#include <memory>

namespace Vezi {
class UpdateInitiater;  // the pending replacement of the application; comes with self-update
}

class MainMenuBar;

namespace platform {
class DialogAnswerer;
}

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    // Handler of the application's opening: selects the SQL layer's built-in
    // SQLite engine, "Failed Internal Call" when that fails.
    void Event_Open();

    // The update to install at the end of the run; released when the
    // application object goes.
    std::shared_ptr<Vezi::UpdateInitiater> UpdateInitiater;

    // The menu bar of the application (and of the main window).
    QPointer<class MainMenuBar> MenuBar;

    // The program's version, as the build defines it.
    int MajorVersion() const;
    int MinorVersion() const;
    int BugVersion() const;
    int StageCode() const;  // 0 development, 1 alpha, 2 beta, 3 final
    int NonReleaseVersion() const;

    // The running program's executable file.
    FolderItem ExecutableFile() const;

    // Gives other cooperative threads a turn. The program has none, so there
    // is nothing to run; loops over query results call it once per row.
    void YieldToNextThread() {}

    // Delivers every event. Handlers catch their own failures and show them
    // (platform::ReportFailures); this is the last resort for one that got
    // past them: it is reported through ReportUnhandledException and the
    // event counts as handled.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of an exception that no handler caught.
    static void ReportUnhandledException(std::exception_ptr error);

private:
    std::shared_ptr<platform::DialogAnswerer> mPreviousDialogs;  // put back when the application goes
};

// The application object. Valid while it exists; every call returns the same one.
class App* App();

// Ends the application: every window is closed, then the event loop ends with code.
void Quit(int code = 0);

// Selects the SQL layer's built-in engine; replaceable so that the failing
// case can be shown. Returns the previous function.
using SQLiteEngineSelector = bool (*)();
SQLiteEngineSelector SetSQLiteEngineSelector(SQLiteEngineSelector selector);
