// SPDX-License-Identifier: MIT
// Names and kinds of the parameter type codes in tree descriptions and dumps.
#include "common/type_names.hpp"

#include <lumoboot.h>

namespace lumo::tools {

namespace {

struct named_type {
    const char *name;
    std::uint32_t code;
};

constexpr named_type type_table[] = {
    {"NONE", TYPE_NONE}, {"STRING", TYPE_STRING}, {"LINE", TYPE_LINE}, {"URI", TYPE_URI},
    {"DNS_NAME", TYPE_DNS_NAME}, {"USERATHOST", TYPE_USERATHOST}, {"LEN_VAL", TYPE_LEN_VAL},
    {"IP", TYPE_IP}, {"IPV4", TYPE_IPV4}, {"IPV6", TYPE_IPV6}, {"IPV4_OR_V6", TYPE_IPV4_OR_V6},
    {"INET_NAME", TYPE_INET_NAME}, {"INT", TYPE_INT}, {"INT_RANGE", TYPE_INT_RANGE}, {"HEX", TYPE_HEX},
    {"INT_MULTI_RANGE", TYPE_INT_MULTI_RANGE}, {"HEX_RANGE", TYPE_HEX_RANGE},
    {"HEX_MULTI_RANGE", TYPE_HEX_MULTI_RANGE}, {"INTERFACE", TYPE_INTERFACE},
    {"INTERFACE_RANGE", TYPE_INTERFACE_RANGE}, {"MAC", TYPE_MAC}, {"WWN", TYPE_WWN}, {"LUN", TYPE_LUN},
    {"VSAN", TYPE_VSAN}, {"VSAN_RANGE", TYPE_VSAN_RANGE}, {"VSAN_MULTI_RANGE", TYPE_VSAN_MULTI_RANGE},
    {"GUID", TYPE_GUID}, {"FC_ID", TYPE_FC_ID}, {"COMMUNITY", TYPE_COMMUNITY},
};

} // namespace

std::optional<std::uint32_t> type_code(std::string_view name)
{
    if (name.substr(0, 5) == "TYPE_")
        name.remove_prefix(5);
    for (const auto &t : type_table)
        if (name == t.name)
            return t.code;
    return std::nullopt;
}

const char *type_name(std::uint32_t code)
{
    for (const auto &t : type_table)
        if (code == t.code)
            return t.name;
    return nullptr;
}

bool is_range_kind(std::uint32_t code)
{
    switch (code) {
    case TYPE_INT:
    case TYPE_INT_RANGE:
    case TYPE_INT_MULTI_RANGE:
    case TYPE_VSAN_MULTI_RANGE:
        return true;
    default:
        return is_hex_kind(code);
    }
}

bool is_hex_kind(std::uint32_t code)
{
    return code == TYPE_HEX || code == TYPE_HEX_RANGE || code == TYPE_HEX_MULTI_RANGE;
}

} // namespace lumo::tools
