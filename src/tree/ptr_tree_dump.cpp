// SPDX-License-Identifier: MIT
// Dump of the tree generator's pointer tree and the one-line child list.
#include "lumoboot/field_print.h"
#include "lumoboot/tree_tools.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail_too_deep()
{
    std::puts("Error: Cycle in parse tree or exceeded maximum depth");
    std::exit(-1);
}

} // namespace

extern "C" LUMO_API void display_ptr_tree(const ptr_tree_node *node, int depth) noexcept
{
    // The depth test comes first: a cycle is reported even where it ends in
    // a null child.
    if (depth > LUMO_TREE_MAX_DEPTH)
        fail_too_deep();
    if (!node)
        return;
    for (int i = 0; i < depth; ++i)
        std::fputs("  ", stdout);
    print_str("nodename", node->nodename);
    print_str("Token", node->Token);
    print_str("Help", node->Help);
    print_str("funcID", node->funcID);
    print_str("modID", node->modID);
    print_int("array_index", node->array_index);
    for (const text_list_entry *t = node->text_list; t; t = t->next)
        std::printf(":%.*s:", static_cast<int>(sizeof t->text), t->text);
    std::putchar('\n');
    for (const child_list_entry *c = node->child_list; c; c = c->next)
        display_ptr_tree(c->child, depth + 1);
}

extern "C" LUMO_API void displayChildren(const ptr_tree_node *node) noexcept
{
    if (!node)
        return;
    for (const child_list_entry *c = node->child_list; c; c = c->next) {
        const char *token = c->child && c->child->Token ? c->child->Token : "";
        std::printf("Child: %s ", token);
    }
}
