/* SPDX-License-Identifier: MIT */
/* Compiled as strict C99 and as C++ by the test suite: the public header must
 * stand alone in both languages. */
#include <lumoboot.h>

int header_check_uses_records(void);

int header_check_uses_records(void)
{
    array_tree_node node;
    bmask mask;
    mask.size = 16;
    lumo_set_be16(node.num_children, 0);
    return (int)sizeof(node) + (int)mask.size + (int)lumo_get_be16(node.num_children);
}
