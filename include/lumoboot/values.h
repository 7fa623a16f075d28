/* SPDX-License-Identifier: MIT */
/* Code: records only, filled by src/pinfo/value_populate.cpp and read by
 * src/format/; tests: tests/pinfo/, tests/format/. */
/* Value records of typed arguments: what the value pointer of an argument
 * (pinfo_arg.value) leads to for each type code. All words are host-order;
 * address bytes are in network order. The records belong to the caller. */
#ifndef LUMOBOOT_VALUES_H
#define LUMOBOOT_VALUES_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* TYPE_INT_RANGE and TYPE_VSAN_RANGE: low and high bound, inclusive (the
 * access questions read them as unsigned). */
typedef struct integer_range {
    int32_t low;  /* the first number */
    int32_t high; /* the last number */
} integer_range;

/* TYPE_HEX_RANGE. */
typedef struct hex_range {
    uint32_t low;  /* the first number */
    uint32_t high; /* the last number */
} hex_range;

/* The multi-range records are read by their count: pairs 0 to count - 1
 * follow the count words, however many there are. The records are declared
 * with room for LUMO_MULTI_RANGE_MAX_PAIRS pairs, enough for most commands;
 * a caller with more pairs allocates the record larger, with
 * LUMO_INTEGER_MULTI_RANGE_SIZE(count) or LUMO_HEX_MULTI_RANGE_SIZE(count)
 * bytes, and fills the pairs past the declared array through a pointer to
 * the first. The count is the caller's promise that the record's memory
 * holds that many pairs: a record of the declared size (on the stack, or
 * inside another record) must not count more than
 * LUMO_MULTI_RANGE_MAX_PAIRS, since nothing in the record tells how large
 * it really is. */
#define LUMO_MULTI_RANGE_MAX_PAIRS 64

/* TYPE_INT_MULTI_RANGE and TYPE_VSAN_MULTI_RANGE: the count is the SECOND
 * word; pairs 0 to count - 1 from `range` on are in use. */
typedef struct integer_multi_range {
    uint32_t shell_word0; /* belongs to the shell; never read here */
    uint32_t count;       /* pairs in use */
    integer_range range[LUMO_MULTI_RANGE_MAX_PAIRS]; /* the pairs, as many as count says */
} integer_multi_range;

/* TYPE_HEX_MULTI_RANGE: unlike integer_multi_range the count is the FIRST
 * word and the pairs follow it directly. */
typedef struct hex_multi_range {
    uint32_t count; /* pairs in use */
    hex_range range[LUMO_MULTI_RANGE_MAX_PAIRS]; /* the pairs, as many as count says */
} hex_multi_range;

/* Bytes of a multi-range record holding `count` pairs. */
#define LUMO_INTEGER_MULTI_RANGE_SIZE(count) \
    (offsetof(integer_multi_range, range) + (size_t)(count) * sizeof(integer_range))
#define LUMO_HEX_MULTI_RANGE_SIZE(count) (offsetof(hex_multi_range, range) + (size_t)(count) * sizeof(hex_range))

/* TYPE_COMMUNITY: printed "first:second". */
typedef struct community {
    int32_t first;  /* the number before the colon */
    int32_t second; /* the number after it */
} community;

/* Family word of struct inet_addr; any family other than IPv4 is IPv6. */
#define LUMO_INET_FAMILY_IPV4 1u
#define LUMO_INET_FAMILY_IPV6 2u

/* TYPE_IPV4, TYPE_IPV6, TYPE_IPV4_OR_V6 and the prefix formatters. Only a
 * struct tag: the plain name belongs to the socket library's function. An
 * IPv4 address uses the first 4 of the 16 bytes. */
struct inet_addr {
    uint32_t family;        /* LUMO_INET_FAMILY_IPV4 or LUMO_INET_FAMILY_IPV6 */
    unsigned char addr[16]; /* the address bytes, network order */
    int32_t prefix_len;     /* prefix length in bits, for the prefix formatters */
};

