// SPDX-License-Identifier: MIT
// --color=auto|always|never for lumotool's output.
#include "colour.hpp"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace lumotool {

std::optional<colour_mode> parse_colour_mode(std::string_view when)
{
    if (when == "auto")
        return colour_mode::automatic;
    if (when == "always")
        return colour_mode::always;
    if (when == "never")
        return colour_mode::never;
    return std::nullopt;
}

bool colour_wanted(colour_mode mode)
{
    if (mode != colour_mode::automatic)
        return mode == colour_mode::always;
    const char *no_colour = std::getenv("NO_COLOR");
    if (no_colour && *no_colour)
        return false;
    // A terminal that calls itself dumb, or names no kind at all, shows the
    // escapes as they are; git and grep leave such terminals plain too.
    const char *term = std::getenv("TERM");
    if (!term || !*term || std::string_view(term) == "dumb")
        return false;
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace lumotool
