// SPDX-License-Identifier: MIT
// Allocation-failure sweeps: a call is run once to count its allocation
// requests, then once more for each of them with that one refused, and its
// results are checked after every run. Leaks show in the sanitizer build and
// under valgrind, which check every run of the program.
#pragma once

#include "support/alloc_failure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace lumo::test {

namespace af = alloc_failure;

// The part of a run during which requests are counted and refused: only the
// call under test goes inside, its preparation and checks stay outside
// (GoogleTest allocates). Used once per run.
class armed_window {
public:
    explicit armed_window(unsigned long nth) : nth_(nth) {}

    template <typename Call>
    decltype(auto) operator()(Call &&call)
    {
        struct disarm_on_exit {
            ~disarm_on_exit() { af::disarm(); }
        };
        af::arm(nth_);
        const disarm_on_exit end;
        return std::forward<Call>(call)();
    }

private:
    unsigned long nth_;
};

// Runs body(window, n): n = 0 counts the requests of the call inside the
// window and refuses none, n = 1 .. count refuses the nth. Returns the count.
template <typename Body>
unsigned long sweep(Body &&body)
{
    {
        SCOPED_TRACE("no allocation refused");
        armed_window counting(0);
        body(counting, 0ul);
    }
    const unsigned long total = af::requests();
    for (unsigned long n = 1; n <= total; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total) + " refused");
        armed_window refusing(n);
        body(refusing, n);
        EXPECT_TRUE(af::refused()) << "the call made fewer requests than when counted";
    }
    return total;
}

// Every sweep needs the counting allocator in force.
class AllocSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!af::interposed())
            GTEST_SKIP() << "the allocation counter is not in force (valgrind needs "
                            "--soname-synonyms=somalloc=nouserintercepts)";
    }
};

} // namespace lumo::test
