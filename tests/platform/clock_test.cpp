// The clock, the same contract on both sides of the seam: the local time is a valid date and
// time that moves forward, sleeping waits, and a test can fix both.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "support/FixedClock.h"

namespace {

bool isValid(const platform::LocalDateTime& t) {
    return t.year >= 2000 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 &&
           t.millisecond <= 999;
}

auto asTuple(const platform::LocalDateTime& t) {
    return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

TEST(Clock, LocalTimeIsValidAndMovesOnWhileSleeping) {
    const platform::LocalDateTime before = platform::localNow();
    const auto started = std::chrono::steady_clock::now();
    platform::sleepMilliseconds(30);
    const auto waited = std::chrono::steady_clock::now() - started;
    const platform::LocalDateTime after = platform::localNow();

    EXPECT_TRUE(isValid(before));
    EXPECT_TRUE(isValid(after));
    EXPECT_GE(waited, std::chrono::milliseconds(20));  // Windows may end a wait up to a tick early
    // The clock could be set back meanwhile, but not on a test machine within milliseconds.
    EXPECT_GT(asTuple(after), asTuple(before));
}

TEST(Clock, AFixedClockShowsItsTimeAndRecordsTheWaits) {
    const platform::LocalDateTime fixed{2022, 7, 15, 17, 23, 37, 45};
    {
        FixedClock clock(fixed);
        EXPECT_EQ(platform::localNow(), fixed);
        const auto started = std::chrono::steady_clock::now();
        platform::sleepMilliseconds(10'000);
        platform::sleepMilliseconds(20);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(clock.sleeps(), (std::vector<uint32_t>{10'000, 20}));
    }
    EXPECT_NE(platform::localNow(), fixed);
}

}  // namespace
