// SPDX-License-Identifier: MIT
// The self-checks' verdict and the smoke run of bench_run.hpp.
#include "bench_run.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lumo::bench {

namespace {
int failures = 0;
}

void fail(benchmark::State &state, const std::string &why)
{
    ++failures;
    std::fprintf(stderr, "benchmark failed: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
}

bool smoke_run()
{
    static const bool smoke = [] {
        const char *v = std::getenv("LUMO_BENCH_SMOKE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return smoke;
}

std::size_t smoke_scaled(std::size_t n)
{
    return smoke_run() ? (n / 10 ? n / 10 : 1) : n;
}

int run_benchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark matched\n");
        return 1;
    }
    return failures ? 1 : 0;
}

} // namespace lumo::bench
