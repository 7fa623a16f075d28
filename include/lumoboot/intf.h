/* SPDX-License-Identifier: MIT */
/* Code: src/intf/; tests: tests/intf/. */
/* Interface help tables: per interface type its mask, name, match length,
 * format, ifindex function names, library, generation priority and help
 * fields. Records belong to the caller; the library keeps no table. Text
 * arguments may be null (stored as empty); a text longer than its field is
 * cut to the field's size less one. All printing goes straight to standard
 * output (not through the output capture). */
#ifndef LUMOBOOT_INTF_H
#define LUMOBOOT_INTF_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* Capacity of intf_help_info.fields. */
#define LUMO_INTF_MAX_HELP_FIELDS 5

/* Help for one field of an interface name. */
typedef struct intf_field_help_info {
    char name[64]; /* the field's name in the help */
    int32_t min;   /* lowest value of the field, shown as <min-max> */
    int32_t max;   /* highest value of the field */
} intf_field_help_info;

/* Help for one interface type; the first num_fields entries are in use. */
typedef struct intf_help_info {
    intf_field_help_info fields[LUMO_INTF_MAX_HELP_FIELDS]; /* the fields of the name, in order */
    char help_str[64];                                      /* help text of the interface type */
    int32_t num_fields; /* 0..5 */
} intf_help_info;

/* One interface type. */
typedef struct interface_table_entry {
    uint64_t intf_mask; /* shown as a signed decimal number */
    char intf_name[36];   /* the type's name as typed, such as "fc" */
    int32_t min_match_len; /* the fewest characters of the name that select the type */
    int32_t intf_format;  /* interface format number */
    char verify_func[48]; /* name of the interface-index verification function */
    char list_func[48];   /* name of the interface-index listing function */
    char lib_name[24];    /* name of the library that holds the two functions */
    intf_help_info help_info; /* help on the fields of the type's names */
    uint16_t asciigen_priority; /* priority in ASCII configuration generation */
} interface_table_entry;

/* Clears the whole record (num_fields 0) and stores `help_str`. Returns 0;
 * -1 for a null record. */
LUMO_API int lumo_intf_help_info_reset(intf_help_info *info, const char *help_str) LUMO_NOEXCEPT;
/* Fills entry num_fields with the name and range and counts it. Returns 0;
 * -1 with the record unchanged when all 5 entries are in use, when num_fields
 * is negative, or for a null record. */
LUMO_API int lumo_intf_help_info_add(intf_help_info *info, const char *name, int min, int max) LUMO_NOEXCEPT;
/* Makes `dst` a copy of `src` (source first): the help text and the field
 * entries in use (at most 5, whatever src's num_fields says). A null source
 * resets `dst` with an empty help text. Returns 0; -1 and nothing done for a
 * null `dst`. Copying a record onto itself changes nothing. */
LUMO_API int lumo_intf_help_info_copy(const intf_help_info *src, intf_help_info *dst) LUMO_NOEXCEPT;
/* Prints "\t NAME <MIN-MAX>" without a newline. Returns 0; -1 and nothing
 * printed for a null entry. */
LUMO_API int lumo_intf_field_help_info_show(const intf_field_help_info *field) LUMO_NOEXCEPT;
/* Prints "\n Interface help information:\n", "Intf help str:TEXT " when the
 * text is not empty, then each field entry in use (at most 5) as
 * lumo_intf_field_help_info_show does, each followed by a newline; the first
 * one shares the line of the help text. Returns 0; -1 and nothing printed for
 * a null record. */
LUMO_API int lumo_intf_help_info_show(const intf_help_info *info) LUMO_NOEXCEPT;

/* Stores every value in `entry`; the help record is copied (null gives an
 * empty help). Returns the result of that copy, 0; -1 for a null entry. */
LUMO_API int set_interface_table_entry(interface_table_entry *entry, uint64_t intf_mask,
                                       const char *intf_name, int min_match_len, int intf_format,
                                       const char *verify_func, const char *list_func,
                                       const char *lib_name, const intf_help_info *help_info,
                                       uint16_t asciigen_priority) LUMO_NOEXCEPT;
/* Makes `dst` a copy of `src` (source first). Returns 0; -1 when either is
 * null. Copying an entry onto itself changes nothing. */
LUMO_API int copy_interface_table_entry(const interface_table_entry *src, interface_table_entry *dst) LUMO_NOEXCEPT;
/* Prints "\n Interface Mask:MASK" (signed decimal), then the labelled
 * non-empty (non-zero) fields on the same line, then the help record as
 * lumo_intf_help_info_show does. Returns 0, also for a null entry, which
 * prints nothing. */
LUMO_API int show_interface_table_entry(const interface_table_entry *entry) LUMO_NOEXCEPT;
/* Prints the heading (a rule of 39 equals signs, "Displaying Interface
 * Table", the rule, each on its own line), then each of the `count` entries
 * of `table` (which must hold that many) after a rule of 39 hyphens on its
 * own line and followed by a newline, then the equals rule and a newline.
 * Returns what puts returns for that closing line (non-negative on success,
 * EOF on an output error). A null table shows no entries. */
LUMO_API int show_interface_table(const interface_table_entry *table, unsigned count) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
