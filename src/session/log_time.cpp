// SPDX-License-Identifier: MIT
// Clock reading for log stamps: microseconds within the current hour.
#include "lumoboot/debug.h"

#include <sys/time.h>

extern "C" LUMO_API int64_t lumo_time(void) noexcept
{
    struct timeval now {};
    if (gettimeofday(&now, nullptr) != 0)
        return -1;
    constexpr int64_t seconds_per_hour = 3600;
    int64_t seconds = static_cast<int64_t>(now.tv_sec) % seconds_per_hour;
    // A clock set before the epoch still reads within the hour.
    if (seconds < 0)
        seconds += seconds_per_hour;
    return seconds * 1000000 + static_cast<int64_t>(now.tv_usec);
}
