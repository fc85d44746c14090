// The dialog layer: the scripted answerer is used while installed and the
// previous answerer comes back afterwards.
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "ScopedOverride.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Dialogs, ScriptedAnswersAndRestores)
{
    platform::DialogAnswerer* before = &platform::dialogs();
    {
        ScopedDialogs outer;
        EXPECT_EQ(&platform::dialogs(), &*outer);
        {
            ScopedDialogs inner;
            inner->answerFile("/tmp/a.json");
            inner->answerCancel();
            platform::FileDialogRequest request;
            request.title = "T";
            EXPECT_EQ(platform::dialogs().fileDialog(request), std::optional<QString>("/tmp/a.json"));
            EXPECT_EQ(platform::dialogs().fileDialog(request), std::nullopt);
            platform::MsgBox("Unable to connect to the database.");
            EXPECT_EQ(inner->fileRequests.size(), 2u);
            EXPECT_EQ(inner->messages, std::vector<QString>{"Unable to connect to the database."});
            EXPECT_TRUE(outer->messages.empty());
        }
        EXPECT_EQ(&platform::dialogs(), &*outer);
    }
    EXPECT_EQ(&platform::dialogs(), before);
}

// The open dialog filters on the extension the user typed in the sheet, which
// may be empty or hold blanks: the filter must still offer the right files.
TEST(Dialogs, NameFilterForTypedExtensions)
{
    const struct {
        QStringList extensions;
        QString filter;
    } cases[] = {
        {{"db"}, "text/x (*.db)"},
        {{"json"}, "text/x (*.json)"},
        {{""}, ""},
        {{}, ""},
        {{"my db"}, "text/x (*.my?db)"},
        {{"a[1]*"},
         "text/x (*.a?1?"
         "?)"},  // split: "??)" would read as a trigraph
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::nameFilter("text/x", c.extensions), c.filter) << c.extensions.join(",").toStdString();
}

// File dialogs start where the user last was in any file dialog of the run
// (open or save, a file chosen or a dialog left elsewhere), else at home; a
// folder given with the request wins.
TEST(Dialogs, FileDialogsStartWhereTheUserLastWas)
{
    platform::forgetFileDialogFolder();
    QTemporaryDir first, second;
    ScopedDialogs dialogs;
    platform::FileDialogRequest open;
    open.kind = platform::FileDialogRequest::Kind::Open;
    platform::FileDialogRequest save;
    save.kind = platform::FileDialogRequest::Kind::Save;
    platform::FileDialogRequest given = save;
    given.initialDirectory = second.path();

    dialogs->answerCancel();
    dialogs->answerFile(first.filePath("a.db"));
    dialogs->answerCancel();
    dialogs->answerFile(second.filePath("out.json"));
    dialogs->answerFile(first.filePath("b.xml"));
    dialogs->answerFile(second.filePath("c.db"));
    platform::showFileDialog(open);
    platform::showFileDialog(open);
    platform::showFileDialog(save);
    platform::showFileDialog(save);
    platform::showFileDialog(given);
    platform::rememberFileDialogFolder(first.path());  // a dialog cancelled in another folder
    platform::showFileDialog(open);

    const QStringList expected = {QDir::homePath(), QDir::homePath(), first.path(),
                                  first.path(),     second.path(),    first.path()};
    ASSERT_EQ(dialogs->fileRequests.size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(dialogs->fileRequests[i].initialDirectory, expected[i]) << i;
    EXPECT_EQ(platform::fileDialogStartFolder(), second.path());

    // A folder that has gone since: home again.
    const QString gone = first.path();
    first.remove();
    platform::rememberFileDialogFolder(gone);
    EXPECT_EQ(platform::fileDialogStartFolder(), QDir::homePath());
    platform::forgetFileDialogFolder();
}

// With no answerer of its own installed, a run has no one to ask: file dialogs
// are cancelled and a message dialog gets its cancel button (or its only
// button); an installed answerer takes over and hands the request on whole.
TEST(Dialogs, MessageDialogsWithoutAndWithAnAnswerer)
{
    platform::MessageDialogRequest ask;
    ask.message = "An error occurred.";
    ask.explanation = "No data.";
    ask.actionCaption = "Try Again";
    ask.cancelCaption = "Later";
    ask.cancelVisible = true;
    {
        const platform::ScopedOverride<&platform::SetDialogAnswerer> none(nullptr);
        const platform::ScopedOverride<&platform::SetDefaultDialogAnswerer> unattended(nullptr);
        EXPECT_EQ(platform::ShowMessageDialog(ask), platform::DialogButton::Cancel);
        platform::MessageDialogRequest notice;
        notice.message = "Done.";
        EXPECT_EQ(platform::ShowMessageDialog(notice), platform::DialogButton::Action);
        EXPECT_EQ(platform::dialogs().fileDialog(platform::FileDialogRequest{}), std::nullopt);
    }

    ScopedDialogs dialogs;
    dialogs->answerButton(platform::DialogButton::Action);
    EXPECT_EQ(platform::ShowMessageDialog(ask), platform::DialogButton::Action);
    ASSERT_EQ(dialogs->messageDialogRequests.size(), 1u);
    EXPECT_EQ(dialogs->messageDialogRequests[0].explanation, "No data.");
    EXPECT_EQ(dialogs->messageDialogRequests[0].cancelCaption, "Later");
}
