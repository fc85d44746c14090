// The info bar: docking to its window, the panel texts and alignments it
// keeps, and what it paints (frame, separators, aligned texts, the owner's
// Paint in between).

#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>

#include "InfoBar.h"
#include "Theme.h"
#include "support/ControlsTestSupport.h"

using namespace controls_test;

namespace {

// Exercises a bar in two ways: bare InfoBar objects driven through their setters, and bars laid
// out in a shown window, whose geometry or rendered pixels are then read. The windowed tests go
// through shownBar, which sets the panels up before showing, because Open is raised by the
// showing. The paint tests turn the bar into an image and use inkedColumns to find where text
// landed, which works because these three colours differ from each other.
constexpr QRgb kText = 0xFFFF66;
constexpr QRgb kBack = 0x000000;
constexpr QRgb kOutline = 0x666666;

// The bar is created with the window as its parent, so the raw pointer is good only while the
// window lives. Moving a Shown leaves both at the same addresses.
struct Shown {
    std::unique_ptr<QWidget> window;
    InfoBar* bar = nullptr;
};

// A bar laid out the way the main window does it, in a window of the given
// size; `before` runs before the window is shown (to bind Open, say).
Shown shownBar(int panels, const QString& text, const QString& orientation,
               const std::function<void(InfoBar*)>& before = {}, int width = 600, int height = 400)
{
    Shown s;
    s.window = shownHost(width, height);
    s.bar = new InfoBar(s.window.get());
    s.bar->setGeometry(40, 40, 100, 30);  // it docks itself when it opens
    s.bar->setNumberPanels(panels);
    s.bar->setText(text);
    s.bar->setOrientation(orientation);
    s.bar->setTextColor(theme::rgb(kText));
    s.bar->setBackgroundColor(theme::rgb(kBack));
    s.bar->setOutlineColor(theme::rgb(kOutline));
    if (before)
        before(s.bar);
    showAndSettle(s.window.get());
    return s;
}

// Columns of the bar that hold text pixels (neither background nor outline).
std::vector<int> inkedColumns(const QImage& image, int from, int to)
{
    std::vector<int> columns;
    for (int x = from; x < to; ++x) {
        // Skips the two top and two bottom rows, which keeps the horizontal frame lines out of the
        // search.
        for (int y = 2; y < image.height() - 2; ++y) {
            const QRgb c = rgbAt(image, x, y);
            // The outline has a grey value of 102, above the limit of 60, so it has to be excluded
            // by name. The limit drops faint edge pixels of the glyphs; full text colour has a
            // grey value of 231.
            if (c != kBack && c != kOutline && qGray(c) > 60) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

}  // namespace

TEST(InfoBarOpen, DocksAlongTheBottomAndFollowsTheWindow)
{
    int opens = 0;
    QRect atOpen;
    Shown s = shownBar(2, QStringLiteral("Varnolt,1.0"), QStringLiteral("L,R"), [&](InfoBar* bar) {
        // The pointer is captured by value because the outer lambda's parameter is gone by the
        // time Open is raised; the counter and rectangle live in the test body and can be
        // referenced.
        QObject::connect(bar, &InfoBar::Open, [&, bar](InfoBar* sender) {
            EXPECT_EQ(sender, bar);
            ++opens;
            atOpen = bar->geometry();  // already docked when Open is raised
        });
    });
    EXPECT_EQ(opens, 1);
    // In the 600 by 400 window the bar is 18 high and stops 14 short of the right edge: top 400 -
    // 18 = 382, width 600 - 14 = 586. The geometry assigned in shownBar is gone.
    EXPECT_EQ(atOpen, QRect(0, 382, 586, 18));
    EXPECT_EQ(s.bar->geometry(), QRect(0, 382, 586, 18));
    EXPECT_TRUE(s.bar->isVisible());
    EXPECT_TRUE(s.bar->isEnabled());
    EXPECT_EQ(s.bar->focusPolicy(), Qt::NoFocus);
    s.window->resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(s.bar->geometry(), QRect(0, 482, 686, 18));
    // Showing the window a second time must not raise Open again.
    s.window->hide();
    s.window->show();
    QApplication::processEvents();
    EXPECT_EQ(opens, 1);
}

// Each row: setters in order, then the panels' texts and codes.
struct SetupCase {
    // The length of the expected texts also stands for the number of panels, since the index
    // checks below are derived from it.
    const char* name;
    std::function<void(InfoBar&)> run;
    QStringList texts;
    QStringList codes;
};

TEST(InfoBarPanels, TextsAndAlignmentsFromTheSetters)
{
    const SetupCase cases[] = {
        {"defaults after opening", [](InfoBar& b) { b.EnsureOpen(); }, {""}, {"L"}},
        {"three panels, two texts, one code",
         [](InfoBar& b) {
             b.setNumberPanels(3);
             b.setText("a,b");
             b.setOrientation("C");
         },
         {"a", "b", ""},
         {"C", "L", "L"}},
        {"codes in any case become upper case",
         [](InfoBar& b) {
             b.setNumberPanels(3);
             b.setOrientation("l,r,c");
         },
         {"", "", ""},
         {"L", "R", "C"}},
        {"non-empty panels keep their texts",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setText("x,y");
             b.setText("p,q");
         },
         {"x", "y"},
         {"L", "L"}},
        {"Text fills only the empty panels",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setText("x");
             b.setText("p,q");
         },
         {"x", "q"},
         {"L", "L"}},
        {"surplus fields are ignored",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setText("a,b,c");
             b.setOrientation("R,R,R");
         },
         {"a", "b"},
         {"R", "R"}},
        {"a field with a blank keeps its blank",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setOrientation("L, R");
         },
         {"", ""},
         {"L", " R"}},
        {"an empty Orientation aligns left",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setOrientation("");
         },
         {"", ""},
         {"L", "L"}},
        {"a text with a comma spreads at the next setup",
         [](InfoBar& b) {
             b.setNumberPanels(3);
             b.setText("x,y,z");
             b.SetPanelText(1, "a,b", 0);
             b.setNumberPanels(3);
         },
         {"a", "b", "y"},
         {"L", "L", "L"}},
        {"no panels", [](InfoBar& b) { b.setNumberPanels(0); }, {}, {}},
        {"a negative count is no panels", [](InfoBar& b) { b.setNumberPanels(-3); }, {}, {}},
        {"growing keeps the texts",
         [](InfoBar& b) {
             b.setText("one");
             b.setNumberPanels(2);
         },
         {"one", ""},
         {"L", "L"}},
        {"SetPanelText sets text and code",
         [](InfoBar& b) {
             b.setNumberPanels(3);
             b.SetPanelText(2, "two", 1);
             b.SetPanelText(3, "three", 2);
             b.SetPanelText(1, "one", 7);
         },
         {"one", "two", "three"},
         {"L", "R", "C"}},
        {"SetPanelText outside the panels does nothing",
         [](InfoBar& b) {
             b.setNumberPanels(2);
             b.setText("a,b");
             b.SetPanelText(0, "zero", 1);
             b.SetPanelText(3, "three", 1);
         },
         {"a", "b"},
         {"L", "L"}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        InfoBar bar;
        c.run(bar);
        EXPECT_EQ(bar.PanelText(), c.texts);
        EXPECT_EQ(bar.PanelOrientation(), c.codes);
        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ(bar.GetPanelText(i + 1), c.texts[i]);
        EXPECT_EQ(bar.GetPanelText(0), QString());
        EXPECT_EQ(bar.GetPanelText(int(c.texts.size()) + 1), QString());
    }
}

