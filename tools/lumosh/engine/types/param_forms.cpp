// SPDX-License-Identifier: MIT
// How a parameter shows itself in help.
#include "engine/help.hpp"
#include "engine/types/interface_kinds.hpp"
#include "engine/types/lexers.hpp"

#include <cstdio>

namespace lumosh {

namespace {

std::string range_form(const param_fields &param, bool hex)
{
    const auto b = accepted_bounds(param);
    if (!b)
        return "<subtype " + std::to_string(param.subtype) + ">";
    char buf[64];
    if (hex)
        std::snprintf(buf, sizeof buf, "<0x%llx-0x%llx>", static_cast<unsigned long long>(b->low),
                      static_cast<unsigned long long>(b->high));
    else
        std::snprintf(buf, sizeof buf, "<%lld-%lld>", static_cast<long long>(b->low), static_cast<long long>(b->high));
    return buf;
}

std::string interface_form(const param_fields &param, bool range)
{
    std::string names;
    for (const interface_kind &k : interface_kinds()) {
        if (param.intf_mask == 0 || !interface_allowed(k.type, param.intf_mask))
            continue;
        names += names.empty() ? "" : "|";
        names += k.name;
        names += k.port_form ? "slot/port" : "N";
    }
    if (names.empty())
        names = "interface";
    return "<" + names + (range ? "[-M][,...]>" : ">");
}

std::string token_or(const tree_view &view, node_id n, std::string_view fallback)
{
    const std::string_view t = view.token(n);
    return std::string(t.empty() ? fallback : t);
}

} // namespace

std::string param_form(const tree_view &view, node_id n)
{
    const param_fields param = view.param(n, 0);
    switch (param.type) {
    case TYPE_INT:
    case TYPE_INT_RANGE:
    case TYPE_INT_MULTI_RANGE:
        return range_form(param, false);
    case TYPE_HEX:
    case TYPE_HEX_RANGE:
    case TYPE_HEX_MULTI_RANGE:
        return range_form(param, true);
    case TYPE_VSAN:
    case TYPE_VSAN_RANGE:
        return "<1-4094>";
    case TYPE_VSAN_MULTI_RANGE:
        return (param.subtype == 0 && param.min == 0 && param.max == 0) ? "<1-4094>" : range_form(param, false);
    case TYPE_IP:
    case TYPE_IPV4:
        return "<A.B.C.D>";
    case TYPE_IPV6:
        return "<X:X::X>";
    case TYPE_IPV4_OR_V6:
        return "<A.B.C.D|X:X::X>";
    // The tree's own token says it best where one is given ("<slot/port>").
    case TYPE_INTERFACE:
        return view.token(n).empty() ? interface_form(param, false) : std::string(view.token(n));
    case TYPE_INTERFACE_RANGE:
        return view.token(n).empty() ? interface_form(param, true) : std::string(view.token(n));
    case TYPE_MAC:
        return "<EE:EE:EE:EE:EE:EE>";
    case TYPE_WWN:
        return "<hh:hh:hh:hh:hh:hh:hh:hh>";
    case TYPE_LUN:
        return "<0xhhhhhhhhhhhhhhhh>";
    case TYPE_FC_ID:
        return "<0xhhhhhh>";
    case TYPE_GUID:
        return "<hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh>";
    case TYPE_COMMUNITY:
        return "<N:M>";
    case TYPE_LINE:
        return token_or(view, n, "<LINE>");
    default:
        return token_or(view, n, "<WORD>");
    }
}

} // namespace lumosh
