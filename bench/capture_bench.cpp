// SPDX-License-Identifier: MIT
// One million captured calls of about 40 characters each against the same
// texts written with fprintf to an open_memstream stream, side by side. The
// capture buffer is resized to fit after every call, while the stream grows
// its buffer geometrically; the paired benchmark reports the ratio of the two
// (capture time / stream time) as its "ratio" counter.
#include <lumoboot.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned calls_per_run = 1000000;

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

// Both in every iteration, alternately, so that they meet the same machine
// state; the time shown is that of the pair.
void BM_CaptureVsMemstream(benchmark::State &state)
{
    using clock = std::chrono::steady_clock;
    clock::duration capture{}, stream{};
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(run_capture());
        auto t1 = clock::now();
        benchmark::DoNotOptimize(run_memstream());
        auto t2 = clock::now();
        capture += t1 - t0;
        stream += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["capture_ms"] = std::chrono::duration<double, std::milli>(capture).count() / n;
    state.counters["memstream_ms"] = std::chrono::duration<double, std::milli>(stream).count() / n;
    state.counters["ratio"] = std::chrono::duration<double>(capture).count() /
                              std::chrono::duration<double>(stream).count();
}

} // namespace

BENCHMARK(BM_CaptureBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMemstream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureVsMemstream)->Unit(benchmark::kMillisecond)->Iterations(5);
