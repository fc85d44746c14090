// The one shape of the process-wide override points: a scoped replacement
// puts back what it found, also when replacements of one seam nest.
#include "Clock.h"
#include "SQLConnectionMBS.h"
#include "ScopedOverride.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(ScopedOverride, PutsBackWhatWasInForceInTheReverseOrder)
{
    const int before = platform::BusyTimeout();
    // This holds only while no earlier test in the process has left a timeout of its own in force.
    EXPECT_EQ(before, SQLConnectionMBS::kBusyTimeoutMs);
    {
        const platform::ScopedOverride<&platform::SetBusyTimeout> outer(300);
        EXPECT_EQ(platform::BusyTimeout(), 300);
        EXPECT_EQ(outer.previous(), before);
        {
            const platform::ScopedOverride<&platform::SetBusyTimeout> inner(-5);  // no wait at all
            EXPECT_EQ(platform::BusyTimeout(), 0);
            // The override remembers the value it found, here the outer 300 and not the default,
            // so nested scopes unwind one step at a time.
            EXPECT_EQ(inner.previous(), 300);
        }
        EXPECT_EQ(platform::BusyTimeout(), 300);
    }
    EXPECT_EQ(platform::BusyTimeout(), before);
}

TEST(ScopedOverride, ANilReplacementMeansTheDefaultForItsScope)
{
    const QDate day(2024, 2, 29);
    const QDateTime now = platform::clock().now();
    {
        const platform::ScopedOverride<&platform::SetClock> fixed(
            std::make_shared<platform::FixedClock>(day.startOfDay()));
        EXPECT_EQ(platform::clock().now().date(), day);
        {
            const platform::ScopedOverride<&platform::SetClock> system(nullptr);
            // A clock still fixed at the start of 2024-02-29 would read earlier than the time
            // taken at the top, so passing here shows that real time is running again inside the
            // fixed scope.
            EXPECT_GE(platform::clock().now(), now);
        }
        EXPECT_EQ(platform::clock().now().date(), day);
    }
    EXPECT_GE(platform::clock().now(), now);
}

}  // namespace
