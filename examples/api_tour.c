/* SPDX-License-Identifier: MIT */
/* The README's example: capture, access questions and a formatter. */
#include <lumoboot.h>
#include <stdio.h>
#include <stdlib.h>

int main(void)
{
    /* capture what the library prints through lumo_buf_printf */
    bmask vsans = {0};
    vsans.size = 512;
    vsans.bytes[0] = 0x70;                 /* VSANs 1, 2 and 3 */
    lumo_set_redir2buf();
    lumo_print_vsan_mask(&vsans);
    char *captured = lumo_get_buf();       /* the caller takes the buffer */
    printf("captured %d bytes: %s", lumo_get_buf_len(), captured);
    lumo_reset_redir2buf();                /* capture off; the buffer is ours now */
    free(captured);

    /* a formatter returns a heap text the caller frees */
    integer_range r = {10, 20};
    char *text = print_integer_range_to_str(&r);
    if (text)
        printf("range %s, allowed: %d\n", text, lumo_is_vsan_range_allowed(&vsans, &r));
    free(text);
    return 0;
}
