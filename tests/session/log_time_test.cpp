// SPDX-License-Identifier: MIT
// Tests of the log time stamps (include/lumoboot/debug.h, src/session/log_time.cpp) against a fixed clock.
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/time.h>

// The test program's own time of day, which the library reaches in place of
// the system's: a fixed reading while one is set, the real clock otherwise.
namespace {
bool fixed_clock = false;
bool clock_fails = false;
struct timeval fixed_now {};
int clock_reads = 0;
} // namespace

extern "C" int gettimeofday(struct timeval *__restrict tv, void *__restrict) noexcept
{
    if (fixed_clock) {
        ++clock_reads;
        if (clock_fails) {
            errno = EINVAL;
            return -1;
        }
        *tv = fixed_now;
        return 0;
    }
    struct timespec ts {};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return -1;
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
    return 0;
}

namespace {

class HourClock : public ::testing::Test {
protected:
    void SetUp() override { clock_reads = 0; }
    void TearDown() override
    {
        fixed_clock = false;
        clock_fails = false;
    }

    // lumo_time at `seconds`.`usec` since the epoch.
    int64_t at(int64_t seconds, int64_t usec)
    {
        fixed_clock = true;
        fixed_now.tv_sec = static_cast<time_t>(seconds);
        fixed_now.tv_usec = static_cast<suseconds_t>(usec);
        return lumo_time();
    }
};

TEST_F(HourClock, MicrosecondsWithinTheHour)
{
    // 2024-05-01 12:59:59.5 and 13:00:00.25 (UTC; the hour is the same in
    // every zone with whole-hour offsets).
    const int64_t one_pm = 1714568400;
    const int64_t before = at(one_pm - 1, 500000);
    if (clock_reads == 0)
        GTEST_SKIP() << "the time of day cannot be substituted in this build";
    EXPECT_EQ(before, 3599500000);
    EXPECT_EQ(at(one_pm, 250000), 250000);
    EXPECT_EQ(at(one_pm + 3599, 999999), 3599999999);
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(-1, 0), 3599000000); // a clock before the epoch stays in range
}

TEST_F(HourClock, UnreadableClock)
{
    clock_fails = true;
    const int64_t t = at(0, 0);
    if (clock_reads == 0)
        GTEST_SKIP() << "the time of day cannot be substituted in this build";
    EXPECT_EQ(t, -1);
}

TEST_F(HourClock, FollowsTheRealClock)
{
    struct timespec a {}, b {};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &a), 0);
    const int64_t t = lumo_time();
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &b), 0);
    ASSERT_GE(t, 0);
    ASSERT_LE(t, 3599999999);
    if (a.tv_sec / 3600 != b.tv_sec / 3600)
        return; // the hour turned while reading
    const int64_t lo = static_cast<int64_t>(a.tv_sec % 3600) * 1000000 + a.tv_nsec / 1000;
    const int64_t hi = static_cast<int64_t>(b.tv_sec % 3600) * 1000000 + b.tv_nsec / 1000;
    EXPECT_GE(t, lo);
    EXPECT_LE(t, hi);
}

} // namespace
