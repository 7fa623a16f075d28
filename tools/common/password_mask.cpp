// SPDX-License-Identifier: MIT
// Masking the passwords of URIs in a typed line.
#include "common/password_mask.hpp"

#include <lumoboot.h>

namespace lumo::tools {

namespace {

constexpr std::string_view mask = LUMO_URI_PASSWORD_MASK;

bool ends_word(char c) { return c == ' ' || c == '\t' || c == '"'; }

} // namespace

masked_line::masked_line(std::string_view line)
{
    // The authority of each "//": up to the next '/', blank or quote; its
    // password lies between the first ':' and the last '@'.
    for (std::size_t from = 0; (from = line.find("://", from)) != std::string_view::npos;) {
        const std::size_t start = from + 3;
        std::size_t end = start;
        while (end < line.size() && line[end] != '/' && !ends_word(line[end]))
            ++end;
        const std::string_view authority = line.substr(start, end - start);
        const std::size_t at = authority.rfind('@');
        const std::size_t colon = authority.find(':');
        if (at != std::string_view::npos && colon != std::string_view::npos && colon + 1 < at)
            passwords_.push_back({start + colon + 1, at - colon - 1});
        from = end;
    }
    std::size_t copied = 0;
    for (const span &p : passwords_) {
        text_.append(line.substr(copied, p.at - copied)).append(mask);
        copied = p.at + p.length;
    }
    text_.append(line.substr(copied));
}

std::size_t masked_line::offset_of(std::size_t offset) const
{
    std::size_t shift = 0;
    for (const span &p : passwords_) {
        if (offset < p.at)
            break;
        if (offset < p.at + p.length)
            return p.at + shift;
        shift += mask.size() - p.length;
    }
    return offset + shift;
}

} // namespace lumo::tools
