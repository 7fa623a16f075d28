// SPDX-License-Identifier: MIT
// Tests of the pointer-tree dump, tree table and token comparisons (include/lumoboot/tree_tools.h,
// src/tree/).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>

namespace {

using lumo::test::printed;

// Owns the records of a small pointer tree.
class ptr_tree {
public:
    // The texts are not copied: the node keeps the pointers, so they must outlive the tree. A null
    // pointer stands for a missing name or token.
    ptr_tree_node *add(const char *nodename, const char *token, int array_index)
    {
        // Adding at the end of a deque does not move its elements, so pointers returned earlier
        // stay valid. In a vector, growth would leave the parent and child pointers dangling.
        ptr_tree_node &n = nodes_.emplace_back();
        std::memset(&n, 0, sizeof n);
        // The fields are plain char pointers although the tests pass literals, so nothing may
        // write through them.
        n.nodename = const_cast<char *>(nodename);
        n.Token = const_cast<char *>(token);
        n.array_index = array_index;
        return &n;
    }

    // Appends the child, so children are listed in the order they were attached. A null child
    // still gets an entry and is counted, which lets the tests cover entries without a node.
    void attach(ptr_tree_node *parent, ptr_tree_node *child)
    {
        child_list_entry &e = links_.emplace_back(child_list_entry{nullptr, child});
        // The walk keeps the address of the pointer to be set, so an empty list, where that is
        // child_list itself, needs no case of its own.
        child_list_entry **tail = &parent->child_list;
        while (*tail)
            tail = &(*tail)->next;
        *tail = &e;
        // A node attached more than once keeps the last parent, but stays in each list it was
        // added to.
        if (child)
            child->parent = parent;
        ++parent->num_children;
    }

