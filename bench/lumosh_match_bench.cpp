// SPDX-License-Identifier: MIT
// lumosh's engine: matching a line and filling its pinfo record, on the
// example tree and on a generated tree of 65,536 nodes with 192-child nodes;
// and the cost of the view's index, built once at load.
#include "bench_run.hpp"
#include "engine/engine.hpp"
#include "support/big_command_tree.hpp"
#include "support/read_file.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Gives an empty vector when the file holds no whole node or fails the check, which match_and_fill
// reports as a skipped benchmark.
std::vector<array_tree_node> example_image()
{
    const std::string bytes = lumo::test::read_file(LUMO_SOURCE_DIR "/examples/switch.par");
    // The division rounds down, so trailing bytes short of a full node are left out of the copy
    // below.
    std::vector<array_tree_node> nodes(bytes.size() / sizeof(array_tree_node));
    std::memcpy(nodes.data(), bytes.data(), nodes.size() * sizeof(array_tree_node));
    // The check reads the nodes as they came from the file, so it has to run before
    // ntoh_array_tree rewrites them in place.
    if (nodes.empty() || lumo_tree_image_check(nodes.data(), nodes.size() * sizeof nodes[0], 0, nullptr) != 0)
        return {};
    ntoh_array_tree(nodes.data(), 0, 0);
    return nodes;
}

// Built on the first call and kept until exit. Callers fetch it before their timed loop, so
// reading and converting the image is not measured.
const std::vector<array_tree_node> &example() { static const auto img = example_image(); return img; }

std::vector<array_tree_node> big_image()
{
    lumo::test::tree_image img = lumo::test::big_command_tree();
    std::vector<array_tree_node> nodes(img.data(), img.data() + img.size());
    ntoh_array_tree(nodes.data(), 0, 0);
    return nodes;
}

const std::vector<array_tree_node> &big() { static const auto img = big_image(); return img; }

const lumosh::command_context session_context{"admin", "session-1", "pts/0", 1};

void match_and_fill(benchmark::State &state, const std::vector<array_tree_node> &image, const std::string &line)
{
    if (image.empty()) {
        lumo::bench::fail(state, "no image");
        return;
    }
    const lumosh::tree_view view(image, 0);
    lumosh::matched_line m;
    lumosh::tokenized_line tokens;
    for (auto _ : state) {
        lumosh::tokenize(line, tokens);
        lumosh::match(view, view.root(), line, tokens.tokens, m);
        benchmark::DoNotOptimize(m.fill_pinfo(view, session_context));
    }
    lumosh::match(view, view.root(), line, tokens.tokens, m);
    if (m.status() != lumosh::match_status::complete)
        lumo::bench::fail(state, "line does not match: " + line);
}

void BM_ExampleLine(benchmark::State &state, std::string line) { match_and_fill(state, example(), line); }
void BM_BigTreeLine(benchmark::State &state, std::string line) { match_and_fill(state, big(), line); }

// Takes the image as a function, so that registering the benchmark builds nothing. Each iteration
// times both constructing and destroying a view.
void BM_ViewIndex(benchmark::State &state, const std::vector<array_tree_node> &(*image)())
{
    const auto &img = image();
    for (auto _ : state) {
        lumosh::tree_view view(img, 0);
        benchmark::DoNotOptimize(view.size());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_ExampleLine, show_version, std::string("show version"));
BENCHMARK_CAPTURE(BM_ExampleLine, show_vsan_list, std::string("sh vsan 1-3,5,7-9 membership"));
BENCHMARK_CAPTURE(BM_ExampleLine, show_interface, std::string("show int fc 1/1 counters detailed"));
BENCHMARK_CAPTURE(BM_ExampleLine, zone_member, std::string("conf t zone name zone1 vsan 10 member pwwn 20:00:00:25:b5:00:00:01"));
BENCHMARK_CAPTURE(BM_ExampleLine, copy_uri, std::string("copy scp://user@host/path flash:file"));
BENCHMARK_CAPTURE(BM_BigTreeLine, two_keywords, std::string("a100word b050word"));
// Prefixes of keywords spelled like a000word, where the case above gives its words in full.
BENCHMARK_CAPTURE(BM_BigTreeLine, abbreviated, std::string("a000 b123 c042"));
BENCHMARK_CAPTURE(BM_BigTreeLine, keywords_and_number, std::string("a000word b100word 4242"));
BENCHMARK_CAPTURE(BM_ViewIndex, example, &example);
BENCHMARK_CAPTURE(BM_ViewIndex, big_tree, &big);
