/* SPDX-License-Identifier: MIT */
/* Interface-index library: names of interfaces and interface ranges, and the
 * interface type of an index.
 *
 * An interface index is a 32-bit number. Its top byte (bits 24 to 31) is
 * the interface type; the meaning of the low 24 bits depends on the type's
 * form:
 *
 *   port form:     bits 16..23 slot (1..255), bits 0..15 port (1..65535);
 *                  named "<type><slot>/<port>", e.g. fc1/3
 *   numbered form: bits 0..23 a number within the type's bounds;
 *                  named "<type><number>", e.g. port-channel7
 *
 *   type  name              form      numbers
 *    1    mgmt              numbered  0..1
 *    2    fc                port      (Fibre Channel port)
 *    3    vsan              numbered  1..4094 (VSAN interface)
 *    4    port-channel      numbered  1..256
 *    5    fcip              numbered  1..255
 *    6    iscsi             port
 *    7    loopback          numbered  0..1023
 *    8    sup-fc            numbered  0..3 (supervisor in-band port)
 *    9    vlan              numbered  1..4094 (VLAN interface)
 *   10    eth               port      (Ethernet port)
 *   11    vfc               numbered  1..8192 (virtual Fibre Channel)
 *   12    san-port-channel  numbered  1..256
 *   13    tunnel            numbered  0..4095
 *   14    null              numbered  0..0
 *   15    veth              numbered  1..4096 (virtual Ethernet)
 *
 * Every other type (0 and 16..255) is unknown. An index of a known type
 * whose slot, port or number lies outside the bounds above is malformed.
 * Unknown and malformed indexes have the stable names "unknown(0x%08x)"
 * and "invalid(0x%08x)" with the whole index, and no interface type.
 *
 * A range of consecutive interfaces of one type (and, for the port form,
 * one slot) is written with a hyphen before the last port or number:
 * fc1/1-4, vsan10-20. A range whose ends are equal is the single name. */
#ifndef IFX_H
#define IFX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* A throw inside the library ends there (std::terminate), never in a C caller. */
#define IFX_NOEXCEPT noexcept
extern "C" {
#else
#define IFX_NOEXCEPT
#endif

/* Interface types (the top byte of an index). */
#define IFX_TYPE_MGMT 1u
#define IFX_TYPE_FC 2u
#define IFX_TYPE_VSAN 3u
#define IFX_TYPE_PORT_CHANNEL 4u
#define IFX_TYPE_FCIP 5u
#define IFX_TYPE_ISCSI 6u
#define IFX_TYPE_LOOPBACK 7u
#define IFX_TYPE_SUP_FC 8u
#define IFX_TYPE_VLAN 9u
#define IFX_TYPE_ETH 10u
#define IFX_TYPE_VFC 11u
#define IFX_TYPE_SAN_PORT_CHANNEL 12u
#define IFX_TYPE_TUNNEL 13u
#define IFX_TYPE_NULL 14u
#define IFX_TYPE_VETH 15u

#define IFX_TYPE_SHIFT 24
#define IFX_SLOT_SHIFT 16
#define IFX_SLOT_MASK 0xffu
#define IFX_PORT_MASK 0xffffu
#define IFX_NUMBER_MASK 0xffffffu

/* Index of a port-form interface, e.g. IFX_PORT_INDEX(IFX_TYPE_FC, 1, 3). */
#define IFX_PORT_INDEX(type, slot, port)                                                     \
    ((uint32_t)(((uint32_t)(type) << IFX_TYPE_SHIFT) |                                       \
                (((uint32_t)(slot) & IFX_SLOT_MASK) << IFX_SLOT_SHIFT) |                     \
                ((uint32_t)(port) & IFX_PORT_MASK)))
/* Index of a numbered interface, e.g. IFX_NUMBERED_INDEX(IFX_TYPE_VSAN, 10). */
#define IFX_NUMBERED_INDEX(type, number)                                                     \
    ((uint32_t)(((uint32_t)(type) << IFX_TYPE_SHIFT) | ((uint32_t)(number) & IFX_NUMBER_MASK)))

/* One range of interfaces, first and last index inclusive. */
typedef struct ifx_range {
    uint32_t first;
    uint32_t last;
} ifx_range;

/* Size of the area that ifx_to_text writes into. */
#define IFX_TEXT_SIZE 1024

/* Writes the name of interface `ifindex` as a terminated text into `buf`,
 * which has room for IFX_TEXT_SIZE bytes. Returns 0, or -1 when the index is
 * unknown or malformed (its stable name is written all the same) or `buf` is
 * null (nothing written). */
int ifx_to_text(char *buf, uint32_t ifindex) IFX_NOEXCEPT;

/* Writes the text of `range` into `buf` of `size` bytes as a terminated text
 * of at most size - 1 characters. Returns 0 for a range of consecutive
 * interfaces (written as described above). Returns -1, writing the names of
 * both ends joined by a hyphen (fc1/4-fc1/1, fc1/1-eth1/2), when the ends
 * differ in type or slot, the last lies before the first, or either end is
 * unknown or malformed. Returns -1 too when the text had to be cut to fit,
 * and for a null range (an empty text is written). Nothing is written when
 * `buf` is null or `size` is 0. */
int ifx_range_to_text(char *buf, size_t size, const ifx_range *range) IFX_NOEXCEPT;

/* Stores the interface type of `ifindex` in *kind and returns 0; returns -1
 * with *kind untouched when the index is unknown or malformed, or `kind` is
 * null. */
int ifx_kind_of(uint32_t ifindex, uint8_t *kind) IFX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
