// SPDX-License-Identifier: MIT
// Interface kinds as the shell sees them: the types behind the interface-mask bits, their names and
// forms.
#include "engine/types/interface_kinds.hpp"

#include <ifx.h>

#include <algorithm>
#include <array>
#include <string>

namespace lumosh {

namespace {

struct mask_entry {
    std::uint8_t type;
    unsigned bit;
};
constexpr std::array<mask_entry, 15> kind_mask_bits{{
    {IFX_TYPE_FC, 0},
    {IFX_TYPE_MGMT, 1},
    {IFX_TYPE_PORT_CHANNEL, 2},
    {IFX_TYPE_VSAN, 3},
    {IFX_TYPE_FCIP, 4},
    {IFX_TYPE_LOOPBACK, 5},
    {IFX_TYPE_ISCSI, 6},
    {IFX_TYPE_SUP_FC, 7},
    {IFX_TYPE_VLAN, 8},
    {IFX_TYPE_ETH, 9},
    {IFX_TYPE_TUNNEL, 10},
    {IFX_TYPE_NULL, 11},
    {IFX_TYPE_VETH, 12},
    {IFX_TYPE_VFC, 18},
    {IFX_TYPE_SAN_PORT_CHANNEL, 19},
}};

// The name part of an interface text: everything before the first digit.
std::string_view name_part(const char *text)
{
    std::string_view s(text);
    const std::size_t digit = s.find_first_of("0123456789");
    return s.substr(0, digit);
}

struct kind_table {
    std::vector<std::string> names; // storage for the views
    std::vector<interface_kind> kinds;

    kind_table()
    {
        names.reserve(256);
        char buf[IFX_TEXT_SIZE];
        for (unsigned type = 1; type < 256; ++type) {
            // A port-form name has a slash; a numbered one is tried with the
            // smallest numbers a type may start at.
            bool port = false;
            bool found = false;
            if (ifx_to_text(buf, IFX_PORT_INDEX(type, 1, 1)) == 0 && std::string_view(buf).find('/') != std::string_view::npos) {
                port = true;
                found = true;
            } else {
                for (std::uint32_t n : {0u, 1u})
                    if (!found && ifx_to_text(buf, IFX_NUMBERED_INDEX(type, n)) == 0)
                        found = true;
            }
            if (!found)
                continue;
            const std::string_view name = name_part(buf);
            if (name.empty())
                continue;
            names.emplace_back(name);
            interface_kind k;
            k.type = static_cast<std::uint8_t>(type);
            k.port_form = port;
            k.mask_bit = interface_mask_bit(k.type);
            kinds.push_back(k);
        }
        for (std::size_t i = 0; i < kinds.size(); ++i)
            kinds[i].name = names[i];
        std::stable_sort(kinds.begin(), kinds.end(),
                         [](const interface_kind &a, const interface_kind &b) { return a.name.size() > b.name.size(); });
    }
};

} // namespace

const std::vector<interface_kind> &interface_kinds()
{
    static const kind_table table;
    return table.kinds;
}

std::uint64_t interface_mask_bit(std::uint8_t type)
{
    for (const mask_entry &e : kind_mask_bits)
        if (e.type == type)
            return std::uint64_t{1} << e.bit;
    return 0;
}

bool interface_allowed(std::uint8_t type, std::uint64_t mask)
{
    return mask == 0 || (interface_mask_bit(type) & mask) != 0;
}

} // namespace lumosh
