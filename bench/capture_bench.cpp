// SPDX-License-Identifier: MIT
// One million captured calls of about 40 characters each against the same
// texts written with fprintf to an open_memstream stream, side by side. The
// capture buffer is resized to fit after every call, while the stream grows
// its buffer geometrically; the paired benchmark reports the ratio of the two
// (capture time / stream time) as its "ratio" counter. Both must make texts
// of the same length. items_per_second: calls of lumo_buf_printf or fprintf
// ÷ the time of a run.
#include "bench_run.hpp"
#include "paired_timing.hpp"

#include <lumoboot.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const unsigned calls_per_run = static_cast<unsigned>(lumo::bench::smoke_scaled(1000000));

// "interface fc3/17 is up, vsan  123, 32 Gbps\n": 40 to 44 characters.
#define LINE_FORMAT "interface fc%u/%-2u is up, vsan %4u, %2u Gbps\n"
#define LINE_ARGS(i) (i) % 12 + 1, (i) % 48 + 1, (i) % 4094 + 1, 8u << ((i) % 3)

std::size_t run_capture()
{
    lumo_reset_redir2buf();
    lumo_set_redir2buf();
    for (unsigned i = 0; i < calls_per_run; ++i)
        lumo_buf_printf(LINE_FORMAT, LINE_ARGS(i));
    const auto length = static_cast<std::size_t>(lumo_get_buf_len());
    std::free(lumo_get_buf());
    lumo_reset_redir2buf();
    return length;
}

std::size_t run_memstream()
{
    char *buf = nullptr;
    std::size_t length = 0;
    FILE *stream = open_memstream(&buf, &length);
    if (stream == nullptr)
        return 0;
    for (unsigned i = 0; i < calls_per_run; ++i)
        std::fprintf(stream, LINE_FORMAT, LINE_ARGS(i));
    std::fclose(stream);
    std::free(buf);
    return length;
}

void BM_CaptureBuffer(benchmark::State &state)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = run_capture();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * calls_per_run);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_OpenMemstream(benchmark::State &state)
{
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = run_memstream();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * calls_per_run);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Both in every turn, in alternating order, so that they meet the same
// machine state.
void BM_CaptureVsMemstream(benchmark::State &state)
{
    const std::size_t captured = run_capture(), streamed = run_memstream();
    if (captured != streamed) {
        lumo::bench::fail(state, "the capture holds " + std::to_string(captured) + " bytes, the stream " +
                                     std::to_string(streamed));
        return;
    }
    lumo::bench::run_paired(
        state, {"memstream_ms", "capture_ms", 1e3}, [] { benchmark::DoNotOptimize(run_memstream()); },
        [] { benchmark::DoNotOptimize(run_capture()); }, 1, 1);
}

} // namespace

BENCHMARK(BM_CaptureBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMemstream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureVsMemstream)->Unit(benchmark::kMillisecond)->Apply(lumo::bench::iterations<5>);
