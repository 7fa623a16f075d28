// Integer and hex kinds: single numbers, ranges and multi-ranges.
#include "lexers.hpp"
#include "range_text.hpp"

namespace lumosh {

lex_result lex_number(const param_spec &spec, std::string_view text, value_record &out)
{
    const auto bounds = accepted_bounds(spec);
    if (!bounds)
        return {};
    switch (spec.type) {
    case TYPE_INT: {
        const auto v = read_bounded(text, number_form::decimal, *bounds);
        if (!v)
            return {};
        out.integer = static_cast<std::int32_t>(*v);
        return {true};
    }
    case TYPE_HEX: {
        const auto v = read_bounded(text, number_form::hex, *bounds);
        if (!v)
            return {};
        out.hex = static_cast<std::uint32_t>(*v);
        return {true};
    }
    case TYPE_INT_RANGE: {
        const auto r = read_range(text, number_form::decimal, *bounds);
        if (!r)
            return {};
        out.int_range = {static_cast<std::int32_t>(r->low), static_cast<std::int32_t>(r->high)};
        return {true};
    }
    case TYPE_HEX_RANGE: {
        const auto r = read_range(text, number_form::hex, *bounds);
        if (!r)
            return {};
        out.hx_range = {static_cast<std::uint32_t>(r->low), static_cast<std::uint32_t>(r->high)};
        return {true};
    }
    case TYPE_INT_MULTI_RANGE: {
        integer_multi_range m{};
        std::size_t count = 0;
        if (!read_range_list(text, number_form::decimal, *bounds, LUMO_MULTI_RANGE_MAX_PAIRS, count,
                             [&](std::size_t i, number_pair p) {
                                 m.range[i] = {static_cast<std::int32_t>(p.low), static_cast<std::int32_t>(p.high)};
                             }))
            return {};
        m.count = static_cast<std::uint32_t>(count);
        out.int_multi = m;
        return {true};
    }
    case TYPE_HEX_MULTI_RANGE: {
        hex_multi_range m{};
        std::size_t count = 0;
        if (!read_range_list(text, number_form::hex, *bounds, LUMO_MULTI_RANGE_MAX_PAIRS, count,
                             [&](std::size_t i, number_pair p) {
                                 m.range[i] = {static_cast<std::uint32_t>(p.low), static_cast<std::uint32_t>(p.high)};
                             }))
            return {};
        m.count = static_cast<std::uint32_t>(count);
        out.hex_multi = m;
        return {true};
    }
    default:
        return {};
    }
}

} // namespace lumosh
