// SPDX-License-Identifier: MIT
// Cost of the configuration diff on generated switch configurations of
// 10,000, 100,000 and 1,000,000 lines with about 2% of their lines changed,
// and on configurations dominated by one 50,000-line sibling list (members
// of one zone; interface blocks at the top level), timed beside the
// quadratic algorithm it replaces and beside parsing the two texts alone.
//
// Two benchmarks time the diff beside a baseline in the same run (`ratio`
// = diff ÷ baseline): the store of the 1,000,000-line texts beside one
// memchr pass splitting both texts into lines, and the store of a zone
// whose 50,000 members were all replaced beside parsing both texts. Their
// throughputs are each side's own: `input_GB_per_store_s` is both texts'
// bytes ÷ the time of one store call, `input_GB_per_split_s` (or
// `_parse_s`) the same bytes ÷ one call of the baseline. Elsewhere
// bytes_per_second is both texts' bytes ÷ one call's time.
//
// The quadratic benchmarks check that the quadratic algorithm stored the
// very text the library stores.
//
// Memory is reported two ways after the timed runs: `peak_MiB` is the most
// working memory held at once, counted by the diff's own memory account, and
// `rss_MiB` the growth of the resident set (the peak after resetting it,
// less the resident set before) during one store_lumo_diff call; both are
// also given per byte of the two input texts (`peak_per_input`,
// `rss_per_input`).
#include "output/config_diff_engine.hpp"
#include "bench_run.hpp"
#include "config_generator.hpp"
#include "paired_timing.hpp"
#include "support/config_diff_reference.hpp"

#include <lumoboot.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace cd = lumo::config_diff;
namespace ref = lumo::test::reference;
using lumo::bench::block;
using lumo::bench::config_maker;
using lumo::bench::joined;

