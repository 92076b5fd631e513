/*
 * Checks the clock's reading against the C library's own time in a zone pinned through TZ, so that
 * the expected local figures follow from plain arithmetic. Two calls of time() bracket the
 * reading, and the bounds come from those two.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Runs the test in a fixed time zone and puts the old one back.
class ClockTest : public ::testing::Test {
protected:
    ~ClockTest() override {
        if (oldZone)
            setenv("TZ", oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    // Captured while the fixture is constructed, before a test body can call useZone. An empty
    // optional means TZ was unset, which differs from an empty TZ.
    std::optional<std::string> oldZone = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
};

TEST_F(ClockTest, TicksCountFromLocalMidnightAndDaysFollowTheLocalDate) {
    // Three hours east of Greenwich: local midnight is 21:00 UTC.
    useZone("XYZ-3");
    SystemClock clock;
    const std::time_t before = std::time(nullptr);
    const LocalTime t = clock.now();
    const std::time_t after = std::time(nullptr);

    const std::time_t localBefore = before + 3 * 3600;
    const std::time_t localAfter = after + 3 * 3600;
    // A second is about 18.2 ticks, so 01:00 local gives 3600 * 1193180 / 65536 = 65543.
    const auto ticksAt = [](std::time_t local) { return static_cast<long>(local % 86400) * 1193180 / 65536; };
    if (localBefore / 86400 != localAfter / 86400) GTEST_SKIP() << "ran across local midnight";
    EXPECT_EQ(t.dayNumber, localBefore / 86400);
    EXPECT_GE(t.tickCount, ticksAt(localBefore));
    EXPECT_LE(t.tickCount, ticksAt(localAfter) + 19) << "within the second after";
    EXPECT_LT(t.tickCount, ticksPerDay);

    std::tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(t.year, local.tm_year + 1900);
    EXPECT_EQ(t.month, local.tm_mon + 1);
    EXPECT_EQ(t.day, local.tm_mday);
}

}  // namespace
