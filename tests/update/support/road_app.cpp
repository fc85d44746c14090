// The program as a user runs it, with the user's hands on the update window,
// for the end-to-end test of self-update. Copies of it are installed as the
// application and as the new version in the update archive.
//
//     road_app                           the program's own start-up (update check
//                                        included); then, in the update window:
//                                        Install, and Quit & Install once ready;
//                                        after an error, Try Later and quit
//     road_app --vezi-success|--vezi-fail VERSION
//                                        how the replacement script starts the
//                                        program: records the run and ends
//
// Every step is printed on standard output ("offered 9.0", "ready", "error:
// ..."). Runs are recorded in the file named by VEZI_TEST_RECORD: the
// arguments, then the MD5 digest of the program file that ran, separated by
// a unit separator (0x1F). Dialogs are not expected: each one is printed and
// answered with its cancel button. The run ends by itself after 60 seconds.
#include "App.h"
#include "Dialogs.h"
#include "Startup.h"
#include "VeziLocale.h"
#include "VeziUpdateWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kGiveUpMilliseconds = 60000;
// No update window after this long: the check offered nothing.
constexpr int kNoWindowMilliseconds = 5000;

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int record(int argc, char** argv)
{
    const QByteArray path = qgetenv("VEZI_TEST_RECORD");
    if (path.isEmpty())
        return 2;
    QFile self(QStringLiteral("/proc/self/exe"));
    const QByteArray digest = self.open(QIODevice::ReadOnly)
                                  ? QCryptographicHash::hash(self.readAll(), QCryptographicHash::Md5).toHex()
                                  : QByteArray();
    QFile out(QFile::decodeName(path));
    if (!out.open(QIODevice::Append))
        return 3;
    for (int i = 0; i < argc; ++i) {
        out.write(argv[i]);
        out.write("\x1f");
    }
    out.write(digest + "\n");
    return 0;
}

class AnsweringNothing : public platform::DialogAnswerer {
public:
    std::optional<QString> fileDialog(const platform::FileDialogRequest& request) override
    {
        say(QStringLiteral("dialog: ") + request.title);
        return std::nullopt;
    }
    void message(const platform::MessageRequest& request) override { say(QStringLiteral("message: ") + request.text); }
    platform::DialogButton messageDialog(const platform::MessageDialogRequest& request) override
    {
        say(QStringLiteral("dialog: ") + request.message + QLatin1Char(' ') + request.explanation);
        return platform::DialogButton::Cancel;
    }
};

class VeziUpdateWindow* openUpdateWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* update = qobject_cast<class VeziUpdateWindow*>(window); update && update->isOpen())
            return update;
    }
    return nullptr;
}

// Looks at the update window now and then and does what the user would.
class User : public QObject {
public:
    User()
    {
        connect(&mTimer, &QTimer::timeout, this, &User::look);
        mTimer.start(50);
        QTimer::singleShot(kGiveUpMilliseconds, [] {
            say(QStringLiteral("gave up"));
            QCoreApplication::exit(3);
        });
    }

private:
    void look()
    {
        ++mLooks;
        class VeziUpdateWindow* window = openUpdateWindow();
        if (!window) {
            if (!mSeenWindow && mLooks * 50 > kNoWindowMilliseconds) {
                say(QStringLiteral("no update window"));
                finish();
            }
            return;
        }
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOK"));
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancel"));
        auto* status = window->findChild<QLabel*>(QStringLiteral("lblInstallMessage"));
        if (!mSeenWindow) {
            mSeenWindow = true;
            say(QStringLiteral("offered ") + window->pumUpdates()->currentText());
            say(QStringLiteral("install"));
            ok->click();
            return;
        }
        if (cancel->text() == VeziLocale::kTryLaterButton()) {
            say(QStringLiteral("error: ") + status->text());
            cancel->click();
            finish();
            return;
        }
        if (ok->isEnabled() && ok->text() == VeziLocale::kQuitButton()) {
            say(QStringLiteral("ready"));
            mTimer.stop();
            ok->click();  // quits
        }
    }

    // The user quits the program.
    void finish()
    {
        mTimer.stop();
        say(QStringLiteral("quit"));
        Quit(0);
    }

    QTimer mTimer;
    int mLooks = 0;
    bool mSeenWindow = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "--vezi-success") == 0 || std::strcmp(argv[1], "--vezi-fail") == 0))
        return record(argc, argv);
    if (argc != 1)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int exitCode = 0;
    {
        class App app(argc, argv);
        platform::SetDialogAnswerer(std::make_shared<AnsweringNothing>());
        NewAppInstance(app);
        OpenApplication(app);  // the update check runs in here
        User user;
        exitCode = app.exec();
        DestroyWindows();
        ReleaseSharedState();
        platform::SetDialogAnswerer(nullptr);
    }
    say(QStringLiteral("ended"));
    return exitCode;
}
