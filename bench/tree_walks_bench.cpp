// Cost of the load walk, store walk and cycle check as images grow, and of the
// cycle check on a ladder of 30 levels that has 2^30 paths.
#include "support/text_cat.hpp"
#include "support/tree_image.hpp"

#include <benchmark/benchmark.h>

#include <random>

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

tree_image ladder(unsigned levels)
{
    tree_image img;
    std::uint16_t prev = img.add("l0");
    for (unsigned i = 1; i <= levels; ++i) {
        std::uint16_t next = img.add(lumo::test::cat("l", std::to_string(i)));
        img.attach(prev, next);
        img.attach(prev, next, true);
        prev = next;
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

void BM_CycleCheckLadder30(benchmark::State &state)
{
    auto img = ladder(30);
    for (auto _ : state)
        benchmark::DoNotOptimize(cycle_check(img.data(), 0, 0));
}
BENCHMARK(BM_CycleCheckLadder30);

} // namespace
