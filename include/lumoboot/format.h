/* SPDX-License-Identifier: MIT */
/* Code: src/format/; tests: tests/format/, tests/alloc/. */
/* Typed value formatters: text of the value records of typed arguments
 * (values.h).
 *
 * Pairs: print_X_to_str renders the value and returns a heap text that the
 * caller releases with free, or null when the copy cannot be made; print_X
 * takes the same arguments, prints that text to standard output with
 * print_string and releases it (printing nothing when the copy failed).
 * Direct printers print to standard output themselves, with printf and
 * without flushing. None of them prints through the output capture. Records
 * must not be null. */
#ifndef LUMOBOOT_FORMAT_H
#define LUMOBOOT_FORMAT_H

#include "lumoboot/common.h"
#include "lumoboot/values.h"

LUMO_BEGIN_DECLS

/* Work area of every print_X_to_str, terminator included. */
#define LUMO_FORMAT_AREA_SIZE 1024
/* The most input bytes print_hex_to_str renders ("0x" and two digits each
 * fill the work area); later bytes are left out. */
#define LUMO_FORMAT_HEX_MAX_BYTES 510
/* The longest text of print_interface_range_to_str. */
#define LUMO_FORMAT_INTF_RANGE_MAX_LEN 1535

/* ---- Numbers ------------------------------------------------------------- */

/* "%d". */
LUMO_API char *print_integer_to_str(int32_t value) LUMO_NOEXCEPT;
LUMO_API void print_integer(int32_t value) LUMO_NOEXCEPT;
/* "0x" and lowercase hex digits without leading zeros: 255 gives 0xff, 0 gives 0x0. */
LUMO_API char *print_intx_to_str(uint32_t value) LUMO_NOEXCEPT;
LUMO_API void print_intx(uint32_t value) LUMO_NOEXCEPT;
/* Signed 64-bit decimal: a value of 2^63 or more prints with a minus sign. */
LUMO_API char *print_u_long_long_to_str(uint64_t value) LUMO_NOEXCEPT;
LUMO_API void print_u_long_long(uint64_t value) LUMO_NOEXCEPT;
/* "low - high". */
LUMO_API char *print_integer_range_to_str(const integer_range *range) LUMO_NOEXCEPT;
LUMO_API void print_integer_range(const integer_range *range) LUMO_NOEXCEPT;
/* "first:second". */
LUMO_API char *print_community_to_str(const community *value) LUMO_NOEXCEPT;
LUMO_API void print_community(const community *value) LUMO_NOEXCEPT;

/* print_intx of low, " - ", print_intx of high, then a newline. */
LUMO_API void print_hex_range(const hex_range *range) LUMO_NOEXCEPT;
/* " 0x%x - 0x%x" for each of the `count` pairs, "," between pairs; nothing
 * for a count of 0; no newline. Reads as many pairs as the count says, also
 * beyond LUMO_MULTI_RANGE_MAX_PAIRS (see values.h for what the count
 * promises). */
LUMO_API void print_hex_multi_range(const hex_multi_range *ranges) LUMO_NOEXCEPT;
/* " %d - %d" for each of the `count` pairs, "," between pairs; nothing for
 * a count of 0; no newline. Reads as many pairs as the count says, also
 * beyond LUMO_MULTI_RANGE_MAX_PAIRS (see values.h for what the count
 * promises). */
LUMO_API void print_integer_multi_range(const integer_multi_range *ranges) LUMO_NOEXCEPT;

/* ---- Bytes and identifiers ----------------------------------------------- */

/* "0x", then two lowercase hex digits per byte, first byte first; a count of
 * 0 or less gives "0x" alone. At most LUMO_FORMAT_HEX_MAX_BYTES bytes are
 * rendered. `bytes` must be valid for the bytes rendered (it may be null when
 * none are). */
