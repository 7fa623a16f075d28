/* SPDX-License-Identifier: MIT */
/* Uses one function of each family through the installed header. */
#include <lumoboot.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Each failing step returns its own number from 1 to 11, so the exit status tells which one
   failed; 0 means all passed. */
int main(void)
{
    static array_tree_node tree[2];
    /* Static storage starts zeroed, so the record is in a defined state when its arguments are
       deleted without any earlier setup. */
    static pinfo info;
    static uri_info uri;
    static intf_help_info help;
    bmask vsans;
    integer_range range = {1, 3};
    char field[8];
    char *text;

    /* parse-tree image */
    memset(tree, 0, sizeof tree);
    /* Image fields are big-endian, hence the setters. Node 0 gets node 1 as its only child, a
       small tree without a cycle. */
    lumo_set_be16(tree[0].num_children, 1);
    lumo_set_be16(tree[0].children[0], 1);
    if (cycle_check(tree, 0, 0) != 0 || lumo_tree_image_check(tree, sizeof tree, 0, NULL) != 0)
        return 1;

    /* string helpers and formatters */
    robust_strncpy(field, "interface", sizeof field);
    /* Eight bytes hold seven characters and the terminator. */
    if (strcmp(field, "interfa") != 0 || robust_strlen(NULL) != 0)
        return 2;
    text = print_integer_range_to_str(&range);
    if (!text || strcmp(text, "1 - 3") != 0)
        return 3;
    free(text);

    /* parameter info */
    if (pinfo_delete_all_arg(&info) != 0 || info.num_args != 0)
        return 4;

    /* capture and diff */
    lumo_set_redir2buf();
    lumo_buf_printf("%s", "captured");
    /* The pointer is fetched before the reset and stays usable after it; the text is released here
       with free. */
    text = lumo_get_buf();
    lumo_reset_redir2buf();
    if (!text || strcmp(text, "captured") != 0)
        return 5;
    free(text);
    if (lumo_is_diff_same("a\n", "a\n") != 1 || lumo_is_diff_same("a\n", "b\n") != 0)
        return 6;

    /* access */
    memset(&vsans, 0, sizeof vsans);
    /* The highest bit of byte 0 is vsan 0, so 0x70 (binary 01110000) allows vsans 1, 2 and 3,
       exactly the range 1 to 3. */
    vsans.bytes[0] = 0x70;
    if (lumo_is_vsan_range_allowed(&vsans, &range) != 1)
        return 7;

    /* session services */
    lumo_lib_debug_filter_set(3);
    if (lumo_lib_debug_filter_get() != 3 || lumo_get_timeout_user_value(5) < 0)
        return 8;

    /* interface tables and URI records */
    if (lumo_intf_help_info_reset(&help, "Fibre Channel") != 0)
        return 9;
    if (lumo_xml_parse_uri(&uri, "scp://user@host:22/file") != 0 || uri.port != 22)
        return 10;

    /* the installed header's version is the installed library's */
    {
        /* Starting at -1 makes a number that the library does not fill in fail the comparison. */
        int major = -1, minor = -1, patch = -1;
        const char *version = lumo_version(&major, &minor, &patch);
        if (!version || strcmp(version, LUMOBOOT_VERSION) != 0 || major != LUMOBOOT_VERSION_MAJOR ||
            minor != LUMOBOOT_VERSION_MINOR || patch != LUMOBOOT_VERSION_PATCH)
            return 11;
    }

    /* Print_int ends with a space and no newline, so the line is ended separately. */
    print_int("consumer", 1);
    printf("\n");
    return 0;
}
