// SPDX-License-Identifier: MIT
// A user's rights to a command, for the shell and the modules alike.
#include "common/access_checks.hpp"

#include "support/heap_text.hpp"

#include <algorithm>
#include <iterator>

namespace lumo::tools {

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

std::string vsan_refusal(const user_rights &user, const pinfo_arg &arg)
{
    const bmask &mask = user.vsans;
    const std::string who = " not permitted for user " + std::string(user.name);
    if (arg.type == TYPE_VSAN) {
        const auto v = *static_cast<const int32_t *>(arg.value);
        if (!lumo_is_vsan_allowed(&mask, v))
            return "VSAN " + std::to_string(v) + " is" + who;
    } else if (arg.type == TYPE_VSAN_RANGE) {
        const auto *r = static_cast<const integer_range *>(arg.value);
        if (!lumo_is_vsan_range_allowed(&mask, r))
            return vsans_text(*r) + who;
    } else if (arg.type == TYPE_VSAN_MULTI_RANGE) {
        // Every pair: a request from outside may hold more than the
        // record declares, in memory sized for them.
        const auto *m = static_cast<const integer_multi_range *>(arg.value);
        const integer_range *pairs = m->range;
        for (uint32_t i = 0; i < m->count; ++i)
            if (!lumo_is_vsan_range_allowed(&mask, &pairs[i]))
                return vsans_text(pairs[i]) + who;
    }
    return {};
}

std::string interface_refusal(const user_rights &user, const pinfo_arg &arg)
{
    // Interface types are restricted only for a user limited to some VSANs.
    if (!user.vsan_restricted)
        return {};
    const std::string who = " is not available to user " + std::string(user.name) + ", who may use some VSANs only";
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
    // Most nodes name no bits: done without looking at each.
    if (std::all_of(std::begin(node.permissions_mask), std::end(node.permissions_mask),
                    [](unsigned char b) { return b == 0; }))
        return true;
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

std::string access_refusal(const user_rights &user, std::span<const array_tree_node> tree,
                           std::span<const std::uint16_t> path, const pinfo &info)
{
    for (std::uint16_t n : path)
        if (n < tree.size() && !node_permitted(tree[n], user.perms))
            return "Permission denied: user " + std::string(user.name) + " may not use this command";
    for (unsigned i = 0; i < info.num_args && i < LUMO_PINFO_MAX_ARGS; ++i) {
        const pinfo_arg *arg = info.args[i];
        if (!arg || !arg->value)
            continue;
        std::string why = vsan_refusal(user, *arg);
        if (why.empty())
            why = interface_refusal(user, *arg);
        if (!why.empty())
            return why;
    }
    return {};
}

} // namespace lumo::tools
