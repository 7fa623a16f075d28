/* Bit-order library: reverses the order of the eight bits of a byte. */
#ifndef BITREV8_H
#define BITREV8_H

#ifdef __cplusplus
extern "C" {
#endif

/* Returns `byte` with bit 0 moved to bit 7, bit 1 to bit 6, and so on. */
unsigned char bitrev8(unsigned char byte);

#ifdef __cplusplus
}
#endif

#endif
