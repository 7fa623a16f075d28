// SPDX-License-Identifier: MIT
// Shared checks of names and texts for the text, address and URI lexers.
#pragma once

#include "engine/types/value_record.hpp"

#include <string_view>

namespace lumosh {

// No control character (below 0x20, or 0x7f).
bool is_printable_text(std::string_view text);
// A host name: dot-separated labels of letters, digits and hyphens, each 1
// to 63 long and neither starting nor ending with a hyphen, 253 characters
// at most; one trailing dot allowed.
bool is_dns_name(std::string_view text);
// Stores a printable text of at most text_value_size - 1 bytes in out.text.
bool store_text(std::string_view text, value_record &out);

} // namespace lumosh
