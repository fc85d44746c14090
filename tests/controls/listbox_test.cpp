// The dark list: its scroll range, the row heights it measures, scrolling by
// the scroller and the wheel, its colours, and the Change event.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QStyleOptionSlider>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>

#include "BlackListbox.h"
#include "NSScrollerCanvas.h"
#include "Theme.h"
#include "support/ControlsTestSupport.h"

using namespace controls_test;

namespace {

struct Shown {
    std::unique_ptr<QWidget> host;
    BlackListbox* list = nullptr;
};

// A dark list in a shown window, set up the way the database browser does it.
Shown shownList(int width, int height, int textSize = 0)
{
    Shown s;
    s.host = shownHost(width + 20, height + 20);
    s.list = new BlackListbox(s.host.get());
    s.list->setGeometry(0, 0, width, height);
    s.list->setListIndex(0);
    s.list->setBorder(false);
    s.list->setTextFont(QString());
    s.list->setTextSize(textSize);
    s.list->setTextColor(theme::rgb(0xFFFFFF));
    showAndSettle(s.host.get());
    return s;
}

// The text size the tests set on the list: its rows are 25 pixels high with
// DejaVu Sans (text height 20); the checks use the measured height.
constexpr int kTextSize = 13;

void addRows(BlackListbox* list, int count)
{
    for (int i = 0; i < count; ++i)
        list->AddRow(QStringLiteral("table_%1").arg(i));
}

int firstVisibleRow(BlackListbox* list)
{
    return list->iLB()->indexAt(QPoint(5, 1)).row();
}

}  // namespace

TEST(ListRowHeight, MeasuredFromTheAssignedFontAndSize)
{
    BlackListbox list;
    // Defaults: reported as "System" and 0 while the rows use "Gill Sans" 14.
    EXPECT_EQ(list.TextFont(), QStringLiteral("System"));
    EXPECT_EQ(list.TextSize(), 0);
    EXPECT_EQ(list.iLB()->font().pointSizeF(), 14.0);
    EXPECT_EQ(list.iLB()->font().families(), theme::themeFont("Gill Sans", 14).families());

    list.setTextFont(QStringLiteral("Lucida Grande"));
    // Only the font reaches the list: the size stays 14; the height is measured
    // with the size assigned so far (0, the standard size).
    EXPECT_EQ(list.iLB()->font().pointSizeF(), 14.0);
    const int standard = QFontMetrics(theme::themeFont("Lucida Grande", 0)).lineSpacing();
    EXPECT_EQ(list.RowHeight(), BlackListbox::rowHeightForTextHeight(standard));

    list.setTextSize(18);
    EXPECT_EQ(list.iLB()->font().pointSizeF(), 18.0);
    const int large = QFontMetrics(theme::themeFont("Lucida Grande", 18)).lineSpacing();
    EXPECT_EQ(list.RowHeight(), BlackListbox::rowHeightForTextHeight(large));
    EXPECT_EQ(list.TextFont(), QStringLiteral("Lucida Grande"));
    EXPECT_EQ(list.TextSize(), 18);
}

TEST(ListRowHeight, RowsAreLaidOutAtThatHeight)
{
    Shown s = shownList(200, 300, kTextSize);
    addRows(s.list, 5);
    QApplication::processEvents();
    const int h = s.list->RowHeight();
    EXPECT_EQ(s.list->iLB()->visualItemRect(s.list->iLB()->item(1)).top(), h);
    EXPECT_EQ(s.list->iLB()->visualItemRect(s.list->iLB()->item(3)).top(), 3 * h);
}

