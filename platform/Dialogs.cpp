#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

QString nameFilter(const QString& filterName, const QStringList& extensions)
{
    QStringList patterns;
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

// Puts up the toolkit's own modal dialogs.
class QtDialogAnswerer final : public DialogAnswerer {
public:
    std::optional<QString> fileDialog(const FileDialogRequest& request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        const bool save = request.kind == FileDialogRequest::Kind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::FileName, request.prompt);
        if (!request.initialDirectory.isEmpty())
            dialog.setDirectory(request.initialDirectory);
        const QString filter = nameFilter(request.filterName, request.extensions);
        if (!filter.isEmpty())
            dialog.setNameFilter(filter);
        if (save && !request.extensions.isEmpty() && !request.extensions.first().isEmpty())
            dialog.setDefaultSuffix(request.extensions.first());
        if (save && !request.suggestedFileName.isEmpty())
            dialog.selectFile(request.suggestedFileName);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Also where a cancelled dialog was left: the user went there.
        rememberFileDialogFolder(dialog.directory().absolutePath());
        if (!accepted)
            return std::nullopt;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return std::nullopt;
        return files.first();
    }

    void message(const MessageRequest& request) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(request.text);
        if (!request.detail.isEmpty())
            box.setInformativeText(request.detail);
        box.exec();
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

}  // namespace

DialogAnswerer& dialogs()
{
    if (auto& answerer = installed())
        return *answerer;
    static QtDialogAnswerer qtAnswerer;
    return qtAnswerer;
}

std::shared_ptr<DialogAnswerer> setDialogAnswerer(std::shared_ptr<DialogAnswerer> answerer)
{
    std::shared_ptr<DialogAnswerer> previous = std::move(installed());
    installed() = std::move(answerer);
    return previous;
}

QString fileDialogStartFolder()
{
    const QString& folder = lastFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}

void rememberFileDialogFolder(const QString& folder)
{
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
    if (chosen && !chosen->isEmpty())
        rememberFileDialogFolder(QFileInfo(*chosen).absolutePath());
    return chosen;
}

void MsgBox(const QString& text)
{
    dialogs().message(MessageRequest{text, QString()});
}

void ShowFailure(std::exception_ptr error) noexcept
{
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
