// A whole application run that ends with a pending update, for the test that
// quitting runs the replacement: the application object is made, the update
// is handed to it with StartUpdate (and, with "cancel", cancelled again with
// CancelUpdate), and the application quits at once.
//
//     quit_probe EXECUTABLE NEW_FOLDER NEW_NAME [cancel|window-last]
//
// EXECUTABLE is the program that the run pretends to be. With "window-last"
// a second reference, as the update window holds it, is released only after
// the application object has gone. Messages are printed on standard error.
#include "App.h"
#include "Dialogs.h"
#include "HostApplication.h"
#include "UpdateInitiater.h"

#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

class PrintedDialogs : public platform::DialogAnswerer {
public:
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override { return std::nullopt; }
    void message(const platform::MessageRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString executable = QString::fromLocal8Bit(argv[1]);
    const QString newFolder = QString::fromLocal8Bit(argv[2]);
    const QString newName = QString::fromLocal8Bit(argv[3]);
    const QString mode = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
    platform::SetDialogAnswerer(std::make_shared<PrintedDialogs>());

    std::shared_ptr<Vezi::UpdateInitiater> windowReference;
    {
        class App app(argc, argv);
        Vezi::HostApplication installed = Vezi::Host();
        installed.ExecutablePath = executable;
        Vezi::SetHost(installed);
        auto initiater = std::make_shared<Vezi::UpdateInitiater>();
        initiater->ReplacementAppFolder = FolderItem(newFolder);
        initiater->ReplacementExecutableName = newName;
        Vezi::StartUpdate(initiater);
        if (mode == QLatin1String("cancel"))
            Vezi::CancelUpdate();
        if (mode == QLatin1String("window-last"))
            windowReference = initiater;
        initiater.reset();
        QTimer::singleShot(0, [] { Quit(); });
        app.exec();
    }
    std::fprintf(stderr, "application object gone\n");
    windowReference.reset();
    return 0;
}
