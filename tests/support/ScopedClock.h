#pragma once
// Sets the program's clock to one moment for the length of a scope, then puts
// back the clock that was in force:
//
//     ScopedClock clock(QDate(2024, 2, 29));   // the Swift header says 2024-02-29

#include "Clock.h"
#include "ScopedOverride.h"

#include <QDate>
#include <memory>

class ScopedClock : public platform::ScopedOverride<&platform::SetClock> {
public:
    explicit ScopedClock(const QDate& day) : ScopedOverride(std::make_shared<platform::FixedClock>(day.startOfDay())) {}
};
