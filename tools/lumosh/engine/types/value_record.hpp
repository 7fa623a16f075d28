// SPDX-License-Identifier: MIT
// Storage for the value of one matched parameter: every value record that a
// type code's value pointer may lead to (values.h, uri.h), in one union, so a
// matched line keeps its values without an allocation per argument.
#pragma once

#include <lumoboot.h>

#include <cstddef>
#include <cstdint>

namespace lumosh {

// Room for a text value, terminator included: as long as the command text a
// pinfo record keeps, so a text never holds more than its command.
inline constexpr std::size_t text_value_size = LUMO_PINFO_ASCII_CMD_SIZE;

union value_record {
    std::int32_t integer;  // TYPE_INT, TYPE_VSAN
    std::uint32_t hex;     // TYPE_HEX
    integer_range int_range;
    hex_range hx_range;
    integer_multi_range int_multi;
    hex_multi_range hex_multi;
    community comm;
    struct inet_addr inet;      // TYPE_IPV4, TYPE_IPV6, TYPE_IPV4_OR_V6
    unsigned char ip[4];        // TYPE_IP, network order
    unsigned char bytes[8];     // TYPE_MAC (6), TYPE_WWN, TYPE_LUN (8), TYPE_FC_ID (4)
    guid gid;
    intf ifx;
    intf_range ifx_range;
    uri_info uri;
    len_val lv;
    char text[text_value_size];  // STRING, LINE, DNS_NAME, USERATHOST, INET_NAME
};

} // namespace lumosh
