// SPDX-License-Identifier: MIT
// The user's rights, checked before a command is served: the permission bits
// of every node on the command's path, and every VSAN and interface argument.
#pragma once

#include "shell/shell_state.hpp"

#include <lumoboot.h>

#include <string>
#include <vector>

namespace lumosh {

// True when the user holds one of the node's permission bits, or the node
// names none (open to everyone).
bool node_permitted(const array_tree_node &node, std::uint32_t user_perms);

// The refusal for a command whose path is `path` and whose arguments are in
// `info`: one line without the leading "% ", or empty when the user may run it.
std::string access_refusal(const shell_state &state, const std::vector<int> &path, const pinfo &info);

} // namespace lumosh