TEST(InfoBarPaint, TwoPanelsFrameSeparatorAndAlignedTexts)
{
    Shown s = shownBar(2, QStringLiteral("Varnolt,Version 1.0.0"), QStringLiteral("l,r"));
    const QImage image = rendered(s.bar);
    ASSERT_EQ(image.size(), QSize(586, 18));
    // Frame and the one separator at x 293.
    EXPECT_EQ(rgbAt(image, 0, 9), kOutline);
    EXPECT_EQ(rgbAt(image, 585, 9), kOutline);
    EXPECT_EQ(rgbAt(image, 100, 0), kOutline);
    EXPECT_EQ(rgbAt(image, 100, 17), kOutline);
    for (int y = 0; y < 18; ++y)
        EXPECT_EQ(rgbAt(image, 293, y), kOutline) << y;
    EXPECT_EQ(rgbAt(image, 292, 1), kBack);
    EXPECT_EQ(rgbAt(image, 294, 1), kBack);
    // Panel 1 starts 2 pixels in; panel 2 ends 2 pixels before the frame's end.
    const auto left = inkedColumns(image, 1, 293);
    ASSERT_FALSE(left.empty());
    EXPECT_GE(left.front(), 2);
    EXPECT_LE(left.front(), 4);
    EXPECT_LT(left.back(), 150);
    const auto right = inkedColumns(image, 294, 585);
    ASSERT_FALSE(right.empty());
    EXPECT_LE(right.back(), 584);
    EXPECT_GE(right.back(), 580);
    EXPECT_GT(right.front(), 400);
}

