// SPDX-License-Identifier: MIT
// Tests of the image check (include/lumoboot/tree_check.h, src/tree/image_check.cpp).
#include "support/tree_image.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

using lumo::test::tree_image;

namespace {

// A small valid image: root with an owned child and a link back to the root.
tree_image small_image()
{
    tree_image img;
    // Nodes are numbered in the order they are added: root is 0 and kid is 1, 2000 bytes in all.
    // The table below counts on both numbers.
    auto root = img.add("root"), kid = img.add("kid");
    img.attach(root, kid);
    // This link fills the kid's children[0], so whatever a test attaches to node 1 later lands in
    // children[1].
    img.attach(kid, root, true);
    return img;
}

TEST(ImageCheck, AcceptsValidImages)
{
    auto img = small_image();
    lumo_image_fault fault;
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, &fault), 0);
    // The root argument may name a node other than 0, and the fault pointer may be null when the
    // caller wants the verdict alone.
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 1, nullptr), 0);

    tree_image chain;
    // 31 nodes put the last one 30 levels below the root, the deepest that passes. The "too deep"
    // row has one node more and is refused.
    chain.chain(31);
    EXPECT_EQ(lumo_tree_image_check(chain.data(), chain.bytes(), 0, nullptr), 0);
}

TEST(ImageCheck, ParametersNotInUseAreNotRead)
{
    auto img = small_image();
    lumo_set_be16(img[0].num_params, 1);
    // With num_params at 1 only params[0] is in use. The same unterminated help text is a fault
    // once the count reaches 2, as the "unterminated parameter help" row shows.
    std::memset(img[0].params[1].help, 'x', sizeof img[0].params[1].help);
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, nullptr), 0);
}

