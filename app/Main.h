#pragma once
// The main window. The user selects the SQLite file here ("Select Database"),
// changes the file extension the selection filters on (a click on the label
// opens the extension sheet), and browses the open database in DBHandling on
// the second page of ppMain. The info bar at the bottom shows the product and
// its version. Closing the window quits the application.
//
// This window is the only writer of Common::CurrentDB.
//
// Built in two steps, Layout (the window's own settings and its menu bar) and
// CreateControls (the controls in their fixed order, each given its settings
// before its events are bound). Reached through Main(), which returns the
// open window or makes one.

#include "WindowParts.h"

#include <QMainWindow>
#include <QString>

class BlackButton;
class BlackWindowTitleBar;
class InfoBar;
class QAction;
class QMenu;
class TitleStripWindow;
class ccDBHandling;

class Main : public QMainWindow {
    Q_OBJECT
public:
    Main();
    ~Main() override;

    // Controls.
    Label* lblDB() const;
    PagePanel* ppMain() const;
    ccDBHandling* DBHandling() const;
    BlackWindowTitleBar* BlackWindowTitleBar1() const;
    BlackButton* btnSelectDB() const;
    InfoBar* IBar() const;

    // Handlers.
    bool lblDB_MouseDown(Label* sender, int x, int y);
    void lblDB_MouseUp(Label* sender, int x, int y);
    void lblDB_Open(Label* sender);
    void ppMain_Change(PagePanel* sender);
    void btnSelectDB_Action(BlackButton* sender);
    void IBar_Open(InfoBar* sender);

    // Menus and items of the window's menu bar, by name.
    QMenu* EditMenu() const;
    QAction* EditSelectAll() const;
    QAction* EditSeparator2() const;
    QAction* EditClear() const;
    QAction* EditPaste() const;
    QAction* EditCopy() const;
    QAction* EditCut() const;
    QAction* EditSeparator1() const;
    QAction* EditUndo() const;
    QMenu* FileMenu() const;
    QAction* FileQuit() const;

    void Event_Close();
    void Event_Open();

    // The window's content area (where the controls are), without menu bar and title strip.
    QWidget* content() const;

    // False once the window has closed.
    bool isOpen() const { return !mClosed; }

    // True once the window's opening (Event_Open) has run. It runs when the
    // window system first shows the window, from the event loop.
    bool hasOpened() const { return mOpenDone; }

    // The extension the database open dialog filters on (no leading dot).
    QString dbExtension() const { return dbExt; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    QAction* menuItem(const char* name) const;
    // The body of btnSelectDB_Action, which shows what fails in it.
    void selectDatabase(BlackButton* sender);
    QString selectLabelText() const;
    // Runs Event_Open the first time it is called.
    void openOnce();

    QString dbExt = QStringLiteral("db");
    TitleStripWindow* mFrame = nullptr;
    ControlLocks mLocks;
    bool mOpenRequested = false;
    bool mOpened = false;
    bool mOpenDone = false;
    bool mClosed = false;
};

// The open main window, or a new one (which shows itself).
class Main* Main();

// The update check the main window runs while it opens, with the product's
// name: Vezi::VeziCheck. Replaceable so that tests and benchmarks open windows
// without the network and without the user's preferences; nullptr puts
// Vezi::VeziCheck back. Returns the previous function.
using UpdateCheck = void (*)(const QString& name);
UpdateCheck SetUpdateCheck(UpdateCheck check);
