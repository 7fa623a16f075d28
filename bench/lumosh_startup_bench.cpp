// SPDX-License-Identifier: MIT
// lumosh start-up on a full-size image: read the file, check it, run the load
// walk and register the root, for a generated tree of 65,536 nodes in which
// every inner node has 192 children. Target: under 100 ms.
#include "bench_run.hpp"
#include "common/tree_loading.hpp"
#include "support/temp_dir.hpp"

#include <benchmark/benchmark.h>

#include <lumoboot.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Breadth first: node i's children are the next unused numbers, 192 to a
// node, until the image is full; every fourth node carries a parameter.
std::vector<array_tree_node> generated_image()
{
    std::vector<array_tree_node> nodes(LUMO_TREE_MAX_NODES);
    std::size_t next = 1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        array_tree_node &n = nodes[i];
        std::snprintf(n.NodeName, sizeof n.NodeName, "node_%zu", i);
        std::snprintf(n.Token, sizeof n.Token, "k%zu", i);
        std::snprintf(n.Help, sizeof n.Help, "Keyword %zu", i);
        n.action[3] = LUMO_ACTION_TERMINAL;
        lumo_set_be64(n.intf_mask, i % 2);
        if (i % 4 == 3) {
            lumo_set_be16(n.num_params, 1);
            lumo_set_be32(n.params[0].type, TYPE_INT);
            lumo_set_be32(n.params[0].max, 4094);
        }
        unsigned count = 0;
        for (; count < LUMO_TREE_MAX_CHILDREN && next < nodes.size(); ++count, ++next)
            lumo_set_be16(n.children[count], static_cast<std::uint16_t>(next));
        lumo_set_be16(n.num_children, static_cast<std::uint16_t>(count));
    }
    return nodes;
}

void BM_StartupOf65536Nodes(benchmark::State &state)
{
    const lumo::test::temp_dir tmp("lumosh-bench");
    const std::string path = tmp / "big.par";
    {
        const std::vector<array_tree_node> nodes = generated_image();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(nodes.data()), static_cast<std::streamsize>(nodes.size() * sizeof nodes[0]));
    }
    for (auto _ : state) {
        lumo::tools::loaded_tree tree;
        std::string error;
        if (!lumo::tools::load_tree(path, 0, tree, error)) {
            lumo::bench::fail(state, error);
            break;
        }
        benchmark::DoNotOptimize(tree.nodes.data());
    }
}
BENCHMARK(BM_StartupOf65536Nodes)->Unit(benchmark::kMillisecond)->Apply(lumo::bench::min_seconds<2>);

} // namespace
