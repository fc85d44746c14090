#include "MainMenuBar.h"

#include "App.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// One Edit item: its name, text and shortcut ("" none), or a separator (text
// "-", no shortcut at all).
struct EditItem {
    const char* name;
    const char* text;
    const char* shortcut;
};

constexpr EditItem kEditItems[] = {
    {"EditUndo", "&Undo", "Ctrl+Z"},  {"EditSeparator1", "-", nullptr},           {"EditCut", "Cu&t", "Ctrl+X"},
    {"EditCopy", "&Copy", "Ctrl+C"},  {"EditPaste", "&Paste", "Ctrl+V"},          {"EditClear", "&Delete", ""},
    {"EditSeparator2", "-", nullptr}, {"EditSelectAll", "Select &All", "Ctrl+A"},
};

// What an Edit item can do on a text widget, and whether it can now.
struct TextTarget {
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    static TextTarget of(QWidget* w)
    {
        return TextTarget{qobject_cast<QLineEdit*>(w), qobject_cast<QTextEdit*>(w), qobject_cast<QPlainTextEdit*>(w)};
    }
    // The text widget with the focus; when the focus is on none (the menu
    // bar's own window has just been activated to reach the menu), the text
    // widget that had it last, while it still has the focus in its own
    // window: the release notes of the update window, say.
    static TextTarget focused()
    {
        const TextTarget current = of(QApplication::focusWidget());
        if (current.exists())
            return current;
        QWidget* last = lastTextFocus().data();
        if (last && last->isVisible() && last->window()->focusWidget() == last)
            return of(last);
        return TextTarget{};
    }
    static QPointer<QWidget>& lastTextFocus()
    {
        static QPointer<QWidget> widget;
        return widget;
    }
    bool exists() const { return line || rich || plain; }
    bool readOnly() const
    {
        return line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain ? plain->isReadOnly() : true;
    }
    bool hasSelection() const
    {
        if (line)
            return line->hasSelectedText();
        if (rich)
            return rich->textCursor().hasSelection();
        if (plain)
            return plain->textCursor().hasSelection();
        return false;
    }
    bool hasText() const
    {
        if (line)
            return !line->text().isEmpty();
        if (rich)
            return !rich->document()->isEmpty();
        if (plain)
            return !plain->document()->isEmpty();
        return false;
    }
    bool canUndo() const
    {
        if (readOnly())
            return false;
        if (line)
            return line->isUndoAvailable();
        if (rich)
            return rich->document()->isUndoAvailable();
        return plain && plain->document()->isUndoAvailable();
    }
    bool canCopy() const
    {
        if (line && line->echoMode() != QLineEdit::Normal)
            return false;
        return hasSelection();
    }
    bool canPaste() const
    {
        if (!exists() || readOnly())
            return false;
        if (rich)
            return rich->canPaste();
        if (plain)
            return plain->canPaste();
        return !QApplication::clipboard()->text().isEmpty();
    }

    bool canDo(const QString& item) const
    {
        if (!exists())
            return false;
        if (item == QLatin1String("EditUndo"))
            return canUndo();
        if (item == QLatin1String("EditCut"))
            return canCopy() && !readOnly();
        if (item == QLatin1String("EditClear"))
            return hasSelection() && !readOnly();
        if (item == QLatin1String("EditCopy"))
            return canCopy();
        if (item == QLatin1String("EditPaste"))
            return canPaste();
        if (item == QLatin1String("EditSelectAll"))
            return hasText();
        return false;
    }

