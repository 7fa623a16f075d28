// SPDX-License-Identifier: MIT
// The user's rights checked before lumosh serves a command.
#include "shell/access_checks.hpp"

#include "support/heap_text.hpp"

namespace lumosh {

namespace {

// A formatter's text, "?" when it could not make one.
std::string text_of(char *formatted)
{
    return lumo::text_or(lumo::heap_text(formatted), "?");
}

std::string vsans_text(const integer_range &r)
{
    if (r.low == r.high)
        return "VSAN " + std::to_string(r.low) + " is";
    return "VSANs " + std::to_string(r.low) + "-" + std::to_string(r.high) + " are";
}

std::string vsan_refusal(const shell_state &s, const pinfo_arg &arg)
{
    const bmask &mask = s.user.vsans;
    const std::string who = " not permitted for user " + s.user.name;
    if (arg.type == TYPE_VSAN) {
        const auto v = *static_cast<const int32_t *>(arg.value);
        if (!lumo_is_vsan_allowed(&mask, v))
            return "VSAN " + std::to_string(v) + " is" + who;
    } else if (arg.type == TYPE_VSAN_RANGE) {
        const auto *r = static_cast<const integer_range *>(arg.value);
        if (!lumo_is_vsan_range_allowed(&mask, r))
            return vsans_text(*r) + who;
    } else if (arg.type == TYPE_VSAN_MULTI_RANGE) {
        const auto *m = static_cast<const integer_multi_range *>(arg.value);
        for (uint32_t i = 0; i < m->count && i < LUMO_MULTI_RANGE_MAX_PAIRS; ++i)
            if (!lumo_is_vsan_range_allowed(&mask, &m->range[i]))
                return vsans_text(m->range[i]) + who;
    }
    return {};
}

std::string interface_refusal(const shell_state &s, const pinfo_arg &arg)
{
    // Interface types are restricted only for a user limited to some VSANs.
    if (!s.user.vsan_restricted)
        return {};
    const std::string who = " is not available to user " + s.user.name + ", who may use some VSANs only";
    if (arg.type == TYPE_INTERFACE) {
        const auto *i = static_cast<const intf *>(arg.value);
        if (lumo_is_interface_type_restricted(i->ifindex))
            return "Interface " + text_of(print_interface_to_str(i)) + who;
    } else if (arg.type == TYPE_INTERFACE_RANGE) {
        const auto *r = static_cast<const intf_range *>(arg.value);
        for (uint32_t p = 0; p < r->count && p < LUMO_INTF_RANGE_PAIRS; ++p)
            for (uint32_t index : {r->range[p].first, r->range[p].last})
                if (lumo_is_interface_type_restricted(index)) {
                    intf one{index};
                    return "Interface " + text_of(print_interface_to_str(&one)) + who;
                }
    }
    return {};
}

} // namespace

bool node_permitted(const array_tree_node &node, std::uint32_t user_perms)
{
    bool any = false;
    // Stored bit order: bit i lies in byte i / 8 under 1 << (i % 8).
    for (unsigned i = 0; i < 128; ++i) {
        if (!(node.permissions_mask[i / 8] & (1u << (i % 8))))
            continue;
        any = true;
        if (i < 32 && (user_perms & (UINT32_C(1) << i)))
            return true;
    }
    return !any;
}

std::string access_refusal(const shell_state &s, const tree_view &view, const matched_line &line)
{
    for (const match_step &step : line.path())
        if (!node_permitted(view.node(step.node), s.user.perms))
            return "Permission denied: user " + s.user.name + " may not use this command";
    const pinfo &info = line.info();
    for (unsigned i = 0; i < info.num_args && i < LUMO_PINFO_MAX_ARGS; ++i) {
        const pinfo_arg *arg = info.args[i];
        if (!arg || !arg->value)
            continue;
        std::string why = vsan_refusal(s, *arg);
        if (why.empty())
            why = interface_refusal(s, *arg);
        if (!why.empty())
            return why;
    }
    return {};
}

} // namespace lumosh
