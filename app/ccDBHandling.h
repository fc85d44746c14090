#pragma once
// The tables-and-fields browser on the main window's second page. Setup lists
// the tables of the open database; choosing a table lists its field names and
// shows the four generate buttons, each of which hands the chosen table's name
// to one generator.
//
// It reads the database only through Common::CurrentDB and never changes it.
// No generate button is visible while no table is chosen.

#include "WindowParts.h"

#include <QWidget>

class BlackButton;
class BlackListbox;

class ccDBHandling : public QWidget {
    Q_OBJECT
public:
    explicit ccDBHandling(QWidget* parent = nullptr);

    // Lists the tables of the open database; nothing is chosen afterwards. A
    // table whose name text cannot hold exactly (not valid UTF-8, a leading
    // byte-order mark) is left out, and a message says which ones were.
    void Setup();

    // Handlers.
    void lbTables_Change(BlackListbox* sender);
    void btnCreateCode_Action(BlackButton* sender);
    void btnCreateCodeMBS_Action(BlackButton* sender);
    void btnCreateCodeSwift_Action(BlackButton* sender);
    void btnCreateJSONFile_Action(BlackButton* sender);
    void Event_Resized();
    void Event_Resizing();

    // Controls.
    BlackListbox* lbTables() const;
    Label* Label1() const;
    BlackListbox* lbFields() const;
    Label* Label2() const;
    BlackButton* btnCreateCode() const;
    BlackButton* btnCreateCodeMBS() const;
    BlackButton* btnCreateCodeSwift() const;
    BlackButton* btnCreateJSONFile() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    // The four generate buttons, in the order they are hidden and shown.
    void setGenerateButtonsVisible(bool visible);
    QString selectedTable() const;

    ControlLocks mLocks;
};