    void add_text(ptr_tree_node *node, const char *text)
    {
        text_list_entry &e = texts_.emplace_back();
        std::memset(&e, 0, sizeof e);
        // The record was cleared above and its last byte is not written, so a long text is cut and
        // still terminated.
        std::strncpy(e.text, text, sizeof e.text - 1);
        text_list_entry **tail = &node->text_list;
        while (*tail)
            tail = &(*tail)->next;
        *tail = &e;
    }

private:
    // The lists built by attach and add_text point into these containers, so the nodes are usable
    // only while the ptr_tree exists.
    std::deque<ptr_tree_node> nodes_;
    std::deque<child_list_entry> links_;
    std::deque<text_list_entry> texts_;
};

TEST(DisplayPtrTree, ChildrenIndentedUnderTheirParent)
{
    ptr_tree t;
    // The array index 0 leaves no text in the dump, which is why the root's line has no
    // array_index while its descendants show theirs.
    auto *root = t.add("root", "r", 0);
    root->Help = const_cast<char *>("Root");
    root->funcID = const_cast<char *>("f");
    root->modID = const_cast<char *>("m");
    // Each text is wrapped in its own pair of colons, so two of them print as ":t1::t2:".
    t.add_text(root, "t1");
    t.add_text(root, "t2");
    auto *c1 = t.add("c1", "a", 1);
    // A null token drops the Token part, just as the null name of c2 below drops its nodename
    // part.
    auto *g = t.add("g", nullptr, 3);
    auto *c2 = t.add(nullptr, "b", 2);
    t.attach(root, c1);
    t.attach(c1, g);
    t.attach(root, c2);

    EXPECT_EQ(printed([&] { display_ptr_tree(root, 0); }),
              "nodename:root Token:r Help:Root funcID:f modID:m :t1::t2:\n"
              "  nodename:c1 Token:a array_index:1 \n"
              "    nodename:g array_index:3 \n"
              "  Token:b array_index:2 \n");
    // Starting at c1 prints its subtree alone, without the parent or the sibling c2. Each level
    // takes two spaces here, so depth 3 begins with six.
    EXPECT_EQ(printed([&] { display_ptr_tree(c1, 3); }),
              "      nodename:c1 Token:a array_index:1 \n"
              "        nodename:g array_index:3 \n");
}

TEST(DisplayPtrTree, EmptyAndNullNodes)
{
    ptr_tree t;
    // An empty token is treated like a missing one, so what remains of the line is its newline. A
    // null node does not even print that.
    auto *empty = t.add(nullptr, "", 0);
    EXPECT_EQ(printed([&] { display_ptr_tree(empty, -1); }), "\n");
    EXPECT_EQ(printed([] { display_ptr_tree(nullptr, 0); }), "");
    // A child entry without a node is skipped like a null node.
    t.attach(empty, nullptr);
    EXPECT_EQ(printed([&] { display_ptr_tree(empty, 0); }), "\n");
}

// The default death-test style (fork only), as the cross suite under
// qemu-user cannot run the test program again through execv.
using DisplayPtrTreeDeathTest = ::testing::Test;

void ptr_dump_to_stderr(const ptr_tree_node *node, int depth)
{
    // The flush has to come before the redirect, or text buffered earlier would be written to
    // stderr and break the anchored patterns below. Only the forked child is affected.
    std::fflush(stdout);
    ::dup2(2, 1);
    display_ptr_tree(node, depth);
}

TEST(DisplayPtrTreeDeathTest, TooDeepEndsTheProcessEvenForANullNode)
{
    // Depth 31 is the first one refused. The null node does not prevent the error, so this dump
    // checks the depth before the pointer, whereas display_array_tree returns first on a null
    // image.
    EXPECT_EXIT(ptr_dump_to_stderr(nullptr, 31), ::testing::ExitedWithCode(255),
                "^Error: Cycle in parse tree or exceeded maximum depth\n$");
}

TEST(DisplayPtrTreeDeathTest, CycleEndsTheProcessAfterItsLines)
{
    ptr_tree t;
    auto *n = t.add("loop", nullptr, 0);
    t.attach(n, n);
    std::string expected = "^";
    // The node is printed at depths 0 to 30, which gives 31 lines with 0 to 60 spaces, and the
    // call at depth 31 ends the process. Output written before the error must not be lost.
    for (int d = 0; d <= 30; ++d)
        expected += std::string(2 * d, ' ') + "nodename:loop \n";
    expected += "Error: Cycle in parse tree or exceeded maximum depth\n$";
    EXPECT_EXIT(ptr_dump_to_stderr(n, 0), ::testing::ExitedWithCode(255), expected);
}

TEST(DisplayChildren, TokensOnOneLine)
{
    ptr_tree t;
    auto *p = t.add("p", "p", 0);
    // Without children there is no output at all, not even a newline.
    EXPECT_EQ(printed([&] { displayChildren(p); }), "");
    t.attach(p, t.add("x", "a", 1));
    t.attach(p, t.add("y", "b", 2));
    EXPECT_EQ(printed([&] { displayChildren(p); }), "Child: a Child: b ");
    t.attach(p, t.add("z", nullptr, 3));
    t.attach(p, nullptr);
    // An entry whose token is null and an entry without a node print alike: the label with nothing
    // after it. They are not skipped, unlike in display_ptr_tree.
    EXPECT_EQ(printed([&] { displayChildren(p); }), "Child: a Child: b Child:  Child:  ");
    EXPECT_EQ(printed([] { displayChildren(nullptr); }), "");
}

TEST(TokenCompare, ImageNodesCaseInsensitive)
{
    array_tree_node a, b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    std::strcpy(a.Token, "Show");
    std::strcpy(b.Token, "show");
    EXPECT_EQ(treelink_lexicograph_cmp(&a, &b), 0);
    std::strcpy(b.Token, "vsan");
    EXPECT_LT(treelink_lexicograph_cmp(&a, &b), 0);
    EXPECT_GT(treelink_lexicograph_cmp(&b, &a), 0);
    // An empty token in an image node sorts before any text, the opposite of a missing token in a
    // pointer node.
    b.Token[0] = '\0';
    EXPECT_GT(treelink_lexicograph_cmp(&a, &b), 0);

    // Tokens filling their field compare on the field alone, not on what follows.
    std::memset(a.Token, 'a', sizeof a.Token);
    std::memset(b.Token, 'A', sizeof b.Token);
    // The help texts differ, so a comparison that read on into them would no longer give 0.
    std::strcpy(a.Help, "x");
    std::strcpy(b.Help, "y");
    EXPECT_EQ(treelink_lexicograph_cmp(&a, &b), 0);
}

TEST(TokenCompare, PointerNodesSortMissingTokensLast)
{
    ptr_tree t;
    auto *show = t.add("1", "Show", 0), *lower = t.add("2", "show", 0), *vsan = t.add("3", "VSAN", 0);
    auto *none = t.add("4", nullptr, 0), *none2 = t.add("5", nullptr, 0);
    EXPECT_EQ(treegen_lexicograph_cmp(show, lower), 0);
    EXPECT_LT(treegen_lexicograph_cmp(lower, vsan), 0);
    // Missing tokens sort behind present ones, with exactly -1 or 1 as the result. Two missing
    // tokens give -1 and not 0, so a caller can't take the result as a test for equality there.
    EXPECT_EQ(treegen_lexicograph_cmp(show, none), -1);
    EXPECT_EQ(treegen_lexicograph_cmp(none, show), 1);
    EXPECT_EQ(treegen_lexicograph_cmp(none, none2), -1);
}

TEST(SubtreePath, PopulateAndDisplay)
{
    subtree_path p;
    // The filler bytes are not zero, so a location left without a terminator would show up in the
    // checks below.
    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(populate_subtree_path(&p, 3, "/config/interface"), 0);
    EXPECT_EQ(p.path_type, 3);
    int rc = 0;
    EXPECT_EQ(printed([&] { rc = displayPath(&p); }), "Path type:3 Location:/config/interface \n");
    // As with display_param, the result is the last character written, here the newline, or EOF
    // for a null path.
    EXPECT_EQ(rc, '\n');

    // A type of 0 and a null location are both accepted, and displayPath then leaves out both
    // parts. The text of the earlier call must not remain.
    EXPECT_EQ(populate_subtree_path(&p, 0, nullptr), 0);
    EXPECT_EQ(printed([&] { displayPath(&p); }), "\n");

    const std::string long_text(LUMO_SUBTREE_LOCATION_SIZE + 20, 'L');
    EXPECT_EQ(populate_subtree_path(&p, -1, long_text.c_str()), 0);
    // One byte of the field is kept for the terminator. Building a string from the array also
    // relies on that terminator being there.
    EXPECT_EQ(std::string(p.location), long_text.substr(0, LUMO_SUBTREE_LOCATION_SIZE - 1));

    EXPECT_EQ(populate_subtree_path(nullptr, 1, "x"), -1);
    EXPECT_EQ(printed([&] { rc = displayPath(nullptr); }), "");
    EXPECT_EQ(rc, EOF);
}

// Both names are arrays inside the record, so the texts passed in need to live only during the
// call. The fill helper depends on this when it passes a temporary string.
tree_table_entry entry(const char *module_id, const char *par)
{
    tree_table_entry e;
    std::memset(&e, 0, sizeof e);
    set_tree_table_entry(&e, module_id, par);
    return e;
}

class TreeTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&table, 0, sizeof table);
        // The index of the last entry in use is -1 for an empty table. The 0 left by the memset
        // would mean that slot 0 is in use.
        table.last_index = -1;
    }

    // Gives name "x" the module id "x" and the file "x.par". A failed ASSERT leaves this helper
    // but not the test that called it, so the test would go on with a shorter table.
    void fill(std::initializer_list<const char *> names)
    {
        for (const char *n : names) {
            const tree_table_entry e = entry(n, (std::string(n) + ".par").c_str());
            ASSERT_EQ(insert_entry_in_tree_table(&table, &e), 0);
        }
    }

    // Reads the slot whatever last_index says, so the tests can also look at slots that are no
    // longer in use.
    std::string par(int i) const { return table.entries[i].par_file_name; }

    tree_table table;
};

