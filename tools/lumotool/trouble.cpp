// SPDX-License-Identifier: MIT
// lumotool's one line on standard error for a fault, shared by its commands.
#include "commands.hpp"

#include "common/printable.hpp"

#include <cstdio>

namespace lumotool {

int trouble(const std::string &what, const std::string &message)
{
    using lumo::tools::printable;
    std::fprintf(stderr, "lumotool: %s: %s\n", printable(what).c_str(), printable(message).c_str());
    return lumo::tools::exit_trouble;
}

} // namespace lumotool
