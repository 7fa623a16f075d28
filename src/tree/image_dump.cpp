// SPDX-License-Identifier: MIT
// Debug dump of a tree image, node by node, owned children under their parent
// and links by the name of their target.
#include "lumoboot/field_print.h"
#include "lumoboot/tree_dump.h"

#include "field_text.hpp"
#include "owned_walk.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lumo::tree;

namespace {

// Prints the tree below a node to stdout as indented text. display_array_tree hands walk_owned two
// callbacks, one printing the full line of an owned node and one printing just the target's name
// for a link. The depth carried down the walk sets both the indentation and the limit; past the
// limit, the handler here prints an error and ends the process, leaving the lines already written.
[[noreturn]] void fail_too_deep()
{
    std::puts("Error: Cycle in parse tree or exceeded maximum depth");
    std::exit(-1);
}

// Three spaces a level, so depth 2 gives six; zero or a negative depth gives none.
void indent(int levels)
{
    for (int i = 0; i < levels; ++i)
        std::fputs("   ", stdout);
}

// A stored mask in in-memory bit order, first byte first, two hex digits each.
template <std::size_t Bytes>
void print_mask(const char *label, const unsigned char (&stored)[Bytes])
{
    std::printf("%s:", label);
    for (unsigned char b : decode_mask(stored).bytes)
        std::printf("%02x", static_cast<unsigned>(b));
}

template <std::size_t N>
void print_text(const char *label, const char (&field)[N])
{
    // The string is a temporary that lives until the end of this statement, so the pointer is good
    // only during the call.
    print_str(label, field_text(field).c_str());
}

void print_node_line(const array_tree_node &n)
{
    const std::uint32_t action = lumo_get_be32(n.action);
    std::fputs("<NODE> ", stdout);
    print_text("NodeName", n.NodeName);
    print_text("Token", n.Token);
    print_text("Help", n.Help);
    // The flag is masked but not shifted, so a set flag shows as its bit's value in the word;
    // Terminal below works the same way.
    print_int("SubMode", static_cast<std::int32_t>(action & LUMO_ACTION_SUBMODE));
    print_text("SubMode_Help", n.SubMode_Help);
    print_text("SubMode_Prompt", n.SubMode_Prompt);
    print_text("subtree_config_generator", n.subtree_config_generator);
    print_int("Terminal", static_cast<std::int32_t>(action & LUMO_ACTION_TERMINAL));
    print_text("Func_ID", n.Func_ID);
    print_text("module_id", n.module_id);
    print_mask("permissions_mask", n.permissions_mask);
    print_int("token_id", static_cast<std::int32_t>(lumo_get_be32(n.token_id)));
    print_int("command_id", static_cast<std::int32_t>(lumo_get_be32(n.command_id)));
    print_int("action", static_cast<std::int32_t>(action));
    // Takes the stored bytes, not the decoded word, and is left out when the action is zero.
    if (action != 0)
        print_hex_value("action", n.action, sizeof n.action);
    print_int("internal_func_id", lumo_get_be16(n.internal_func_id));
    print_int("optional", lumo_get_be16(n.optional));
    print_int("cmi_msg_type", lumo_get_be16(n.cmi_msg_type));
    print_int("asciigen_priority", lumo_get_be16(n.asciigen_priority));
    print_u_l_long(" Interface Mask", lumo_get_be64(n.intf_mask));
    print_mask("childlist_mask", n.childlist_mask);
    for (unsigned i = 0; i < num_params(n); ++i)
        display_param(&n.params[i]);
    std::putchar('\n');
}

} // namespace

extern "C" LUMO_API void display_array_tree(const array_tree_node *image, int node, int depth) noexcept
{
    auto visit = [](const array_tree_node &n, int at) {
        indent(at);
        print_node_line(n);
    };
    // The target is looked up only for its name and never walked, so a link back to an ancestor
    // cannot loop. The level passed is the parent's plus one, which lines links up with owned
    // children.
    auto show_link = [image](const array_tree_node &n, unsigned i, int at) {
        indent(at);
        std::printf("<Link> Nodename:%s\n", field_text(node_at(image, child(n, i))->NodeName).c_str());
    };
    walk_owned(image, node, depth, fail_too_deep, visit, show_link);
}
