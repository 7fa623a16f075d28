/* SPDX-License-Identifier: MIT */
/* Builds a small command tree in memory, prepares it as the shell does after
 * loading it, and checks it for cycles, before and after adding a link that
 * closes a loop. */
#include <lumoboot.h>

#include <stdio.h>
#include <string.h>

/* Lays out a small tree in one static array, joins the nodes by array index, then runs the load
   walk, the cycle check and the store walk from ROOT. The enumerators are the array indexes that
   add_child stores as child numbers, and NODES, kept last, sizes the array. */
enum { ROOT, SHOW, VSAN, VSAN_ID, NODES };

static void set_node(array_tree_node *n, const char *name, const char *token, const char *help)
{
    memset(n, 0, sizeof *n);
    robust_strncpy(n->NodeName, name, sizeof n->NodeName);
    robust_strncpy(n->Token, token, sizeof n->Token);
    robust_strncpy(n->Help, help, sizeof n->Help);
}

static void add_child(array_tree_node *parent, unsigned child, int link)
{
    /* The image keeps its counts big-endian, hence the accessors. The old count is the free slot:
       with 0 children the new one goes into slot 0 and the count becomes 1. */
    unsigned i = lumo_get_be16(parent->num_children);
    lumo_set_be16(parent->children[i], (uint16_t)child);
    lumo_set_be16(parent->num_children, (uint16_t)(i + 1));
    /* One bit per child slot tells a link from an owned child: slot 0 is bit 0x01 of byte 0, slot
       9 would be bit 0x02 of byte 1. */
    if (link)
        parent->childlist_mask[i / 8] |= (unsigned char)(1u << (i % 8));
}

int main(void)
{
    static array_tree_node tree[NODES];
    set_node(&tree[ROOT], "root", "", "");
    set_node(&tree[SHOW], "show", "show", "Show running system information");
    set_node(&tree[VSAN], "show_vsan", "vsan", "Show VSAN information");
    set_node(&tree[VSAN_ID], "show_vsan_id", "<1-4094>", "VSAN number");
    lumo_set_be16(tree[VSAN_ID].num_params, 1);
    lumo_set_be32(tree[VSAN_ID].params[0].type, TYPE_INT);
    lumo_set_be32(tree[VSAN_ID].params[0].min, 1);
    lumo_set_be32(tree[VSAN_ID].params[0].max, 4094);
    lumo_set_be64(tree[VSAN].intf_mask, 0x1);
    add_child(&tree[ROOT], SHOW, 0);
    add_child(&tree[SHOW], VSAN, 0);
    add_child(&tree[VSAN], VSAN_ID, 0);

    ntoh_array_tree(tree, ROOT, 0);
    printf("load walk: interface mask of %s is now 0x%llx\n", tree[VSAN].NodeName,
           (unsigned long long)lumo_get_be64(tree[VSAN].intf_mask));
    printf("cycle check of a %d-node tree: %s\n", NODES,
           cycle_check(tree, ROOT, 0) ? "cycle or too deep" : "no cycle");

    /* Closes the loop SHOW, VSAN, VSAN_ID, SHOW. */
    add_child(&tree[VSAN_ID], SHOW, 1);
    printf("after linking %s back to %s: %s\n", tree[VSAN_ID].NodeName, tree[SHOW].NodeName,
           cycle_check(tree, ROOT, 0) ? "cycle or too deep" : "no cycle");
    hton_array_tree(tree, ROOT, 0);
    printf("store walk done; the image is ready to be written\n");
    return 0;
}
