/* SPDX-License-Identifier: MIT */
/* Bit-order library: reverses the order of the eight bits of a byte. */
#ifndef BITREV8_H
#define BITREV8_H

#ifdef __cplusplus
/* A throw inside the library ends there (std::terminate), never in a C caller. */
#define BITREV8_NOEXCEPT noexcept
extern "C" {
#else
#define BITREV8_NOEXCEPT
#endif

/* Returns `byte` with bit 0 moved to bit 7, bit 1 to bit 6, and so on. */
unsigned char bitrev8(unsigned char byte) BITREV8_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
