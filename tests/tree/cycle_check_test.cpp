// SPDX-License-Identifier: MIT
// Tests of the cycle check (include/lumoboot/tree.h, src/tree/cycle_check.cpp).
#include "support/plain_cycle_check.hpp"
#include "support/text_cat.hpp"
#include "support/tree_image.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

using lumo::test::plain_cycle_check;
using lumo::test::tree_image;

namespace {

TEST(CycleCheck, ChainsAroundTheLimit)
{
    tree_image ok, deep;
    auto a = ok.chain(31), b = deep.chain(32);
    EXPECT_EQ(cycle_check(ok.data(), a, 0), 0);
    EXPECT_EQ(cycle_check(deep.data(), b, 0), 1);
    // Starting lower in the same chain shortens the path.
    EXPECT_EQ(cycle_check(deep.data(), 1, 0), 0);
    // Starting deeper makes the same chain too long.
    EXPECT_EQ(cycle_check(ok.data(), a, 1), 1);
}

TEST(CycleCheck, FollowsLinks)
{
    tree_image img;
    auto parent = img.add("parent"), kid = img.add("kid");
    img.attach(parent, kid);
    img.attach(kid, parent, true);
    EXPECT_EQ(cycle_check(img.data(), parent, 0), 1);
}

TEST(CycleCheck, StartDepthAndNullImage)
{
    tree_image img;
    img.add("leaf");
    EXPECT_EQ(cycle_check(img.data(), 0, 31), 1);
    EXPECT_EQ(cycle_check(img.data(), 0, 30), 0);
    EXPECT_EQ(cycle_check(img.data(), 0, -5), 0);
    EXPECT_EQ(cycle_check(nullptr, 0, 0), 0);
    EXPECT_EQ(cycle_check(nullptr, 0, 31), 0);
}

TEST(CycleCheck, NegativeStartDepthAllowsLongerPaths)
{
    tree_image img;
    auto root = img.chain(40);
    EXPECT_EQ(cycle_check(img.data(), root, -9), 0);
    EXPECT_EQ(cycle_check(img.data(), root, -8), 1);
    img.attach(static_cast<uint16_t>(img.size() - 1), root, true);
    EXPECT_EQ(cycle_check(img.data(), root, -1000), 1);
}

TEST(CycleCheck, ChildrenCountZeroIgnoresEntries)
{
    tree_image img;
    auto n = img.add("n");
    lumo_set_be16(img[n].children[0], n); // stale entry beyond the count
    EXPECT_EQ(cycle_check(img.data(), n, 0), 0);
}

TEST(CycleCheck, SharedSubtreesAreNotReexplored)
{
    // 2^30 paths: only a check that does not walk each of them ends in time.
    tree_image img;
    const auto top = img.ladder(30);
    EXPECT_EQ(cycle_check(img.data(), top, 0), 0);
    EXPECT_EQ(cycle_check(img.data(), top, 1), 1);

    // Three entries a rung: 3^30 paths, which no walk of each one would
    // finish in a lifetime, however fast.
    tree_image wide;
    std::uint16_t prev = wide.add("w0");
    for (unsigned level = 1; level <= 30; ++level) {
        const std::uint16_t next = wide.add("w");
        for (int k = 0; k < 3; ++k)
            wide.attach(prev, next, k > 0);
        prev = next;
    }
    EXPECT_EQ(cycle_check(wide.data(), 0, 0), 0);
    EXPECT_EQ(cycle_check(wide.data(), 0, 1), 1);
}

// A shared node reached by two paths of different lengths, the deepest
// path below it ending at the limit or one past it. The shorter path comes
// first, so the check meets the node again already explored and must add
// the longer path's length to what it remembered below the node; the other
// way round too. A ladder hung first below the start shows the sharing, so
// that from a start at depth 0 the check gives way to its remembering search
// as well; from a negative depth it remembers from the start.
TEST(CycleCheck, SharedNodeReachedByPathsOfDifferentLengths)
{
    unsigned answered_one = 0, cases = 0;
    for (unsigned first = 1; first <= 5; ++first)
        for (unsigned second = 1; second <= 5; ++second) {
            if (first == second)
                continue;
            for (const int depth : {-3, 0, 2})
                for (const int past : {-1, 0, 1}) {
                    // Nodes on the longest path: depth + max(first, second) + below + 1 = 31 + past.
                    const int below = 30 + past - depth - static_cast<int>(std::max(first, second));
                    for (const bool links : {false, true}) {
                        tree_image img;
                        const auto start = img.add("start");
                        img.attach(start, img.ladder(8), links);
                        std::uint16_t shared = 0;
                        std::vector<std::uint16_t> ends;
                        for (const unsigned steps : {first, second}) {
                            // A chain of steps - 1 nodes below the start, then the shared node.
                            std::uint16_t at = start;
                            for (unsigned k = 1; k < steps; ++k) {
                                const auto next = img.add("p");
                                img.attach(at, next);
                                at = next;
                            }
                            ends.push_back(at);
                        }
                        shared = img.chain(static_cast<unsigned>(below) + 1);
                        img.attach(ends[0], shared);
                        img.attach(ends[1], shared, links);
                        const int expected = plain_cycle_check(img.data(), start, depth);
                        ASSERT_EQ(expected, past > 0 ? 1 : 0);
                        answered_one += static_cast<unsigned>(expected);
                        ++cases;
                        EXPECT_EQ(cycle_check(img.data(), start, depth), expected)
                            << "paths of " << first << " and " << second << ", " << below << " below, depth "
                            << depth << (links ? ", the second a link" : "");
                    }
                }
        }
    EXPECT_EQ(answered_one * 3, cases);
}

// Random small images with owned children, links, cycles and chains near the
// limit: the answer must equal that of the plain exploration.
TEST(CycleCheck, MatchesPlainExplorationOnRandomImages)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        const unsigned nodes = 1 + rng() % 40;
        tree_image img;
        for (unsigned i = 0; i < nodes; ++i)
            img.add(lumo::test::cat("n", std::to_string(i)));
        const unsigned style = seed % 4;
        for (unsigned i = 0; i < nodes; ++i) {
            const unsigned kids = rng() % 4;
            for (unsigned k = 0; k < kids; ++k) {
                unsigned target;
                if (style == 0) // forward only: acyclic, many long paths
                    target = i + 1 + rng() % 3;
                else if (style == 1) // mostly forward, occasionally backwards
                    target = rng() % 10 ? i + 1 + rng() % 2 : rng() % nodes;
                else
                    target = rng() % nodes;
                if (target >= nodes)
                    continue;
                img.attach(static_cast<uint16_t>(i), static_cast<uint16_t>(target), rng() % 2);
            }
        }
        const int depth = static_cast<int>(rng() % 33) - 1;
        const int start = static_cast<int>(rng() % nodes);
        // The plain version is exponential: keep it to images it finishes.
        const int expected = plain_cycle_check(img.data(), start, depth);
        EXPECT_EQ(cycle_check(img.data(), start, depth), expected)
            << "seed " << seed << " start " << start << " depth " << depth;
    }
}

