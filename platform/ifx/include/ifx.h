/* Interface-index library: names of interfaces and interface ranges, and the
 * interface type of an index. */
#ifndef IFX_H
#define IFX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One range of interfaces, first and last index inclusive. */
typedef struct ifx_range {
    uint32_t first;
    uint32_t last;
} ifx_range;

/* Writes the name of interface `ifindex` as a terminated text into `buf`,
 * which has room for IFX_TEXT_SIZE bytes. Returns 0, or -1 when the index is
 * malformed (a stable text is written all the same). */
#define IFX_TEXT_SIZE 1024
int ifx_to_text(char *buf, uint32_t ifindex);
/* Writes the text of the range `range` into `buf` of `size` bytes as a
 * terminated text of at most size - 1 characters. Returns 0 or -1 as above. */
int ifx_range_to_text(char *buf, size_t size, const ifx_range *range);
/* Stores the interface type of `ifindex` in *kind and returns 0; any other
 * result means the index has no known type and *kind is untouched. */
int ifx_kind_of(uint32_t ifindex, uint8_t *kind);

#ifdef __cplusplus
}
#endif

#endif
