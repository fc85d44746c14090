// The capsule button: its fill in every state, its outline and caption, and
// when Action is raised.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "BlackButton.h"
#include "Theme.h"
#include "support/ControlsTestSupport.h"

using namespace controls_test;

namespace {

struct Shown {
    std::unique_ptr<QWidget> host;
    BlackButton* button = nullptr;
};

Shown shownButton(int width = 142, int height = 22, const QString& caption = QStringLiteral("Create Code"))
{
    Shown s;
    s.host = shownHost(width + 40, height + 40);
    s.button = new BlackButton(s.host.get());
    s.button->setGeometry(20, 20, width, height);
    s.button->setCaption(caption);
    showAndSettle(s.host.get());
    return s;
}

// The fill where the caption is not: inside the left end of the capsule.
QRgb fillOf(BlackButton* button)
{
    const QImage image = rendered(button);
    return rgbAt(image, button->height() / 2 + 2, button->height() / 2);
}

// Horizontal extent of the caption's bright pixels.
std::pair<int, int> captionSpan(const QImage& image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            if (qGray(image.pixel(x, y)) > 200 && alphaAt(image, x, y) == 255) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

TEST(ButtonStates, FillAndActionForEachRoadOfTheMouse)
{
    enum Step { Enter, Leave, Press, Release, DragOut, ReleaseOutside, RightPress, RightRelease };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QRgb fill;
        int actions;
    } const cases[] = {
        {"idle", {}, theme::kButtonIdleFill, 0},
        {"hovered", {Enter}, theme::kButtonHoverFill, 0},
        {"hovered and pressed", {Enter, Press}, theme::kButtonPressedFill, 0},
        {"pressed without hover", {Press}, theme::kButtonPressedFill, 0},
        {"released over it", {Enter, Press, Release}, theme::kButtonHoverFill, 1},
        {"left after hover", {Enter, Leave}, theme::kButtonIdleFill, 0},
        {"left while pressed shows idle", {Enter, Press, Leave}, theme::kButtonIdleFill, 0},
        {"left while pressed, released outside", {Enter, Press, Leave, ReleaseOutside}, theme::kButtonIdleFill, 1},
        {"dragged out and released outside", {Enter, Press, DragOut, ReleaseOutside}, theme::kButtonHoverFill, 1},
        {"two clicks", {Enter, Press, Release, Press, Release}, theme::kButtonHoverFill, 2},
        {"right button does nothing", {Enter, RightPress, RightRelease}, theme::kButtonHoverFill, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s = shownButton();
        BlackButton* b = s.button;
        QSignalSpy actions(b, &BlackButton::Action);
        const QPoint inside(b->width() / 2, b->height() / 2);
        const QPoint outside(b->width() + 15, b->height() + 10);
        for (Step step : c.steps) {
            switch (step) {
            case Enter: enter(b); break;
            case Leave: leave(b); break;
            case Press: QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, inside); break;
            case Release: QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, inside); break;
            case DragOut: QTest::mouseMove(b, outside); break;
            case ReleaseOutside: QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, outside); break;
            case RightPress: QTest::mousePress(b, Qt::RightButton, Qt::NoModifier, inside); break;
            case RightRelease: QTest::mouseRelease(b, Qt::RightButton, Qt::NoModifier, inside); break;
            }
        }
        EXPECT_EQ(fillOf(b), c.fill);
        ASSERT_EQ(actions.count(), c.actions);
        for (const auto& args : actions)
            EXPECT_EQ(args.at(0).value<BlackButton*>(), b);
    }
}

TEST(ButtonStates, PressedFlagIsClearedBeforeTheHandlerRuns)
{
    Shown s = shownButton();
    bool downInHandler = true;
    QObject::connect(s.button, &BlackButton::Action, [&](BlackButton* b) { downInHandler = b->isMouseDown(); });
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_FALSE(downInHandler);
}

TEST(ButtonStates, DisabledButtonRaisesNothing)
{
    Shown s = shownButton();
    QSignalSpy actions(s.button, &BlackButton::Action);
    s.button->setEnabled(false);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(actions.count(), 0);
    s.button->setEnabled(true);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(actions.count(), 1);
}

TEST(ButtonPaint, CapsuleOutlineAndCentredCaption)
{
    Shown s = shownButton(142, 22, QStringLiteral("Button"));
    EXPECT_EQ(s.button->Caption(), QStringLiteral("Button"));
    s.button->clearFocus();  // the ring of the focus is ButtonKeyboard's
    const QImage image = rendered(s.button);
    // Outline along the straight edges, in every state.
    EXPECT_EQ(rgbAt(image, 40, 0), theme::kButtonOutline);
    EXPECT_EQ(rgbAt(image, 40, 21), theme::kButtonOutline);
    EXPECT_EQ(rgbAt(image, 120, 0), theme::kButtonOutline);
    // Half-circle ends of diameter 22: the outermost point of each end is on
    // the (smoothed) outline, the corners of the box are outside the capsule.
    EXPECT_NEAR(qGray(image.pixel(0, 11)), 0x66, 16);
    EXPECT_NEAR(qGray(image.pixel(141, 11)), 0x66, 16);
    // Outside the capsule the window below shows through.
    const QImage inHost = s.host->grab(s.button->geometry()).toImage();
    EXPECT_EQ(rgbAt(inHost, 0, 0), 0x202020u);
    EXPECT_EQ(rgbAt(inHost, 141, 21), 0x202020u);
    EXPECT_EQ(rgbAt(image, 11, 11), theme::kButtonIdleFill);
    EXPECT_EQ(rgbAt(image, 130, 11), theme::kButtonIdleFill);
    // Caption: white, centred on 71.
    const auto [first, last] = captionSpan(image);
    ASSERT_GE(first, 0);
    const double advance = QFontMetricsF(s.button->font(), s.button).horizontalAdvance(QStringLiteral("Button"));
    const int x = theme::toPixel((142 - advance) / 2.0);
    EXPECT_NEAR(first, x, 2);
    EXPECT_NEAR((first + last) / 2.0, 71, 2);
}

