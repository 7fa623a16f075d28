// SPDX-License-Identifier: MIT
// What one lumosh session knows: its tree, its user, its configuration, its
// modes and the last output of each command.
#pragma once

#include "shell/tree_loading.hpp"

#include <lumoboot.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumosh {

struct user_context {
    std::string name;
    bmask vsans{};                // permitted VSANs
    bool vsan_restricted = false; // some VSAN is not permitted
    std::uint32_t perms = 0xFFFFFFFFu;
};

// One level of the mode stack: the node whose children are the mode's
// commands, and the prompt it shows.
struct mode_level {
    node_id node = 0;
    std::string prompt; // "" at the top: "switch# "
};

struct shell_state {
    loaded_tree tree;
    user_context user;
    std::string config_path;
    std::string config_text;
    bool config_loaded = false;
    std::vector<mode_level> modes; // modes[0] is the top, the tree's root
    std::map<std::string, std::string> previous_output; // command text -> last output
    std::string session_id;
    std::string vty_id;
    bool interactive = false; // lines come from a terminal
    bool quit = false;        // exit at the top ends the session
};

// The prompt of the present mode: "switch# " or "switch(config)# ".
std::string prompt_of(const shell_state &state);

} // namespace lumosh
