// SPDX-License-Identifier: MIT
// Cost of the load walk, store walk and cycle check as images grow, and the
// cycle check beside the plain recursion (every path explored) on wide, deep
// and linked images, on the 31-node chain and cycle and on a ladder of 30
// levels that has 2^30 paths: `ratio` below 1 means the library is faster.
// A paired benchmark first checks that both give the same answer.
// items_per_second: the image's nodes ÷ one call's time.
#include "bench_run.hpp"
#include "paired_timing.hpp"
#include "support/plain_cycle_check.hpp"
#include "support/text_cat.hpp"
#include "support/tree_image.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using lumo::test::plain_cycle_check;
using lumo::test::tree_image;

namespace {

// An 8-ary tree of owned children, plus one link per node to a random node
// one or more levels below it: acyclic and shallow, so every check explores
// the whole image.
tree_image wide_image(unsigned nodes)
{
    tree_image img;
    std::vector<unsigned> level(nodes), first_of_level{0};
    img.add("n0");
    for (unsigned i = 1; i < nodes; ++i) {
        img.add(lumo::test::cat("n", std::to_string(i)));
        const unsigned parent = (i - 1) / 8;
        level[i] = level[parent] + 1;
        if (level[i] == first_of_level.size())
            first_of_level.push_back(i);
        img.attach(static_cast<std::uint16_t>(parent), static_cast<std::uint16_t>(i));
    }
    first_of_level.push_back(nodes);
    std::mt19937 rng(7);
    for (unsigned i = 0; i < nodes; ++i) {
        const unsigned lo = first_of_level[level[i] + 1];
        if (lo >= nodes)
            continue;
        img.attach(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(lo + rng() % (nodes - lo)), true);
        lumo_set_be64(img[i].intf_mask, 0x1);
    }
    return img;
}

// Every node but the first hangs below a recent node, as long as that stays
// within the depth limit, else below a random shallower one: long owned
// chains that end 30 levels down, no links.
tree_image deep_image(unsigned nodes)
{
    tree_image img;
    std::vector<unsigned> level{0};
    img.add("d0");
    std::mt19937 rng(11);
    for (unsigned i = 1; i < nodes; ++i) {
        unsigned parent = i - 1 - std::min<unsigned>(i - 1, rng() % 3);
        while (level[parent] >= 30)
            parent = rng() % i;
        img.add(lumo::test::cat("d", std::to_string(i)));
        img.attach(static_cast<std::uint16_t>(parent), static_cast<std::uint16_t>(i));
        level.push_back(level[parent] + 1);
    }
    return img;
}

// 96 owned children per inner node, and as many links from it to random
// nodes on deeper levels: the shape of a large parse tree whose commands
// share subtrees through links.
tree_image linked_image(unsigned nodes)
{
    tree_image img;
    std::vector<unsigned> level(nodes), first_of_level{0};
    img.add("k0");
    for (unsigned i = 1; i < nodes; ++i) {
        img.add(lumo::test::cat("k", std::to_string(i)));
        const unsigned parent = (i - 1) / 96;
        level[i] = level[parent] + 1;
        if (level[i] == first_of_level.size())
            first_of_level.push_back(i);
        img.attach(static_cast<std::uint16_t>(parent), static_cast<std::uint16_t>(i));
    }
    first_of_level.push_back(nodes);
    std::mt19937 rng(5);
    for (unsigned i = 0; i < nodes && lumo_get_be16(img[i].num_children) > 0; ++i) {
        const unsigned lo = first_of_level[level[i] + 1];
        for (unsigned k = 0; k < 96; ++k)
            img.attach(static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(lo + rng() % (nodes - lo)), true);
    }
    return img;
}

void BM_CycleCheck(benchmark::State &state)
{
    auto img = wide_image(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(cycle_check(img.data(), 0, 0));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CycleCheck)->Arg(1000)->Arg(10000)->Arg(65536)->Complexity(benchmark::oN);

void BM_LoadWalk(benchmark::State &state)
{
    auto img = wide_image(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        ntoh_array_tree(img.data(), 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadWalk)->Arg(1000)->Arg(10000)->Arg(65536)->Complexity(benchmark::oN);

void BM_StoreWalk(benchmark::State &state)
{
    auto img = wide_image(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        hton_array_tree(img.data(), 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreWalk)->Arg(1000)->Arg(10000)->Arg(65536)->Complexity(benchmark::oN);

// The library's check beside the plain recursion on one image, from its
// first node at depth 0; both must give the same answer.
void paired_check(benchmark::State &state, tree_image img, std::size_t plain_batch = 0)
{
    const int expected = cycle_check(img.data(), 0, 0);
    if (plain_cycle_check(img.data(), 0, 0) != expected) {
        lumo::bench::fail(state, "the two checks disagree");
        return;
    }
    lumo::bench::run_paired(
        state, {"plain_us", "library_us"},
        [&] { benchmark::DoNotOptimize(plain_cycle_check(img.data(), 0, 0)); },
        [&] { benchmark::DoNotOptimize(cycle_check(img.data(), 0, 0)); }, plain_batch);
    state.counters["answer"] = expected;
    state.counters["nodes"] = static_cast<double>(img.size());
}

void BM_CycleCheckVsPlainWide(benchmark::State &state)
{
    paired_check(state, wide_image(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_CycleCheckVsPlainWide)->Arg(1000)->Arg(10000)->Arg(65536);

void BM_CycleCheckVsPlainDeep(benchmark::State &state)
{
    paired_check(state, deep_image(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_CycleCheckVsPlainDeep)->Arg(1000)->Arg(10000)->Arg(65536);

void BM_CycleCheckVsPlainLinked(benchmark::State &state)
{
    paired_check(state, linked_image(static_cast<unsigned>(state.range(0))));
}
BENCHMARK(BM_CycleCheckVsPlainLinked)->Arg(1000)->Arg(10000)->Arg(65536);

// Arg 0: a chain of 31 owned nodes (depths 0 to 30: no fault); 1: the same
// chain with a link from its last node back to its first (a cycle).
void BM_CycleCheckVsPlainChain31(benchmark::State &state)
{
    tree_image img;
    img.chain(31);
    if (state.range(0) == 1)
        img.attach(30, 0, true);
    paired_check(state, std::move(img));
}
BENCHMARK(BM_CycleCheckVsPlainChain31)->Arg(0)->Arg(1);

// The plain recursion follows all 2^31 - 1 paths once per turn (seconds).
void BM_CycleCheckVsPlainLadder30(benchmark::State &state)
{
    tree_image img;
    img.ladder(30);
    paired_check(state, std::move(img), 1);
}
BENCHMARK(BM_CycleCheckVsPlainLadder30)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CycleCheckLadder30(benchmark::State &state)
{
    tree_image img;
    img.ladder(30);
    if (cycle_check(img.data(), 0, 0) != 0) {
        lumo::bench::fail(state, "the ladder of 30 levels is found too deep");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(cycle_check(img.data(), 0, 0));
}
BENCHMARK(BM_CycleCheckLadder30);

} // namespace
