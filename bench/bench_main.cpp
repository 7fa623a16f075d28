// SPDX-License-Identifier: MIT
// The main of the benchmark programs that need no main of their own.
#include "bench_run.hpp"

int main(int argc, char **argv)
{
    return lumo::bench::run_benchmarks(argc, argv);
}
