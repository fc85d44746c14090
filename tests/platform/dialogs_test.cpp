// The dialog layer: the scripted answerer is used while installed and the
// previous answerer comes back afterwards.
#include "Dialogs.h"
#include "ScriptedDialogs.h"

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
        {{"a[1]*"}, "text/x (*.a?1??)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::nameFilter("text/x", c.extensions), c.filter) << c.extensions.join(",").toStdString();
}
