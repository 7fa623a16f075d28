// SPDX-License-Identifier: MIT
// What one lumosh session knows: its tree, its user, its configuration, its
// modes and the last output of each command.
#pragma once

#include "common/command_wire.hpp"
#include "common/tree_loading.hpp"
#include "engine/node_id.hpp"
#include "engine/types/value_record.hpp"
#include "shell/module_link.hpp"

#include <lumoboot.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumosh {

struct user_context {
    std::string name;
    bmask vsans{};                // permitted VSANs
    bool vsan_restricted = false; // some VSAN is not permitted
    std::uint32_t perms = 0xFFFFFFFFu;
};

// The arguments of the commands that entered a mode (the interfaces of an
// interface's mode, a zone's name and VSAN), which every command in the mode
// carries before its own: the values, and the argument records that point
// to them. Shared by the copies of a mode stack, never changed.
struct mode_arguments {
    std::vector<value_record> values;
    std::vector<pinfo_arg> args;
};

// One level of the mode stack: the node whose children are the mode's
// commands, the prompt it shows, and what its commands take from the
// commands that entered it.
struct mode_level {
    node_id node = 0;
    std::string prompt;          // "" at the top: "switch# "
    std::vector<node_id> chain;  // the nodes from the root's child to `node`: the commands that entered it
    std::string module;          // the module that serves the mode's commands: the nearest one on the chain
    std::shared_ptr<const mode_arguments> args; // null: none
};

struct shell_state {
    lumo::tools::loaded_tree tree;
    user_context user;
    std::vector<lumo::tools::wire::vsan_run> user_vsan_runs; // the user's VSANs as requests carry them
    std::unique_ptr<module_link> modules; // the connections to the serving modules
    std::vector<std::string> module_names; // the tree's modules in order: hux_q is a module's place, from 1
    std::string folder; // the working folder, against which the modules read file names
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
