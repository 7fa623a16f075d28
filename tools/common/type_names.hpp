// SPDX-License-Identifier: MIT
// Names of the parameter type codes as the tools read and write them (tree
// descriptions, dumps), and the kinds of code the tools tell apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumo::tools {

// The code of a type name such as INT or TYPE_INT.
std::optional<std::uint32_t> type_code(std::string_view name);
// The name (without TYPE_) of a code, or null for a code that has none.
const char *type_name(std::uint32_t code);

// The kinds whose parameters give their accepted values by `min`, `max` and
// `subtype`.
bool is_range_kind(std::uint32_t code);
// The range kinds whose `min` and `max` are unsigned, written in hex.
bool is_hex_kind(std::uint32_t code);

} // namespace lumo::tools
