// The themed scroller: its range and proportions, the position it maps, the
// events it raises, and the slot and knob it paints for the native scroll bar.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTest>

#include "NSScrollerCanvas.h"
#include "Theme.h"
#include "support/ControlsTestSupport.h"

using namespace controls_test;

namespace {

struct Opened {
    std::unique_ptr<QWidget> host;
    NSScrollerCanvas* canvas = nullptr;
    QScrollBar* native() const { return canvas->findChild<QScrollBar*>(); }
};

// A canvas of the given size in a shown window: it has opened.
Opened openedCanvas(int width, int height)
{
    Opened o;
    o.host = shownHost(width + 40, height + 40);
    o.canvas = new NSScrollerCanvas(o.host.get());
    o.canvas->setGeometry(10, 10, width, height);
    showAndSettle(o.host.get());
    return o;
}

QRectF nativeRect(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

}  // namespace

// The scroller's numbers in one table: range writes (clamps), the knob
// proportion they give, and a Value write with what it raises and reads back.
struct NumbersCase {
    const char* name;
    int width, height;
    std::vector<std::pair<char, int>> writes;  // 'n' MinValue, 'x' MaxValue
    int minValue, maxValue;
    bool shown;
    double proportion;  // knob proportion applied, -1: none applied
    double written;     // Value written
    double readBack;    // Value read afterwards (ValueChanged carries `written`)
};

constexpr double kNone = -1;

TEST(ScrollerNumbers, ClampsProportionsAndPositions)
{
    // clang-format off
    const NumbersCase cases[] = {
        {"0..100 on 14x300", 14, 300, {{'x', 100}}, 0, 100, true, double(float(1.0 - 100.0 / 300.0)), 50, 50},
        {"0..1000 bottoms out at 0.1", 14, 300, {{'x', 1000}}, 0, 1000, true, double(float(0.1)), 250, 250},
        {"0..299 on 300", 14, 300, {{'x', 299}}, 0, 299, true, double(float(0.1)), 0, 0},
        {"the longer side counts", 200, 100, {{'x', 30}}, 0, 30, true, double(float(1.0 - 30.0 / 200.0)), 15, 15},
        {"past the end: raised as written, kept at the end", 14, 300, {{'x', 100}}, 0, 100, true,
         double(float(1.0 - 100.0 / 300.0)), 150, 100},
        {"before the start", 14, 300, {{'x', 100}}, 0, 100, true, double(float(1.0 - 100.0 / 300.0)), -20, 0},
        {"fraction of a pixel", 14, 300, {{'x', 320}}, 0, 320, true, double(float(0.1)), 40.5, 40.5},
        {"offset range", 14, 300, {{'n', 10}, {'x', 40}}, 10, 40, true, double(float(0.9)), 25, 25},
        {"max -50 becomes 0; empty range reads MinValue", 14, 300, {{'x', -50}}, 0, 0, false, kNone, 13, 0},
        {"min -5 becomes 0", 14, 300, {{'n', -5}}, 0, 0, false, kNone, 7, 0},
        {"min 10 then max 5: max 10, reads 10", 14, 300, {{'n', 10}, {'x', 5}}, 10, 10, false, kNone, 7, 10},
        {"max 5 then min 10: min above max hides it", 14, 300, {{'x', 5}, {'n', 10}}, 10, 5, false,
         double(float(1.0 - 5.0 / 300.0)), kNone, kNone},
    };
    // clang-format on
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o = openedCanvas(c.width, c.height);
        for (auto [what, value] : c.writes) {
            if (what == 'n')
                o.canvas->setMinValue(value);
            else
                o.canvas->setMaxValue(value);
        }
        EXPECT_EQ(o.canvas->MinValue(), c.minValue);
        EXPECT_EQ(o.canvas->MaxValue(), c.maxValue);
        EXPECT_EQ(o.native()->isVisible(), c.shown);
        EXPECT_DOUBLE_EQ(o.canvas->KnobProportion(), c.proportion >= 0 ? c.proportion : 0.0);
        if (c.written == kNone)
            continue;

        QSignalSpy spy(o.canvas, &NSScrollerCanvas::ValueChanged);
        o.canvas->setValue(c.written);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).value<NSScrollerCanvas*>(), o.canvas);
        EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), c.written);
        EXPECT_NEAR(o.canvas->Value(), c.readBack, 1e-3);
        // Repainting the moved knob raises nothing more and settles.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST(ScrollerOpen, NativeScrollBarAlongTheEdge)
{
    struct Case {
        int width, height;
        bool vertical;
        QRect frame;
    } const cases[] = {
        {14, 300, true, QRect(-1, 0, 15, 300)},
        // Horizontal: along the bottom edge, where the slot is painted.
        {200, 200, false, QRect(0, 185, 200, 15)},
        {300, 14, false, QRect(0, -1, 300, 15)},
    };
    for (const Case& c : cases) {
        Opened o = openedCanvas(c.width, c.height);
        EXPECT_TRUE(o.canvas->isOpened());
        EXPECT_EQ(o.canvas->isVertical(), c.vertical);
        ASSERT_NE(o.native(), nullptr);
        EXPECT_EQ(o.native()->geometry(), c.frame);
        EXPECT_EQ(o.native()->orientation(), c.vertical ? Qt::Vertical : Qt::Horizontal);
    }
    // The scroll bar keeps to its edge and follows the canvas's length.
    Opened o = openedCanvas(14, 300);
    o.canvas->resize(14, 180);
    EXPECT_EQ(o.native()->geometry(), QRect(-1, 0, 15, 180));
    Opened h = openedCanvas(200, 40);
    h.canvas->resize(260, 60);
    EXPECT_EQ(h.native()->geometry(), QRect(0, 45, 260, 15));
}

