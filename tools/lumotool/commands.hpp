// lumotool's subcommands. Each returns the process exit status: 0 success,
// 1 a negative answer (texts differ, a cycle found), 2 trouble.
#pragma once

#include <string>

namespace lumotool {

int tree_command(int argc, char **argv);
int vsans_command(int argc, char **argv);
int uri_command(int argc, char **argv);
int diff_command(int argc, char **argv);

// One line on stderr: "lumotool: WHAT: MESSAGE"; returns 2.
int trouble(const std::string &what, const std::string &message);

} // namespace lumotool
