/* SPDX-License-Identifier: MIT */
/* Code: this header alone (the base layer); tests:
 * tests/base/records_test.cpp. */
/* Base layer: big-endian accessors on the bytes of a record
 * field, for the image records and every other stored number. They are
 * inline functions of this header, not exports of the library. */
#ifndef LUMOBOOT_BYTEORDER_H
#define LUMOBOOT_BYTEORDER_H

#include "lumoboot/common.h"

/* The big-endian 16-bit number in the 2 bytes at `p` (not null, any
 * alignment). */
static inline uint16_t lumo_get_be16(const unsigned char *p)
{
    return (uint16_t)(((unsigned)p[0] << 8) | p[1]);
}
/* The big-endian 32-bit number in the 4 bytes at `p`. */
static inline uint32_t lumo_get_be32(const unsigned char *p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}
/* The big-endian 64-bit number in the 8 bytes at `p`. */
static inline uint64_t lumo_get_be64(const unsigned char *p)
{
    return ((uint64_t)lumo_get_be32(p) << 32) | lumo_get_be32(p + 4);
}
/* Stores `v` big-endian in the 2 bytes at `p` (not null, any alignment). */
static inline void lumo_set_be16(unsigned char *p, uint16_t v)
{
    p[0] = (unsigned char)(v >> 8);
    p[1] = (unsigned char)v;
}
/* Stores `v` big-endian in the 4 bytes at `p`. */
static inline void lumo_set_be32(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}
/* Stores `v` big-endian in the 8 bytes at `p`. */
static inline void lumo_set_be64(unsigned char *p, uint64_t v)
{
    lumo_set_be32(p, (uint32_t)(v >> 32));
    lumo_set_be32(p + 4, (uint32_t)v);
}

#endif
