// SPDX-License-Identifier: MIT
// The code that serves commands, found by the Func_ID of the command's node.
// Every handler prints through lumo_buf_printf while the shell captures its
// output, and returns 0 when it served the command, 1 when it failed. The
// commands that move between modes (exit, end, do and those that enter a
// mode) are the shell's own, not handlers.
#pragma once

#include "engine/matcher.hpp"
#include "engine/tree_view.hpp"
#include "shell/shell_state.hpp"

#include <lumoboot.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumosh {

// What a handler is given besides the session: the tree, read through its
// view, and the matched command without its filter: its path (the last node
// ends the command), its pinfo record (the parsed arguments and the session
// context) and its text as the tree spells it.
struct command_call {
    const tree_view &view;
    const matched_line &line;
};

using handler = int (*)(shell_state &, const command_call &);

// The handler named `func_id`, or null when there is none.
handler find_handler(std::string_view func_id);

// The text of the line's first LINE or STRING argument, or null.
const char *text_argument(const matched_line &line);

// Where notices go: the library's 17 terminals (ttyS0 and pts/0 to pts/15),
// unless the environment variable LUMOSH_NOTIFY_TTYS lists other terminal
// names (relative to /dev, separated by commas), for tests.
std::vector<std::string> notice_terminals();

} // namespace lumosh
