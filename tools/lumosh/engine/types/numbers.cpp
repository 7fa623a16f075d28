// SPDX-License-Identifier: MIT
// Integer and hex kinds: single numbers, ranges and multi-ranges, and their
// help form, the accepted range; the VSAN kinds use the same forms with their
// own bounds.
#include "engine/types/families.hpp"
#include "engine/types/range_text.hpp"

#include "common/type_names.hpp"

#include <cstdio>
#include <cstring>

namespace lumosh {

namespace {

// Ranges the trees of this shell refer to by number instead of min..max.
struct named_range {
    std::int32_t subtype;
    int_bounds bounds;
};
constexpr named_range subtypes[] = {
    {1, {1, 4094}},  // VSAN numbers
    {2, {1, 4094}},  // VLAN numbers
    {3, {1, 65535}}, // TCP/UDP ports
    {4, {0, 255}},   // one byte
    {5, {0, 65535}}, // 16-bit words
};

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

namespace {

// The parameter's shape within the bounds it accepts, decimal or hex by type.
lex_result lex_within_bounds(number_shape shape, const param_fields &param, std::string_view text, value_record &out)
{
    const auto bounds = accepted_bounds(param);
    if (!bounds)
        return {};
    return lex_bounded(shape, lumo::tools::is_hex_kind(param.type), *bounds, text, out);
}

} // namespace

std::optional<int_bounds> subtype_range(std::int32_t subtype)
{
    for (const named_range &r : subtypes)
        if (r.subtype == subtype)
            return r.bounds;
    return std::nullopt;
}

std::optional<int_bounds> accepted_bounds(const param_fields &param)
{
    if (param.subtype != 0)
        return subtype_range(param.subtype);
    if (lumo::tools::is_hex_kind(param.type))
        return int_bounds{param.min, param.max};
    return int_bounds{static_cast<std::int32_t>(param.min), static_cast<std::int32_t>(param.max)};
}

lex_result lex_number(const param_fields &param, std::string_view text, value_record &out)
{
    return lex_within_bounds(number_shape::single, param, text, out);
}

lex_result lex_number_range(const param_fields &param, std::string_view text, value_record &out)
{
    return lex_within_bounds(number_shape::range, param, text, out);
}

lex_result lex_number_list(const param_fields &param, std::string_view text, value_record &out)
{
    return lex_within_bounds(number_shape::multi, param, text, out);
}

std::string range_form(const param_fields &param)
{
    const auto b = accepted_bounds(param);
    if (!b)
        return "<subtype " + std::to_string(param.subtype) + ">";
    char buf[64];
    if (lumo::tools::is_hex_kind(param.type))
        std::snprintf(buf, sizeof buf, "<0x%llx-0x%llx>", static_cast<unsigned long long>(b->low),
                      static_cast<unsigned long long>(b->high));
    else
        std::snprintf(buf, sizeof buf, "<%lld-%lld>", static_cast<long long>(b->low), static_cast<long long>(b->high));
    return buf;
}

} // namespace lumosh
