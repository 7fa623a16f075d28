// SPDX-License-Identifier: MIT
// VSAN kinds: a VSAN number, a range, or a list of them. VSAN numbers are
// 1 to 4094 whatever the tree says; a multi-range parameter may narrow that
// with min..max or a subtype. TYPE_VSAN and TYPE_VSAN_RANGE carry no range
// of their own, and a multi-range left at 0..0 means every VSAN (0 is no
// VSAN, so the range cannot have been meant literally).
#include "engine/types/families.hpp"

#include <algorithm>

namespace lumosh {

namespace {

constexpr int_bounds vsan_numbers{1, 4094};

bool every_vsan(const param_fields &param) { return param.subtype == 0 && param.min == 0 && param.max == 0; }

std::optional<int_bounds> list_bounds(const param_fields &param)
{
    if (every_vsan(param))
        return vsan_numbers;
    const auto b = accepted_bounds(param);
    if (!b)
        return std::nullopt;
    return int_bounds{std::max(b->low, vsan_numbers.low), std::min(b->high, vsan_numbers.high)};
}

} // namespace

lex_result lex_vsan(const param_fields &, std::string_view text, value_record &out)
{
    return lex_bounded(number_shape::single, false, vsan_numbers, text, out);
}

lex_result lex_vsan_range(const param_fields &, std::string_view text, value_record &out)
{
    return lex_bounded(number_shape::range, false, vsan_numbers, text, out);
}

lex_result lex_vsan_list(const param_fields &param, std::string_view text, value_record &out)
{
    const auto bounds = list_bounds(param);
    if (!bounds)
        return {};
    return lex_bounded(number_shape::multi, false, *bounds, text, out);
}

std::string vsan_list_form(const param_fields &param)
{
    return every_vsan(param) ? "<1-4094>" : range_form(param);
}

} // namespace lumosh
