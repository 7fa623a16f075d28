// SPDX-License-Identifier: MIT
// Interface kinds: "fc1/3", "port-channel7" (type names as the
// interface-index library writes them, case ignored), and for ranges
// "fc1/1-4", "vsan10-20" and comma lists of those. Where the parameter's
// interface mask allows exactly one type of a form, the type name may be
// left out: "1/3" under a Fibre Channel selector. Every index is encoded
// with the library's macros and must be one the library accepts, of a type
// the mask allows. The help form names the types the mask allows.
#include "engine/tree_view.hpp"
#include "engine/types/families.hpp"
#include "engine/types/interface_kinds.hpp"
#include "engine/types/number_text.hpp"

#include <lumoboot.h>

#include <ifx.h>

namespace lumosh {

namespace {

struct interface_run {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// The one allowed kind of the given form, for a word without a type name.
const interface_kind *sole_kind(bool port_form, std::uint64_t mask)
{
    if (mask == 0)
        return nullptr;
    const interface_kind *found = nullptr;
    for (const interface_kind &k : interface_kinds()) {
        if (k.port_form != port_form || !interface_allowed(k.type, mask))
            continue;
        if (found)
            return nullptr;
        found = &k;
    }
    return found;
}

bool valid_index(std::uint32_t ifindex)
{
    std::uint8_t kind = 0;
    return ifx_kind_of(ifindex, &kind) == 0;
}

std::optional<std::uint32_t> read_field(std::string_view s, std::uint32_t max)
{
    const auto v = read_unsigned(s, 10);
    if (!v || *v > max)
        return std::nullopt;
    return static_cast<std::uint32_t>(*v);
}

// One item: [name] (slot "/" port ["-" port] | number ["-" number]).
std::optional<interface_run> read_item(std::string_view s, std::uint64_t mask, bool allow_range)
{
    const interface_kind *kind = nullptr;
    for (const interface_kind &k : interface_kinds()) {
        if (s.size() > k.name.size() && starts_with_folded(s, k.name) && s[k.name.size()] >= '0' &&
            s[k.name.size()] <= '9') {
            kind = &k;
            s.remove_prefix(k.name.size());
            break;
        }
    }
    const bool slash = s.find('/') != std::string_view::npos;
    if (!kind)
        kind = sole_kind(slash, mask);
    if (!kind || kind->port_form != slash || !interface_allowed(kind->type, mask))
        return std::nullopt;

    std::string_view tail;
    if (const std::size_t dash = s.find('-'); dash != std::string_view::npos) {
        if (!allow_range)
            return std::nullopt;
        tail = s.substr(dash + 1);
        s = s.substr(0, dash);
        if (tail.empty())
            return std::nullopt;
    }

    interface_run run;
    if (kind->port_form) {
        const std::size_t at = s.find('/');
        const auto slot = read_field(s.substr(0, at), IFX_SLOT_MASK);
        const auto port = read_field(s.substr(at + 1), IFX_PORT_MASK);
        const auto last = tail.empty() ? port : read_field(tail, IFX_PORT_MASK);
        if (!slot || !port || !last)
            return std::nullopt;
        run = {IFX_PORT_INDEX(kind->type, *slot, *port), IFX_PORT_INDEX(kind->type, *slot, *last)};
        if (*last < *port)
            return std::nullopt;
    } else {
        const auto number = read_field(s, IFX_NUMBER_MASK);
        const auto last = tail.empty() ? number : read_field(tail, IFX_NUMBER_MASK);
        if (!number || !last || *last < *number)
            return std::nullopt;
        run = {IFX_NUMBERED_INDEX(kind->type, *number), IFX_NUMBERED_INDEX(kind->type, *last)};
    }
    if (!valid_index(run.first) || !valid_index(run.last))
        return std::nullopt;
    return run;
}

// The names of the types the mask allows, "fcslot/port|vsanN", each with
// its form; "interface" when it allows none that has a name.
std::string allowed_names(const param_fields &param)
{
    std::string names;
    for (const interface_kind &k : interface_kinds()) {
        if (param.intf_mask == 0 || !interface_allowed(k.type, param.intf_mask))
            continue;
        names += names.empty() ? "" : "|";
        names += k.name;
        names += k.port_form ? "slot/port" : "N";
    }
    return names.empty() ? "interface" : names;
}

} // namespace

lex_result lex_interface(const param_fields &param, std::string_view text, value_record &out)
{
    const auto run = read_item(text, param.intf_mask, false);
    if (!run)
        return {};
    populate_intf(&out.ifx, run->first);
    return {true};
}

lex_result lex_interface_range(const param_fields &param, std::string_view text, value_record &out)
{
    intf_range r{};
    std::uint32_t count = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        const auto run = read_item(text.substr(0, comma), param.intf_mask, true);
        if (!run || count == LUMO_INTF_RANGE_PAIRS)
            return {};
        populate_intf_range(&r, count++, run->first, run->last);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    r.count = count;
    out.ifx_range = r;
    return {true};
}

std::string interface_form(const param_fields &param)
{
    const std::string names = allowed_names(param);
    return "<" + names + ">";
}

std::string interface_range_form(const param_fields &param)
{
    const std::string names = allowed_names(param);
    return "<" + names + "[-M][,...]>";
}

} // namespace lumosh
