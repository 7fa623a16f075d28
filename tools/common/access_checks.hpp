// SPDX-License-Identifier: MIT
// A user's rights to a command, checked by the shell before it sends the
// command and again by the module that serves it, from the same facts: the
// permission bits of every node on the command's path, and every VSAN and
// interface argument against the user's VSANs.
#pragma once

#include <lumoboot.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumo::tools {

struct user_rights {
    std::string_view name;
    const bmask &vsans;           // the VSANs the user may use (4096 bits)
    bool vsan_restricted = false; // some VSAN is not permitted: interfaces of some types are out of reach
    std::uint32_t perms = 0xFFFFFFFFu;
};

// True when the user holds one of the node's permission bits, or the node
// names none (open to everyone).
bool node_permitted(const array_tree_node &node, std::uint32_t user_perms);

// The refusal of a command whose path is `path` (node numbers of `tree`,
// each within it) and whose arguments are in `info`: one line without the
// leading "% ", or empty when the user may run it. A multi-range argument is
// read by its count, every pair of it.
std::string access_refusal(const user_rights &user, std::span<const array_tree_node> tree,
                           std::span<const std::uint16_t> path, const pinfo &info);

} // namespace lumo::tools
