#pragma once
// Sets the program's clock to one moment for the length of a scope, then puts
// back the clock that was in force:
//
//     ScopedClock clock(QDate(2024, 2, 29));   // the Swift header says 2024-02-29

#include "Clock.h"

#include <QDate>
#include <memory>

class ScopedClock {
public:
    explicit ScopedClock(const QDate& day)
        : mPrevious(platform::setClock(std::make_shared<platform::FixedClock>(day.startOfDay())))
    {
    }
    ~ScopedClock() { platform::setClock(mPrevious); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<platform::Clock> mPrevious;
};
