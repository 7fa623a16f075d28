// SPDX-License-Identifier: MIT
// What the code that serves a command gets from lumod: the module it runs
// in, the parsed command with its session, and where to say why it failed.
// A handler prints its output through lumo_buf_printf, which the module
// captures and sends back as the reply.
#pragma once

#include "hux.h"

#include <lumoboot.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumod {

// A fault that a test asks a module to play (LUMOD_TEST_FAULT): the handler
// of `func_id` ends the module's process, has it killed by SIGKILL, or first
// sleeps.
struct test_fault {
    std::string func_id;
    bool end_process = false;
    bool killed = false;
    unsigned sleep_ms = 0;
};

// What a module knows of its own, set once when its process starts.
struct module_setup {
    std::string name;                      // the module's name, and its queue's
    std::span<const array_tree_node> tree; // the tree image, prepared by the load walk
    int root = 0;
    bool startup_given = false;            // the configuration the modules start with (--startup)
    std::string startup_text;
    std::string config_folder;             // where the files that commands name are; empty: none
    test_fault fault;
};

struct served_command {
    const module_setup &module;
    const pinfo &info;
    std::span<const std::uint16_t> path; // the nodes from the root's child to the command's last
    std::size_t command_start = 0;       // where the command's own nodes begin in `path`
    std::uint16_t serving = 0;           // the node whose Func_ID names the handler
    const bmask &vsans;                  // the VSANs the user may use
    hux_peer peer{};                     // the process that sent the command
    std::string_view folder;             // the shell's working folder
    std::string message;                 // for the user's standard error

    // Adds the line "% TEXT" to the message.
    void refuse(std::string_view text);
    // The value of the first argument of type `type`, or null.
    const void *argument(std::uint32_t type) const;
    // The first LINE or STRING argument, or null.
    const char *text_argument() const;
    // Whether one of the command's own nodes is the keyword `token`.
    bool has_keyword(std::string_view token) const;
    // The user's name as the command gives it.
    std::string user() const;
};

// Serves a command: 0 served, 1 failed (and says why through refuse).
using handler_fn = int (*)(served_command &);

struct handler_entry {
    std::string_view func_id;
    std::int32_t cmi_msg_type;
    handler_fn fn;
};

// The code of one module: its handlers, found by Func_ID and CMI message
// type, and what it does when its process starts (read its configuration).
struct module_handlers {
    std::string_view module;
    std::span<const handler_entry> handlers;
    bool (*start)(const module_setup &setup, std::string &error) = nullptr;
};

} // namespace lumod
