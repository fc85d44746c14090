#pragma once
// A test double for the dialog layer: answers file dialogs from a queue (a
// path, or cancel) and message dialogs from a queue of buttons, and records
// every request and message, so tests run without any window. Install it for
// one test with ScopedDialogs:
//
//     ScopedDialogs dialogs;
//     dialogs->answerFile(dir.filePath("out.json"));
//     CodeCutting::CreateJSONFile("orders");
//     ASSERT_EQ(dialogs->fileRequests.size(), 1u);
//     EXPECT_EQ(dialogs->fileRequests[0].suggestedFileName, "JSON_orders");

#include "Dialogs.h"

#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

class ScriptedDialogs : public platform::DialogAnswerer {
public:
    // Queues the answer of the next file dialog.
    void answerFile(const QString& path) { mAnswers.push_back(path); }
    void answerCancel() { mAnswers.push_back(std::nullopt); }

    std::optional<QString> fileDialog(const platform::FileDialogRequest& request) override
    {
        fileRequests.push_back(request);
        if (mAnswers.empty()) {
            ADD_FAILURE() << "file dialog \"" << request.title.toStdString() << "\" shown with no answer queued";
            return std::nullopt;
        }
        const bool cancel = !mAnswers.front().has_value();
        const QString path = cancel ? QString() : *mAnswers.front();
        mAnswers.pop_front();
        if (cancel)
            return std::nullopt;
        return path;
    }

    void message(const platform::MessageRequest& request) override
    {
        messageRequests.push_back(request);
        messages.push_back(request.text);
    }

    // Queues the button that answers the next message dialog.
    void answerButton(platform::DialogButton button) { mButtons.push_back(button); }

    platform::DialogButton messageDialog(const platform::MessageDialogRequest& request) override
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
    size_t pendingButtons() const { return mButtons.size(); }

    size_t pendingAnswers() const { return mAnswers.size(); }

    // Every request, in order (kind, title, prompt, suggested name, filter, extensions).
    std::vector<platform::FileDialogRequest> fileRequests;
    std::vector<platform::MessageRequest> messageRequests;
    std::vector<QString> messages;  // the texts of messageRequests
    std::vector<platform::MessageDialogRequest> messageDialogRequests;

private:
    std::deque<std::optional<QString>> mAnswers;
    std::deque<platform::DialogButton> mButtons;
};

// Answers every file dialog with one path and swallows messages: for the
// benchmarks, which run an export many times without anyone to ask.
class FixedFileAnswer : public platform::DialogAnswerer {
public:
    explicit FixedFileAnswer(QString path) : mPath(std::move(path)) {}
    std::optional<QString> fileDialog(const platform::FileDialogRequest&) override { return mPath; }
    void message(const platform::MessageRequest&) override {}

private:
    QString mPath;
};

// Installs a fresh ScriptedDialogs for its lifetime and then puts back the
// answerer that was in force before.
class ScopedDialogs {
public:
    ScopedDialogs()
        : mDialogs(std::make_shared<ScriptedDialogs>()), mPrevious(platform::setDialogAnswerer(mDialogs))
    {
    }
    ~ScopedDialogs() { platform::setDialogAnswerer(mPrevious); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    ScriptedDialogs* operator->() const { return mDialogs.get(); }
    ScriptedDialogs& operator*() const { return *mDialogs; }

private:
    std::shared_ptr<ScriptedDialogs> mDialogs;
    std::shared_ptr<platform::DialogAnswerer> mPrevious;
};
