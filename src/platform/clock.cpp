/*
 * Takes one system time reading and derives from it the local date, the hour, the ticks since
 * midnight and a day number.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

LocalTime SystemClock::now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const std::time_t seconds = tv.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    LocalTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    const std::int64_t microsSinceMidnight =
        (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000 + tv.tv_usec;
    // Multiplying first keeps the fraction, and a day's product, about 1e17, fits 64 bits; noon
    // gives 786520.
    t.tickCount = static_cast<std::int32_t>(microsSinceMidnight * 1193180 / 65536 / 1000000);
    // Days counted from the civil calendar, so local midnight starts a new day.
    std::tm noon = local;
    noon.tm_hour = 12;
    noon.tm_min = noon.tm_sec = 0;
    // timegm reads the local date as UTC, so no zone offset shifts the quotient: 2 January 1970
    // gives 129600 / 86400 = 1.
    t.dayNumber = static_cast<std::int64_t>(timegm(&noon) / 86400);
    return t;
}