// Images of more than 16,384 nodes whose start links last to a far node, as
// large images with many links do: the check then remembers the leaves it
// has met and passes them when met again. Random links among twenty nodes
// near the start and twenty far away, chains that pass the limit, cycles:
// the answer must equal that of the plain exploration, also for a leaf met
// again one level past the limit.
TEST(CycleCheck, MatchesPlainExplorationOnLargeLinkedImages)
{
    constexpr unsigned near = 20, active = 40, far_first = 16400;
    const auto id = [](unsigned j) { return static_cast<uint16_t>(j < near ? j : far_first + j - near); };
    tree_image img;
    while (img.size() < far_first + active - near)
        img.add(lumo::test::cat("n", std::to_string(img.size())));
    // The far leaf is met first one level below the start, then from the
    // end of a chain of 30 nodes, past the limit.
    const uint16_t leaf = id(active - 1);
    img.attach(0, leaf, true);
    img.attach(0, 1);
    for (uint16_t j = 1; j < 30; ++j)
        img.attach(j, static_cast<uint16_t>(j + 1));
    img.attach(30, leaf, true);
    img.attach(0, leaf, true);
    EXPECT_EQ(plain_cycle_check(img.data(), 0, 0), 1);
    EXPECT_EQ(cycle_check(img.data(), 0, 0), 1);
    const auto clear = [&img](uint16_t node) {
        lumo_set_be16(img[node].num_children, 0);
        std::memset(img[node].childlist_mask, 0, sizeof img[node].childlist_mask);
    };
    for (uint16_t j = 0; j <= 30; ++j)
        clear(j);

    unsigned answered_one = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        for (unsigned j = 0; j < active; ++j)
            clear(id(j));
        std::mt19937 rng(seed);
        for (unsigned j = 0; j < active; ++j)
            for (unsigned k = 0, kids = rng() % 4; k < kids; ++k) {
                // Mostly one to three steps on, as chains run; now and then anywhere.
                const unsigned target = seed % 3 && rng() % 8 ? j + 1 + rng() % 3 : rng() % active;
                if (target < active)
                    img.attach(id(j), id(target), rng() % 2);
            }
        img.attach(id(0), id(near + rng() % (active - near)), true);
        const int expected = plain_cycle_check(img.data(), 0, 0);
        answered_one += expected;
        EXPECT_EQ(cycle_check(img.data(), 0, 0), expected) << "seed " << seed;
    }
    EXPECT_GT(answered_one, 10u);
    EXPECT_LT(answered_one, 110u);
}

// Layered images with much sharing below a short chain: each node enters
// one to three nodes of the next layer (owned or as links), now and then
// one of any layer (perhaps closing a cycle). From depths around the one at
// which the deepest layer meets the limit, the check walks plainly, gives
// way part of the way through, and must still answer as the plain
// exploration does.
TEST(CycleCheck, MatchesPlainExplorationWhereSharingShows)
{
    unsigned answered_one = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        tree_image img;
        const unsigned lead_length = 1 + rng() % 4, layers = 8 + rng() % 8, width = 2 + rng() % 5;
        const auto lead = img.chain(lead_length);
        const unsigned first = static_cast<unsigned>(img.size()), nodes = layers * width;
        for (unsigned i = 0; i < nodes; ++i)
            img.add(lumo::test::cat("f", std::to_string(i)));
        img.attach(static_cast<uint16_t>(first - 1), static_cast<uint16_t>(first));
        for (unsigned i = 0; i + width < nodes; ++i)
            for (unsigned k = 0, kids = 1 + rng() % 3; k < kids; ++k) {
                const unsigned next_layer = (i / width + 1) * width;
                const unsigned target = rng() % 40 ? next_layer + rng() % width : rng() % nodes;
                img.attach(static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + target), rng() % 2);
            }
        const int depth = 31 - static_cast<int>(lead_length + layers) + static_cast<int>(rng() % 3) - 1;
        const int expected = plain_cycle_check(img.data(), lead, depth);
        answered_one += expected;
        EXPECT_EQ(cycle_check(img.data(), lead, depth), expected) << "seed " << seed << " depth " << depth;
    }
    EXPECT_GT(answered_one, 5u);
    EXPECT_LT(answered_one, 55u);
}

} // namespace
