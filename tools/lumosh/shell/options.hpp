// SPDX-License-Identifier: MIT
// The command line of lumosh.
#pragma once

#include "engine/node_id.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace lumosh {

struct options {
    std::string tree_path;      // empty: the default tree
    node_id root = 0;
    std::string user;           // empty: the login name
    std::string vsans;          // permitted VSANs; empty with vsans_given false: all
    bool vsans_given = false;
    std::uint32_t perms = 0xFFFFFFFFu; // the user's permission bits
    std::string config_path;    // the configuration that show running-config shows
    std::vector<std::string> lines; // -c LINE, in order
    std::string script;         // SCRIPT, "-" for standard input
    bool script_given = false;
    bool help = false;
    bool version = false;
};

struct parsed_options {
    options opts;
    std::string error; // a usage fault, one line; empty when the line was sound
};

// Reads the options and operands: long options as --tree FILE or
// --tree=FILE and cut short while unambiguous, options after the operand
// too, "--" to end them.
parsed_options parse_options(int argc, char **argv);

extern const char usage_text[];

} // namespace lumosh
