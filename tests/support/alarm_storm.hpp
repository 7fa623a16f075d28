// SPDX-License-Identifier: MIT
// SIGALRM every 10 ms without SA_RESTART while it lives, so that a blocking
// call under test keeps failing with EINTR and must resume by itself.
#pragma once

#include <csignal>
#include <sys/time.h>

namespace lumo::test {

class alarm_storm {
public:
    alarm_storm()
    {
        count() = 0;
        struct sigaction sa {};
        sa.sa_handler = [](int) { count() = count() + 1; };
        sigemptyset(&sa.sa_mask);
        armed_ = sigaction(SIGALRM, &sa, &old_) == 0;
        const itimerval every_10ms{{0, 10000}, {0, 10000}};
        armed_ = armed_ && setitimer(ITIMER_REAL, &every_10ms, nullptr) == 0;
    }
    ~alarm_storm()
    {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        // A signal of the storm can still be pending here (valgrind holds
        // them back for a while); ignoring the signal discards it, where
        // restoring the default action at once would end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGALRM, &ignore, nullptr);
        sigaction(SIGALRM, &old_, nullptr);
    }
    alarm_storm(const alarm_storm &) = delete;
    alarm_storm &operator=(const alarm_storm &) = delete;

    bool armed() const { return armed_; }
    // Signals delivered so far.
    static int delivered() { return count(); }

private:
    static volatile sig_atomic_t &count()
    {
        static volatile sig_atomic_t n = 0;
        return n;
    }
    struct sigaction old_ {};
    bool armed_ = false;
};

} // namespace lumo::test
