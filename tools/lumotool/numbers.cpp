// The one number reader of lumotool.
#include "numbers.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace lumotool {

std::optional<long long> parse_number(std::string_view s)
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
    if (negative) {
        if (v > static_cast<unsigned long long>(INT64_MAX))
            return std::nullopt;
        return -static_cast<long long>(v);
    }
    if (v > static_cast<unsigned long long>(INT64_MAX))
        return std::nullopt;
    return static_cast<long long>(v);
}

} // namespace lumotool
