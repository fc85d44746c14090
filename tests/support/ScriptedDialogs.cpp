/*
 * Answers dialogs from two queues, one for paths and one for buttons. A request is recorded before
 * its queue is looked at, so a dialog that nobody expected still shows up in the records besides
 * failing the test.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

std::optional<QString> ScriptedDialogs::fileDialog(const platform::FileDialogRequest& request)
{
    fileRequests.push_back(request);
    if (mAnswers.empty()) {
        ADD_FAILURE() << "file dialog \"" << request.title.toStdString() << "\" shown with no answer queued";
        return std::nullopt;
    }
    // Both values are copied out of the front entry here, because pop_front destroys it.
    const bool cancel = !mAnswers.front().has_value();
    const QString path = cancel ? QString() : *mAnswers.front();
    mAnswers.pop_front();
    if (cancel)
        return std::nullopt;
    return path;
}

void ScriptedDialogs::message(const platform::MessageRequest& request)
{
    messageRequests.push_back(request);
    messages.push_back(request.text);
}

platform::DialogButton ScriptedDialogs::messageDialog(const platform::MessageDialogRequest& request)
{
    messageDialogRequests.push_back(request);
    if (mButtons.empty()) {
        ADD_FAILURE() << "message dialog \"" << request.message.toStdString() << "\" ("
                      << request.explanation.toStdString() << ") shown with no answer queued";
        return request.cancelVisible ? platform::DialogButton::Cancel : platform::DialogButton::Action;
    }
    const platform::DialogButton button = mButtons.front();
    mButtons.pop_front();
    return button;
}

// The override is handed the same object that mDialogs points to, so answers queued through the
// arrow operator reach the installed answerer.
ScopedDialogs::ScopedDialogs() : mDialogs(std::make_shared<ScriptedDialogs>()), mInstalled(mDialogs) {}

ScopedDialogs::~ScopedDialogs() = default;
