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
#include "ScopedOverride.h"

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class ScriptedDialogs : public platform::DialogAnswerer {
public:
    // Queues the answer of the next file dialog.
    void answerFile(const QString& path) { mAnswers.push_back(path); }
    void answerCancel() { mAnswers.push_back(std::nullopt); }

    // A file dialog with no answer queued fails the test and is cancelled.
    std::optional<QString> fileDialog(const platform::FileDialogRequest& request) override;
    void message(const platform::MessageRequest& request) override;

    // Queues the button that answers the next message dialog.
    void answerButton(platform::DialogButton button) { mButtons.push_back(button); }

    // A message dialog with no button queued fails the test and is cancelled
    // (or answered with its action button when it has no cancel button).
    platform::DialogButton messageDialog(const platform::MessageDialogRequest& request) override;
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
    ScopedDialogs();
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

    ScriptedDialogs* operator->() const { return mDialogs.get(); }
    ScriptedDialogs& operator*() const { return *mDialogs; }

private:
    std::shared_ptr<ScriptedDialogs> mDialogs;
    platform::ScopedOverride<&platform::SetDialogAnswerer> mInstalled;  // goes first, then mDialogs
};
