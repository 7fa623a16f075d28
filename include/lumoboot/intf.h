/* Interface help tables: per interface type its mask, name, match length,
 * format, ifindex function names, library, generation priority and help
 * fields. Records belong to the caller; the library keeps no table. Text
 * arguments may be null (stored as empty); a text longer than its field is
 * cut at the field's size. All printing goes straight to standard output. */
#ifndef LUMOBOOT_INTF_H
#define LUMOBOOT_INTF_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

#define LUMO_INTF_MAX_HELP_FIELDS 5

/* Help for one field of an interface name. */
typedef struct intf_field_help_info {
    char name[64];
    int32_t min;
    int32_t max;
} intf_field_help_info;

/* Help for one interface type; the first num_fields entries are in use. */
typedef struct intf_help_info {
    intf_field_help_info fields[LUMO_INTF_MAX_HELP_FIELDS];
    char help_str[64];
    int32_t num_fields; /* 0..5 */
} intf_help_info;

/* One interface type. */
typedef struct interface_table_entry {
    uint64_t intf_mask; /* shown as a signed decimal number */
    char intf_name[36];
    int32_t min_match_len;
    int32_t intf_format;
    char verify_func[48];
    char list_func[48];
    char lib_name[24];
    intf_help_info help_info;
    uint16_t asciigen_priority;
} interface_table_entry;

/* Clears the whole record (num_fields 0) and stores `help_str`. Returns 0;
 * -1 for a null record. */
LUMO_API int lumo_intf_help_info_reset(intf_help_info *info, const char *help_str);
/* Fills entry num_fields with the name and range and counts it. Returns 0;
 * -1 with the record unchanged when all 5 entries are in use, when num_fields
 * is negative, or for a null record. */
LUMO_API int lumo_intf_help_info_add(intf_help_info *info, const char *name, int min, int max);
/* Makes `dst` a copy of `src` (source first). A null source resets `dst`
 * with an empty help text. Returns 0; -1 and nothing done for a null `dst`.
 * Copying a record onto itself changes nothing. */
LUMO_API int lumo_intf_help_info_copy(const intf_help_info *src, intf_help_info *dst);
/* Prints "\t NAME <MIN-MAX>" without a newline. Returns 0; -1 and nothing
 * printed for a null entry. */
LUMO_API int lumo_intf_field_help_info_show(const intf_field_help_info *field);
/* Prints "\n Interface help information:\n", "Intf help str:TEXT " when the
 * text is not empty, then each field entry in use on a line of its own.
 * Returns 0; -1 and nothing printed for a null record. */
LUMO_API int lumo_intf_help_info_show(const intf_help_info *info);

/* Stores every value in `entry`; the help record is copied (null gives an
 * empty help). Returns the result of that copy, 0; -1 for a null entry. */
LUMO_API int set_interface_table_entry(interface_table_entry *entry, uint64_t intf_mask,
                                       const char *intf_name, int min_match_len, int intf_format,
                                       const char *verify_func, const char *list_func,
                                       const char *lib_name, const intf_help_info *help_info,
                                       uint16_t asciigen_priority);
/* Makes `dst` a copy of `src` (source first). Returns 0; -1 when either is
 * null. Copying an entry onto itself changes nothing. */
LUMO_API int copy_interface_table_entry(const interface_table_entry *src, interface_table_entry *dst);
/* Prints "\n Interface Mask:MASK", then the labelled non-empty fields on the
 * same line, then the help record. Returns 0, also for a null entry, which
 * prints nothing. */
LUMO_API int show_interface_table_entry(const interface_table_entry *entry);
/* Prints a heading, then each of the `count` entries of `table` after a rule
 * of 39 hyphens and followed by a newline, then a closing rule of 39 equals
 * signs. Returns the result of printing the closing line (non-negative on
 * success). A null table shows no entries. */
LUMO_API int show_interface_table(const interface_table_entry *table, unsigned count);

LUMO_END_DECLS

#endif
