// SPDX-License-Identifier: MIT
// The user's rights checked before lumosh serves a command.
#include "shell/access_checks.hpp"

#include "engine/types/interface_kinds.hpp"

#include "support/heap_text.hpp"

#include <ifx.h>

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

// The refusal for the interfaces `first` to `last` of one type (one
// interface: first == last). An interface of the VSAN kind is the VSAN it
// names and is checked as that VSAN is; the other kinds are restricted only
// for a user limited to some VSANs.
std::string interfaces_refusal(const shell_state &s, std::uint32_t first, std::uint32_t last)
{
    if ((first >> IFX_TYPE_SHIFT) == IFX_TYPE_VSAN) {
        const integer_range vsans{static_cast<std::int32_t>(first & IFX_NUMBER_MASK),
                                  static_cast<std::int32_t>(last & IFX_NUMBER_MASK)};
        if (!lumo_is_vsan_range_allowed(&s.user.vsans, &vsans))
            return vsans_text(vsans) + " not permitted for user " + s.user.name;
        return {};
    }
    if (!s.user.vsan_restricted)
        return {};
    for (const std::uint32_t index : {first, last})
        if (lumo_is_interface_type_restricted(index)) {
            const intf one{index};
            return "Interface " + text_of(print_interface_to_str(&one)) + " is not available to user " +
                   s.user.name + ", who may use some VSANs only";
        }
    return {};
}

std::string interface_refusal(const shell_state &s, const pinfo_arg &arg)
{
    if (arg.type == TYPE_INTERFACE) {
        const auto *i = static_cast<const intf *>(arg.value);
        return interfaces_refusal(s, i->ifindex, i->ifindex);
    }
    if (arg.type == TYPE_INTERFACE_RANGE) {
        const auto *r = static_cast<const intf_range *>(arg.value);
        for (uint32_t p = 0; p < r->count && p < LUMO_INTF_RANGE_PAIRS; ++p)
            if (std::string why = interfaces_refusal(s, r->range[p].first, r->range[p].last); !why.empty())
                return why;
    }
    return {};
}

// A plain number right after a keyword that names a numbered interface kind
// ("port-channel 3", "vsan 4000" under an interface keyword) names that
// interface, and gets the decision the interface gets however it is typed.
std::string numbered_interface_refusal(const shell_state &s, const tree_view &view, const matched_line &line)
{
    const auto &path = line.path();
    for (std::size_t i = 1; i < path.size(); ++i) {
        const match_step &step = path[i];
        if (step.param < 0 || path[i - 1].param >= 0)
            continue;
        const param_fields param = view.param(step.node, static_cast<unsigned>(step.param));
        if (lumo_get_param_type_from_mask(param.type, 0) != TYPE_INT)
            continue;
        const interface_kind *kind = kind_named(view.token(path[i - 1].node));
        const std::int32_t number = line.value(static_cast<std::size_t>(step.value)).integer;
        if (!kind || kind->port_form || number < 0 || static_cast<std::uint32_t>(number) > IFX_NUMBER_MASK)
            continue;
        const std::uint32_t index = IFX_NUMBERED_INDEX(kind->type, static_cast<std::uint32_t>(number));
        if (std::string why = interfaces_refusal(s, index, index); !why.empty())
            return why;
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
    return numbered_interface_refusal(s, view, line);
}

} // namespace lumosh