TEST(ButtonPaint, CaptionWiderThanTheButtonStartsLeftOfIt)
{
    const QString caption = QStringLiteral("Select Database");
    Shown s = shownButton(60, 22, caption);
    const double advance = QFontMetricsF(s.button->font(), s.button).horizontalAdvance(caption);
    // Wider than the button, yet not so wide that the shortened text (60 pixels
    // at most) would end before the button begins.
    ASSERT_GT(advance, 70.0);
    ASSERT_LT(advance, 170.0);
    const int x = theme::toPixel((60 - advance) / 2.0);
    ASSERT_LT(x, 0);
    const QImage image = rendered(s.button);
    const auto [first, last] = captionSpan(image);
    // Drawn from the negative x: visible from the left edge on, and ending no
    // further right than 60 pixels from where it starts.
    ASSERT_GE(first, 0);
    EXPECT_LE(first, 1);
    EXPECT_LE(last, x + 60);
}

TEST(ButtonPaint, NewCaptionShowsAtTheNextRepaint)
{
    Shown s = shownButton(142, 22, QString());
    EXPECT_EQ(captionSpan(rendered(s.button)).first, -1);  // an empty caption draws nothing
    s.button->setCaption(QStringLiteral("Select Database"));
    enter(s.button);
    EXPECT_GE(captionSpan(rendered(s.button)).first, 0);
}

// The keyboard: Space presses the focused button (pressed while held, Action
// on release), Return and Enter raise Action at once; a focus that leaves
// while Space is held presses nothing.
TEST(ButtonKeyboard, SpaceAndReturnPressTheFocusedButton)
{
    enum Step { SpaceDown, SpaceUp, SpaceRepeat, Return, Enter, LetterA, FocusAway };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QRgb fill;
        int actions;
    } const cases[] = {
        {"space held", {SpaceDown}, theme::kButtonPressedFill, 0},
        {"space pressed and let go", {SpaceDown, SpaceUp}, theme::kButtonIdleFill, 1},
        {"space held long (repeats)", {SpaceDown, SpaceRepeat, SpaceRepeat, SpaceUp}, theme::kButtonIdleFill, 1},
        {"return", {Return}, theme::kButtonIdleFill, 1},
        {"enter", {Enter}, theme::kButtonIdleFill, 1},
        {"another key", {LetterA}, theme::kButtonIdleFill, 0},
        {"focus leaves while space is held", {SpaceDown, FocusAway, SpaceUp}, theme::kButtonIdleFill, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s = shownButton();
        auto* other = new QLineEdit(s.host.get());
        other->setGeometry(0, 0, 10, 10);
        other->show();
        BlackButton* b = s.button;
        s.host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.host.get()));
        b->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(b->hasFocus());
        QSignalSpy actions(b, &BlackButton::Action);
        for (Step step : c.steps) {
            switch (step) {
            case SpaceDown: QTest::keyPress(b, Qt::Key_Space); break;
            case SpaceUp: QTest::keyRelease(b, Qt::Key_Space); break;
            case SpaceRepeat: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
                QApplication::sendEvent(b, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
                QApplication::sendEvent(b, &release);
                break;
            }
            case Return: QTest::keyClick(b, Qt::Key_Return); break;
            case Enter: QTest::keyClick(b, Qt::Key_Enter); break;
            case LetterA: QTest::keyClick(b, Qt::Key_A); break;
            case FocusAway: other->setFocus(Qt::TabFocusReason); break;
            }
        }
        EXPECT_EQ(fillOf(b), c.fill);
        EXPECT_EQ(actions.count(), c.actions);
    }
}

// The button takes the focus by Tab, not by a click, and shows it with a
// ring in the focus colour where the outline is.
TEST(ButtonKeyboard, TabFocusShowsARing)
{
    Shown s = shownButton(142, 22, QStringLiteral("Button"));
    auto* field = new QLineEdit(s.host.get());
    field->setGeometry(0, 0, 10, 10);
    field->show();
    s.host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.host.get()));
    EXPECT_EQ(s.button->focusPolicy(), Qt::TabFocus);

    field->setFocus();
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << "a click took the focus";
    QImage image = rendered(s.button);
    EXPECT_EQ(rgbAt(image, 40, 0), theme::kButtonOutline);

    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(s.button->hasFocus());
    image = rendered(s.button);
    for (const QPoint at : {QPoint(40, 0), QPoint(40, 1), QPoint(40, 21), QPoint(40, 20), QPoint(120, 0)})
        EXPECT_EQ(rgbAt(image, at.x(), at.y()), theme::kFocusMark) << at.x() << "," << at.y();
    // The fill and the caption inside the ring are as without the focus.
    EXPECT_EQ(rgbAt(image, 13, 11), theme::kButtonIdleFill);
    EXPECT_GE(captionSpan(image).first, 0);

    QTest::keyClick(s.button, Qt::Key_Tab);
    EXPECT_FALSE(s.button->hasFocus());
    EXPECT_EQ(rgbAt(rendered(s.button), 40, 0), theme::kButtonOutline);
}
