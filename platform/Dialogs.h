#pragma once
// The one layer through which the program shows modal dialogs: file dialogs,
// message boxes and message dialogs with buttons. It needs no widgets: the
// application installs the answerer that puts up Qt dialogs (QtDialogs.h) as
// the default; tests install their own answerer (see ScriptedDialogs in
// tests/support) so no window ever appears. With neither, file dialogs are
// cancelled, messages go to standard error and message dialogs are answered
// with their cancel button.
//
// The generators and the main window reach the file dialogs through QMUtils;
// message boxes go through MsgBox.

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

namespace platform {

struct FileDialogRequest {
    enum class Kind { Save, Open };
    Kind kind = Kind::Open;
    QString title;
    QString prompt;             // the dialog's prompt text (label of the name field)
    QString suggestedFileName;  // save dialogs only
    QString initialDirectory;   // empty: the toolkit's default (showFileDialog fills it)
    QString filterName;         // e.g. "text/json"
    QStringList extensions;     // without dots, e.g. {"json"}
};

struct MessageRequest {
    QString text;
    QString detail;
};

// A modal message dialog with up to three buttons. An empty caption on the
// cancel button means the toolkit's own "Cancel".
struct MessageDialogRequest {
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");
    bool actionVisible = true;
    QString cancelCaption;
    bool cancelVisible = false;
    QString alternateCaption;
    bool alternateVisible = false;
};

// The button that closed a message dialog.
enum class DialogButton { Action, Cancel, Alternate };

// Answers every modal dialog of the program.
class DialogAnswerer {
public:
    virtual ~DialogAnswerer() = default;
    // The chosen file's absolute path, or nullopt when the user cancels.
    virtual std::optional<QString> fileDialog(const FileDialogRequest& request) = 0;
    // Shows a message and returns when the user has dismissed it.
    virtual void message(const MessageRequest& request) = 0;
    // Shows a message dialog and answers the button the user pressed. By
    // default the cancel button (the action button when no cancel is shown).
    virtual DialogButton messageDialog(const MessageDialogRequest& request);
};

// The answerer in force: the one installed, else the default.
DialogAnswerer& dialogs();
// Installs an answerer (nullptr goes back to the default). Returns the previous one.
std::shared_ptr<DialogAnswerer> SetDialogAnswerer(std::shared_ptr<DialogAnswerer> answerer);
// Sets the answerer used while none is installed (the application sets the
// Qt one); nullptr: the unattended one. Returns the previous default.
std::shared_ptr<DialogAnswerer> SetDefaultDialogAnswerer(std::shared_ptr<DialogAnswerer> answerer);

// Shows a file dialog through the answerer in force. A request without a
// folder starts in fileDialogStartFolder(); the folder of the chosen file is
// remembered for the next dialog.
std::optional<QString> showFileDialog(FileDialogRequest request);

// Where a file dialog without a folder of its own starts: the folder the user
// was last in, in any file dialog of this run, else the home folder. Kept in
// memory only, never between runs.
QString fileDialogStartFolder();
// Notes the folder the user was last in (answerers call it for a dialog the
// user cancelled somewhere else).
void rememberFileDialogFolder(const QString& folder);
// Forgets it, as at the start of a run.
void forgetFileDialogFolder();

// The file dialog's name filter for the given extensions (without dots), e.g.
// "text/json (*.json)". Empty when no extension is usable, meaning all files.
QString nameFilter(const QString& filterName, const QStringList& extensions);

// Shows a message box with text through the answerer in force.
void MsgBox(const QString& text);

// Shows a message dialog through the answerer in force.
DialogButton ShowMessageDialog(const MessageDialogRequest& request);

// Shows the message of a failure: the exception's own text, or "An
// unexpected error occurred." when it has none. Never throws.
void ShowFailure(std::exception_ptr error) noexcept;

// Runs a handler's work and shows a failure that leaves it, right there: an
// exception must never unwind through the toolkit's event dispatch, which is
// not made for it. Handlers of user actions wrap their bodies in this:
//
//     void ccDBHandling::btnCreateCode_Action(BlackButton*)
//     {
//         platform::ReportFailures([&] { CodeCutting::CreateTableHandling(selectedTable()); });
//     }
template <typename Work>
void ReportFailures(Work&& work) noexcept
{
    try {
        work();
    } catch (...) {
        ShowFailure(std::current_exception());
    }
}

}  // namespace platform