namespace {

std::size_t lines_of(const std::string &s)
{
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

struct text_pair {
    std::string old_text, new_text;
    std::vector<char> out;  // room for store_lumo_diff, touched once so it is resident

    std::size_t lines() const { return lines_of(old_text) + lines_of(new_text); }
    std::size_t bytes() const { return old_text.size() + new_text.size(); }
};

text_pair make_pair_of(std::string o, std::string n)
{
    text_pair p{std::move(o), std::move(n), {}};
    p.out.assign(p.lines() * 99 + 1, '\0');
    return p;
}

// Generated once per size and kept for every benchmark of that size.
const text_pair &switch_pair(std::size_t lines)
{
    static std::map<std::size_t, text_pair> made;
    auto it = made.find(lines);
    if (it == made.end()) {
        auto [old_text, new_text] = lumo::bench::switch_texts(lumo::bench::smoke_scaled(lines));
        it = made.emplace(lines, make_pair_of(std::move(old_text), std::move(new_text))).first;
    }
    return it->second;
}

// 0: one zone of 50,000 members, reordered in part, 2% removed and added.
// 1: 50,000 interface blocks at the top level, the same edits.
const text_pair &long_list_pair(int kind)
{
    static std::map<int, text_pair> made;
    auto it = made.find(kind);
    if (it != made.end())
        return it->second;
    config_maker m(77 + static_cast<std::uint32_t>(kind));
    std::vector<block> c;
    const std::size_t entries = lumo::bench::smoke_scaled(50000);
    if (kind == 0) {
        block zone{"zone name z_cluster vsan 10"};
        for (std::size_t i = 0; i < entries; ++i)
            zone.push_back("  member pwwn " + m.pwwn());
        c = {{"version 9.4(1)"}, zone, {"zoneset name zs vsan 10", "  member z_cluster"}};
        block nz{zone[0]};
        std::vector<std::string> later;
        for (std::size_t i = 1; i < zone.size(); ++i) {
            if (m.chance(0.02))
                continue;
            (m.chance(0.1) ? later : nz).push_back(zone[i]);
            if (m.chance(0.02))
                nz.push_back("  member pwwn " + m.pwwn());
        }
        nz.insert(nz.end(), later.begin(), later.end());
        std::vector<block> n = {c[0], nz, c[2]};
        it = made.emplace(kind, make_pair_of(joined(c), joined(n))).first;
    } else {
        for (std::size_t i = 0; i < entries; ++i)
            c.push_back({"interface fc" + std::to_string(1 + i / 48) + "/" + std::to_string(1 + i % 48) + "." +
                             std::to_string(i),
                         "  no shutdown"});
        it = made.emplace(kind, make_pair_of(joined(c), joined(m.changed(c, 0.02)))).first;
    }
    return it->second;
}

long status_kib(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0)
            return std::stol(line.substr(n + 1));
    return -1;
}

void report_memory(benchmark::State &state, text_pair &p)
{
    cd::memory mem;
    cd::diff_store(mem, p.old_text.c_str(), p.new_text.c_str(), p.out.data());
    const double in = static_cast<double>(p.bytes());
    state.counters["input_MiB"] = in / (1 << 20);
    state.counters["peak_MiB"] = static_cast<double>(mem.peak) / (1 << 20);
    state.counters["peak_per_input"] = static_cast<double>(mem.peak) / in;

#if defined(__GLIBC__)
    malloc_trim(0);  // hand freed memory back, so the call's own growth shows
#endif
    const long before = status_kib("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the resident-set peak
    store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
    const long peak = status_kib("VmHWM:");
    if (before >= 0 && peak >= 0) {
        state.counters["rss_MiB"] = static_cast<double>(peak - before) / 1024;
        state.counters["rss_per_input"] = static_cast<double>(peak - before) * 1024 / in;
    }
}

void set_sizes(benchmark::State &state, const text_pair &p)
{
    state.counters["lines"] = static_cast<double>(p.lines());
    state.SetComplexityN(static_cast<std::int64_t>(p.lines()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes()));
}

// store_lumo_diff of the library.
void BM_Store(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(switch_pair(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
        benchmark::ClobberMemory();
    }
    set_sizes(state, p);
    report_memory(state, p);
}
BENCHMARK(BM_Store)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Parsing both texts into trees and releasing them, nothing more.
void parse_both(const text_pair &p)
{
    cd::memory mem;
    cd::parsed_tree o(mem), n(mem);
    cd::diff_text_to_tree(o, p.old_text.c_str());
    cd::diff_text_to_tree(n, p.new_text.c_str());
    benchmark::DoNotOptimize(o.top);
    benchmark::DoNotOptimize(n.top);
}

void BM_ParseOnly(benchmark::State &state)
{
    const text_pair &p = switch_pair(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        parse_both(p);
    set_sizes(state, p);
}
BENCHMARK(BM_ParseOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Fails the benchmark unless the text the quadratic algorithm stored last
// in `p.out` is the one the library stores.
void check_stores_agree(benchmark::State &state, const text_pair &p)
{
    std::vector<char> library(p.out.size(), '\0');
    store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), library.data());
    if (std::strcmp(library.data(), p.out.data()) != 0)
        lumo::bench::fail(state, "the quadratic algorithm stores another difference than the library");
}

// The quadratic algorithm on the same texts (not at 1,000,000 lines: its
// top-level list there has about 200,000 lines, which would take hours).
void BM_StoreQuadratic(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(switch_pair(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        ref::diff_store_into(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
        benchmark::ClobberMemory();
    }
    set_sizes(state, p);
    check_stores_agree(state, p);
}
BENCHMARK(BM_StoreQuadratic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Arg 0: 50,000 members in one zone; 1: 50,000 top-level interface blocks.
void BM_StoreLongList(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(long_list_pair(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
        benchmark::ClobberMemory();
    }
    set_sizes(state, p);
    report_memory(state, p);
}
BENCHMARK(BM_StoreLongList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StoreLongListQuadratic(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(long_list_pair(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ref::diff_store_into(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
        benchmark::ClobberMemory();
    }
    set_sizes(state, p);
    check_stores_agree(state, p);
}
BENCHMARK(BM_StoreLongListQuadratic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Worst case for memory: two 1,000,000-line texts with no line in common,
// so the difference holds every line of both.
void BM_StoreDisjoint(benchmark::State &state)
{
    static text_pair p = [] {
        config_maker a(1), b(2);
        const std::size_t lines = lumo::bench::smoke_scaled(1000000);
        std::vector<block> o = a.switch_config(lines), n = b.switch_config(lines);
        for (block &blk : n)
            for (std::string &l : blk)
                l += " ";  // no line of one text in the other
        return make_pair_of(joined(o), joined(n));
    }();
    for (auto _ : state) {
        store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
        benchmark::ClobberMemory();
    }
    set_sizes(state, p);
    report_memory(state, p);
}
BENCHMARK(BM_StoreDisjoint)->Unit(benchmark::kMillisecond);

// Lines of a text of `size` bytes found with memchr, as any reader of lines
// must at least do.
std::size_t split_lines(const char *text, std::size_t size)
{
    std::size_t lines = 0;
    for (const char *p = text, *end = text + size; (p = static_cast<const char *>(std::memchr(p, '\n', end - p)));
         ++p)
        ++lines;
    return lines;
}

// store_lumo_diff of `p` timed beside `baseline` (`batch` calls a turn of
// each), both in milliseconds per call, with each side's throughput.
template <class Baseline>
void store_beside(benchmark::State &state, text_pair &p, const char *baseline, Baseline baseline_work,
                  std::size_t batch)
{
    const auto times = lumo::bench::run_paired(
        state, {baseline, "store_ms", 1e3}, baseline_work,
        [&] {
            store_lumo_diff(p.old_text.c_str(), p.new_text.c_str(), p.out.data());
            benchmark::ClobberMemory();
        },
        batch, batch);
    state.counters["lines"] = static_cast<double>(p.lines());
    if (!times.turns)
        return;
    const double input_gb = static_cast<double>(p.bytes()) / 1e9;
    state.counters["input_GB_per_store_s"] = input_gb / times.subject_call;
    const std::string name = baseline;
    state.counters["input_GB_per_" + name.substr(0, name.find('_')) + "_s"] = input_gb / times.baseline_call;
}

// store_lumo_diff of the 1,000,000-line texts beside splitting both into lines.
void BM_StoreVsSplit(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(switch_pair(1000000));
    store_beside(
        state, p, "split_ms",
        [&] {
            benchmark::DoNotOptimize(split_lines(p.old_text.data(), p.old_text.size()) +
                                     split_lines(p.new_text.data(), p.new_text.size()));
        },
        1);
}
BENCHMARK(BM_StoreVsSplit)->Unit(benchmark::kMillisecond);

// A zone of 50,000 members all replaced: every line of both texts is in the
// difference (5.1 MB of stored text).
const text_pair &rewritten_zone_pair()
{
    static const text_pair p = [] {
        config_maker m(99);
        block old_zone{"zone name z_cluster vsan 10"}, new_zone{old_zone[0]};
        for (std::size_t i = 0, members = lumo::bench::smoke_scaled(50000); i < members; ++i) {
            old_zone.push_back("  member pwwn " + m.pwwn());
            new_zone.push_back("  member pwwn " + m.pwwn());
        }
        return make_pair_of(joined({{"version 9.4(1)"}, old_zone}), joined({{"version 9.4(1)"}, new_zone}));
    }();
    return p;
}

// store_lumo_diff of the rewritten zone beside parsing both texts.
void BM_RewrittenZoneStoreVsParse(benchmark::State &state)
{
    text_pair &p = const_cast<text_pair &>(rewritten_zone_pair());
    store_beside(state, p, "parse_ms", [&] { parse_both(p); }, 4);
    state.counters["stored_MB"] = static_cast<double>(std::strlen(p.out.data())) / 1e6;
}
BENCHMARK(BM_RewrittenZoneStoreVsParse)->Unit(benchmark::kMillisecond);

} // namespace