// The list's numbers in one table: the row height measured from the text
// height (x 1.25, fraction dropped) and the scroll range (rows + 1) x row
// height - list height, as the scroller is given it (it keeps its MaxValue at
// MinValue, 0, or above).
TEST(ListNumbers, RowHeightsAndScrollRange)
{
    // The rule itself, for a few text heights.
    const std::pair<int, int> heights[] = {{16, 20}, {12, 15}, {13, 16}, {17, 21}, {19, 23}, {0, 0}};
    for (auto [text, row] : heights)
        EXPECT_EQ(BlackListbox::rowHeightForTextHeight(text), row) << text;

    struct Case {
        const char* name;
        int textSize;
        int listHeight;
        int rows;  // a number of rows, or -1, 0, +1 around "all fit" below
        bool aroundFit;
    } const cases[] = {
        {"no rows", kTextSize, 300, 0, false},
        {"one row", kTextSize, 300, 1, false},
        {"one row fewer than fit: negative, held at 0", kTextSize, 300, -1, true},
        {"as many as fit, one row shy of the end: 0", kTextSize, 300, 0, true},
        {"the rows fill the list exactly: one row of travel", kTextSize, 300, +1, true},
        {"thirty rows", kTextSize, 300, 30, false},
        {"shorter list", kTextSize, 268, 20, false},
        {"a thousand rows", kTextSize, 268, 1000, false},
        {"standard size", 0, 300, 40, false},
        {"small text", 8, 300, 40, false},
        {"large text", 24, 300, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s = shownList(150, c.listHeight, c.textSize);
        const int textHeight = QFontMetrics(theme::themeFont(QString(), c.textSize)).lineSpacing();
        const int h = s.list->RowHeight();
        EXPECT_EQ(h, theme::toPixel(textHeight * 1.25));
        ASSERT_GT(h, 0);
        const int n = c.aroundFit ? c.listHeight / h - 1 + c.rows : c.rows;
        addRows(s.list, n);
        const int assigned = (n + 1) * h - c.listHeight;
        if (n > 0) {
            EXPECT_EQ(s.list->iScroll()->MaxValue(), std::max(0, assigned));
        }
        s.list->RefreshScroll();
        EXPECT_EQ(s.list->iScroll()->MaxValue(), std::max(0, assigned));
        EXPECT_EQ(s.list->iScroll()->MinValue(), 0);
        EXPECT_TRUE(s.list->iScroll()->isVisible());
        EXPECT_EQ(s.list->ListCount(), n);
    }
}

TEST(ListScrollRange, DeleteHidesRefreshShowsFontChangesWait)
{
    Shown s = shownList(150, 300, kTextSize);
    const int h = s.list->RowHeight();
    addRows(s.list, 30);
    EXPECT_EQ(s.list->iScroll()->MaxValue(), 31 * h - 300);

    // A new size leaves the range alone until the next RefreshScroll.
    s.list->setTextSize(kTextSize + 10);
    EXPECT_NE(s.list->RowHeight(), h);
    EXPECT_EQ(s.list->iScroll()->MaxValue(), 31 * h - 300);
    s.list->RefreshScroll();
    EXPECT_EQ(s.list->iScroll()->MaxValue(), 31 * s.list->RowHeight() - 300);

    s.list->DeleteAllRows();
    EXPECT_EQ(s.list->ListCount(), 0);
    EXPECT_FALSE(s.list->iScroll()->isVisible());
    s.list->RefreshScroll();
    EXPECT_TRUE(s.list->iScroll()->isVisible());
    EXPECT_EQ(s.list->iScroll()->MaxValue(), 0);  // row height - 300, held at 0
}

TEST(ListScrollRange, ResizedBeforeShownUsesTheNewHeight)
{
    BlackListbox list;
    list.setTextSize(kTextSize);
    list.resize(150, 200);
    addRows(&list, 30);
    EXPECT_EQ(list.iScroll()->MaxValue(), 31 * list.RowHeight() - 200);
}

TEST(ListLayout, ListAndScrollerShareOneColumn)
{
    struct Case {
        int width, height;
        QRect list, scroller;
    } const cases[] = {
        {150, 268, QRect(0, 0, 137, 268), QRect(136, 0, 14, 268)},
        {300, 300, QRect(0, 0, 287, 300), QRect(286, 0, 14, 300)},
        {560, 330, QRect(0, 0, 547, 330), QRect(546, 0, 14, 330)},
    };
    for (const Case& c : cases) {
        Shown s = shownList(300, 300);
        s.list->resize(c.width, c.height);
        EXPECT_EQ(s.list->iLB()->geometry(), c.list);
        EXPECT_EQ(s.list->iScroll()->geometry(), c.scroller);
    }
}

TEST(ListScrolling, ScrollerValueIsAPixelOffset)
{
    Shown s = shownList(150, 300, kTextSize);
    addRows(s.list, 30);
    const int h = s.list->RowHeight();
    // Value / row height, fraction dropped, is the first visible row.
    const double values[] = {2.0 * h, 0, 3.0 * h - 1, 3.0 * h, 10.0 * h + 0.5, 12.5 * h};
    for (double value : values) {
        s.list->iScroll()->setValue(value);
        QApplication::processEvents();
        const int expected = int(value / h);
        EXPECT_EQ(s.list->ScrollPosition(), expected) << value;
        EXPECT_EQ(firstVisibleRow(s.list), expected) << value;
    }
}

namespace {

// The knob stands for the row the list shows: iScroll_ValueChanged scrolls
// to Value / row height, as far as the list can go.
void expectInStep(BlackListbox* list)
{
    const int h = list->RowHeight();
    const int lastTop = list->iLB()->verticalScrollBar()->maximum();
    EXPECT_EQ(list->ScrollPosition(), std::min(theme::toPixel(list->iScroll()->Value() / h), lastTop))
        << "knob at " << list->iScroll()->Value() << " of " << list->iScroll()->MaxValue();
    EXPECT_EQ(firstVisibleRow(list), list->ScrollPosition());
}

}  // namespace

TEST(ListScrolling, KnobShowsTheListWhenTheRangeChanges)
{
    // Scrolled to the end, then the range changes under the scroller: the list
    // shows what the change leaves it showing, and the knob shows that.
    struct Case {
        const char* name;
        std::function<void(BlackListbox*)> change;
        int row;            // the list's first visible row afterwards, -1: its last
        bool knobAtTheEnd;  // the knob at MaxValue
    } const cases[] = {
        {"rows replaced",
         [](BlackListbox* list) {
             list->DeleteAllRows();
             addRows(list, 40);
         },
         0, false},
        {"list made shorter",
         [](BlackListbox* list) {
             list->resize(150, 200);
             list->RefreshScroll();
         },
         18, false},
        {"list made taller",
         [](BlackListbox* list) {
             list->resize(150, 400);
             list->RefreshScroll();
         },
         -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s = shownList(150, 300, kTextSize);
        addRows(s.list, 30);
        NSScrollerCanvas* scroll = s.list->iScroll();
        scroll->setValue(scroll->MaxValue());
        QApplication::processEvents();
        ASSERT_EQ(s.list->ScrollPosition(), 18) << "rows of 25 pixels expected";
        c.change(s.list);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        const int lastTop = s.list->iLB()->verticalScrollBar()->maximum();
        EXPECT_EQ(s.list->ScrollPosition(), c.row < 0 ? lastTop : c.row);
        if (c.knobAtTheEnd) {
            EXPECT_EQ(scroll->Value(), scroll->MaxValue());
        }
        expectInStep(s.list);
    }
}

// The range empties (all rows fit) and comes back: the knob starts where the
// list does, at the top, and the next wheel turn goes on from there.
TEST(ListScrolling, RangeThatEmptiesAndComesBackStartsAtTheTop)
{
    struct Case {
        const char* name;
        std::function<void(BlackListbox*)> empty;
        std::function<void(BlackListbox*)> back;
    } const cases[] = {
        {"list made taller than its rows, then smaller again",
         [](BlackListbox* list) {
             list->resize(150, 1000);
             list->RefreshScroll();
         },
         [](BlackListbox* list) {
             list->resize(150, 300);
             list->RefreshScroll();
         }},
        {"few rows, then many",
         [](BlackListbox* list) {
             list->DeleteAllRows();
             addRows(list, 3);
         },
         [](BlackListbox* list) {
             list->DeleteAllRows();
             addRows(list, 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s = shownList(150, 300, kTextSize);
        addRows(s.list, 30);
        const int h = s.list->RowHeight();
        NSScrollerCanvas* scroll = s.list->iScroll();
        scroll->setValue(scroll->MaxValue() * 0.7);
        QApplication::processEvents();
        ASSERT_GT(s.list->ScrollPosition(), 0);

        c.empty(s.list);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(s.list->ScrollPosition(), 0);
        c.back(s.list);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        EXPECT_EQ(s.list->ScrollPosition(), 0);
        EXPECT_EQ(scroll->Value(), 0.0);
        expectInStep(s.list);

        wheel(s.list->iLB()->viewport(), QPoint(20, 20), 0, 2 * h);
        EXPECT_EQ(s.list->ScrollPosition(), 2);
        EXPECT_NEAR(scroll->Value(), 2 * h, 1e-3);
    }
}

// Whatever moves the list (keys, a row scrolled into view), the knob follows.
TEST(ListScrolling, KnobFollowsTheKeysAndRowsScrolledIntoView)
{
    Shown s = shownList(150, 300, kTextSize);
    addRows(s.list, 30);
    QListWidget* inner = s.list->iLB();
    NSScrollerCanvas* scroll = s.list->iScroll();
    inner->setFocus();
    s.list->setListIndex(0);
    const int h = s.list->RowHeight();
    const int lastTop = inner->verticalScrollBar()->maximum();

    struct Step {
        const char* name;
        std::function<void()> move;
        int row;  // first visible row afterwards, -1: the last
    } const steps[] = {
        {"End", [&] { QTest::keyClick(inner, Qt::Key_End); }, -1},
        {"Page Up", [&] { QTest::keyClick(inner, Qt::Key_PageUp); }, -2},
        {"Home", [&] { QTest::keyClick(inner, Qt::Key_Home); }, 0},
        {"Down past the last visible row",
         [&] {
             for (int i = 0; i < 14; ++i)
                 QTest::keyClick(inner, Qt::Key_Down);
         },
         -2},
        {"a row scrolled into view", [&] { inner->scrollToItem(inner->item(25), QAbstractItemView::PositionAtTop); },
         -1},
        {"a row scrolled into view again",
         [&] { inner->scrollToItem(inner->item(5), QAbstractItemView::PositionAtTop); }, 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.move();
        QApplication::processEvents();
        if (step.row >= 0) {
            EXPECT_EQ(s.list->ScrollPosition(), step.row);
        } else if (step.row == -1) {
            EXPECT_EQ(s.list->ScrollPosition(), lastTop);
        } else {
            EXPECT_GT(s.list->ScrollPosition(), 0);
        }
        expectInStep(s.list);
        // The knob's own place: at the start, at the end, or at the row's offset.
        const int row = s.list->ScrollPosition();
        const double knob = row == 0 ? 0.0 : row == lastTop ? double(scroll->MaxValue()) : double(row * h);
        EXPECT_EQ(scroll->Value(), knob);
    }
    // The wheel goes on from where the keys left the list.
    wheel(inner->viewport(), QPoint(20, 20), 0, h);
    EXPECT_EQ(s.list->ScrollPosition(), 6);
}

// Many rows at once end the list as AddRow for each would: the same rows and
// the same range, the list and the knob where AddRow leaves them when the
// list starts at its first row (new, or emptied). Appended below rows that
// are scrolled, the list keeps the row it shows (one AddRow at a time can let
// the knob's share of the slot move it a row) and the knob shows that row.
TEST(ListScrollRange, AddRowsEndsAsAddRowForEach)
{
    auto scrollTo = [](BlackListbox* list, double share) {
        list->iScroll()->setValue(list->iScroll()->MaxValue() * share);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        std::function<void(BlackListbox*)> before;
        int rows;
        bool appendedWhileScrolled;
    } const cases[] = {
        {"nothing into a new list", [](BlackListbox*) {}, 0, false},
        {"one row into a new list", [](BlackListbox*) {}, 1, false},
        {"as many as fit", [](BlackListbox*) {}, 11, false},
        {"thirty rows", [](BlackListbox*) {}, 30, false},
        {"a thousand rows", [](BlackListbox*) {}, 1000, false},
        {"nothing after the rows were deleted: the scroller stays hidden",
         [](BlackListbox* list) {
             addRows(list, 30);
             list->DeleteAllRows();
         },
         0, false},
        {"rows replaced while scrolled to the end",
         [&](BlackListbox* list) {
             addRows(list, 30);
             scrollTo(list, 1.0);
             list->DeleteAllRows();
         },
         40, false},
        {"rows replaced while scrolled half way, fewer than fit",
         [&](BlackListbox* list) {
             addRows(list, 30);
             scrollTo(list, 0.5);
             list->DeleteAllRows();
         },
         5, false},
        {"rows appended while scrolled to the end",
         [&](BlackListbox* list) {
             addRows(list, 30);
             scrollTo(list, 1.0);
         },
         10, true},
        {"rows appended while scrolled half way",
         [&](BlackListbox* list) {
             addRows(list, 30);
             scrollTo(list, 0.5);
         },
         25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown one = shownList(150, 300, kTextSize);
        Shown many = shownList(150, 300, kTextSize);
        c.before(one.list);
        c.before(many.list);
        const int already = one.list->ListCount();
        const int shownBefore = many.list->ScrollPosition();

        QStringList texts;
        for (int i = 0; i < c.rows; ++i) {
            texts << QStringLiteral("row_%1").arg(i);
            one.list->AddRow(texts.back());
        }
        many.list->AddRows(texts);
        // Right away, before any event, and again once the events are in.
        for (const bool settled : {false, true}) {
            SCOPED_TRACE(settled ? "settled" : "right away");
            if (settled)
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
            EXPECT_EQ(many.list->ListCount(), one.list->ListCount());
            EXPECT_EQ(many.list->iScroll()->MaxValue(), one.list->iScroll()->MaxValue());
            EXPECT_EQ(many.list->iScroll()->isVisible(), one.list->iScroll()->isVisible());
            if (c.appendedWhileScrolled) {
                EXPECT_EQ(many.list->ScrollPosition(), shownBefore);
            } else {
                EXPECT_EQ(many.list->iScroll()->Value(), one.list->iScroll()->Value());
                EXPECT_EQ(many.list->ScrollPosition(), one.list->ScrollPosition());
            }
        }
        if (many.list->ListCount() > 0)
            expectInStep(many.list);
        for (int i = 0; i < c.rows; ++i) {
            ASSERT_EQ(many.list->Cell(already + i, 0), texts[i]) << i;
        }
    }
}

TEST(ListScrolling, WheelMovesTheScrollerNotTheList)
{
    Shown s = shownList(150, 300, kTextSize);
    addRows(s.list, 30);
    const int h = s.list->RowHeight();
    QSignalSpy values(s.list->iScroll(), &NSScrollerCanvas::ValueChanged);
    QWidget* viewport = s.list->iLB()->viewport();

    wheel(viewport, QPoint(20, 20), 0, 3 * h);
    EXPECT_NEAR(s.list->iScroll()->Value(), 3 * h, 1e-3);
    EXPECT_EQ(s.list->ScrollPosition(), 3);
    wheel(viewport, QPoint(20, 20), 0, -h);
    EXPECT_NEAR(s.list->iScroll()->Value(), 2 * h, 1e-3);
    EXPECT_EQ(s.list->ScrollPosition(), 2);
    // A sideways turn still assigns Value; nothing moves sideways.
    const int before = values.count();
    wheel(viewport, QPoint(20, 20), 30, 0);
    EXPECT_EQ(values.count(), before + 1);
    EXPECT_EQ(s.list->ScrollPosition(), 2);
    EXPECT_EQ(s.list->iLB()->horizontalScrollBar()->value(), 0);
    // A turn over the scroller moves it as well.
    wheel(s.list->iScroll(), QPoint(5, 20), 0, h);
    EXPECT_EQ(s.list->ScrollPosition(), 3);
}

TEST(ListScrolling, WheelWhileAllRowsFitStaysAtTheFirstRow)
{
    Shown s = shownList(150, 300);
    addRows(s.list, 3);
    QWidget* viewport = s.list->iLB()->viewport();
    wheel(viewport, QPoint(20, 20), 0, 120);
    wheel(viewport, QPoint(20, 20), 0, 120);
    EXPECT_EQ(s.list->iScroll()->Value(), 0.0);
    EXPECT_EQ(s.list->ScrollPosition(), 0);
    EXPECT_EQ(firstVisibleRow(s.list), 0);
}

TEST(ListPaint, SelectedRowYellowWithBlueText)
{
    Shown s = shownList(200, 150, kTextSize);
    s.list->AddRow(QStringLiteral("WWWWWWWW"));
    s.list->AddRow(QStringLiteral("WWWWWWWW"));
    s.list->AddRow(QStringLiteral("WWWWWWWW"));
    s.list->setListIndex(1);
    s.list->setTextColor(theme::rgb(0x00FF00));  // shown on unselected rows only
    s.list->clearFocus();                        // the focus frame is ListFocus's
    const int h = s.list->RowHeight();
    const QImage image = rendered(s.list);

    auto countIn = [&](int row, QRgb colour) {
        int n = 0;
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = 0; x < 150; ++x)
                n += rgbAt(image, x, y) == colour;
        return n;
    };
    // Row 1: yellow background, blue text, nothing of the text colour.
    EXPECT_EQ(rgbAt(image, 1, h + 1), theme::kSelectedRowBackground);
    EXPECT_EQ(rgbAt(image, 180, h + h / 2), theme::kSelectedRowBackground);
    EXPECT_GT(countIn(1, theme::kSelectedRowText), 20);
    EXPECT_EQ(countIn(1, 0x00FF00), 0);
    // Rows 0 and 2: black background, text in TextColor.
    EXPECT_EQ(rgbAt(image, 1, 1), theme::kRowBackground);
    EXPECT_GT(countIn(0, 0x00FF00), 20);
    EXPECT_GT(countIn(2, 0x00FF00), 20);
    EXPECT_EQ(countIn(0, theme::kSelectedRowText), 0);
    // Below the last row the list stays black.
    EXPECT_EQ(rgbAt(image, 50, 3 * h + 10), theme::kRowBackground);
}

TEST(ListSelection, ChangeForEachSelectionChangeWithTheListAsSender)
{
    Shown s = shownList(200, 200, kTextSize);
    addRows(s.list, 5);
    s.list->setListIndex(-1);
    QSignalSpy changes(s.list, &BlackListbox::Change);
    const int h = s.list->RowHeight();
    QWidget* viewport = s.list->iLB()->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 2 * h + h / 2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<BlackListbox*>(), s.list);
    EXPECT_EQ(s.list->ListIndex(), 2);
    EXPECT_EQ(s.list->Cell(s.list->ListIndex(), 0), QStringLiteral("table_2"));

    s.list->setListIndex(4);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(s.list->ListIndex(), 4);

    s.list->setListIndex(-1);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(s.list->ListIndex(), -1);
    s.list->setListIndex(99);  // no such row: nothing selected
    EXPECT_EQ(s.list->ListIndex(), -1);
}

TEST(ListCells, CellsTagsAndBadIndexes)
{
    BlackListbox list;
    list.AddRow(QStringLiteral("alpha"));
    list.AddRow();
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("alpha"));
    EXPECT_EQ(list.Cell(1, 0), QString());
    list.setCell(1, 0, QStringLiteral("beta"));
    EXPECT_EQ(list.Cell(1, 0), QStringLiteral("beta"));
    list.setRowTag(0, 42);
    list.setCellTag(1, 0, QStringLiteral("tag"));
    EXPECT_EQ(list.RowTag(0).toInt(), 42);
    EXPECT_EQ(list.CellTag(1, 0).toString(), QStringLiteral("tag"));
    EXPECT_THROW(list.Cell(2, 0), std::out_of_range);
    EXPECT_THROW(list.Cell(-1, 0), std::out_of_range);
    EXPECT_THROW(list.Cell(0, 1), std::out_of_range);
    EXPECT_THROW(list.setCell(5, 0, QString()), std::out_of_range);
    try {
        list.Cell(7, 0);
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("row 7"), std::string::npos) << e.what();
    }
}

// A list that is display only: no row can be chosen by mouse or keys, yet it
// scrolls by wheel, knob, track and keys, as a selectable one does.
TEST(ListUnselectable, ScrollsButTakesNoChoice)
{
    Shown s = shownList(150, 300, kTextSize);
    addRows(s.list, 60);
    s.list->setSelectable(false);
    ASSERT_FALSE(s.list->isSelectable());
    ASSERT_TRUE(s.list->isEnabled());
    QSignalSpy changes(s.list, &BlackListbox::Change);
    QListWidget* inner = s.list->iLB();
    QWidget* viewport = inner->viewport();
    const int h = s.list->RowHeight();

    // Neither a click nor the keys choose a row.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 2 * h + h / 2));
    QTest::keyClick(inner, Qt::Key_Down);
    QTest::keyClick(inner, Qt::Key_Space);
    EXPECT_EQ(s.list->ListIndex(), -1);
    EXPECT_EQ(changes.count(), 0);

    // The wheel.
    wheel(viewport, QPoint(20, 20), 0, 3 * h);
    EXPECT_EQ(s.list->ScrollPosition(), 3);
    expectInStep(s.list);

    // The knob, dragged down.
    NSScrollerCanvas* scroll = s.list->iScroll();
    auto* bar = scroll->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isEnabled());
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect knob = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const int before = s.list->ScrollPosition();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, knob.center());
    QTest::mouseMove(bar, knob.center() + QPoint(0, 60));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, knob.center() + QPoint(0, 60));
    QApplication::processEvents();
    EXPECT_GT(s.list->ScrollPosition(), before);
    expectInStep(s.list);

    // The track, clicked below the knob.
    const int dragged = s.list->ScrollPosition();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 5));
    QApplication::processEvents();
    EXPECT_GT(s.list->ScrollPosition(), dragged);
    expectInStep(s.list);

    // The keys scroll it too.
    QTest::keyClick(inner, Qt::Key_Home);
    EXPECT_EQ(s.list->ScrollPosition(), 0);
    QTest::keyClick(inner, Qt::Key_End);
    EXPECT_EQ(s.list->ScrollPosition(), inner->verticalScrollBar()->maximum());
    expectInStep(s.list);
    EXPECT_EQ(s.list->ListIndex(), -1);
    EXPECT_EQ(changes.count(), 0);

    // Code can still choose a row.
    s.list->setListIndex(4);
    EXPECT_EQ(s.list->ListIndex(), 4);
}

