// SPDX-License-Identifier: MIT
// Machine-readable output (--json), present when lumotool is built with
// nlohmann-json; without it every --json is refused with one line.
#pragma once

#include <string>

#ifdef LUMOTOOL_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

namespace lumotool {

#ifdef LUMOTOOL_HAVE_JSON
inline constexpr bool have_json = true;
// Keys in the order the commands set them, so the output reads like the text form.
using json = nlohmann::ordered_json;

// Prints `value` to standard output, two spaces per level, and a newline.
// Bytes that are not UTF-8 (a configuration in another encoding) come out as
// U+FFFD rather than failing the command.
void print_json(const json &value);
#else
inline constexpr bool have_json = false;
#endif

// Reports on stderr that `command --json` is not built in; returns 2.
int refuse_json(const std::string &command);

} // namespace lumotool