LUMO_API char *print_hex_to_str(const void *bytes, int32_t count) LUMO_NOEXCEPT;
LUMO_API void print_hex(const void *bytes, int32_t count) LUMO_NOEXCEPT;
/* "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}"; no newline. */
LUMO_API void print_guid(const guid *value) LUMO_NOEXCEPT;
/* "%04x.%04x.%04x.%02d-%02d": bytes 0-1, 2-3, 4-5 as big-endian 16-bit hex
 * numbers, then bytes 6 and 7 in decimal. */
LUMO_API char *print_type_lid_to_str(const type_lid *value) LUMO_NOEXCEPT;
LUMO_API void print_type_lid(const type_lid *value) LUMO_NOEXCEPT;
/* 50 characters: byte 0, the pairs of bytes 1 to 12, the 16-bit numbers of
 * bytes 14 to 19, and byte 13 last, e.g.
 * 49.0001.0000.0000.0000.0000.0000.0102.0304.0506.00 */
LUMO_API char *print_type_net_to_str(const type_net *value) LUMO_NOEXCEPT;
LUMO_API void print_type_net(const type_net *value) LUMO_NOEXCEPT;

/* ---- Addresses ----------------------------------------------------------- */

/* Dotted decimal of the 4 bytes at `ip` (network order). */
LUMO_API char *print_ip_to_str(const void *ip) LUMO_NOEXCEPT;
LUMO_API void print_ip(const void *ip) LUMO_NOEXCEPT;
/* The first 4 address bytes as an IPv4 address text. */
LUMO_API char *print_ipv4_to_str(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API void print_ipv4(const struct inet_addr *addr) LUMO_NOEXCEPT;
/* The 16 address bytes as an IPv6 address text. */
LUMO_API char *print_ipv6_to_str(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API void print_ipv6(const struct inet_addr *addr) LUMO_NOEXCEPT;
/* IPv4 text for family LUMO_INET_FAMILY_IPV4, IPv6 text for any other. */
LUMO_API char *print_inet_addr_to_str(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API void print_inet_addr(const struct inet_addr *addr) LUMO_NOEXCEPT;
/* "address/prefix_len". */
LUMO_API char *print_ipv4_prefix_to_str(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API void print_ipv4_prefix(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API char *print_ipv6_prefix_to_str(const struct inet_addr *addr) LUMO_NOEXCEPT;
LUMO_API void print_ipv6_prefix(const struct inet_addr *addr) LUMO_NOEXCEPT;

/* ---- Interfaces ---------------------------------------------------------- */

/* The interface's name as the interface-index library writes it, such as
 * "fc1/3"; an index it does not know gets its stable "unknown(0x%08x)" or
 * "invalid(0x%08x)" name. */
LUMO_API char *print_interface_to_str(const intf *value) LUMO_NOEXCEPT;
LUMO_API void print_interface(const intf *value) LUMO_NOEXCEPT;
/* The texts of the pairs in use, as the interface-index library writes each
 * range, joined by " , "; an empty text for a count of 0. At most
 * LUMO_INTF_RANGE_PAIRS pairs are read, and the text stops after the last
 * complete range that keeps it within LUMO_FORMAT_INTF_RANGE_MAX_LEN
 * characters. */
LUMO_API char *print_interface_range_to_str(const intf_range *ranges) LUMO_NOEXCEPT;
LUMO_API void print_interface_range(const intf_range *ranges) LUMO_NOEXCEPT;
/* "Ifindex list length: %d\n", then each index as "%x ", then a newline. A
 * count of 0 or less (or a null index array) prints the first line and the
 * newline only. */
LUMO_API void print_if_index_list(const if_index_list *list) LUMO_NOEXCEPT;

/* ---- Texts --------------------------------------------------------------- */

/* Prints the text with "%s" and flushes standard output; nothing at all for
 * null. */
LUMO_API void print_string(const char *text) LUMO_NOEXCEPT;
/* As print_string. */
LUMO_API void print_user_at_host(const char *text) LUMO_NOEXCEPT;
LUMO_API void print_dns_name(const char *text) LUMO_NOEXCEPT;
LUMO_API void print_inet_name(const char *text) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