TEST(InfoBarPaint, OrientationWinsOverSetPanelTextWithTwoPanels)
{
    // The main window's road: version text into panel 2 from the Open handler.
    Shown s = shownBar(2, QStringLiteral("Varnolt,1"), QStringLiteral("l,r"), [](InfoBar* bar) {
        // Alignment 0 would mean left, yet the panel stays right-aligned: the new text is taken,
        // the code is not.
        QObject::connect(bar, &InfoBar::Open, [](InfoBar* b) { b->SetPanelText(2, "Version 2.0.1", 0); });
    });
    EXPECT_EQ(s.bar->GetPanelText(2), QStringLiteral("Version 2.0.1"));
    const auto right = inkedColumns(rendered(s.bar), 294, 585);
    ASSERT_FALSE(right.empty());
    EXPECT_GE(right.back(), 580);  // right-aligned all the same
    EXPECT_EQ(s.bar->PanelOrientation().at(1), QStringLiteral("R"));
}

TEST(InfoBarPaint, OnePanelKeepsTheSetPanelTextAlignment)
{
    Shown s = shownBar(1, QStringLiteral("x"), QStringLiteral("L"));
    s.bar->SetPanelText(1, QStringLiteral("centred"), 2);
    auto columns = inkedColumns(rendered(s.bar), 1, 585);
    ASSERT_FALSE(columns.empty());
    // The middle of the inked span is compared with the middle of the bar, 586 / 2 = 293.
    EXPECT_NEAR((columns.front() + columns.back()) / 2.0, 293, 3);
    // Assigning Text takes the Orientation code again.
    s.bar->setText(QStringLiteral("y"));
    columns = inkedColumns(rendered(s.bar), 1, 585);
    ASSERT_FALSE(columns.empty());
    EXPECT_LE(columns.front(), 4);
}

TEST(InfoBarPaint, UnknownCodeLeavesItsPanelBlank)
{
    Shown s = shownBar(3, QStringLiteral("one,two,three"), QStringLiteral("C, R,c"));
    const QImage image = rendered(s.bar);
    // 586 / 3 drops its fraction and gives 195, so the separators are expected at 195 and 390.
    const int step = 586 / 3;
    EXPECT_FALSE(inkedColumns(image, 1, step).empty());
    EXPECT_TRUE(inkedColumns(image, step + 1, 2 * step).empty());
    const auto third = inkedColumns(image, 2 * step + 1, 585);
    ASSERT_FALSE(third.empty());
    // The text area starts 2 pixels into the panel and is 4 narrower than the step: 390 + 2 + 191
    // / 2.0 = 487.5.
    EXPECT_NEAR((third.front() + third.back()) / 2.0, 2 * step + 2 + (step - 4) / 2.0, 3);
}

TEST(InfoBarPaint, OwnersPaintLiesBetweenBackgroundAndTexts)
{
    QColor penAtPaint;
    Shown s = shownBar(2, QStringLiteral("left,right"), QStringLiteral("L,R"), [&](InfoBar* bar) {
        QObject::connect(bar, &InfoBar::Paint, [&](InfoBar*, QPainter* g) {
            penAtPaint = g->pen().color();
            g->fillRect(QRect(0, 0, 2000, 100), theme::rgb(0x203040));
        });
    });
    const QImage image = rendered(s.bar);
    EXPECT_EQ(penAtPaint, theme::rgb(kOutline));
    EXPECT_EQ(rgbAt(image, 0, 9), 0x203040u);   // over the frame
    EXPECT_EQ(rgbAt(image, 293, 9), kOutline);  // under the separator
    EXPECT_FALSE(inkedColumns(image, 1, 200).empty());
}

TEST(InfoBarPaint, NoPanelsShowsBackgroundAndFrameOnly)
{
    // Two texts are assigned but there is no panel to hold them, so no ink may appear.
    Shown s = shownBar(0, QStringLiteral("a,b"), QStringLiteral("L"));
    const QImage image = rendered(s.bar);
    EXPECT_EQ(rgbAt(image, 0, 9), kOutline);
    EXPECT_TRUE(inkedColumns(image, 1, 585).empty());
}