TEST(TreeTableEntry, SetCutsAtTheFieldAndCopiesSourceFirst)
{
    const std::string long_id(40, 'm'), long_par(100, 'p');
    tree_table_entry e;
    std::memset(&e, 0x5A, sizeof e);
    set_tree_table_entry(&e, long_id.c_str(), long_par.c_str());
    // The fields hold 24 and 64 bytes including the terminator, so 23 and 63 characters are kept.
    EXPECT_EQ(std::string(e.module_id), long_id.substr(0, 23));
    EXPECT_EQ(std::string(e.par_file_name), long_par.substr(0, 63));

    set_tree_table_entry(&e, nullptr, nullptr);
    EXPECT_STREQ(e.module_id, "");
    EXPECT_STREQ(e.par_file_name, "");

    const tree_table_entry src = entry("fcns", "fcns.par");
    // The source comes first, the reverse of strcpy and memcpy. Swapped arguments would overwrite
    // the source with the empty entry.
    copy_tree_table_entry(&src, &e);
    EXPECT_STREQ(e.module_id, "fcns");
    EXPECT_STREQ(e.par_file_name, "fcns.par");
    copy_tree_table_entry(&e, &e);
    EXPECT_STREQ(e.par_file_name, "fcns.par");
}

TEST_F(TreeTable, InsertUpToCapacity)
{
    const tree_table_entry e = entry("m", "m.par");
    EXPECT_EQ(insert_entry_in_tree_table(&table, &e), 0);
    EXPECT_EQ(table.last_index, 0);
    EXPECT_EQ(par(0), "m.par");
    // One entry is already in, so the loop starts at 1 and ends with 512 entries and a last index
    // of 511.
    for (int i = 1; i < LUMO_TREE_TABLE_SIZE; ++i)
        ASSERT_EQ(insert_entry_in_tree_table(&table, &e), 0);
    EXPECT_EQ(table.last_index, 511);

    const tree_table before = table;
    const tree_table_entry extra = entry("x", "x.par");
    EXPECT_EQ(insert_entry_in_tree_table(&table, &extra), -1);
    // Comparing the complete table shows that a refused insert changes neither the entries nor
    // last_index.
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
}