// One way to spoil the small image, with the exact fault the check must report for it.
struct corrupt_case {
    const char *what;
    // Null when the image itself stays intact and only the size or the root is wrong.
    std::function<void(tree_image &)> damage;
    std::size_t size_delta; // bytes removed from the end
    int root;
    // -1, with an empty field name, when the fault lies in the image size or the root and not in a
    // node.
    int node;
    const char *field;
    const char *message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// corrupt_case. Without it a failure would print the raw bytes of the struct.
void PrintTo(const corrupt_case &c, std::ostream *os) { *os << c.what; }

class ImageCheckRejects : public ::testing::TestWithParam<corrupt_case> {};

TEST_P(ImageCheckRejects, NamesTheFirstFault)
{
    const auto &c = GetParam();
    auto img = small_image();
    // Calling an empty std::function throws, hence the test.
    if (c.damage)
        c.damage(img);
    lumo_image_fault fault;
    // Fills the struct with a pattern, so a member that the check leaves unwritten cannot match by
    // luck, not even the -1 and the empty field of whole-image faults.
    std::memset(&fault, 0x55, sizeof fault);
    // The size is taken after the damage, so nodes that a row has added are counted. For
    // "truncated" it is 2000 - 10 = 1990.
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes() - c.size_delta, c.root, &fault), -1);
    EXPECT_EQ(fault.node, c.node);
    EXPECT_STREQ(fault.field, c.field);
    EXPECT_STREQ(fault.message, c.message);
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes() - c.size_delta, c.root, nullptr), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageCheckRejects,
    ::testing::Values(
        corrupt_case{"truncated", nullptr, 10, 0, -1, "",
                     "image size 1990 is not a whole number of 1000-byte nodes"},
        corrupt_case{"empty", nullptr, 2000, 0, -1, "", "the image is empty"},
        corrupt_case{"root outside", nullptr, 0, 2, -1, "", "root node 2 is outside the image of 2 nodes"},
        corrupt_case{"negative root", nullptr, 0, -1, -1, "", "root node -1 is outside the image of 2 nodes"},
        corrupt_case{"too many params", [](tree_image &i) { lumo_set_be16(i[1].num_params, 3); }, 0, 0, 1,
                     "num_params", "node 1: num_params is 3, over the capacity of 2"},
        corrupt_case{"too many children", [](tree_image &i) { lumo_set_be16(i[0].num_children, 193); }, 0, 0,
                     0, "num_children", "node 0: num_children is 193, over the capacity of 192"},
        corrupt_case{"child out of range", [](tree_image &i) { i.attach(1, 7); }, 0, 0, 1, "children[1]",
                     "node 1: children[1] is 7, outside the image of 2 nodes"},
        // The first number past the last node, from which a walk would read
        // one record past the image.
        corrupt_case{"child equal to the node count", [](tree_image &i) { i.attach(1, 2); }, 0, 0, 1, "children[1]",
                     "node 1: children[1] is 2, outside the image of 2 nodes"},
        corrupt_case{"unterminated name",
                     [](tree_image &i) { std::memset(i[1].NodeName, 'n', sizeof i[1].NodeName); }, 0, 0, 1,
                     "NodeName", "node 1: NodeName is not terminated within its 64 bytes"},
        corrupt_case{"unterminated generator",
                     [](tree_image &i) {
                         std::memset(i[0].subtree_config_generator, 'g', sizeof i[0].subtree_config_generator);
                     },
                     0, 0, 0, "subtree_config_generator",
                     "node 0: subtree_config_generator is not terminated within its 48 bytes"},
        corrupt_case{"unterminated parameter help",
                     [](tree_image &i) {
                         lumo_set_be16(i[0].num_params, 2);
                         std::memset(i[0].params[1].help, 'h', sizeof i[0].params[1].help);
                     },
                     0, 0, 0, "params[1].help", "node 0: params[1].help is not terminated within its 64 bytes"},
        corrupt_case{"owned cycle", [](tree_image &i) { i.attach(1, 0); }, 0, 0, 1, "children[1]",
                     "node 1: children[1] (node 0) closes a cycle through owned children"},
        corrupt_case{"owned self", [](tree_image &i) { i.attach(0, 0); }, 0, 0, 0, "children[1]",
                     "node 0: children[1] (node 0) closes a cycle through owned children"},
        corrupt_case{"too deep",
                     [](tree_image &i) {
                         // root -> kid -> 30 more: 32 nodes on one owned path
                         std::uint16_t prev = 1;
                         for (int k = 0; k < 30; ++k) {
                             auto next = i.add("deep");
                             i.attach(prev, next);
                             prev = next;
                         }
                     },
                     0, 0, 30, "children[0]", "node 30: children[0] (node 31) leads deeper than 30 levels below the root"},
        // Found by fuzzing: two owned entries for one node.
        corrupt_case{"owned twice by one node", [](tree_image &i) { i.attach(0, 1); }, 0, 0, 0, "children[1]",
                     "node 0: children[1] (node 1) is owned a second time"},
        corrupt_case{"owned by two nodes",
                     [](tree_image &i) {
                         auto other = i.add("other"), shared = i.add("shared");
                         i.attach(0, other);
                         i.attach(1, shared);
                         i.attach(other, shared);
                     },
                     0, 0, 2, "children[0]", "node 2: children[0] (node 3) is owned a second time"}),
    [](const ::testing::TestParamInfo<corrupt_case> &info) {
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// A node owned twice on every level: 2^30 owned paths out of 31 nodes, which
// the walks and the dump would each follow. Links to one node are fine.
TEST(ImageCheck, RejectsSharedOwnedSubtreesButNotSharedLinks)
{
    tree_image ladder;
    ladder.ladder(30, false);
    lumo_image_fault fault;
    EXPECT_EQ(lumo_tree_image_check(ladder.data(), ladder.bytes(), 0, &fault), -1);
    // In the walks' order the first owned path runs to the bottom first.
    EXPECT_STREQ(fault.message, "node 29: children[1] (node 30) is owned a second time");

    // Covers nodes 0 to 29; node 30 is the bottom and has no entries. Bit 1 of the mask stands for
    // children[1], so children[0] stays owned and each node keeps one owner.
    for (std::uint16_t k = 0; k + 1 < 31; ++k)
        ladder[k].childlist_mask[0] = 0x02; // the second entry a link
    EXPECT_EQ(lumo_tree_image_check(ladder.data(), ladder.bytes(), 0, nullptr), 0);
}

// Every text field the walks and the dump print must end within its bytes;
// one that ends in its very last byte is sound.
TEST(ImageCheck, EveryTextFieldMustBeTerminated)
{
    struct text_field {
        const char *name;
        std::size_t offset, size;
    };
    constexpr std::size_t params = offsetof(array_tree_node, params), param_help = offsetof(array_tree_param, help);
#define LUMO_TEXT_FIELD(f) text_field{#f, offsetof(array_tree_node, f), sizeof(array_tree_node::f)}
    const text_field fields[] = {
        LUMO_TEXT_FIELD(NodeName),     LUMO_TEXT_FIELD(Token),
        LUMO_TEXT_FIELD(Help),         LUMO_TEXT_FIELD(SubMode_Help),
        LUMO_TEXT_FIELD(SubMode_Prompt), LUMO_TEXT_FIELD(Func_ID),
        LUMO_TEXT_FIELD(module_id),    LUMO_TEXT_FIELD(subtree_config_generator),
        {"params[0].help", params + param_help, 64},
        {"params[1].help", params + sizeof(array_tree_param) + param_help, 64},
    };
#undef LUMO_TEXT_FIELD
    for (const text_field &f : fields) {
        SCOPED_TRACE(f.name);
        auto img = small_image();
        lumo_set_be16(img[1].num_params, 2);
        auto *bytes = reinterpret_cast<unsigned char *>(&img[1]) + f.offset;
        std::memset(bytes, 'x', f.size - 1);
        EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, nullptr), 0);
        bytes[f.size - 1] = 'x';
        lumo_image_fault fault;
        EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, &fault), -1);
        EXPECT_EQ(fault.node, 1);
        EXPECT_STREQ(fault.field, f.name);
        EXPECT_EQ(std::string(fault.message),
                  "node 1: " + std::string(f.name) + " is not terminated within its " + std::to_string(f.size) +
                      " bytes");
    }
}

