#pragma once
// The program's menu bar: File (Quit) and Edit (Undo, Cut, Copy, Paste,
// Delete, Select All). Quit ends the application; the Edit items work on the
// text field that has the keyboard focus and are enabled only where they can
// do something there.
//
// One instance serves the whole run, reached through MainMenuBar(); the main
// window shows it.

#include <QMenuBar>
#include <QString>

class QAction;
class QMenu;

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    MainMenuBar();

    // The menu or item of that name ("FileMenu", "EditCopy", ...); null when none.
    QMenu* Menu(const QString& name) const;
    QAction* Item(const QString& name) const;

    // Enables the Edit items for the focused text field (done when the Edit menu opens).
    void UpdateEditItems();

private:
    void BuildFileMenu();
    void BuildEditMenu();
};

// The menu bar of the run, created with its menus on the first call.
class MainMenuBar* MainMenuBar();

// Releases the menu bar of the run (at the end of the run).
void ReleaseMainMenuBar();
