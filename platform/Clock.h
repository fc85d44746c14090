#pragma once
// The one clock the program reads today's date and the time from (the Swift
// class header carries the date). By default the system clock; tests and the
// generate tool install a clock of their own so that a generated file does
// not depend on the day it is made.

#include <QDateTime>
#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;  // local time
};

// The clock in force.
const Clock& clock();
// Installs a clock (nullptr restores the system clock). Returns the previous one.
std::shared_ptr<Clock> SetClock(std::shared_ptr<Clock> clock);

// A clock that always tells the same moment.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime moment) : mMoment(std::move(moment)) {}
    QDateTime now() const override { return mMoment; }

private:
    QDateTime mMoment;
};

}  // namespace platform
