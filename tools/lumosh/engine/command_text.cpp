// SPDX-License-Identifier: MIT
// The command text of a matched line.
#include "engine/command_text.hpp"

#include "engine/tokenizer.hpp"

namespace lumosh {

namespace {

void separate(std::string &text)
{
    if (!text.empty())
        text.push_back(' ');
}

bool needs_quotes(std::string_view value)
{
    if (value.empty())
        return true;
    for (char c : value)
        if (is_blank(c) || c == '"' || c == '\\')
            return true;
    return false;
}

// The value as one token would read it back.
void append_quoted(std::string &text, std::string_view value)
{
    if (!needs_quotes(value)) {
        text.append(value);
        return;
    }
    text.push_back('"');
    for (char c : value) {
        if (c == '"' || c == '\\')
            text.push_back('\\');
        text.push_back(c);
    }
    text.push_back('"');
}

} // namespace

void append_value(std::string &text, const type_row &type, std::string_view typed, const value_record &value)
{
    separate(text);
    if (type.extent == value_extent::rest_of_line)
        text.append(typed);
    else if (type.in_command)
        append_quoted(text, type.in_command(typed, value));
    else
        append_quoted(text, typed);
}

} // namespace lumosh
