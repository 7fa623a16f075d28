// SPDX-License-Identifier: MIT
// Reading numbers out of words with <charconv>: the whole text must be the
// number, overflow is refused.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumosh {

// Decimal, with an optional leading '-'; within the int64 range.
inline std::optional<std::int64_t> read_decimal(std::string_view s)
{
    std::int64_t v = 0;
    if (s.empty() || s[0] == '+')
        return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Unsigned in `base` (no sign); a "0x"/"0X" prefix is taken off first when
// `allow_0x` is set (and is then required to be followed by digits).
inline std::optional<std::uint64_t> read_unsigned(std::string_view s, int base, bool allow_0x = false)
{
    if (allow_0x && s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    std::uint64_t v = 0;
    if (s.empty() || s[0] == '-' || s[0] == '+')
        return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

// A hex field of exactly 1..max_digits hex digits.
inline std::optional<std::uint64_t> read_hex_field(std::string_view s, std::size_t max_digits)
{
    if (s.empty() || s.size() > max_digits)
        return std::nullopt;
    return read_unsigned(s, 16);
}

} // namespace lumosh
