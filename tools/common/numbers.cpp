// SPDX-License-Identifier: MIT
// The one number reader of the tools.
#include "common/numbers.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace lumo::tools {

namespace {

struct signed_magnitude {
    bool negative;
    unsigned long long magnitude;
};

// The sign and the digits, up to the largest unsigned 64-bit magnitude.
std::optional<signed_magnitude> read_number(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return signed_magnitude{negative, v};
}

} // namespace

std::optional<long long> parse_number(std::string_view s)
{
    const auto n = read_number(s);
    if (!n || n->magnitude > static_cast<unsigned long long>(INT64_MAX))
        return std::nullopt;
    const auto v = static_cast<long long>(n->magnitude);
    return n->negative ? -v : v;
}

std::optional<unsigned long long> parse_unsigned_number(std::string_view s)
{
    const auto n = read_number(s);
    if (!n || (n->negative && n->magnitude != 0))
        return std::nullopt;
    return n->magnitude;
}

} // namespace lumo::tools