    void perform(const QString& item) const
    {
        if (!canDo(item))
            return;
        if (item == QLatin1String("EditUndo")) {
            if (line)
                line->undo();
            else if (rich)
                rich->undo();
            else
                plain->undo();
        } else if (item == QLatin1String("EditCut")) {
            if (line)
                line->cut();
            else if (rich)
                rich->cut();
            else
                plain->cut();
        } else if (item == QLatin1String("EditCopy")) {
            if (line)
                line->copy();
            else if (rich)
                rich->copy();
            else
                plain->copy();
        } else if (item == QLatin1String("EditPaste")) {
            if (line)
                line->paste();
            else if (rich)
                rich->paste();
            else
                plain->paste();
        } else if (item == QLatin1String("EditClear")) {
            if (line)
                line->del();
            else if (rich)
                rich->textCursor().removeSelectedText();
            else
                plain->textCursor().removeSelectedText();
        } else if (item == QLatin1String("EditSelectAll")) {
            if (line)
                line->selectAll();
            else if (rich)
                rich->selectAll();
            else
                plain->selectAll();
        }
    }
};

QPointer<class MainMenuBar>& theMenuBar()
{
    // Becomes null if the bar is deleted elsewhere, and the next call of MainMenuBar() then makes
    // a new one.
    static QPointer<class MainMenuBar> bar;
    return bar;
}

}  // namespace

MainMenuBar::MainMenuBar() : QMenuBar(nullptr)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    if (qApp) {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (TextTarget::of(now).exists())
                TextTarget::lastTextFocus() = now;
        });
    }
    BuildFileMenu();
    BuildEditMenu();
}

void MainMenuBar::BuildFileMenu()
{
    auto* fileMenu = new QMenu(QStringLiteral("&File"), this);
    // Menu() below finds the menu by this name and only among the bar's direct children, so both
    // the name and the parent are needed.
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    addMenu(fileMenu);

    auto* quit = new QAction(QStringLiteral("&Quit"), this);
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    // On macOS this role moves the item into the application menu.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] { Quit(0); });
    Menu(QStringLiteral("FileMenu"))->addAction(quit);
}

void MainMenuBar::BuildEditMenu()
{
    auto* editMenu = new QMenu(QStringLiteral("&Edit"), this);
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    addMenu(editMenu);
    // Refreshes the enabled states just before the menu appears, while no work is done on changes
    // of focus or selection.
    connect(editMenu, &QMenu::aboutToShow, this, &MainMenuBar::UpdateEditItems);

    for (const EditItem& entry : kEditItems) {
        // A separator carries no text: the toolkit would show it on the line.
        auto* item = entry.shortcut == nullptr ? new QAction(this) : new QAction(QString::fromUtf8(entry.text), this);
        const QString name = QString::fromUtf8(entry.name);
        item->setObjectName(name);
        if (entry.shortcut == nullptr) {
            item->setSeparator(true);
        } else {
            // An empty string means a normal item without a shortcut; only a null pointer marks a
            // separator.
            if (*entry.shortcut)
                item->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
            // The name is captured by value because the local ends with this pass of the loop. The
            // focus is read when the item is triggered.
            connect(item, &QAction::triggered, this, [name] { TextTarget::focused().perform(name); });
        }
        Menu(QStringLiteral("EditMenu"))->addAction(item);
    }
}

QMenu* MainMenuBar::Menu(const QString& name) const
{
    return findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

QAction* MainMenuBar::Item(const QString& name) const
{
    // The actions have the bar as parent, not the menu that lists them, so a search of direct
    // children finds them.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void MainMenuBar::UpdateEditItems()
{
    // Read once, so that all items are judged against the same widget.
    const TextTarget target = TextTarget::focused();
    for (const EditItem& entry : kEditItems) {
        if (entry.shortcut == nullptr)
            continue;
        const QString name = QString::fromUtf8(entry.name);
        if (QAction* item = Item(name))
            item->setEnabled(target.canDo(name));
    }
}

class MainMenuBar* MainMenuBar()
{
    QPointer<class MainMenuBar>& bar = theMenuBar();
    if (!bar)
        bar = new class MainMenuBar();
    return bar;
}

void ReleaseMainMenuBar()
{
    // Deleting null does nothing, so this also works when no bar was made or it is already gone. A
    // later MainMenuBar() would create a new one.
    delete theMenuBar().data();
    theMenuBar().clear();
}
