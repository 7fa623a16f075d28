/* Uses one function of each family through the installed header. */
#include <lumoboot.h>

#include <stdio.h>
#include <string.h>

int main(void)
{
    static array_tree_node tree[2];
    char field[8];

    memset(tree, 0, sizeof tree);
    lumo_set_be16(tree[0].num_children, 1);
    lumo_set_be16(tree[0].children[0], 1);
    if (cycle_check(tree, 0, 0) != 0)
        return 1;

    robust_strncpy(field, "interface", sizeof field);
    if (strcmp(field, "interfa") != 0 || robust_strlen(NULL) != 0)
        return 2;

    print_int("consumer", 1);
    printf("\n");
    return 0;
}
