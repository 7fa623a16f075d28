/* SPDX-License-Identifier: MIT */
/* Code: src/access/; tests: tests/access/. */
/* Access restrictions: questions on a user's permitted VSANs, VLANs and
 * interface kinds, and the listing of the permitted VSANs.
 *
 * A permission mask is a 4096-bit bmask: bit n (VSAN or VLAN number n, 0 to
 * 4095) lies in byte n / 8 under the value 0x80 >> (n % 8); a set bit means
 * permitted. These functions read the first 512 bytes and never the size
 * word; mask and range pointers must not be null. A VSAN number outside
 * 0..4095 is never permitted, and no number makes them read past the mask. */
#ifndef LUMOBOOT_ACCESS_H
#define LUMOBOOT_ACCESS_H

#include "lumoboot/common.h"
#include "lumoboot/bmask.h"
#include "lumoboot/values.h"

LUMO_BEGIN_DECLS

/* Number of VSAN or VLAN numbers a permission mask covers. */
#define LUMO_PERMISSION_MASK_BITS 4096

/* 1 when the bit of `vsan` is set in `mask`, else 0 (also for a number
 * outside 0..4095). */
LUMO_API int lumo_is_vsan_allowed(const bmask *mask, int32_t vsan) LUMO_NOEXCEPT;

/* 1 when every VSAN from range->low to range->high (bounds read as unsigned)
 * is permitted, or when the range is empty (low above high); 0 at the first
 * VSAN that is not, so 0 for a range reaching past 4095. */
LUMO_API int lumo_is_vsan_range_allowed(const bmask *mask, const integer_range *range) LUMO_NOEXCEPT;

/* 1 when at least one of the 4096 bits of the VSAN mask is clear; 0 when the
 * user may use every VSAN. */
LUMO_API int lumo_is_user_vsan_restricted(const bmask *mask) LUMO_NOEXCEPT;

/* The same question on a VLAN permission mask. */
LUMO_API int lumo_is_user_vlan_restricted(const bmask *mask) LUMO_NOEXCEPT;

/* 1 when the interface type of `ifindex` (as the interface-index library
 * gives it) is one of 2, 4, 5, 6, 10, 11, 12 or 15, or when the index has no
 * type (unknown or malformed); otherwise 0. */
LUMO_API int lumo_is_interface_type_restricted(uint32_t ifindex) LUMO_NOEXCEPT;

/* The interface kinds configured per VSAN, as bits of an interface mask:
 * bits 0, 2, 4, 6, 18, 19 and 27 (0x1, 0x4, 0x10, 0x40, 0x40000, 0x80000
 * and 0x8000000). */
#define LUMO_INTF_MASK_PER_VSAN_KINDS 0x80C0055ull

/* 1 when `intf_mask` is exactly one bit of LUMO_INTF_MASK_PER_VSAN_KINDS
 * (a single kind configured per VSAN); otherwise 0, also for a mask that
 * mixes kinds. */
LUMO_API int lumo_is_interface_type_per_vsan(uint64_t intf_mask) LUMO_NOEXCEPT;

/* Prints the permitted VSANs through lumo_buf_printf, so the text is captured
 * while capture is on, in three calls: "Permitted vsans: ", then either
 * "none" or the whole list of runs ("1-3,5": "%d-%d" for a run of two or
 * more, "%d" for a single VSAN, separated by commas), then "\n". Returns the
 * result of the last call, or -1 (printing nothing) when no memory is left
 * for the list. */
LUMO_API int lumo_print_vsan_mask(const bmask *mask) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
