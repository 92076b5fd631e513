// A clock that tells the time the test sets.
#pragma once

#include "platform/clock.h"

class FakeClock : public Clock {
public:
    LocalTime now() override { return time; }
    // Moves the time on by ticks, across midnight when it comes.
    void advance(std::int32_t ticks) {
        std::int64_t t = time.tickCount + static_cast<std::int64_t>(ticks);
        time.dayNumber += t / ticksPerDay;
        time.tickCount = static_cast<std::int32_t>(t % ticksPerDay);
    }
    LocalTime time{2026, 12, 22, 15, 0, 20000};
};