// A node may have all 192 children; the last of them is checked like the first.
TEST(ImageCheck, ANodeMayHaveAllItsChildren)
{
    tree_image img;
    const auto root = img.add("root");
    for (unsigned i = 0; i < LUMO_TREE_MAX_CHILDREN; ++i)
        img.attach(root, img.add("kid"));
    ASSERT_EQ(lumo_get_be16(img[root].num_children), 192u);
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, nullptr), 0);

    lumo_set_be16(img[root].children[191], static_cast<std::uint16_t>(img.size()));
    lumo_image_fault fault;
    EXPECT_EQ(lumo_tree_image_check(img.data(), img.bytes(), 0, &fault), -1);
    EXPECT_STREQ(fault.field, "children[191]");
}

TEST(ImageCheck, RejectsNullAndOversizedImages)
{
    lumo_image_fault fault;
    // 1000 bytes is a whole node, so the size gives no cause for refusal and the null pointer
    // must.
    EXPECT_EQ(lumo_tree_image_check(nullptr, 1000, 0, &fault), -1);
    EXPECT_STREQ(fault.message, "no image");
    // Rejected from the size alone, before any node is read.
    auto img = small_image();
    // The buffer really holds 2000 bytes, so a check that trusted this size and walked the nodes
    // would read far past its end. Child entries are 16 bits wide and can number no more than
    // 65536 nodes.
    EXPECT_EQ(lumo_tree_image_check(img.data(), std::size_t{65537} * 1000, 0, &fault), -1);
    EXPECT_STREQ(fault.message, "the image holds 65537 nodes, over the limit of 65536");
}

} // namespace
