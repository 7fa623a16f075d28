// SPDX-License-Identifier: MIT
// Tests of the load and store walks (include/lumoboot/tree.h, src/tree/image_walks.cpp).
#include "support/tree_image.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using lumo::test::tree_image;

namespace {

// Most death tests below use this text as their pattern. It holds no regular expression operators,
// so it matches itself, and the space before the newline is part of the message.
const char depth_fatal[] = "Fatal error: Tree exceeded maximum depth \n";

std::vector<unsigned char> bytes_of(tree_image &img)
{
    auto *p = reinterpret_cast<const unsigned char *>(img.data());
    // The pointers select the range constructor, so this is a copy of the image that later walks
    // can't change.
    return {p, p + img.bytes()};
}

TEST(LoadWalk, WidensInterfaceMasksOfTheOwnedSubtree)
{
    tree_image img;
    auto root = img.add("root"), a = img.add("a"), b = img.add("b"), linked = img.add("linked");
    img.attach(root, a);
    img.attach(a, b);
    img.attach(root, linked); // owned here...
    img.attach(b, linked, true); // ...and linked from below
    // A mask with bit 0 set also gets 0xC0000: 0x1 becomes 0xC0001, and 0xC0001 stays as it is.
    // Without bit 0, as in 0x2, nothing is added.
    lumo_set_be64(img[root].intf_mask, 0x1);
    lumo_set_be64(img[a].intf_mask, 0xC0001);
    lumo_set_be64(img[b].intf_mask, 0x2);
    lumo_set_be64(img[linked].intf_mask, 0x1);

    ntoh_array_tree(img.data(), root, 0);

    EXPECT_EQ(lumo_get_be64(img[root].intf_mask), 0xC0001ull);
    EXPECT_EQ(lumo_get_be64(img[a].intf_mask), 0xC0001ull);
    EXPECT_EQ(lumo_get_be64(img[b].intf_mask), 0x2ull);
    EXPECT_EQ(lumo_get_be64(img[linked].intf_mask), 0xC0001ull);
    // The widening sets 0x0C in the sixth stored byte.
    EXPECT_EQ(img[root].intf_mask[5], 0x0C);
}

TEST(LoadWalk, FixesParametersInUseOnlyWhateverTheirType)
{
    tree_image img;
    auto n = img.add("n");
    lumo_set_be16(img[n].num_params, 1);
    lumo_set_be32(img[n].params[0].type, TYPE_STRING);
    lumo_set_be64(img[n].params[0].intf_mask, 0x1);
    // This parameter has the same mask but lies beyond num_params, so it must keep its value.
    lumo_set_be64(img[n].params[1].intf_mask, 0x1);

    ntoh_array_tree(img.data(), n, 0);

    EXPECT_EQ(lumo_get_be64(img[n].params[0].intf_mask), 0xC0001ull);
    EXPECT_EQ(lumo_get_be64(img[n].params[1].intf_mask), 0x1ull);
}

TEST(LoadWalk, ParameterFixUpIsIdempotentAndTouchesOnlyTheMask)
{
    array_tree_param p;
    std::memset(&p, 0xA5, sizeof p);
    lumo_set_be64(p.intf_mask, 0x1);
    // Taken after the mask is set, so the two records can differ only by what the calls below do.
    array_tree_param before = p;

    ntoh_parameter(&p);
    ntoh_parameter(&p);

    EXPECT_EQ(lumo_get_be64(p.intf_mask), 0xC0001ull);
    // Putting the old mask back lets the memcmp cover the remaining bytes, where the filler would
    // reveal a stray write.
    std::memcpy(p.intf_mask, before.intf_mask, sizeof p.intf_mask);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

TEST(StoreWalk, ChangesNoByte)
{
    tree_image img;
    auto root = img.chain(31);
    for (std::size_t i = 0; i < img.size(); ++i) {
        // The load walk would widen these masks, so finding them unchanged shows that the store
        // walk leaves them alone.
        lumo_set_be64(img[i].intf_mask, 0x1);
        lumo_set_be16(img[i].num_params, 2);
        lumo_set_be64(img[i].params[0].intf_mask, 0x1);
    }
    const auto before = bytes_of(img);
    hton_array_tree(img.data(), root, 0);
    hton_parameter(&img[0].params[0]);
    EXPECT_EQ(bytes_of(img), before);
}

TEST(Walks, NullImageDoesNothing)
{
    ntoh_array_tree(nullptr, 0, 0);
    hton_array_tree(nullptr, 0, 0);
    // With depth 99 the walk would end the process if it checked the limit before the null image.
    ntoh_array_tree(nullptr, 0, 99);
}

TEST(Walks, SubtreeHeaderIsUnchanged)
{
    // A byte swap would leave 0 and 0xffffffff unchanged, so 1 and 0x12345678 are the values that
    // would expose one.
    for (uint32_t w : {0u, 1u, 0x12345678u, 0xffffffffu}) {
        EXPECT_EQ(ntoh_subtree_header(w), w);
        EXPECT_EQ(hton_subtree_header(w), w);
    }
}

TEST(Walks, ChainOfThirtyOneNodesPasses)
{
    tree_image img;
    auto root = img.chain(31);
    // The last node is at depth 30, the deepest allowed. Coming back from both walks is the check,
    // as a failure would end the test program.
    ntoh_array_tree(img.data(), root, 0);
    hton_array_tree(img.data(), root, 0);
}

// A node with all 192 children: the walks reach the last entry, and tell a
// link there (the last byte of the mask in use) from an owned child.
TEST(Walks, ReachTheLastOfAllChildren)
{
    tree_image img;
    const auto root = img.add("root");
    for (unsigned i = 0; i + 1 < LUMO_TREE_MAX_CHILDREN; ++i)
        img.attach(root, img.add("kid"));
    const auto last = img.add("last"), linked = img.add("linked");
    img.attach(root, last);
    img.attach(last, linked);
    lumo_set_be64(img[last].intf_mask, 0x1);
    lumo_set_be64(img[linked].intf_mask, 0x1);
    ASSERT_EQ(lumo_get_be16(img[root].num_children), 192u);

    auto stored = bytes_of(img);
    hton_array_tree(img.data(), root, 0);
    EXPECT_EQ(bytes_of(img), stored);
    ntoh_array_tree(img.data(), root, 0);
    EXPECT_EQ(lumo_get_be64(img[last].intf_mask), 0xC0001ull);
    EXPECT_EQ(lumo_get_be64(img[linked].intf_mask), 0xC0001ull);
    EXPECT_EQ(cycle_check(img.data(), root, 0), 0);

    // Entry 191 a link back to the root: not walked, but a cycle.
    lumo_set_be64(img[last].intf_mask, 0x1);
    lumo_set_be16(img[root].children[191], root);
    img[root].childlist_mask[23] = 0x80;
    ntoh_array_tree(img.data(), root, 0);
    EXPECT_EQ(lumo_get_be64(img[last].intf_mask), 0x1ull);
    EXPECT_EQ(cycle_check(img.data(), root, 0), 1);
}

TEST(Walks, LinkBackToParentIsNotFollowed)
{
    tree_image img;
    auto parent = img.add("parent"), kid = img.add("kid");
    img.attach(parent, kid);
    // If the walks followed this link they would go round between the two nodes until the depth
    // limit ended the process.
    img.attach(kid, parent, true);
    ntoh_array_tree(img.data(), parent, 0);
    hton_array_tree(img.data(), parent, 0);
}

// The default death-test style (fork only): the "threadsafe" style runs the
// test program again through execv, which the cross suite under qemu-user
// cannot do.
using WalksDeathTest = ::testing::Test;

TEST(WalksDeathTest, TooDeepEndsTheProcess)
{
    tree_image img;
    // One node more than the limit allows: the last of the 32 is at depth 31. Each statement runs
    // in its own child process, so the second walk sees an unchanged image.
    auto root = img.chain(32);
    EXPECT_EXIT(ntoh_array_tree(img.data(), root, 0), ::testing::ExitedWithCode(255), depth_fatal);
    EXPECT_EXIT(hton_array_tree(img.data(), root, 0), ::testing::ExitedWithCode(255), depth_fatal);
}

TEST(WalksDeathTest, SelfOwnedChildEndsTheProcess)
{
    tree_image img;
    auto n = img.add("self");
    // No visited nodes need to be recorded for this to end; the depth limit alone stops the
    // recursion.
    img.attach(n, n);
    EXPECT_EXIT(ntoh_array_tree(img.data(), n, 0), ::testing::ExitedWithCode(255), depth_fatal);
}

TEST(WalksDeathTest, StartingPastTheLimitFailsBeforeReading)
{
    tree_image img;
    img.add("leaf");
    // A leaf has no children to descend to, so the error comes from the starting depth itself.
    EXPECT_EXIT(ntoh_array_tree(img.data(), 0, 31), ::testing::ExitedWithCode(255), depth_fatal);
    // The node number is never read, so even a node outside the image is safe.
    EXPECT_EXIT(hton_array_tree(img.data(), 60000, 31), ::testing::ExitedWithCode(255), depth_fatal);
}

// The message is the exact 42 characters, alone on stderr.
TEST(WalksDeathTest, FatalMessageIsExact)
{
    tree_image img;
    img.add("leaf");
    EXPECT_EQ(sizeof depth_fatal - 1, 42u);
    // The anchors reject any other text on stderr, which the unanchored pattern of the tests above
    // would let through.
    EXPECT_EXIT(ntoh_array_tree(img.data(), 0, 31), ::testing::ExitedWithCode(255),
                "^Fatal error: Tree exceeded maximum depth \n$");
}

} // namespace
