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

#define LUMO_TREE_NODE_SIZE 1000    /* bytes of a node record, sizeof(array_tree_node) */
#define LUMO_TREE_PARAM_SIZE 100    /* bytes of a parameter record, sizeof(array_tree_param) */
#define LUMO_TREE_MAX_PARAMS 2      /* capacity of array_tree_node.params */
#define LUMO_TREE_MAX_CHILDREN 192  /* capacity of array_tree_node.children */
#define LUMO_TREE_MAX_NODES 65536   /* node numbers are unsigned 16-bit */
/* A walk may visit depths 0..LUMO_TREE_MAX_DEPTH; one level more is fatal. */
#define LUMO_TREE_MAX_DEPTH 30

/* Action word flags (the last byte of `action`). */
#define LUMO_ACTION_SUBMODE 0x8u
#define LUMO_ACTION_TERMINAL 0x4u

/* Interface-mask widening applied by the load walk: bit 0 set implies
 * bits 18 and 19. */
#define LUMO_INTF_MASK_BASE_BIT 0x1ull
#define LUMO_INTF_MASK_WIDENED_BITS 0xC0000ull

/* A parameter of a node (100 bytes, inside the node at offsets 360 and 460).
 * min and max are signed for the integer and VSAN kinds, unsigned for the
 * hex kinds. */
typedef struct array_tree_param {
    unsigned char type[4];      /* type code, TYPE_* of types.h */
    unsigned char intf_mask[8]; /* interface mask (interface kinds) of TYPE_INTERFACE and TYPE_INTERFACE_RANGE */
    char help[64];              /* help text of the parameter */
    unsigned char min[4];       /* range low; length for TYPE_STRING; mask for TYPE_URI */
    unsigned char max[4];       /* range high */
    unsigned char subtype[4];   /* signed; when not 0 it replaces min..max */
    unsigned char reserved[12]; /* never interpreted or changed */
} array_tree_param;

/* A node of an image (1000 bytes): one token of a command, a keyword or a
 * parameter, naming its children by their node numbers. Entry i of children
 * (i below num_children) is an owned child, the root of a subtree of this
 * node, or a link to a node owned elsewhere, when bit i of childlist_mask is
 * set. The walks and the dump follow owned children only; the cycle check
 * follows links too. */
typedef struct array_tree_node {
    char NodeName[64];                 /* the node's name; the dump names a link's target by it */
    char Token[32];                    /* the token as the user types it */
    char Help[64];                     /* help text of the token */
    char SubMode_Help[32];             /* help text of the mode the command enters */
    char SubMode_Prompt[16];           /* prompt of that mode */
    char Func_ID[48];                  /* name of the function that serves the command */
    char module_id[24];                /* the module that serves the command */
    char subtree_config_generator[48]; /* generator of the configuration text of the subtree */
    unsigned char optional[2];         /* the parser's optional-token word; not interpreted here */
    unsigned char cmi_msg_type[2];     /* message type of the command's exchange */
    unsigned char action[4];            /* LUMO_ACTION_* flags */
    unsigned char token_id[4];          /* signed */
    unsigned char command_id[4];        /* signed */
    unsigned char permissions_mask[16]; /* 128 bits, stored bit order */
    array_tree_param params[2];         /* the parameters; the first num_params are in use */
    unsigned char internal_func_id[2];  /* internal function number */
    unsigned char num_params[2];        /* 0..2 */
    unsigned char asciigen_priority[2]; /* priority in ASCII configuration generation */
    unsigned char num_children[2];      /* 0..192 */
    unsigned char children[192][2];     /* node numbers */
    unsigned char childlist_mask[32];   /* bit i set: child i is a link; stored bit order */
    unsigned char intf_mask[8];         /* interface mask: the interface kinds of the node */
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
