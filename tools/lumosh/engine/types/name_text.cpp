// SPDX-License-Identifier: MIT
// Checks of names and texts shared by the text, address and URI lexers.
#include "engine/types/name_text.hpp"

#include <cstring>

namespace lumosh {

namespace {

bool is_label_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

bool is_printable_text(std::string_view text)
{
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool is_dns_name(std::string_view text)
{
    if (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    if (text.empty() || text.size() > 253)
        return false;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view label = text.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!is_label_char(c))
                return false;
        if (dot == std::string_view::npos)
            return true;
        text.remove_prefix(dot + 1);
    }
}

bool store_text(std::string_view text, value_record &out)
{
    if (text.size() >= text_value_size || !is_printable_text(text))
        return false;
    std::memcpy(out.text, text.data(), text.size());
    std::memset(out.text + text.size(), 0, sizeof out.text - text.size());
    return true;
}

} // namespace lumosh