TEST(ScrollerOpen, OpenIsRaisedOnceWithTheScrollBarInPlace)
{
    auto host = shownHost(100, 340);
    auto* canvas = new NSScrollerCanvas(host.get());
    canvas->setGeometry(0, 0, 14, 300);
    canvas->setMaxValue(100);
    canvas->setValue(40);  // before opening: stored nowhere
    EXPECT_EQ(canvas->Value(), 0.0);
    int opens = 0;
    bool hadScrollBar = false;
    QObject::connect(canvas, &NSScrollerCanvas::Open, [&](NSScrollerCanvas* sender) {
        EXPECT_EQ(sender, canvas);
        ++opens;
        hadScrollBar = canvas->findChild<QScrollBar*>() != nullptr;
        // Range values set here take effect at once.
        canvas->setMaxValue(200);
    });
    showAndSettle(host.get());
    host->hide();
    host->show();
    QApplication::processEvents();
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(hadScrollBar);
    EXPECT_EQ(canvas->Value(), 0.0);  // starts at position 0
    EXPECT_DOUBLE_EQ(canvas->KnobProportion(), double(float(1.0 - 200.0 / 300.0)));
}

TEST(ScrollerValue, WheelAddsTheDeltaOfItsOrientation)
{
    struct Case {
        int width, height;
        double expected;
    } const cases[] = {{14, 300, 13}, {300, 14, 17}};
    for (const Case& c : cases) {
        Opened o = openedCanvas(c.width, c.height);
        o.canvas->setMaxValue(100);
        o.canvas->setValue(10);
        QSignalSpy spy(o.canvas, &NSScrollerCanvas::ValueChanged);
        wheel(o.canvas, QPoint(5, 5), 7, 3);
        ASSERT_GE(spy.count(), 1);
        EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), c.expected);
        EXPECT_NEAR(o.canvas->Value(), c.expected, 1e-3);
    }
}

TEST(ScrollerValue, WheelOnAnEmptyRangeStaysAtMinValue)
{
    Opened o = openedCanvas(14, 300);
    o.canvas->setMaxValue(-260);
    wheel(o.canvas, QPoint(5, 5), 0, 60);
    wheel(o.canvas, QPoint(5, 5), 0, 60);
    EXPECT_EQ(o.canvas->Value(), 0.0);
}