// The rows take the focus (the container passes it on) and a focused list
// shows a frame in the focus colour, whole also after it has scrolled.
TEST(ListFocus, FocusedListShowsAFrame)
{
    Shown s = shownList(150, 300, kTextSize);
    addRows(s.list, 60);
    auto* other = new QLineEdit(s.host.get());
    other->setGeometry(0, 310, 50, 10);
    other->show();
    s.host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.host.get()));
    const int h = s.list->RowHeight();
    // The frame's pixels: the viewport's edges, two wide.
    auto frameShown = [&](const QImage& image) {
        const int w = s.list->iLB()->width();
        for (const QPoint at : {QPoint(w / 2, 0), QPoint(w / 2, 1), QPoint(w / 2, 299), QPoint(0, 150), QPoint(1, 150),
                                QPoint(w - 1, 150)}) {
            if (rgbAt(image, at.x(), at.y()) != theme::kFocusMark)
                return false;
        }
        return true;
    };
    // Nothing of the focus colour away from the edges.
    auto focusColourInside = [&](const QImage& image) {
        int n = 0;
        for (int y = 3; y < 297; ++y)
            for (int x = 3; x < s.list->iLB()->width() - 3; ++x)
                n += rgbAt(image, x, y) == theme::kFocusMark;
        return n;
    };

    other->setFocus();
    QImage image = rendered(s.list);
    EXPECT_FALSE(frameShown(image));
    EXPECT_EQ(rgbAt(image, 50, 0), theme::kRowBackground);

    s.list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(s.list->iLB()->hasFocus());
    image = rendered(s.list);
    EXPECT_TRUE(frameShown(image));
    EXPECT_EQ(focusColourInside(image), 0);

    // Scrolled by the wheel (the rows move, the frame does not).
    wheel(s.list->iLB()->viewport(), QPoint(20, 20), 0, 5 * h);
    ASSERT_EQ(s.list->ScrollPosition(), 5);
    QApplication::processEvents();
    image = s.host->grab(s.list->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(frameShown(image));
    EXPECT_EQ(focusColourInside(image), 0);

    other->setFocus();
    EXPECT_FALSE(frameShown(rendered(s.list)));
}
