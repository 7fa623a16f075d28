// SPDX-License-Identifier: MIT
// A user's rights to a command, for the shell and the modules alike.
#include "common/access_checks.hpp"

#include "common/record_fields.hpp"

#include "support/heap_text.hpp"

#include <ifx.h>
#include <strings.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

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

// The refusal for the interfaces `first` to `last` of one type (one
// interface: first == last). An interface of the VSAN kind is the VSAN it
// names and is checked as that VSAN is; the other kinds are restricted only
// for a user limited to some VSANs.
std::string interfaces_refusal(const user_rights &user, std::uint32_t first, std::uint32_t last)
{
    if ((first >> IFX_TYPE_SHIFT) == IFX_TYPE_VSAN) {
        const integer_range vsans{static_cast<std::int32_t>(first & IFX_NUMBER_MASK),
                                  static_cast<std::int32_t>(last & IFX_NUMBER_MASK)};
        if (!lumo_is_vsan_range_allowed(&user.vsans, &vsans))
            return vsans_text(vsans) + " not permitted for user " + std::string(user.name);
        return {};
    }
    if (!user.vsan_restricted)
        return {};
    for (const std::uint32_t index : {first, last})
        if (lumo_is_interface_type_restricted(index)) {
            const intf one{index};
            return "Interface " + text_of(print_interface_to_str(&one)) + " is not available to user " +
                   std::string(user.name) + ", who may use some VSANs only";
        }
    return {};
}

std::string interface_refusal(const user_rights &user, const pinfo_arg &arg)
{
    if (arg.type == TYPE_INTERFACE) {
        const auto *i = static_cast<const intf *>(arg.value);
        return interfaces_refusal(user, i->ifindex, i->ifindex);
    }
    if (arg.type == TYPE_INTERFACE_RANGE) {
        const auto *r = static_cast<const intf_range *>(arg.value);
        for (uint32_t p = 0; p < r->count && p < LUMO_INTF_RANGE_PAIRS; ++p)
            if (std::string why = interfaces_refusal(user, r->range[p].first, r->range[p].last); !why.empty())
                return why;
    }
    return {};
}

// The interface type whose interfaces are named `name` and a number
// ("port-channel3"; not "fc", whose interfaces have a slot and a port),
// ASCII case ignored, as the interface-index library names them; 0 for none.
std::uint8_t numbered_interface_type(std::string_view name)
{
    static const std::vector<std::pair<std::string, std::uint8_t>> names = [] {
        std::vector<std::pair<std::string, std::uint8_t>> found;
        char buf[IFX_TEXT_SIZE];
        for (unsigned type = 1; type < 256; ++type)
            for (std::uint32_t n : {0u, 1u})
                if (ifx_to_text(buf, IFX_NUMBERED_INDEX(type, n)) == 0) {
                    const std::string_view text(buf);
                    if (text.find('/') == std::string_view::npos)
                        found.emplace_back(text.substr(0, text.find_first_of("0123456789")),
                                           static_cast<std::uint8_t>(type));
                    break;
                }
        return found;
    }();
    for (const auto &[kind, type] : names)
        if (!kind.empty() && kind.size() == name.size() && ::strncasecmp(kind.data(), name.data(), name.size()) == 0)
            return type;
    return 0;
}

// A plain number right after a keyword that names a numbered interface kind
// ("port-channel 3", "vsan 4000" under an interface keyword) names that
// interface, and gets the decision the interface gets however it is typed.
// The command's own arguments are the last of `info`, one for each
// parameter node of its path, in order (the mode's come before them).
std::string numbered_interface_refusal(const user_rights &user, std::span<const array_tree_node> tree,
                                       std::span<const std::uint16_t> path, const pinfo &info)
{
    const auto is_parameter = [&](std::uint16_t n) { return n < tree.size() && lumo_get_be16(tree[n].num_params) > 0; };
    const auto parameters = static_cast<unsigned>(std::count_if(path.begin(), path.end(), is_parameter));
    const unsigned args = std::min<unsigned>(info.num_args, LUMO_PINFO_MAX_ARGS);
    if (parameters > args)
        return {};
    unsigned arg = args - parameters;
    for (std::size_t j = 0; j < path.size(); ++j) {
        if (!is_parameter(path[j]))
            continue;
        const pinfo_arg *a = info.args[arg++];
        if (j == 0 || !a || !a->value || a->type != TYPE_INT || path[j - 1] >= tree.size() || is_parameter(path[j - 1]))
            continue;
        const std::uint8_t type = numbered_interface_type(field_view(tree[path[j - 1]].Token));
        const auto number = *static_cast<const std::int32_t *>(a->value);
        if (type == 0 || number < 0 || static_cast<std::uint32_t>(number) > IFX_NUMBER_MASK)
            continue;
        const std::uint32_t index = IFX_NUMBERED_INDEX(type, static_cast<std::uint32_t>(number));
        if (std::string why = interfaces_refusal(user, index, index); !why.empty())
            return why;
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
    return numbered_interface_refusal(user, tree, path, info);
}

} // namespace lumo::tools
