// SPDX-License-Identifier: MIT
// Words of numbers and ranges: "N", "N-M" and comma lists of them, for the
// integer, hex and VSAN kinds.
#pragma once

#include "engine/types/families.hpp"
#include "engine/types/number_text.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumosh {

enum class number_form { decimal, hex };

inline std::optional<std::int64_t> read_bounded(std::string_view s, number_form form, const int_bounds &b)
{
    std::optional<std::int64_t> v;
    if (form == number_form::decimal) {
        v = read_decimal(s);
    } else if (auto u = read_unsigned(s, 16, true); u && *u <= 0xffffffffu) {
        v = static_cast<std::int64_t>(*u);
    }
    if (!v || *v < b.low || *v > b.high)
        return std::nullopt;
    return v;
}

struct number_pair {
    std::int64_t low;
    std::int64_t high;
};

// "N" (low = high = N) or "N-M" with N <= M, both within `b`. A leading '-'
// is a sign, so "-5--3" is a range of negative numbers.
inline std::optional<number_pair> read_range(std::string_view s, number_form form, const int_bounds &b)
{
    const std::size_t dash = s.size() > 1 ? s.find('-', 1) : std::string_view::npos;
    if (dash == std::string_view::npos) {
        const auto v = read_bounded(s, form, b);
        if (!v)
            return std::nullopt;
        return number_pair{*v, *v};
    }
    const auto low = read_bounded(s.substr(0, dash), form, b);
    const auto high = read_bounded(s.substr(dash + 1), form, b);
    if (!low || !high || *low > *high)
        return std::nullopt;
    return number_pair{*low, *high};
}

// Calls `store(index, pair)` for each range of a comma list; false for an
// empty element, a bad range or more than `capacity` ranges. Returns the
// count through `count`.
template <typename Store>
bool read_range_list(std::string_view s, number_form form, const int_bounds &b, std::size_t capacity,
                     std::size_t &count, Store store)
{
    count = 0;
    while (true) {
        const std::size_t comma = s.find(',');
        const std::string_view item = s.substr(0, comma);
        const auto pair = read_range(item, form, b);
        if (!pair || count == capacity)
            return false;
        store(count++, *pair);
        if (comma == std::string_view::npos)
            return true;
        s.remove_prefix(comma + 1);
    }
}

} // namespace lumosh
