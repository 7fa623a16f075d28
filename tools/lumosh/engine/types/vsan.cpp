// SPDX-License-Identifier: MIT
// VSAN kinds: a VSAN number, a range, or a list of them. VSAN numbers are
// 1 to 4094 whatever the tree says; a multi-range parameter may narrow that
// with min..max or a subtype. TYPE_VSAN and TYPE_VSAN_RANGE carry no range
// of their own, and a multi-range left at 0..0 means every VSAN (0 is no
// VSAN, so the range cannot have been meant literally).
#include "engine/types/lexers.hpp"

#include <algorithm>

namespace lumosh {

namespace {

constexpr int_bounds vsan_numbers{1, 4094};

std::optional<int_bounds> vsan_bounds(const param_fields &param)
{
    if (param.type != TYPE_VSAN_MULTI_RANGE || (param.subtype == 0 && param.min == 0 && param.max == 0))
        return vsan_numbers;
    const auto b = accepted_bounds(param);
    if (!b)
        return std::nullopt;
    return int_bounds{std::max(b->low, vsan_numbers.low), std::min(b->high, vsan_numbers.high)};
}

} // namespace

lex_result lex_vsan(const param_fields &param, std::string_view text, value_record &out)
{
    const auto bounds = vsan_bounds(param);
    if (!bounds)
        return {};
    switch (param.type) {
    case TYPE_VSAN:
        return lex_bounded(number_shape::single, false, *bounds, text, out);
    case TYPE_VSAN_RANGE:
        return lex_bounded(number_shape::range, false, *bounds, text, out);
    case TYPE_VSAN_MULTI_RANGE:
        return lex_bounded(number_shape::multi, false, *bounds, text, out);
    default:
        return {};
    }
}

} // namespace lumosh
