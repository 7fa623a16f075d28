/* SPDX-License-Identifier: MIT */
/* Code: src/base/type_codes.cpp (the base layer); tests:
 * tests/base/records_test.cpp. */
/* Base layer: the parameter type codes shared by
 * tree images, parameter-info arguments and the formatters. */
#ifndef LUMOBOOT_TYPES_H
#define LUMOBOOT_TYPES_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Stored in tree images and exchanged with serving processes: every value is
 * fixed. Simple kinds have both top bits clear; typed kinds have bit 30 set,
 * a family number in bits 20..23 and a member bit in the low byte. */
enum lumo_type_code {
    TYPE_NONE = 0,
    TYPE_STRING = 1,
    TYPE_LINE = 2,
    TYPE_URI = 4,
    TYPE_DNS_NAME = 8,
    TYPE_USERATHOST = 16,
    TYPE_LEN_VAL = 32,

    TYPE_IP = 0x40000001,
    TYPE_IPV4 = 0x40000002,
    TYPE_IPV6 = 0x40000004,
    TYPE_IPV4_OR_V6 = 0x40000006,
    TYPE_INET_NAME = 0x40000008,

    TYPE_INT = 0x40100001,
    TYPE_INT_RANGE = 0x40100002,
    TYPE_HEX = 0x40100004,
    TYPE_INT_MULTI_RANGE = 0x40100008,
    TYPE_HEX_RANGE = 0x40100010,
    TYPE_HEX_MULTI_RANGE = 0x40100080,

    TYPE_INTERFACE = 0x40200001,
    TYPE_INTERFACE_RANGE = 0x40200002,

    TYPE_MAC = 0x40300001,
    TYPE_WWN = 0x40300002,
    TYPE_LUN = 0x40300004,

    TYPE_VSAN = 0x40400001,
    TYPE_VSAN_RANGE = 0x40400002,
    TYPE_VSAN_MULTI_RANGE = 0x40400004,

    TYPE_GUID = 0x40500001,
    TYPE_FC_ID = 0x40600001,
    TYPE_COMMUNITY = 0x40700001
};

/* Returns the 64-bit value whose high half is `second` and low half `first`. */
LUMO_API uint64_t lumo_get_param_type_from_mask(uint32_t first, uint32_t second) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
