/*
 * Routes modal dialogs to one answerer, looked up anew on each call: the installed one, else the
 * default, else a built-in one that asks nobody. File dialogs pass through showFileDialog, which
 * supplies a start folder and remembers where the chosen file lay. The two answerer slots and the
 * folder are process-wide state that outlives a single dialog. A failure reaches the user by the
 * same message path, through ShowFailure.
 */
#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace platform {

QString nameFilter(const QString& filterName, const QStringList& extensions)
{
    QStringList patterns;
    // Each extension is a copy, so the edits below leave the caller's list alone. With {"json",
    // "", "a b"} the patterns become "*.json *.a?b".
    for (QString ext : extensions) {
        if (ext.isEmpty())
            continue;
        // A blank would split the pattern in two, and glob characters would
        // change what it matches: each stands for "any one character" instead.
        for (QChar& c : ext)
            if (c.isSpace() || c == u'*' || c == u'?' || c == u'[' || c == u']')
                c = u'?';
        patterns << QStringLiteral("*.") + ext;
    }
    if (patterns.isEmpty())
        return QString();  // no usable extension: every file is offered
    return filterName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {

// No one to ask: what a run without a user gets.
class UnattendedAnswerer final : public DialogAnswerer {
public:
    std::optional<QString> fileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void message(const MessageRequest& request) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        if (!request.detail.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(request.detail));
    }
};

QString& lastFolder()
{
    static QString folder;
    return folder;
}

std::shared_ptr<DialogAnswerer>& installed()
{
    static std::shared_ptr<DialogAnswerer> answerer;
    return answerer;
}

std::shared_ptr<DialogAnswerer>& defaultAnswerer()
{
    static std::shared_ptr<DialogAnswerer> answerer;
    return answerer;
}

}  // namespace

DialogButton DialogAnswerer::messageDialog(const MessageDialogRequest& request)
{
    // A request with its default flags shows no cancel button and so answers Action.
    return request.cancelVisible ? DialogButton::Cancel : DialogButton::Action;
}

DialogAnswerer& dialogs()
{
    if (auto& answerer = installed())
        return *answerer;
    if (auto& answerer = defaultAnswerer())
        return *answerer;
    static UnattendedAnswerer unattended;
    return unattended;
}

std::shared_ptr<DialogAnswerer> SetDefaultDialogAnswerer(std::shared_ptr<DialogAnswerer> answerer)
{
    std::shared_ptr<DialogAnswerer> previous = std::move(defaultAnswerer());
    defaultAnswerer() = std::move(answerer);
    return previous;
}

std::shared_ptr<DialogAnswerer> SetDialogAnswerer(std::shared_ptr<DialogAnswerer> answerer)
{
    std::shared_ptr<DialogAnswerer> previous = std::move(installed());
    installed() = std::move(answerer);
    return previous;
}

QString fileDialogStartFolder()
{
    const QString& folder = lastFolder();
    // The remembered folder may have been deleted or unmounted since; the home folder then takes
    // its place.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

void rememberFileDialogFolder(const QString& folder)
{
    // An empty folder is ignored, so it can't wipe the memory; forgetFileDialogFolder does that.
    if (!folder.isEmpty())
        lastFolder() = QDir::cleanPath(folder);
}

void forgetFileDialogFolder()
{
    lastFolder().clear();
}

std::optional<QString> showFileDialog(FileDialogRequest request)
{
    if (request.initialDirectory.isEmpty())
        request.initialDirectory = fileDialogStartFolder();
    std::optional<QString> chosen = dialogs().fileDialog(request);
    // A cancelled dialog changes nothing here; choosing /a/b/x.json makes /a/b the remembered
    // folder.
    if (chosen && !chosen->isEmpty())
        rememberFileDialogFolder(QFileInfo(*chosen).absolutePath());
    return chosen;
}

void MsgBox(const QString& text)
{
    dialogs().message(MessageRequest{text, QString()});
}

DialogButton ShowMessageDialog(const MessageDialogRequest& request)
{
    return dialogs().messageDialog(request);
}

void ShowFailure(std::exception_ptr error) noexcept
{
    // The inner try turns the exception into text; one not derived from std::exception leaves it
    // empty and gets the general sentence. The outer try covers the display itself: in a noexcept
    // function, an exception leaving MsgBox would end the program.
    try {
        QString text;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = QString::fromUtf8(e.what());
        } catch (...) {
        }
        if (text.isEmpty())
            text = QStringLiteral("An unexpected error occurred.");
        MsgBox(text);
    } catch (...) {
        // Nothing is left to report it with; the program goes on.
    }
}

}  // namespace platform
