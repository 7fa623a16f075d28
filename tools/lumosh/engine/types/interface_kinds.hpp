// SPDX-License-Identifier: MIT
// Interface kinds as the shell sees them: which interface type each bit of a
// tree's interface mask stands for, and the names and forms of the types, as
// the interface-index library writes them (the names are learnt from that
// library itself, so the two never disagree).
//
// Interface-mask bits (the tree's intf_mask; a zero mask restricts nothing):
//   bit 0 fc, bit 1 mgmt, bit 2 port-channel, bit 3 vsan, bit 4 fcip,
//   bit 5 loopback, bit 6 iscsi, bit 7 sup-fc, bit 8 vlan, bit 9 eth,
//   bit 10 tunnel, bit 11 null, bit 12 veth, bit 18 vfc,
//   bit 19 san-port-channel.
// The kinds that join a VSAN (fc, port-channel, fcip, iscsi, vfc and
// san-port-channel) sit on bits 0, 2, 4, 6, 18 and 19, the bits the library
// counts as configured per VSAN; and the load walk's widening of bit 0 to
// bits 18 and 19 reads as "a Fibre Channel selector also takes virtual FC
// interfaces and SAN port channels".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumosh {

struct interface_kind {
    std::uint8_t type = 0;      // interface type, the index's top byte
    std::string_view name;      // such as "fc", "port-channel"
    bool port_form = false;     // "<name><slot>/<port>", else "<name><number>"
    std::uint64_t mask_bit = 0; // its interface-mask bit, 0 when it has none
};

// Every interface type the interface-index library names, longest name first
// (so "fcip" is tried before "fc").
const std::vector<interface_kind> &interface_kinds();

// The interface-mask bit of an interface type, 0 when it has none.
std::uint64_t interface_mask_bit(std::uint8_t type);

// Whether an interface of `type` is allowed by `mask` (0 allows every type).
bool interface_allowed(std::uint8_t type, std::uint64_t mask);

} // namespace lumosh
