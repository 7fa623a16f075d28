// SPDX-License-Identifier: MIT
// --color=auto|always|never, as diff(1) and git take it.
#pragma once

#include <optional>
#include <string_view>

namespace lumotool {

enum class colour_mode { automatic, always, never };

// The mode named by WHEN of --color=WHEN; nothing for an unknown name.
std::optional<colour_mode> parse_colour_mode(std::string_view when);

// Whether to colour standard output: always, never, or (automatic) when it
// is a terminal, TERM names a kind other than "dumb", and NO_COLOR is unset
// or empty.
bool colour_wanted(colour_mode mode);

// The terminal sequences around a removed and an added line, and after either.
inline constexpr std::string_view colour_removed = "\033[31m";
inline constexpr std::string_view colour_added = "\033[32m";
inline constexpr std::string_view colour_reset = "\033[m";

} // namespace lumotool
