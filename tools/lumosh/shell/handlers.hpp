// SPDX-License-Identifier: MIT
// The code that serves commands, found by the Func_ID of the command's node.
// Every handler prints through lumo_buf_printf while the shell captures its
// output, and returns 0 when it served the command, 1 when it failed.
#pragma once

#include "shell/shell_state.hpp"

#include <lumoboot.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumosh {

struct command_call {
    int node = 0;                // the node that ends the command (before any filter)
    std::vector<int> path;       // the nodes matched, first to last (without the filter)
    const pinfo *info = nullptr; // the parsed arguments and the session context
    std::string text;            // the command as the tree spells it, abbreviations expanded
};

using handler = int (*)(shell_state &, const command_call &);

// The handler named `func_id`, or null when there is none.
handler find_handler(std::string_view func_id);

// Where notices go: the library's 17 terminals (ttyS0 and pts/0 to pts/15),
// unless the environment variable LUMOSH_NOTIFY_TTYS lists other terminal
// names (relative to /dev, separated by commas), for tests.
std::vector<std::string> notice_terminals();

} // namespace lumosh
