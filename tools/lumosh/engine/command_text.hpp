// SPDX-License-Identifier: MIT
// The command text of a matched line, as the tree spells it: keywords in
// full; values as typed, quoted where they need it (a blank, a quote or a
// backslash in them, or nothing at all), or in the form their type gives (a
// URI without its password); the rest of the line as typed where a type
// takes it whole. Words are separated by one blank.
#pragma once

#include "engine/types/lexers.hpp"

#include <string>
#include <string_view>

namespace lumosh {

// Appends the keyword `token` to `text` (inline: most words are keywords).
inline void append_keyword(std::string &text, std::string_view token)
{
    if (!text.empty())
        text.push_back(' ');
    text.append(token);
}

// Appends the value `typed` (for a type that takes the rest of the line: all
// of it), which lexed as `value` of type `type`, to `text`.
void append_value(std::string &text, const type_row &type, std::string_view typed, const value_record &value);

} // namespace lumosh