TEST_F(TreeTable, InsertRefusesABrokenTable)
{
    const tree_table_entry e = entry("m", "m.par");
    // Values below -1 mark a broken table. Simply adding one would give slot -6, in front of the
    // array.
    table.last_index = -7;
    EXPECT_EQ(insert_entry_in_tree_table(&table, &e), -1);
    EXPECT_EQ(table.last_index, -7);
    EXPECT_EQ(insert_entry_in_tree_table(nullptr, &e), -1);
    // The table is made valid again so that the null entry is the sole reason for the next
    // refusal.
    table.last_index = -1;
    EXPECT_EQ(insert_entry_in_tree_table(&table, nullptr), -1);
    EXPECT_EQ(table.last_index, -1);
}

TEST_F(TreeTable, DeleteMovesLaterEntriesDown)
{
    fill({"x", "y", "z"});
    EXPECT_EQ(delete_entry_from_tree_table(&table, 0), 0);
    EXPECT_EQ(table.last_index, 1);
    EXPECT_EQ(par(0), "y.par");
    EXPECT_EQ(par(1), "z.par");
    EXPECT_EQ(par(2), "z.par"); // no longer in use, left as it was

    // Slot 1 now holds z and is the last one in use, so there is nothing to move and just
    // last_index goes down.
    EXPECT_EQ(delete_entry_from_tree_table(&table, 1), 0);
    EXPECT_EQ(table.last_index, 0);
    EXPECT_EQ(par(0), "y.par");
}

TEST_F(TreeTable, DeleteOutsideTheEntriesInUseChangesNothing)
{
    EXPECT_EQ(delete_entry_from_tree_table(&table, 0), -1);
    EXPECT_EQ(table.last_index, -1);
    fill({"x", "y"});
    const tree_table before = table;
    // With two entries the valid indexes are 0 and 1. The values tried are below the range, just
    // behind it, at the end of the array and far outside it.
    for (int index : {-1, 2, 511, 100000})
        EXPECT_EQ(delete_entry_from_tree_table(&table, index), -1) << index;
    EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0);
    EXPECT_EQ(delete_entry_from_tree_table(nullptr, 0), -1);
}