/* TYPE_GUID: the three numbers in host order, then 8 bytes. */
typedef struct guid {
    uint32_t word;          /* the first number, 8 hex digits */
    uint16_t half1;         /* the second, 4 hex digits */
    uint16_t half2;         /* the third, 4 hex digits */
    unsigned char bytes[8]; /* the last 8 bytes, in order */
} guid;

/* Network entity title: 20 bytes. */
typedef struct type_net {
    unsigned char bytes[20]; /* the title's bytes, in order */
} type_net;

/* LID value: 8 bytes. */
typedef struct type_lid {
    unsigned char bytes[8]; /* the value's bytes, in order */
} type_lid;

/* TYPE_INTERFACE: one interface index. */
typedef struct intf {
    uint32_t ifindex; /* the interface-index library's index */
} intf;

/* One interface range, first and last index inclusive; also the form of
 * each pair of intf_range. Laid out exactly as the interface-index
 * library's own range pair. */
typedef struct mono_intf_range {
    uint32_t first; /* the first interface index */
    uint32_t last;  /* the last interface index */
} mono_intf_range;

/* Pairs of intf_range: indexes 0 to LUMO_INTF_RANGE_MAX_INDEX. */
#define LUMO_INTF_RANGE_MAX_INDEX 64
#define LUMO_INTF_RANGE_PAIRS (LUMO_INTF_RANGE_MAX_INDEX + 1)

/* TYPE_INTERFACE_RANGE: the count of pairs in use is the second word; the
 * other header words belong to the shell. */
typedef struct intf_range {
    uint32_t shell_word0;                         /* belongs to the shell; never read here */
    uint32_t count;                               /* pairs in use */
    uint32_t shell_word2;                         /* belongs to the shell; never read here */
    uint32_t shell_word3;                         /* belongs to the shell; never read here */
    mono_intf_range range[LUMO_INTF_RANGE_PAIRS]; /* the pairs, indexes 0 to LUMO_INTF_RANGE_MAX_INDEX */
} intf_range;

/* A list of interface indexes: `count` entries at `ifindex` (the caller's
 * memory). */
typedef struct if_index_list {
    int32_t count;     /* entries at ifindex */
    uint32_t *ifindex; /* the indexes */
} if_index_list;

/* Size of the text of a len_val record. */
#define LUMO_LEN_VAL_TEXT_SIZE 256

/* TYPE_LEN_VAL: a number when len is 8 or less, else the text in `str`
 * (from the record's ninth byte on, terminated). */
typedef struct len_val {
    int32_t val;                      /* the number, when len is 8 or less */
    uint32_t len;                     /* the length of the value */
    char str[LUMO_LEN_VAL_TEXT_SIZE]; /* the text, when len is over 8 */
} len_val;

LUMO_STATIC_ASSERT(sizeof(integer_range) == 8, integer_range_size);
LUMO_STATIC_ASSERT(offsetof(integer_multi_range, range) == 8, integer_multi_range_pairs_offset);
LUMO_STATIC_ASSERT(offsetof(hex_multi_range, range) == 4, hex_multi_range_pairs_offset);
LUMO_STATIC_ASSERT(offsetof(struct inet_addr, addr) == 4, inet_addr_bytes_offset);
LUMO_STATIC_ASSERT(offsetof(struct inet_addr, prefix_len) == 20, inet_addr_prefix_offset);
LUMO_STATIC_ASSERT(sizeof(guid) == 16, guid_size);
LUMO_STATIC_ASSERT(sizeof(mono_intf_range) == 8, mono_intf_range_size);
LUMO_STATIC_ASSERT(offsetof(intf_range, range) == 16, intf_range_pairs_offset);
LUMO_STATIC_ASSERT(sizeof(intf_range) == 16 + 65 * 8, intf_range_size);
LUMO_STATIC_ASSERT(offsetof(len_val, str) == 8, len_val_text_offset);

LUMO_END_DECLS

#endif
