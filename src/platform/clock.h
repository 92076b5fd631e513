// The timer and the calendar: a tick count of 1193180/65536 ticks a second since
// local midnight, restarting there, and the local date and hour.
#pragma once

#include <cstdint>

constexpr std::int32_t ticksPerDay = 1573040;  // 86400 s at 1193180/65536 ticks a second

struct LocalTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    std::int32_t tickCount = 0;  // ticks since local midnight
    std::int64_t dayNumber = 0;  // days since an arbitrary epoch, to count ticks across midnight
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() = 0;
};

// The system's local clock.
class SystemClock : public Clock {
public:
    LocalTime now() override;
};
