// SPDX-License-Identifier: MIT
// Integer and hex kinds: single numbers, ranges and multi-ranges; the VSAN
// kinds use the same forms with their own bounds.
#include "engine/types/lexers.hpp"
#include "engine/types/range_text.hpp"

#include <cstring>

namespace lumosh {

namespace {

// Fills `out` in place (it is large): the pairs read, then zeros.
template <typename Multi, typename Pair>
bool read_multi(std::string_view text, number_form form, const int_bounds &b, Multi &out)
{
    std::size_t count = 0;
    if (!read_range_list(text, form, b, LUMO_MULTI_RANGE_MAX_PAIRS, count, [&](std::size_t i, number_pair p) {
            out.range[i] = {static_cast<decltype(Pair::low)>(p.low), static_cast<decltype(Pair::high)>(p.high)};
        }))
        return false;
    std::memset(&out.range[count], 0, (LUMO_MULTI_RANGE_MAX_PAIRS - count) * sizeof(Pair));
    out.count = static_cast<std::uint32_t>(count);
    return true;
}

} // namespace

lex_result lex_bounded(number_shape shape, bool hex, const int_bounds &bounds, std::string_view text,
                       value_record &out)
{
    const number_form form = hex ? number_form::hex : number_form::decimal;
    switch (shape) {
    case number_shape::single: {
        const auto v = read_bounded(text, form, bounds);
        if (!v)
            return {};
        if (hex)
            out.hex = static_cast<std::uint32_t>(*v);
        else
            out.integer = static_cast<std::int32_t>(*v);
        return {true};
    }
    case number_shape::range: {
        const auto r = read_range(text, form, bounds);
        if (!r)
            return {};
        if (hex)
            out.hx_range = {static_cast<std::uint32_t>(r->low), static_cast<std::uint32_t>(r->high)};
        else
            out.int_range = {static_cast<std::int32_t>(r->low), static_cast<std::int32_t>(r->high)};
        return {true};
    }
    case number_shape::multi:
        if (hex)
            return {read_multi<hex_multi_range, hex_range>(text, form, bounds, out.hex_multi)};
        out.int_multi.shell_word0 = 0;
        return {read_multi<integer_multi_range, integer_range>(text, form, bounds, out.int_multi)};
    }
    return {};
}

lex_result lex_number(const param_fields &param, std::string_view text, value_record &out)
{
    const auto bounds = accepted_bounds(param);
    if (!bounds)
        return {};
    switch (param.type) {
    case TYPE_INT:
        return lex_bounded(number_shape::single, false, *bounds, text, out);
    case TYPE_INT_RANGE:
        return lex_bounded(number_shape::range, false, *bounds, text, out);
    case TYPE_INT_MULTI_RANGE:
        return lex_bounded(number_shape::multi, false, *bounds, text, out);
    case TYPE_HEX:
        return lex_bounded(number_shape::single, true, *bounds, text, out);
    case TYPE_HEX_RANGE:
        return lex_bounded(number_shape::range, true, *bounds, text, out);
    case TYPE_HEX_MULTI_RANGE:
        return lex_bounded(number_shape::multi, true, *bounds, text, out);
    default:
        return {};
    }
}

} // namespace lumosh
