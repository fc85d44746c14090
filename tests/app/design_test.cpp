// The windows as they are designed: every control in its place and size,
// with its text, colour, font and visibility, created in its fixed order; and
// the one menu bar of the run staying with the main window that shows it.
#include "AppRoad.h"

#include "InfoBar.h"
#include "MainMenuBar.h"
#include "TitleStripWindow.h"

#include <QLineEdit>

namespace {

// One control of a window as designed; a text, colour or font left empty is
// not checked for that control.
struct Design {
    const char* name;
    QRect rect;
    const char* text = nullptr;  // label text or button caption
    QRgb color = 0;              // label text colour
    const char* family = nullptr;
    double pointSize = 0;
    bool bold = false;
    bool visible = true;
};

// The names of owner's child widgets among those of designs, in creation order.
QStringList creationOrder(const QWidget* owner, const std::vector<Design>& designs)
{
    QStringList wanted;
    for (const Design& d : designs)
        wanted << QString::fromLatin1(d.name);
    QStringList order;
    for (const QObject* child : owner->children()) {
        if (wanted.contains(child->objectName()))
            order << child->objectName();
    }
    return order;
}

void expectDesign(const QWidget* owner, const std::vector<Design>& designs)
{
    QStringList names;
    for (const Design& d : designs)
        names << QString::fromLatin1(d.name);
    EXPECT_EQ(creationOrder(owner, designs), names);

    for (const Design& d : designs) {
        SCOPED_TRACE(d.name);
        auto* control = owner->findChild<QWidget*>(QString::fromLatin1(d.name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), d.rect);
        EXPECT_EQ(!control->isHidden(), d.visible);
        if (d.text) {
            if (auto* label = qobject_cast<Label*>(control))
                EXPECT_EQ(label->text(), QString::fromUtf8(d.text));
            else if (auto* button = qobject_cast<BlackButton*>(control))
                EXPECT_EQ(button->Caption(), QString::fromUtf8(d.text));
            else
                ADD_FAILURE() << "no text to compare";
        }
        if (d.family) {
            EXPECT_EQ(control->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, d.color);
            EXPECT_EQ(control->font().family(), QString::fromLatin1(d.family));
            EXPECT_EQ(control->font().pointSizeF(), d.pointSize);
            EXPECT_EQ(control->font().bold(), d.bold);
        }
    }
}

TEST(Design, MainWindow)
{
    class Main* window = road::freshMain();
    EXPECT_EQ(window->windowTitle(), "Varnolt");
    EXPECT_EQ(window->content()->size(), QSize(600, 400));
    // The content area cannot be made smaller than 510 x 64.
    EXPECT_EQ(window->centralWidget()->minimumSize(), QSize(510, 64 + TitleStripWindow::kTitleStripHeight));

    expectDesign(window->content(),
                 {
                     {"lblDB", QRect(174, 14, 406, 20), "Select .db file.", 0xFFFF66, "Lucida Grande", 14, true},
                     {"ppMain", QRect(20, 46, 560, 330)},
                     {"btnSelectDB", QRect(20, 14, 142, 22), "Select Database"},
                     // Docked along the bottom when it opened: 18 high, 14 short of the right side.
                     {"IBar", QRect(0, 382, 586, 18)},
                 });
    EXPECT_EQ(window->ppMain()->PanelCount(), 2);
    EXPECT_EQ(window->DBHandling()->parentWidget(), window->ppMain()->page(1));
    EXPECT_EQ(window->ppMain()->page(0)->findChildren<QWidget*>(), QList<QWidget*>{});

    InfoBar* bar = window->IBar();
    EXPECT_EQ(bar->GetPanelText(1), "Varnolt by the Varnolt team");
    EXPECT_EQ(bar->TextColor().rgb() & 0xFFFFFF, 0xFFFF66u);
    EXPECT_EQ(bar->BackgroundColor().rgb() & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(bar->OutlineColor().rgb() & 0xFFFFFF, 0x000000u);
}

TEST(Design, DatabaseBrowser)
{
    ccDBHandling browser;
    EXPECT_EQ(browser.size(), QSize(472, 288));
    expectDesign(&browser,
                 {
                     {"lbTables", QRect(0, 20, 150, 268)},
                     {"Label1", QRect(4, 0, 136, 20), "Tables", 0xFFFF66, "Gill Sans", 14},
                     {"lbFields", QRect(148, 20, 197, 268)},
                     {"Label2", QRect(152, 0, 136, 20), "Fields", 0xFFFF66, "Gill Sans", 14},
                     {"btnCreateCode", QRect(348, 268, 125, 20), "Create Code", 0, nullptr, 0, false, false},
                     {"btnCreateCodeMBS", QRect(348, 246, 125, 20), "Create MBS Code", 0, nullptr, 0, false, false},
                     {"btnCreateCodeSwift", QRect(348, 223, 125, 20), "Create Swift Code", 0, nullptr, 0, false, false},
                     {"btnCreateJSONFile", QRect(348, 200, 125, 20), "Create JSON File", 0, nullptr, 0, false, false},
                 });
    // The fields are display only: no row can be chosen, yet the list stays
    // enabled, so that it scrolls.
    EXPECT_TRUE(browser.lbTables()->isEnabled());
    EXPECT_TRUE(browser.lbTables()->isSelectable());
    EXPECT_TRUE(browser.lbFields()->isEnabled());
    EXPECT_FALSE(browser.lbFields()->isSelectable());
    for (BlackListbox* list : {browser.lbTables(), browser.lbFields()}) {
        EXPECT_EQ(list->ListCount(), 0);
        EXPECT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(list->TextColor().rgb() & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(Design, ExtensionSheet)
{
    class wndNewExt* sheet = wndNewExt();
    EXPECT_EQ(sheet->size(), QSize(319, 128));
    EXPECT_EQ(sheet->minimumSize(), QSize(64, 64));
    EXPECT_EQ(sheet->windowTitle(), "Database Extension");
    EXPECT_EQ(sheet->windowType(), Qt::Sheet);
    EXPECT_EQ(sheet->palette().color(QPalette::Window).rgb() & 0xFFFFFF, 0x000000u);
    expectDesign(sheet, {
                            {"Label1", QRect(20, 32, 152, 20), "Enter database extension", 0xFFFFFF, "Gill Sans", 14},
                            {"txtExt", QRect(184, 31, 107, 22)},
                            {"btnOK", QRect(211, 77, 80, 20), "OK"},
                        });
    QLineEdit* field = sheet->txtExt();
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->hasFrame());
    EXPECT_FALSE(field->isReadOnly());
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(field->palette().color(QPalette::Text).rgb() & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(field->palette().color(QPalette::Base).rgb() & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(wndNewExt(), sheet) << "the sheet not yet shown is the open one";
    delete sheet;
}

TEST(Design, TheMenuBarStaysWithTheMainWindowThatShowsIt)
{
    // A main window that goes after a newer one took the menu bar over
    // leaves the bar where it is.
    QPointer<class Main> older = road::freshMain();
    auto* newer = new class Main();
    ASSERT_EQ(newer->menuWidget(), MainMenuBar());
    delete older.data();
    EXPECT_EQ(newer->menuWidget(), MainMenuBar());
    EXPECT_EQ(MainMenuBar()->parentWidget(), newer);
    delete newer;
    EXPECT_EQ(MainMenuBar()->parentWidget(), nullptr);
}

}  // namespace
