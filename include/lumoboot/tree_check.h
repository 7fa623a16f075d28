/* SPDX-License-Identifier: MIT */
/* Code: src/tree/image_check.cpp; tests: tests/tree/image_check_test.cpp. */
/* Validation of an untrusted tree image before any walk touches it. */
#ifndef LUMOBOOT_TREE_CHECK_H
#define LUMOBOOT_TREE_CHECK_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* The first fault found in an image. */
typedef struct lumo_image_fault {
    int32_t node;      /* node number, or -1 for the image as a whole */
    char field[32];    /* field at fault, such as "num_children" or "children[3]"; empty for the image */
    char message[192]; /* one line describing the fault, without a newline */
} lumo_image_fault;

/* Checks that `size` bytes at `image` form an image the walks, the dump and
 * the cycle check can use from node `root`: a whole number of 1000-byte nodes,
 * at least one and at most 65536; `root` inside the image; in every node the
 * counts within their capacities (2 parameters, 192 children), every child
 * number in use inside the image, and every text field (the node's and those
 * of its parameters in use) terminated within its field; and no path from
 * `root` through owned children deeper than 30 levels, nor a cycle through
 * them, nor a node reached twice through owned children (an owned child
 * belongs to one owner; the walks and the dump visit a node once for every
 * owned path to it). Links may form cycles (the cycle check reports those).
 * Returns 0 when the image is accepted; otherwise -1, and when `fault` is not
 * null it receives the first fault. A null image is rejected; memory running
 * out is reported as a fault of the image as a whole. Prints nothing. */
LUMO_API int lumo_tree_image_check(const void *image, size_t size, int root, lumo_image_fault *fault) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
