// SPDX-License-Identifier: MIT
// One parameter of a tree image node, decoded by its type code.
#include "lumoboot/field_print.h"
#include "lumoboot/tree_dump.h"

#include "field_text.hpp"

#include <cstdint>
#include <cstdio>

using lumo::tree::field_text;

namespace {

// The range kinds show min..max, or only the subtype when it is set.
void print_range(const char *name, const array_tree_param &p, bool hex)
{
    // A nonzero subtype replaces the bounds altogether: min 1, max 10 prints "TYPE_INT:1 to 10",
    // but with subtype 3 it prints "TYPE_INT|Subtype:3".
    const auto subtype = static_cast<std::int32_t>(lumo_get_be32(p.subtype));
    if (subtype != 0) {
        std::printf("%s|Subtype:%d", name, static_cast<int>(subtype));
        return;
    }
    // The same 32 bits are read as signed for decimal and unsigned for hex: a stored 0xffffffff
    // shows as -1 or as 0xffffffff.
    const std::uint32_t min = lumo_get_be32(p.min), max = lumo_get_be32(p.max);
    if (hex)
        std::printf("%s:0x%x to 0x%x", name, static_cast<unsigned>(min), static_cast<unsigned>(max));
    else
        std::printf("%s:%d to %d", name, static_cast<int>(static_cast<std::int32_t>(min)),
                    static_cast<int>(static_cast<std::int32_t>(max)));
}

void print_type_text(const array_tree_param &p)
{
    const std::uint32_t type = lumo_get_be32(p.type);
    switch (type) {
    case TYPE_INT: return print_range("TYPE_INT", p, false);
    case TYPE_INT_RANGE: return print_range("TYPE_INT_RANGE", p, false);
    case TYPE_INT_MULTI_RANGE: return print_range("TYPE_INT_MULTI_RANGE", p, false);
    case TYPE_HEX: return print_range("TYPE_HEX", p, true);
    case TYPE_HEX_RANGE: return print_range("TYPE_HEX_RANGE", p, true);
    case TYPE_HEX_MULTI_RANGE: return print_range("TYPE_HEX_MULTI_RANGE", p, true);
    case TYPE_VSAN_MULTI_RANGE: return print_range("TYPE_VSAN_MULTI_RANGE", p, false);
    // Only min is shown for strings and URIs; max and subtype are ignored, unlike in the range
    // kinds.
    case TYPE_STRING:
        std::printf("TYPE_STRING:%d", static_cast<int>(static_cast<std::int32_t>(lumo_get_be32(p.min))));
        return;
    case TYPE_URI:
        std::printf("TYPE_URI Mask:%d", static_cast<int>(static_cast<std::int32_t>(lumo_get_be32(p.min))));
        return;
    // The 64-bit mask is printed as signed decimal, so a mask with its top bit set comes out
    // negative.
    case TYPE_INTERFACE:
    case TYPE_INTERFACE_RANGE:
        std::printf("%s Mask:%lld", type == TYPE_INTERFACE ? "TYPE_INTERFACE" : "TYPE_INTERFACE_RANGE",
                    static_cast<long long>(lumo_get_be64(p.intf_mask)));
        return;
    case TYPE_LINE: std::fputs("TYPE_LINE", stdout); return;
    case TYPE_DNS_NAME: std::fputs("TYPE_DNS_NAME", stdout); return;
    case TYPE_USERATHOST: std::fputs("TYPE_USERATHOST", stdout); return;
    case TYPE_IP: std::fputs("TYPE_IP", stdout); return;
    case TYPE_IPV4: std::fputs("TYPE_IPV4", stdout); return;
    case TYPE_IPV6: std::fputs("TYPE_IPV6", stdout); return;
    case TYPE_INET_NAME: std::fputs("TYPE_INET_NAME", stdout); return;
    case TYPE_MAC: std::fputs("TYPE_MAC", stdout); return;
    case TYPE_WWN: std::fputs("TYPE_WWN", stdout); return;
    case TYPE_LUN: std::fputs("TYPE_LUN", stdout); return;
    case TYPE_VSAN: std::fputs("TYPE_VSAN", stdout); return;
    case TYPE_VSAN_RANGE: std::fputs("TYPE_VSAN_RANGE", stdout); return;
    case TYPE_GUID: std::fputs("TYPE_GUID", stdout); return;
    case TYPE_FC_ID: std::fputs("TYPE_FC_ID", stdout); return;
    default: return; // no type text: none, len-val, either-address, community, unknown
    }
}

// The family value shown in braces: for every code in use it is the family
// number times 0x100000, and 0 for the simple kinds and the address family.
std::uint32_t family_of(std::uint32_t type)
{
    // Either of the top two bits selects the wider mask, which also keeps bits 14 to 19. For
    // example, 0x00512345 gives 0x00500000, printed as 5242880, while 0x80512345 gives 0x00510000,
    // printed as 5308416.
    return (type & 0xC0000000u) ? (type & 0x00FFC000u) : (type & 0x00F00000u);
}

} // namespace

// A null parameter prints nothing and returns EOF. Otherwise the result is that of the last
// putchar alone: the code of '>' or EOF if that write fails. Failures of the earlier prints do not
// show in it.
extern "C" LUMO_API int display_param(const array_tree_param *param) noexcept
{
    if (!param)
        return EOF;
    std::fputs("<Parameter ", stdout);
    // May add nothing for a type without text; the help and the family value still follow, so the
    // braces are then the only sign of the type.
    print_type_text(*param);
    print_str(" help", field_text(param->help).c_str());
    std::printf("{%d}", static_cast<int>(family_of(lumo_get_be32(param->type))));
    return std::putchar('>');
}
