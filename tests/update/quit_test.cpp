// The engine's quit: the handler a test installs gets the code; without one,
// every window is closed and the event loop ends with the code.
#include "Quit.h"
#include "ScopedOverride.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Quit, AnInstalledHandlerGetsTheCodeAndNothingElseHappens)
{
    QWidget window;
    window.show();
    std::vector<int> codes;
    {
        const platform::ScopedOverride<&Vezi::SetQuitHandler> recorded([&](int code) { codes.push_back(code); });
        Vezi::QuitApplication(3);
    }
    EXPECT_EQ(codes, std::vector<int>{3});
    EXPECT_TRUE(window.isVisible());
}

TEST(Quit, WithoutAHandlerEveryWindowClosesAndTheLoopEndsWithTheCode)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    QEventLoop loop;
    // The loop's own way out, should the quit never come.
    QTimer::singleShot(10000, &loop, [&] { loop.exit(-1); });
    QTimer::singleShot(0, &loop, [] { Vezi::QuitApplication(7); });
    EXPECT_EQ(loop.exec(), 7);
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
}

}  // namespace
