#pragma once
// The small sheet of the main window in which the user changes the file
// extension that the database open dialog filters on. ShowMe shows it with the
// current extension and returns, once the sheet has closed, what the user
// confirmed with OK (or Return in the field): trimmed, with every "." removed.
// Escape closes it without OK.
//
// Reached through wndNewExt(), which returns the open sheet or makes a new
// one; a sheet that has closed is not used again.

#include "WindowParts.h"

#include <QDialog>
#include <QString>

class BlackButton;

class wndNewExt : public QDialog {
    Q_OBJECT
public:
    wndNewExt();

    // Shows the sheet over the main window with ext in its field and returns
    // the extension when the sheet has closed (ext itself unless OK was pressed).
    QString ShowMe(const QString& ext);

    void btnOK_Action(BlackButton* sender);

    Label* Label1() const;
    TextField* txtExt() const;
    BlackButton* btnOK() const;

    // False once the sheet has closed.
    bool isOpen() const { return !mClosed; }

    // The extension as the sheet cleans it: trimmed, every "." removed, and
    // trimmed again, so that an entry of blanks and dots only gives "".
    static QString CleanExtension(const QString& entry);

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QString intExt;
    bool mClosed = false;
};

// The open sheet, or a new one.
class wndNewExt* wndNewExt();
