// SPDX-License-Identifier: MIT
// Numbers as the tools read them, on their command lines and in tree
// descriptions alike: decimal, or hexadecimal after 0x, with an optional
// leading minus.
#pragma once

#include <optional>
#include <string_view>

namespace lumo::tools {

// The whole of `text` as a signed 64-bit number; nothing for an empty text,
// a stray character or a value out of range.
std::optional<long long> parse_number(std::string_view text);

// The same for the whole unsigned 64-bit range, as 64-bit masks need; a
// minus sign is taken only before zero.
std::optional<unsigned long long> parse_unsigned_number(std::string_view text);

} // namespace lumo::tools
