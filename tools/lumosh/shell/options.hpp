// SPDX-License-Identifier: MIT
// The command line of lumosh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumosh {

struct options {
    std::string tree_path;      // empty: the default tree
    int root = 0;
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

parsed_options parse_options(int argc, char **argv);

extern const char usage_text[];

} // namespace lumosh
