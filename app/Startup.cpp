#include "Startup.h"

#include "App.h"
#include "CodeCutting.h"
#include "Main.h"
#include "MainMenuBar.h"
#include "SQLConnectionMBS.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

void NewAppInstance(class App& app)
{
    app.MenuBar = ::MainMenuBar();
}

void OpenApplication(class App& app)
{
    app.Event_Open();
    // The default window; the window keeps itself open.
    ::Main();
}

void ReleaseSharedState()
{
    Common::CurrentDB.reset();
    ReleaseMainMenuBar();
}

void DestroyWindows()
{
    // Windows owned by another window go with their owner.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            windows.append(window);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

int RunProgram(int& argc, char** argv)
{
    int exitCode = 0;
    {
        class App app(argc, argv);
        try {
            NewAppInstance(app);
            OpenApplication(app);
            exitCode = app.exec();
        } catch (...) {
            App::ReportUnhandledException(std::current_exception());
        }
        // The windows go before the application object.
        DestroyWindows();
        ReleaseSharedState();
    }
    return exitCode;
}