TEST(ScrollerValue, DraggingThePaintedKnobRaisesTheReadBackValue)
{
    struct Case {
        const char* name;
        int width, height;
        QPoint drag;
    } const cases[] = {
        {"vertical", 14, 300, QPoint(0, 100)},
        {"horizontal, taller than the scroll bar", 300, 40, QPoint(100, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o = openedCanvas(c.width, c.height);
        o.canvas->setMaxValue(600);  // proportion 0.1: a 30-pixel knob
        QApplication::processEvents();
        QScrollBar* bar = o.native();
        const bool vertical = o.canvas->isVertical();
        const QRect painted = NSScrollerCanvas::KnobPaintRect(nativeRect(bar, QStyle::SC_ScrollBarSlider),
                                                              o.canvas->size(), vertical);
        // The press lands where the user sees the knob.
        const QPoint grip = painted.center();
        ASSERT_EQ(o.canvas->childAt(grip), bar);
        const QPoint at = bar->mapFrom(o.canvas, grip);
        QSignalSpy spy(o.canvas, &NSScrollerCanvas::ValueChanged);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(bar, at + c.drag);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, at + c.drag);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        ASSERT_GE(spy.count(), 1);
        const double last = spy.last().at(1).toDouble();
        EXPECT_GT(last, 150.0);
        EXPECT_LT(last, 300.0);
        EXPECT_DOUBLE_EQ(last, o.canvas->Value());
        // Every event carried a new value: the knob's redraws add none.
        for (int i = 1; i < spy.count(); ++i)
            EXPECT_NE(spy.at(i).at(1), spy.at(i - 1).at(1));
        // The knob now lies where the native scroll bar has it.
        const QRect moved = nativeRect(bar, QStyle::SC_ScrollBarSlider).toRect();
        if (vertical)
            EXPECT_GT(moved.y(), painted.y() + 90);
        else
            EXPECT_GT(moved.x(), painted.x() + 90);
    }
}

TEST(ScrollerPaint, GeometryFromTheNativeRectangles)
{
    // A knob reported at 0, 40, 15 x 60 on a canvas 14 wide: 3.5, 40, 7.5 x 60
    // with arcs of 7.5 before the fractions are dropped.
    EXPECT_EQ(NSScrollerCanvas::KnobPaintRect(QRectF(0, 40, 15, 60), QSize(14, 300), true), QRect(3, 40, 7, 60));
    EXPECT_EQ(NSScrollerCanvas::KnobPaintArc(QRectF(0, 40, 15, 60), true), 7);
    EXPECT_EQ(NSScrollerCanvas::SlotPaintRect(QRectF(0, 0, 15, 300), QSize(14, 300), true), QRect(-1, 0, 15, 300));
    EXPECT_EQ(NSScrollerCanvas::KnobPaintRect(QRectF(50, 0, 80, 15), QSize(200, 200), false), QRect(50, 189, 80, 7));
    EXPECT_EQ(NSScrollerCanvas::SlotPaintRect(QRectF(0, 0, 200, 15), QSize(200, 200), false), QRect(0, 185, 200, 15));
}

TEST(ScrollerPaint, BlackSlotAndGreyKnob)
{
    Opened o = openedCanvas(14, 300);
    o.canvas->setMaxValue(100);
    o.canvas->setValue(50);
    QApplication::processEvents();
    const QImage image = rendered(o.canvas);
    QScrollBar* bar = o.native();
    const QRectF slot = nativeRect(bar, QStyle::SC_ScrollBarGroove);
    const QRectF knobNative = nativeRect(bar, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(slot, QRectF(0, 0, 15, 300));  // an overlay scroll bar: no arrows
    const QRect knob = NSScrollerCanvas::KnobPaintRect(knobNative, o.canvas->size(), true);
    EXPECT_EQ(knob.x(), 3);
    EXPECT_EQ(knob.width(), 7);
    EXPECT_NEAR(knob.height(), 200, 2);  // two thirds of the slot
    // Knob: grey in its middle; the gap to the edges and the rest black.
    const int mid = knob.center().y();
    EXPECT_EQ(rgbAt(image, 6, mid), theme::kScrollerKnob);
    EXPECT_EQ(rgbAt(image, 6, knob.top() + 8), theme::kScrollerKnob);
    EXPECT_EQ(rgbAt(image, 6, knob.bottom() - 8), theme::kScrollerKnob);
    EXPECT_EQ(rgbAt(image, 0, mid), theme::kScrollerSlot);
    EXPECT_EQ(rgbAt(image, 1, mid), theme::kScrollerSlot);
    EXPECT_EQ(rgbAt(image, 12, mid), theme::kScrollerSlot);
    EXPECT_EQ(rgbAt(image, 13, mid), theme::kScrollerSlot);
    if (knob.top() > 3) {
        EXPECT_EQ(rgbAt(image, 6, knob.top() - 3), theme::kScrollerSlot);
    }
    if (knob.bottom() < 296) {
        EXPECT_EQ(rgbAt(image, 6, knob.bottom() + 3), theme::kScrollerSlot);
    }
}

TEST(ScrollerPaint, NoKnobWhenMaxValueIsZero)
{
    Opened o = openedCanvas(14, 300);
    o.canvas->setMaxValue(-50);
    const QImage image = rendered(o.canvas);
    for (int y = 0; y < 300; y += 10) {
        EXPECT_EQ(rgbAt(image, 6, y), theme::kScrollerSlot) << "y " << y;
        EXPECT_EQ(rgbAt(image, 0, y), theme::kScrollerSlot) << "y " << y;
    }
}

TEST(ScrollerPaint, HorizontalSlotAlongTheBottom)
{
    Opened o = openedCanvas(200, 40);
    o.canvas->setMaxValue(100);
    const QImage image = rendered(o.canvas);
    // The slot is 15 high at the bottom; above it the host shows through.
    EXPECT_EQ(rgbAt(image, 100, 39), theme::kScrollerSlot);
    EXPECT_EQ(rgbAt(image, 100, 25), theme::kScrollerSlot);
    EXPECT_EQ(rgbAt(image, 100, 10), 0x202020u);
    // Knob: 0.5 x 15 high, 0.7 x 15 above the bottom edge, from the left.
    const QRect knob = NSScrollerCanvas::KnobPaintRect(nativeRect(o.native(), QStyle::SC_ScrollBarSlider),
                                                       o.canvas->size(), false);
    EXPECT_EQ(knob.y(), 29);
    EXPECT_EQ(knob.height(), 7);
    EXPECT_EQ(rgbAt(image, knob.center().x(), knob.center().y()), theme::kScrollerKnob);
}

TEST(ScrollerPaint, RepaintingSettles)
{
    Opened o = openedCanvas(14, 300);
    o.canvas->setMaxValue(100);
    QSignalSpy spy(o.canvas, &NSScrollerCanvas::ValueChanged);
    o.canvas->update();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // A repaint of an unchanged knob starts no cycle of events.
    EXPECT_EQ(spy.count(), 0);
}

TEST(ScrollerPaint, KnobMovedByANewRangeIsReportedOnce)
{
    // Half way along 0..100; a new range leaves the position at one half, so
    // Value reads half the new range once the knob has been redrawn.
    struct Case {
        const char* name;
        int newMax;
        double reported;
    } const cases[] = {
        {"longer range", 400, 200},
        {"shorter range", 60, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o = openedCanvas(14, 300);
        o.canvas->setMaxValue(100);
        o.canvas->setValue(50);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        QSignalSpy spy(o.canvas, &NSScrollerCanvas::ValueChanged);
        o.canvas->setMaxValue(c.newMax);
        EXPECT_EQ(spy.count(), 0);  // not by the write itself
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), c.reported);
    }
}

TEST(ScrollerLifecycle, BeforeOpeningWritesAreStored)
{
    NSScrollerCanvas canvas;
    canvas.resize(14, 300);
    canvas.setDarkKnob(true);
    canvas.setMiniSize(true);
    canvas.setMaxValue(100);
    QSignalSpy spy(&canvas, &NSScrollerCanvas::ValueChanged);
    canvas.setValue(30);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(canvas.Value(), 0.0);
    EXPECT_TRUE(canvas.DarkKnob());
    EXPECT_TRUE(canvas.MiniSize());
    EXPECT_EQ(canvas.MaxValue(), 100);
    EXPECT_FALSE(canvas.isOpened());
    canvas.EnsureOpen();
    EXPECT_TRUE(canvas.isOpened());
    EXPECT_EQ(canvas.Value(), 0.0);
}
