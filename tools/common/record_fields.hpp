// SPDX-License-Identifier: MIT
// The fixed-size text fields of the library's records (tree nodes, pinfo,
// URI records): read up to the terminator or the field's end, whichever
// comes first, since a record from a file may lack the terminator; written
// always terminated, never beyond the field, and never cutting a UTF-8
// character in two.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace lumo::tools {

// The text of a fixed-size field.
template <std::size_t N>
std::string_view field_view(const char (&field)[N])
{
    return std::string_view(field, ::strnlen(field, N));
}

// How many bytes of `text` fit in `capacity` bytes (terminator excluded)
// without splitting a UTF-8 sequence.
inline std::size_t fitting_length(std::string_view text, std::size_t capacity)
{
    if (text.size() <= capacity)
        return text.size();
    std::size_t n = capacity;
    // Back off continuation bytes (10xxxxxx) so the cut lands on a boundary;
    // a sequence is at most 4 bytes long, so bytes that are no UTF-8 at all
    // lose at most 3 more.
    while (n > 0 && capacity - n < 3 && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u)
        --n;
    return n;
}

template <std::size_t N>
void copy_field(char (&field)[N], std::string_view text)
{
    static_assert(N > 0);
    const std::size_t n = fitting_length(text, N - 1);
    if (n > 0) // an empty view may have no data at all
        std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

} // namespace lumo::tools
