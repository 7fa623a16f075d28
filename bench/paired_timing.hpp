// SPDX-License-Identifier: MIT
// Two ways of doing the same work timed side by side in one benchmark: each
// iteration runs a batch of the baseline, then a batch of the subject, so that
// both meet the same load of a shared machine, and the counters give the time
// of one call of each and their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace lumo::bench {

struct paired_names {
    const char *baseline;  // counter of the baseline's time per call, in µs
    const char *subject;   // counter of the subject's time per call, in µs
};

namespace detail {

template <class Work>
double seconds_of(Work &work, std::size_t calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < calls; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Calls enough for a batch of at least 50 µs, so the clock's own cost does
// not count; 0 lets it be measured.
template <class Work>
std::size_t batch_for(Work &work, std::size_t given)
{
    if (given)
        return given;
    std::size_t calls = 1;
    while (calls < (std::size_t{1} << 24) && seconds_of(work, calls) < 50e-6)
        calls *= 2;
    return calls;
}

} // namespace detail

// Counters: the two times per call, `ratio` = subject ÷ baseline (below 1:
// the subject is faster), `speedup` = baseline ÷ subject, and
// `ratio_median`, the ratio of the median turn. The totals take in every
// stall of a shared machine (another guest's load, memory its host took
// back) at its full length, on whichever side it lands; the median turn's
// ratio is what most turns show.
template <class Baseline, class Subject>
void run_paired(benchmark::State &state, paired_names names, Baseline baseline, Subject subject,
                std::size_t baseline_batch = 0, std::size_t subject_batch = 0)
{
    baseline_batch = detail::batch_for(baseline, baseline_batch);
    subject_batch = detail::batch_for(subject, subject_batch);
    double base_total = 0, subject_total = 0;
    std::size_t turns = 0;
    std::vector<double> turn_ratios;
    for (auto _ : state) {
        const double subject_seconds = detail::seconds_of(subject, subject_batch);
        const double base_seconds = detail::seconds_of(baseline, baseline_batch);
        subject_total += subject_seconds;
        base_total += base_seconds;
        ++turns;
        turn_ratios.push_back(subject_seconds / static_cast<double>(subject_batch) /
                              (base_seconds / static_cast<double>(baseline_batch)));
    }
    if (!turns)
        return;
    const double base_call = base_total / static_cast<double>(turns * baseline_batch);
    const double subject_call = subject_total / static_cast<double>(turns * subject_batch);
    state.counters[names.baseline] = base_call * 1e6;
    state.counters[names.subject] = subject_call * 1e6;
    state.counters["ratio"] = subject_call / base_call;
    state.counters["speedup"] = base_call / subject_call;
    const auto middle = turn_ratios.begin() + static_cast<std::ptrdiff_t>(turn_ratios.size() / 2);
    std::nth_element(turn_ratios.begin(), middle, turn_ratios.end());
    state.counters["ratio_median"] = *middle;
}

} // namespace lumo::bench
