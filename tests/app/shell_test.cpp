// The application object and its menu bar: the menus as the user finds them,
// the Edit items working on the focused field (or on the release notes
// focused in their own window), the SQL engine check at
// opening, and exceptions that escape a handler being shown, not fatal.
#include "AppRoad.h"

#include "App.h"
#include "HTMLViewer.h"
#include "MainMenuBar.h"
#include "ScopedOverride.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <stdexcept>

namespace {

// The table lists the expected entries in menu order, and the loop walks it beside the real
// actions. Names, lookup through Item, texts, shortcuts and visibility are compared entry by
// entry, so an item added, moved or renamed in the menus needs the same change in the table.
TEST(MenuBar, HasTheFileAndEditMenusInOrder)
{
    // The word class is needed because a function of the same name hides the type.
    class MainMenuBar* bar = MainMenuBar();
    ASSERT_NE(bar, nullptr);
    // A second call must hand back the same object, since the tests and the program reach the bar
    // through this function.
    EXPECT_EQ(MainMenuBar(), bar);

    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[0]->menu(), bar->Menu("FileMenu"));
    EXPECT_EQ(menus[1]->menu(), bar->Menu("EditMenu"));
    EXPECT_TRUE(menus[0]->shortcut().isEmpty());
    EXPECT_TRUE(menus[1]->shortcut().isEmpty());

