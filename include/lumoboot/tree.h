/* SPDX-License-Identifier: MIT */
/* Code: src/tree/image_walks.cpp, cycle_check.cpp; tests: tests/tree/. */
/* Parse-tree image: the node and parameter records of .par
 * images, and the load/store walks and cycle check. The base vocabulary it
 * uses (type codes, big-endian accessors, bit masks) has headers of its own,
 * included here. */
#ifndef LUMOBOOT_TREE_H
#define LUMOBOOT_TREE_H

#include "lumoboot/bmask.h"
#include "lumoboot/byteorder.h"
#include "lumoboot/common.h"
#include "lumoboot/types.h"

LUMO_BEGIN_DECLS

/* ---- Image records -------------------------------------------------------
 * An image is a contiguous array of 1000-byte nodes; node i starts at byte
 * i * 1000. Every multi-byte number is big-endian and unaligned, in storage
 * and in memory alike, so the records are pure byte arrays: read and write
 * numeric fields only through the lumo_get_be / lumo_set_be accessors of
 * byteorder.h.
 * Text fields hold a terminated text; their size includes the terminator. */

#define LUMO_TREE_NODE_SIZE 1000
#define LUMO_TREE_PARAM_SIZE 100
#define LUMO_TREE_MAX_PARAMS 2
#define LUMO_TREE_MAX_CHILDREN 192
#define LUMO_TREE_MAX_NODES 65536
/* A walk may visit depths 0..LUMO_TREE_MAX_DEPTH; one level more is fatal. */
#define LUMO_TREE_MAX_DEPTH 30

/* Action word flags (the last byte of `action`). */
#define LUMO_ACTION_SUBMODE 0x8u
#define LUMO_ACTION_TERMINAL 0x4u

/* Interface-mask widening applied by the load walk: bit 0 set implies
 * bits 18 and 19. */
#define LUMO_INTF_MASK_BASE_BIT 0x1ull
#define LUMO_INTF_MASK_WIDENED_BITS 0xC0000ull

typedef struct array_tree_param {
    unsigned char type[4];      /* type code */
    unsigned char intf_mask[8]; /* interface mask (interface kinds) */
    char help[64];
    unsigned char min[4];       /* range low; length for TYPE_STRING; mask for TYPE_URI */
    unsigned char max[4];       /* range high */
    unsigned char subtype[4];   /* signed; when not 0 it replaces min..max */
    unsigned char reserved[12]; /* never interpreted or changed */
} array_tree_param;

typedef struct array_tree_node {
    char NodeName[64];
    char Token[32];
    char Help[64];
    char SubMode_Help[32];
    char SubMode_Prompt[16];
    char Func_ID[48];
    char module_id[24];
    char subtree_config_generator[48];
    unsigned char optional[2];
    unsigned char cmi_msg_type[2];
    unsigned char action[4];            /* LUMO_ACTION_* flags */
    unsigned char token_id[4];          /* signed */
    unsigned char command_id[4];        /* signed */
    unsigned char permissions_mask[16]; /* 128 bits, stored bit order */
    array_tree_param params[2];
    unsigned char internal_func_id[2];
    unsigned char num_params[2];        /* 0..2 */
    unsigned char asciigen_priority[2];
    unsigned char num_children[2];      /* 0..192 */
    unsigned char children[192][2];     /* node numbers */
    unsigned char childlist_mask[32];   /* bit i set: child i is a link; stored bit order */
    unsigned char intf_mask[8];
    unsigned char reserved[8];          /* never interpreted or changed */
} array_tree_node;

LUMO_STATIC_ASSERT(sizeof(array_tree_param) == 100, array_tree_param_size);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, intf_mask) == 4, param_intf_mask_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, help) == 12, param_help_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, min) == 76, param_min_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, max) == 80, param_max_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, subtype) == 84, param_subtype_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_param, reserved) == 88, param_reserved_offset);

LUMO_STATIC_ASSERT(sizeof(array_tree_node) == 1000, array_tree_node_size);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, Token) == 64, node_token_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, Help) == 96, node_help_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, SubMode_Help) == 160, node_submode_help_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, SubMode_Prompt) == 192, node_submode_prompt_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, Func_ID) == 208, node_func_id_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, module_id) == 256, node_module_id_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, subtree_config_generator) == 280, node_generator_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, optional) == 328, node_optional_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, cmi_msg_type) == 330, node_cmi_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, action) == 332, node_action_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, token_id) == 336, node_token_id_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, command_id) == 340, node_command_id_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, permissions_mask) == 344, node_permissions_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, params) == 360, node_params_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, internal_func_id) == 560, node_internal_func_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, num_params) == 562, node_num_params_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, asciigen_priority) == 564, node_priority_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, num_children) == 566, node_num_children_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, children) == 568, node_children_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, childlist_mask) == 952, node_childlist_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, intf_mask) == 984, node_intf_mask_offset);
LUMO_STATIC_ASSERT(offsetof(array_tree_node, reserved) == 992, node_reserved_offset);

/* ---- Walks -----------------------------------------------------------------
 * `image` is the first node of the array, `node` the node number to start
 * from (taken as unsigned 16-bit), `depth` 0 for the starting node. The
 * walks trust counts and child numbers; check untrusted images first. */

/* Load walk: widens the interface masks of the node, its parameters in use
 * and its owned subtree (links are not followed). A null image does nothing.
 * A node reached at a depth over 30 prints
 * "Fatal error: Tree exceeded maximum depth \n" on standard error and ends
 * the process with exit(-1) (status 255). */
LUMO_API void ntoh_array_tree(array_tree_node *image, int node, int depth) LUMO_NOEXCEPT;
/* Store walk: changes nothing; a null image does nothing, and a depth over 30
 * fails as in the load walk. */
LUMO_API void hton_array_tree(const array_tree_node *image, int node, int depth) LUMO_NOEXCEPT;
/* Applies the interface-mask widening to one parameter record (not null),
 * whatever its type. */
LUMO_API void ntoh_parameter(array_tree_param *param) LUMO_NOEXCEPT;
/* Changes nothing. */
LUMO_API void hton_parameter(const array_tree_param *param) LUMO_NOEXCEPT;
/* Return `word` unchanged: the header is stored in host form. */
LUMO_API uint32_t ntoh_subtree_header(uint32_t word) LUMO_NOEXCEPT;
LUMO_API uint32_t hton_subtree_header(uint32_t word) LUMO_NOEXCEPT;
/* Follows owned children and links alike; returns 1 when a cycle or a path
 * deeper than 30 is reachable from `node` (or `depth` itself is over 30),
 * else 0 (and 0 for a null image). Prints nothing and never changes the
 * image. */
LUMO_API int cycle_check(const array_tree_node *image, int node, int depth) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
