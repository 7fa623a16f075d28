// SPDX-License-Identifier: MIT
// Which lexer serves which type code, and the ranges of the range kinds.
#include "engine/types/lexers.hpp"

namespace lumosh {

namespace {

bool is_hex_kind(std::uint32_t type)
{
    return type == TYPE_HEX || type == TYPE_HEX_RANGE || type == TYPE_HEX_MULTI_RANGE;
}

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
    if (is_hex_kind(param.type))
        return int_bounds{param.min, param.max};
    return int_bounds{static_cast<std::int32_t>(param.min), static_cast<std::int32_t>(param.max)};
}

lex_result lex_value(const param_fields &param, std::string_view text, value_record &out)
{
    if (text.empty())
        return {};
    switch (param.type) {
    case TYPE_INT:
    case TYPE_INT_RANGE:
    case TYPE_INT_MULTI_RANGE:
    case TYPE_HEX:
    case TYPE_HEX_RANGE:
    case TYPE_HEX_MULTI_RANGE:
        return lex_number(param, text, out);
    case TYPE_VSAN:
    case TYPE_VSAN_RANGE:
    case TYPE_VSAN_MULTI_RANGE:
        return lex_vsan(param, text, out);
    case TYPE_IP:
    case TYPE_IPV4:
    case TYPE_IPV6:
    case TYPE_IPV4_OR_V6:
    case TYPE_INET_NAME:
        return lex_address(param, text, out);
    case TYPE_INTERFACE:
    case TYPE_INTERFACE_RANGE:
        return lex_interface(param, text, out);
    case TYPE_MAC:
    case TYPE_WWN:
    case TYPE_LUN:
    case TYPE_FC_ID:
    case TYPE_GUID:
        return lex_hardware_id(param, text, out);
    case TYPE_STRING:
    case TYPE_LINE:
    case TYPE_DNS_NAME:
    case TYPE_USERATHOST:
    case TYPE_LEN_VAL:
        return lex_text(param, text, out);
    case TYPE_URI:
        return lex_uri(param, text, out);
    case TYPE_COMMUNITY:
        return lex_community(param, text, out);
    default:
        return {}; // TYPE_NONE and unknown codes accept nothing
    }
}

} // namespace lumosh