    const struct {
        const char* menu;
        const char* name;
        const char* text;  // "-": a separator
        const char* shortcut;
    } items[] = {
        {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q"},
        {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z"},
        {"EditMenu", "EditSeparator1", "-", ""},
        {"EditMenu", "EditCut", "Cu&t", "Ctrl+X"},
        {"EditMenu", "EditCopy", "&Copy", "Ctrl+C"},
        {"EditMenu", "EditPaste", "&Paste", "Ctrl+V"},
        {"EditMenu", "EditClear", "&Delete", ""},
        {"EditMenu", "EditSeparator2", "-", ""},
        {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A"},
    };
    QList<QAction*> file = bar->Menu("FileMenu")->actions();
    QList<QAction*> edit = bar->Menu("EditMenu")->actions();
    // Each menu has its own counter because the table holds both menus in one list: FileQuit is
    // file entry 0, EditUndo edit entry 0 and EditSeparator1 edit entry 1.
    int fileIndex = 0, editIndex = 0;
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const bool inFile = QByteArray(item.menu) == "FileMenu";
        QList<QAction*>& list = inFile ? file : edit;
        const int index = inFile ? fileIndex++ : editIndex++;
        // Stops the test before list[index] could read past the end of a menu that is too short.
        ASSERT_LT(index, list.size());
        QAction* action = list[index];
        EXPECT_EQ(action->objectName(), item.name);
        EXPECT_EQ(bar->Item(item.name), action);
        if (QByteArray(item.text) == "-") {
            EXPECT_TRUE(action->isSeparator());
            // A separator with text is drawn as a titled line in the menu.
            EXPECT_TRUE(action->text().isEmpty()) << action->text().toStdString();
            EXPECT_TRUE(action->iconText().isEmpty()) << action->iconText().toStdString();
            QMenu* menu = bar->Menu(item.menu);
            // The first entry of the menu is an ordinary text row and serves as the measure: a
            // plain separator line must be less than half as high.
            EXPECT_LT(menu->actionGeometry(action).height(), menu->actionGeometry(list[0]).height() / 2)
                << "the separator is drawn as a line with a title";
        } else {
            EXPECT_FALSE(action->isSeparator());
            EXPECT_EQ(action->text(), item.text);
        }
        // An empty shortcut in the table becomes an empty key sequence, so Delete and the
        // separators are required to have none.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
        EXPECT_TRUE(action->isVisible());
    }
    // The loop alone would miss surplus entries at the end of a menu; the counters must have
    // reached the full sizes.
    EXPECT_EQ(fileIndex, file.size());
    EXPECT_EQ(editIndex, edit.size());
}

// A field in a window of its own with the keyboard focus.
class EditMenu : public ::testing::Test {
protected:
    // The order matters: QApplication::focusWidget() reports a widget only while its window is
    // active, so the field is shown and activated before the focus is checked.
    void SetUp() override
    {
        field.setText("hello world");
        field.show();
        field.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
        field.setFocus();
        ASSERT_EQ(QApplication::focusWidget(), &field);
    }
    // Runs an Edit item as the menu does: enabled states first, then the item.
    bool run(const char* name)
    {
        // No menu is opened here, so the enabled states have to be refreshed by hand, or the item
        // would keep those of an earlier focus or selection.
        MainMenuBar()->UpdateEditItems();
        QAction* item = MainMenuBar()->Item(name);
        // Triggering a disabled action silently does nothing; returning false lets a test tell
        // that case from an item that ran.
        if (!item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
    QLineEdit field;
};

// The steps build on each other: Select All provides the selection that Copy and Delete use, and
// Undo brings back what Delete removed.
TEST_F(EditMenu, ItemsWorkOnTheFocusedField)
{
    ASSERT_TRUE(run("EditSelectAll"));
    EXPECT_EQ(field.selectedText(), "hello world");
    ASSERT_TRUE(run("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "hello world");
    ASSERT_TRUE(run("EditClear"));
    EXPECT_EQ(field.text(), "");
    ASSERT_TRUE(run("EditUndo"));
    EXPECT_EQ(field.text(), "hello world");

    // Six characters take in the blank after hello, so the field keeps "world" and the clipboard
    // gets "hello " with its blank.
    field.setSelection(0, 6);
    ASSERT_TRUE(run("EditCut"));
    EXPECT_EQ(field.text(), "world");
    // Position 5 is the end of "world", so pasting appends and gives "worldhello ".
    field.setCursorPosition(5);
    ASSERT_TRUE(run("EditPaste"));
    EXPECT_EQ(field.text(), "worldhello ");
}

TEST_F(EditMenu, ItemsAreEnabledOnlyWhereTheyCanAct)
{
    // The field still has its text and the focus, so the missing selection is what disables these
    // three.
    field.deselect();
    EXPECT_FALSE(run("EditCopy"));
    EXPECT_FALSE(run("EditCut"));
    EXPECT_FALSE(run("EditClear"));

    // Copy needs only a selection and stays enabled. It also fills the clipboard, so the refusal
    // of Paste comes from the read-only field and not from an empty clipboard.
    field.setReadOnly(true);
    field.selectAll();
    EXPECT_TRUE(run("EditCopy"));
    EXPECT_FALSE(run("EditCut"));
    EXPECT_FALSE(run("EditPaste"));

    // Without a focused text field nothing is enabled.
    field.clearFocus();
    QWidget other;
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        EXPECT_FALSE(run(name)) << name;
}

TEST(EditMenuOfAnotherWindow, ReachesTheNotesViewerThatHasTheFocusInItsWindow)
{
    // The release notes in a window of their own, the viewer focused there;
    // then the window with the menu bar is activated to reach the menu, and
    // has no text field of its own.
    HTMLViewer notes;
    notes.LoadPage(QStringLiteral("<p>Release notes</p>"), FolderItem(QStringLiteral("/tmp/notes.html")));
    notes.show();
    notes.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&notes));
    notes.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &notes);
    QWidget menuWindow;
    menuWindow.show();
    menuWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menuWindow));
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(notes.window()->focusWidget(), &notes);

    auto run = [](const char* name) {
        MainMenuBar()->UpdateEditItems();
        QAction* item = MainMenuBar()->Item(name);
        if (!item->isEnabled())
            return false;
        item->trigger();
        return true;
    };
    QApplication::clipboard()->clear();
    ASSERT_TRUE(run("EditSelectAll"));
    EXPECT_EQ(notes.textCursor().selectedText(), "Release notes");
    ASSERT_TRUE(run("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "Release notes");
    // The notes are read-only.
    for (const char* name : {"EditUndo", "EditCut", "EditPaste", "EditClear"})
        EXPECT_FALSE(run(name)) << name;

    // A viewer that lost the focus in its own window is not reached.
    notes.clearFocus();
    for (const char* name : {"EditCopy", "EditSelectAll"})
        EXPECT_FALSE(run(name)) << name;
}

bool engineFails()
{
    return false;
}
bool engineWorks()
{
    return true;
}

TEST(Opening, ReportsAFailedEngineSelectionAndGoesOn)
{
    ScopedDialogs dialogs;
    {
        const platform::ScopedOverride<&SetSQLiteEngineSelector> failing(&engineFails);
        App()->Event_Open();
    }
    {
        const platform::ScopedOverride<&SetSQLiteEngineSelector> working(&engineWorks);
        App()->Event_Open();
    }
    App()->Event_Open();  // the real engine selection
    EXPECT_EQ(dialogs->messages, std::vector<QString>{"Failed Internal Call"});
}

// A control whose handler fails the way a failing query or write does.
class FailingControl : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("disk I/O error");
        // An int carries no message as a std::exception does, so the general text is expected for
        // it.
        if (e->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(e);
    }
};

TEST(UnhandledExceptions, AreShownWithTheirMessageAndTheLoopGoesOn)
{
    ScopedDialogs dialogs;
    FailingControl control;
    QEvent failing(QEvent::User);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the message is recorded when the call returns.
    QCoreApplication::sendEvent(&control, &failing);
    QEvent odd(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&control, &odd);
    EXPECT_EQ(dialogs->messages, (std::vector<QString>{"disk I/O error", "An unexpected error occurred."}));

    // Also for posted events, inside the running event loop.
    dialogs->messages.clear();
    // A posted event belongs to the event queue, which deletes it after delivery, so it must come
    // from new.
    QCoreApplication::postEvent(&control, new QEvent(QEvent::User));
    // Ends the loop with code 0. That exec() returns this code shows that the loop still ran its
    // timers with the exception behind it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(App()->exec(), 0);
    EXPECT_EQ(dialogs->messages, std::vector<QString>{"disk I/O error"});
}

}  // namespace
