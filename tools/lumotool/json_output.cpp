// SPDX-License-Identifier: MIT
// lumotool's machine-readable output (--json).
#include "json_output.hpp"

#include "commands.hpp"

#include <cstdio>

namespace lumotool {

#ifdef LUMOTOOL_HAVE_JSON
void print_json(const json &value)
{
    const std::string text = value.dump(2, ' ', false, json::error_handler_t::replace);
    // The results of these writes are not checked: a failure stays in stdout's error flag, which
    // close_standard_output reads at exit and main turns into exit_trouble.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}
#endif

int refuse_json(const std::string &command)
{
    return trouble(command, "--json is not available: this lumotool was built without nlohmann-json");
}

} // namespace lumotool
