// SPDX-License-Identifier: MIT
// Two ways of doing the same work timed side by side in one benchmark: each
// iteration (a turn) runs a batch of the baseline and a batch of the
// subject, the two in alternating order from turn to turn, so that both meet
// the same load of a shared machine and neither always runs on what the
// other left behind (a warm cache, a heap to give back). The counters give
// the time of one call of each and their ratio, all from the turns of this
// one run.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace lumo::bench {

struct paired_names {
    const char *baseline;     // counter of the baseline's time per call
    const char *subject;      // counter of the subject's time per call
    double per_second = 1e6;  // units of those counters in a second: 1e6 for µs, 1e3 for ms
};

// The mean time of one call of each side over the turns of one run, in
// seconds: what a throughput of either side is to be divided by.
struct paired_times {
    double baseline_call = 0;
    double subject_call = 0;
    std::size_t turns = 0;
};

namespace detail {

// A side is a callable doing one call of its work, timed here; or, when it
// returns a double, one that times itself and returns its seconds (work done
// in a process of its own, whose start is not part of it).
template <class Work>
double seconds_of(Work &work, std::size_t calls)
{
    if constexpr (std::is_same_v<std::invoke_result_t<Work &>, double>) {
        double total = 0;
        for (std::size_t i = 0; i < calls; ++i)
            total += work();
        return total;
    } else {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < calls; ++i)
            work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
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
// ratio is what most turns show. Even turns run the subject first, odd
// turns the baseline.
template <class Baseline, class Subject>
paired_times run_paired(benchmark::State &state, paired_names names, Baseline baseline, Subject subject,
                        std::size_t baseline_batch = 0, std::size_t subject_batch = 0)
{
    baseline_batch = detail::batch_for(baseline, baseline_batch);
    subject_batch = detail::batch_for(subject, subject_batch);
    double base_total = 0, subject_total = 0;
    std::size_t turns = 0;
    std::vector<double> turn_ratios;
    for (auto _ : state) {
        double subject_seconds, base_seconds;
        if (turns % 2 == 0) {
            subject_seconds = detail::seconds_of(subject, subject_batch);
            base_seconds = detail::seconds_of(baseline, baseline_batch);
        } else {
            base_seconds = detail::seconds_of(baseline, baseline_batch);
            subject_seconds = detail::seconds_of(subject, subject_batch);
        }
        subject_total += subject_seconds;
        base_total += base_seconds;
        ++turns;
        turn_ratios.push_back(subject_seconds / static_cast<double>(subject_batch) /
                              (base_seconds / static_cast<double>(baseline_batch)));
    }
    if (!turns)
        return {};
    const paired_times times{base_total / static_cast<double>(turns * baseline_batch),
                             subject_total / static_cast<double>(turns * subject_batch), turns};
    state.counters[names.baseline] = times.baseline_call * names.per_second;
    state.counters[names.subject] = times.subject_call * names.per_second;
    state.counters["ratio"] = times.subject_call / times.baseline_call;
    state.counters["speedup"] = times.baseline_call / times.subject_call;
    const auto middle = turn_ratios.begin() + static_cast<std::ptrdiff_t>(turn_ratios.size() / 2);
    std::nth_element(turn_ratios.begin(), middle, turn_ratios.end());
    state.counters["ratio_median"] = *middle;
    return times;
}

} // namespace lumo::bench
