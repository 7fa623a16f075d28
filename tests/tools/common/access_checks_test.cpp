// SPDX-License-Identifier: MIT
// Tests of a node's permission bits against the user's (tools/common/access_checks.cpp):
// --perms holds bits 0 to 31, the node's mask 128 bits.
#include "common/access_checks.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace lumo::tools {
namespace {

array_tree_node node_with_bits(std::initializer_list<unsigned> bits)
{
    array_tree_node n;
    std::memset(&n, 0, sizeof n);
    for (unsigned b : bits)
        n.permissions_mask[b / 8] |= static_cast<unsigned char>(1u << (b % 8)); // stored bit order
    return n;
}

TEST(NodePermitted, EveryBitOfTheUsersWordCounts)
{
    EXPECT_TRUE(node_permitted(node_with_bits({}), 0));
    for (unsigned bit : {0u, 1u, 7u, 8u, 30u, 31u}) {
        SCOPED_TRACE(bit);
        EXPECT_TRUE(node_permitted(node_with_bits({bit}), UINT32_C(1) << bit));
        EXPECT_FALSE(node_permitted(node_with_bits({bit}), ~(UINT32_C(1) << bit)));
    }
    // Bits 32 to 127 lie beyond what a user can hold: refused to everyone.
    EXPECT_FALSE(node_permitted(node_with_bits({32}), UINT32_MAX));
    EXPECT_FALSE(node_permitted(node_with_bits({127}), UINT32_MAX));
    EXPECT_TRUE(node_permitted(node_with_bits({31, 127}), UINT32_C(1) << 31));
}

} // namespace
} // namespace lumo::tools