TEST_F(TreeTable, SearchFindsTheFirstExactName)
{
    EXPECT_EQ(search_entry_in_tree_table(&table, ""), -1); // slot 0 is empty but not in use
    // The name b.par is stored in slots 1 and 3, and the search has to return the lower one.
    fill({"a", "b", "c", "b"});
    EXPECT_EQ(search_entry_in_tree_table(&table, "b.par"), 1);
    EXPECT_EQ(search_entry_in_tree_table(&table, "a.par"), 0);
    EXPECT_EQ(search_entry_in_tree_table(&table, "B.par"), -1);
    EXPECT_EQ(search_entry_in_tree_table(&table, "b"), -1); // module ids are not searched
    EXPECT_EQ(search_entry_in_tree_table(&table, nullptr), -1);
    EXPECT_EQ(search_entry_in_tree_table(nullptr, "a.par"), -1);
    // Setting last_index by hand shows that it is the inclusive end of the search: c.par in slot 2
    // is found with 2 and no longer with 1, though its text is still there.
    table.last_index = 2;
    EXPECT_EQ(search_entry_in_tree_table(&table, "c.par"), 2);
    table.last_index = 1;
    EXPECT_EQ(search_entry_in_tree_table(&table, "c.par"), -1);
}

const char tree_table_heading[] = "\n\n=======================================\n"
                                 "Displaying Tree Table\n"
                                 "=======================================\n";
const char tree_table_closing[] = "=======================================\n\n\n";

TEST_F(TreeTable, ShowWithCountZeroPrintsHeadingAndClosing)
{
    fill({"a"});
    int rc = -1;
    // The table holds an entry, yet none is shown, so the count argument decides and not
    // last_index. A null table prints the same frame even when the count is 3.
    EXPECT_EQ(printed([&] { rc = show_tree_table(&table, 0); }),
              std::string(tree_table_heading) + tree_table_closing);
    EXPECT_GE(rc, 0);
    EXPECT_EQ(printed([] { show_tree_table(nullptr, 3); }), std::string(tree_table_heading) + tree_table_closing);
}

TEST_F(TreeTable, ShowPrintsTheCallersCount)
{
    fill({"fcns", "zone"});
    // Both names are empty, so this entry prints its rule, a bare newline and the blank line that
    // follows each entry.
    table.entries[2] = entry("", ""); // shown although not in use: the count decides
    EXPECT_EQ(printed([&] { show_tree_table(&table, 3); }),
              std::string(tree_table_heading) +
                  "---------------------------------------\n"
                  " module_id:fcns  par file name:fcns.par \n\n"
                  "---------------------------------------\n"
                  " module_id:zone  par file name:zone.par \n\n"
                  "---------------------------------------\n"
                  "\n\n" +
                  tree_table_closing);
}

TEST_F(TreeTable, ShowReadsNoMoreThanTheTable)
{
    const std::string out = printed([&] { show_tree_table(&table, 100000); });
    std::size_t rules = 0;
    // A rule is 39 dashes long, and skipping that far counts each one once. The heading and
    // closing use equals signs and the cleared entries have no text, so nothing else matches. The
    // count must stop at the table size, not at 100000.
    for (std::size_t at = out.find("---"); at != std::string::npos; at = out.find("---", at + 39))
        ++rules;
    EXPECT_EQ(rules, static_cast<std::size_t>(LUMO_TREE_TABLE_SIZE));
}

TEST(TreeTableEntry, ShowSkipsEmptyFieldsAndNull)
{
    const tree_table_entry e = entry("", "only.par");
    // The space in front belongs to the file name part, so it remains when the module id is left
    // out.
    EXPECT_EQ(printed([&] { show_tree_table_entry(&e); }), " par file name:only.par \n");
    EXPECT_EQ(printed([] { show_tree_table_entry(nullptr); }), "");
}

} // namespace
