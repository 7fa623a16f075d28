// SPDX-License-Identifier: MIT
// The command line of lumod.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lumod {

struct options {
    std::string tree_path;
    int root = 0;
    std::string runtime_dir;          // empty: LUMO_RUNTIME_DIR, else /run/lumo
    std::vector<std::string> modules; // empty: every module the tree names
    std::string startup_path;         // the configuration the modules start with
    std::string config_dir;           // where files named in commands are; empty: startup_path's folder
    std::vector<uid_t> allowed_uids;  // besides lumod's own
    unsigned timeout_ms = 10000;      // a client's time for a request, and for taking its reply
    int ready_fd = -1;
    bool help = false;
    bool version = false;
};

struct parsed_options {
    options opts;
    std::string error; // a usage fault, one line; empty when the line was sound
};

parsed_options parse_options(int argc, char **argv);

extern const char usage_text[];

} // namespace lumod
