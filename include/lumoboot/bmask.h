/* SPDX-License-Identifier: MIT */
/* Code: src/base/bmask.cpp (the base layer); tests:
 * tests/base/records_test.cpp. */
/* Base layer: the bit-mask record of the permission
 * masks and of the masks stored in tree images. */
#ifndef LUMOBOOT_BMASK_H
#define LUMOBOOT_BMASK_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Room of bmask.bytes: the largest mask in use, 4096 bits (the VSAN and
 * VLAN permission masks). */
#define LUMO_BMASK_MAX_BYTES 512

/* In-memory mask: `size` mask bytes; bit i lies in bytes[i / 8] under
 * 0x80 >> (i % 8). Stored image masks use the opposite order inside each
 * byte and are turned into this form through bitrev8. Smaller masks use the
 * first `size` bytes of the area. */
typedef struct bmask {
    uint32_t size;                             /* mask bytes in use: 16 for 128 bits, 32 for 256, 512 for 4096 */
    unsigned char bytes[LUMO_BMASK_MAX_BYTES]; /* the mask, highest-valued bit of each byte first */
} bmask;

/* Sets bit i of `mask` (not null) for every bit i (value 1 << i) set in
 * `value`, for i in 0..31. Nothing is cleared; the size word is neither read
 * nor written. Returns 0. */
LUMO_API int bmask128_uint32_copy(bmask *mask, uint32_t value) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
