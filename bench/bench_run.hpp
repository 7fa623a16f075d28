// SPDX-License-Identifier: MIT
// What every benchmark program shares: self-checks that fail the run when
// an answer is wrong, and the smoke run in which CI runs each benchmark once,
// briefly, for those checks alone (LUMO_BENCH_SMOKE set in the environment).
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace lumo::bench {

// Ends the benchmark with `why` (its answer was wrong, or its work could
// not be done) and makes the program's exit status 1.
void fail(benchmark::State &state, const std::string &why);

// True in a smoke run.
bool smoke_run();

// `n` for the data of a measurement; a tenth of it (at least 1) in a smoke
// run, where the checks matter and not the figures.
std::size_t smoke_scaled(std::size_t n);

// For ->Apply(...): the benchmark's own minimum time or count of
// iterations, left to the command line's (a brief one) in a smoke run.
template <int Seconds>
void min_seconds(benchmark::internal::Benchmark *b)
{
    if (!smoke_run())
        b->MinTime(Seconds);
}
template <int Count>
void iterations(benchmark::internal::Benchmark *b)
{
    b->Iterations(smoke_run() ? 1 : Count);
}

// Runs the benchmarks the command line selects, as benchmark_main does;
// exit status 1 when one of them failed.
int run_benchmarks(int argc, char **argv);

} // namespace lumo::bench
