/*
 * Answers dialog requests by filling a Qt dialog from the request, running it modally with exec
 * and translating the outcome into the layer's own result. Optional texts left empty in a request
 * leave the toolkit's defaults in place. The answerer keeps no state of its own between calls, but
 * each file dialog passes on the folder it ended in.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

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
        // The list is tested before first(), which must not be called on an empty list. The suffix
        // is added only to names typed without one.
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
        // Both file modes used above select a single file, so the first entry is the whole answer.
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

    DialogButton messageDialog(const MessageDialogRequest& request) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setText(request.message);
        if (!request.explanation.isEmpty())
            box.setInformativeText(request.explanation);
        // Buttons that are not shown stay null, and the code after exec relies on that.
        QAbstractButton* action = nullptr;
        QAbstractButton* cancel = nullptr;
        QAbstractButton* alternate = nullptr;
        if (request.actionVisible)
            action = box.addButton(request.actionCaption, QMessageBox::AcceptRole);
        if (request.alternateVisible)
            alternate = box.addButton(request.alternateCaption, QMessageBox::DestructiveRole);
        if (request.cancelVisible) {
            // An empty caption falls back to the standard Cancel button with the toolkit's own
            // text.
            cancel = request.cancelCaption.isEmpty() ? box.addButton(QMessageBox::Cancel)
                                                     : box.addButton(request.cancelCaption, QMessageBox::RejectRole);
            // Makes Escape and closing the box count as pressing this button.
            box.setEscapeButton(cancel);
        }
        if (action)
            box.setDefaultButton(qobject_cast<QPushButton*>(action));
        box.exec();
        const QAbstractButton* pressed = box.clickedButton();
        // The null test matters: with no button clicked and no action button shown, the two null
        // pointers would compare equal.
        if (pressed && pressed == action)
            return DialogButton::Action;
        if (pressed && pressed == alternate)
            return DialogButton::Alternate;
        // Reached for the cancel button or when neither known button was clicked. With a cancel
        // button shown, or no action button, the answer is Cancel; a box with an action button but
        // no cancel button answers Action.
        return cancel || !action ? DialogButton::Cancel : DialogButton::Action;
    }
};

}  // namespace

std::shared_ptr<DialogAnswerer> MakeQtDialogAnswerer()
{
    return std::make_shared<QtDialogAnswerer>();
}

}  // namespace platform
