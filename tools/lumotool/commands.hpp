// SPDX-License-Identifier: MIT
// lumotool's subcommands. Each gets its own words (its name first) and
// returns the process exit status (common/exit_status.hpp).
#pragma once

#include "common/exit_status.hpp"

#include <string>

namespace lumotool {

int tree_command(int argc, char **argv);
int vsans_command(int argc, char **argv);
int uri_command(int argc, char **argv);
int diff_command(int argc, char **argv);

// One line on stderr: "lumotool: WHAT: MESSAGE", control characters
// escaped; returns exit_trouble.
int trouble(const std::string &what, const std::string &message);

} // namespace lumotool
