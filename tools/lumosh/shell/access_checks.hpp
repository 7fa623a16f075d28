// SPDX-License-Identifier: MIT
// The user's rights, checked before a command is served: the permission bits
// of every node on the command's path, and every VSAN and interface argument.
#pragma once

#include "engine/matcher.hpp"
#include "engine/tree_view.hpp"
#include "shell/shell_state.hpp"

#include <lumoboot.h>

#include <string>

namespace lumosh {

// True when the user holds one of the node's permission bits, or the node
// names none (open to everyone).
bool node_permitted(const array_tree_node &node, std::uint32_t user_perms);

// The refusal for the matched command `line` (its path and the arguments
// of its pinfo record): one line without the leading "% ", or empty when the
// user may run it.
std::string access_refusal(const shell_state &state, const tree_view &view, const matched_line &line);

} // namespace lumosh
