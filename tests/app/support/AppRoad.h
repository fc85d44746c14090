#pragma once
// Helpers that let the application tests read like the user's road: a
// database file built from SQL, a fresh main window, choosing a database in
// the open dialog, choosing a table, pressing a button, answering the
// extension sheet.
//
//     TestDatabase db("CREATE TABLE t(a);");
//     ScopedDialogs dialogs;
//     class Main* w = road::freshMain();
//     road::selectDatabase(w, *dialogs, db.path());
//     road::selectTable(w, "t");

#include "BlackButton.h"
#include "BlackListbox.h"
#include "Main.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WaitFor.h"
#include "ccDBHandling.h"
#include "wndNewExt.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace road {

// Closes the extension sheet if a test left it open, so that no later test waits on it.
inline void closeOpenSheet()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<class wndNewExt*>(w); sheet && sheet->isVisible())
            sheet->reject();
    }
}

// A new main window as the start-up opens it, its opening (with the update
// check) run; an earlier one is dropped without closing it (closing it would
// quit the application).
// Drops every main window without closing it (closing it would quit the application).
inline void dropMainWindows()
{
    closeOpenSheet();
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<class Main*>(w))
            windows.append(w);
    }
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

inline class Main* freshMain()
{
    dropMainWindows();
    class Main* window = Main();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(waitFor([window] { return window->hasOpened(); }));
    return window;
}

// Clicks a themed button as the user does (press, then release over it).
inline void press(BlackButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Presses "Select Database" with the open dialog answered by path (or cancelled).
inline void selectDatabase(class Main* window, ScriptedDialogs& dialogs, const std::optional<QString>& path)
{
    if (path)
        dialogs.answerFile(*path);
    else
        dialogs.answerCancel();
    press(window->btnSelectDB());
}

// The texts of a themed list's rows, in order.
inline QStringList rows(BlackListbox* list)
{
    QStringList texts;
    for (int i = 0; i < list->ListCount(); ++i)
        texts << list->Cell(i, 0);
    return texts;
}

// Clicks the row of the tables list that reads table.
inline void selectTable(class Main* window, const QString& table)
{
    BlackListbox* tables = window->DBHandling()->lbTables();
    const int row = rows(tables).indexOf(table);
    ASSERT_GE(row, 0) << table.toStdString() << " is not listed";
    QListWidget* inner = tables->iLB();
    inner->scrollToItem(inner->item(row));
    const QRect rect = inner->visualItemRect(inner->item(row));
    QTest::mouseClick(inner->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(tables->ListIndex(), row);
}

// The four generate buttons, in the order Create Code, MBS, Swift, JSON.
inline std::vector<BlackButton*> generateButtons(class Main* window)
{
    ccDBHandling* browser = window->DBHandling();
    return {browser->btnCreateCode(), browser->btnCreateCodeMBS(), browser->btnCreateCodeSwift(),
            browser->btnCreateJSONFile()};
}

// How many of the four generate buttons the user can see.
inline int visibleGenerateButtons(class Main* window)
{
    int count = 0;
    for (BlackButton* button : generateButtons(window))
        count += button->isVisible() ? 1 : 0;
    return count;
}

// Clicks the database label and, in the sheet that opens, types entry and
// presses OK (or, with no entry, closes the sheet some other way).
inline void changeExtension(class Main* window, const std::optional<QString>& entry)
{
    bool answered = false;
    QTimer::singleShot(0, [&] {
        class wndNewExt* sheet = wndNewExt();
        answered = true;
        if (entry) {
            sheet->txtExt()->setText(*entry);
            press(sheet->btnOK());
        } else {
            sheet->reject();
        }
    });
    // A sheet that never closes must not hang the test run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "the extension sheet did not close";
        closeOpenSheet();
    });
    watchdog.start(10000);
    Label* label = window->lblDB();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    EXPECT_TRUE(answered) << "no sheet was shown";
}

}  // namespace road
