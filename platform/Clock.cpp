/*
 * Hands out the current clock from one process-wide slot, which SetClock swaps; while it holds
 * null, clock() answers a built-in one on system time.
 */
#include "Clock.h"

namespace platform {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

std::shared_ptr<Clock>& installed()
{
    static std::shared_ptr<Clock> clock;
    return clock;
}

}  // namespace

// The reference doesn't own the clock: fetch it anew after SetClock.
const Clock& clock()
{
    if (const auto& installedClock = installed())
        return *installedClock;
    static const SystemClock systemClock;
    return systemClock;
}

std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<Clock> previous = std::move(installed());
    installed() = std::move(clock);
    return previous;
}

}  // namespace platform
