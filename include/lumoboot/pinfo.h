/* SPDX-License-Identifier: MIT */
/* Code: src/pinfo/; tests: tests/pinfo/. */
/* Parameter info: the record of one parsed command (pinfo), its typed
 * argument records (pinfo_arg), the operations on the argument list and the
 * dump of the whole record. The records belong to the caller; the library
 * allocates nothing and keeps no state. */
#ifndef LUMOBOOT_PINFO_H
#define LUMOBOOT_PINFO_H

#include "lumoboot/common.h"
#include "lumoboot/values.h"

LUMO_BEGIN_DECLS

/* Capacity of pinfo.args. */
#define LUMO_PINFO_MAX_ARGS 64

/* Sizes of the text fields of pinfo, terminator included. */
#define LUMO_PINFO_ASCII_CMD_SIZE 528
#define LUMO_PINFO_VTY_ID_SIZE 200
#define LUMO_PINFO_USERNAME_SIZE 32
#define LUMO_PINFO_SESSION_ID_SIZE 32

/* pinfo.info_flags bit: ASCII configuration is generated per VSAN. */
#define LUMO_PINFO_INFO_PER_VSAN 0x1u
/* pinfo.output_format value asking for the output to be converted to XML. */
#define LUMO_PINFO_OUTPUT_XML 3

/* One parsed argument. `value` leads to the value record of the argument's
 * type code (see values.h and the type code table in tree.h) and may be
 * null. */
typedef struct pinfo_arg {
    int32_t token_id;   /* token id of the tree node the argument matched */
    uint32_t type;      /* type code, TYPE_* */
    uint64_t intf_mask; /* for TYPE_INTERFACE and TYPE_INTERFACE_RANGE */
    void *value;        /* the value record, or null */
    uint32_t addr_type; /* for TYPE_IPV4_OR_V6: TYPE_IPV4 or TYPE_IPV6 */
} pinfo_arg;

/* One parsed command. The shell_fields_* areas belong to the shell: the
 * library never interprets them, only copies them with the whole record.
 * Copying a pinfo copies the args pointers, not the argument records. Of
 * the fields the shell sets for its own use the library reads none but
 * those named in a function's comment; print_pinfo prints them all. */
typedef struct pinfo {
    uint8_t num_args;          /* entries of args in use, 0 to LUMO_PINFO_MAX_ARGS */
    uint8_t ascii_cmd_index;   /* the shell's index of the command in an ASCII generation */
    uint8_t shell_fields_0[2]; /* the shell's own */
    int32_t no_flag;           /* boolean: the command was given negated */
    int32_t debug_flag;        /* the shell's debug word for the command */
    int32_t submode_context;   /* the shell's context of the mode the command runs in */
    int32_t cmi_msg_type;      /* message type of the command's exchange with its serving process */
    int32_t shell_type;        /* the shell that parsed it: LUMO_SHELL_TYPE_FULL or the boot shell */
    int32_t asciigen_level;    /* the shell's nesting level in an ASCII generation */
    int32_t ascii_gen;         /* boolean: ASCII configuration generation in progress */
    int32_t hux_q;             /* message queue of the transport */
    uint32_t command_id;       /* the command's identifier, command_id of its tree node */
    char ascii_cmd[LUMO_PINFO_ASCII_CMD_SIZE];   /* the command's text in an ASCII generation */
    char vty_id[LUMO_PINFO_VTY_ID_SIZE];         /* the terminal of the session the command came from */
    char username[LUMO_PINFO_USERNAME_SIZE];     /* the user who gave the command */
    char session_id[LUMO_PINFO_SESSION_ID_SIZE]; /* the session the command came from */
    /* Entries 0 to num_args - 1 are in use; they point to caller memory. */
    pinfo_arg *args[LUMO_PINFO_MAX_ARGS];
    int32_t sup_state;          /* the shell's supervisor state */
    int32_t user_mode_state;    /* the shell's state of the user's mode */
    int32_t is_admin;           /* boolean: the user is an administrator */
    uint32_t shell_fields_1[4]; /* the shell's own */
    int32_t exec_filter_mode;   /* the shell's output filter mode */
    uint32_t shell_fields_2[2]; /* the shell's own */
    int32_t script_mode;        /* the shell's script mode */
    uint32_t shell_fields_3[2]; /* the shell's own */
    int32_t prc_mode;           /* the shell's processing mode */
    uint32_t info_flags;        /* LUMO_PINFO_INFO_* bits */
    uint32_t user_perms_mask;   /* the user's permission bits */
    uint32_t shell_fields_4[2]; /* the shell's own */
    uint32_t filter;            /* the shell's filter word */
    uint32_t shell_fields_5[2]; /* the shell's own */
    uint8_t output_format;      /* LUMO_PINFO_OUTPUT_XML asks for XML output */
    uint8_t shell_fields_6[3];  /* the shell's own */
    uint32_t shell_fields_7[4]; /* the shell's own */
} pinfo;

/* ---- Argument list ---------------------------------------------------------
 * pinfo_insert_arg_at_index counts its index from 0; pinfo_set_arg and
 * pinfo_delete_arg take an argument number counted from 1 (number 1 is
 * args[0]). A call outside the list's bounds (insert into a full list, an
 * index or number out of range, a null pinfo, or a record whose num_args
 * already exceeds LUMO_PINFO_MAX_ARGS) changes nothing and returns -1, so
 * nothing is ever written outside args and num_args never wraps. The `arg`
 * pointer is stored as given (null included); its record is not read. */

/* Empties the list: num_args = 0; the pointers stay. Returns 0 (-1 for a
 * null pinfo). */
LUMO_API int pinfo_delete_all_arg(pinfo *info) LUMO_NOEXCEPT;
/* Appends `arg`. Returns 0, or -1 when the list is full. */
LUMO_API int pinfo_insert_arg(pinfo *info, pinfo_arg *arg) LUMO_NOEXCEPT;
/* Inserts `arg` at args[index] (0 <= index <= num_args), moving the entries
 * from index on one place up; index == num_args appends. Returns 0, or -1
 * when the list is full or the index is out of range. */
LUMO_API int pinfo_insert_arg_at_index(pinfo *info, pinfo_arg *arg, int index) LUMO_NOEXCEPT;
/* Replaces args[n - 1] (1 <= n <= num_args); num_args unchanged. Returns 0,
 * or -1 for a number out of range. */
LUMO_API int pinfo_set_arg(pinfo *info, pinfo_arg *arg, int n) LUMO_NOEXCEPT;
/* Removes args[n - 1] (1 <= n <= num_args), moving the later entries one
 * place down. Returns 0, or -1 for a number out of range (also on an empty
 * list). */
LUMO_API int pinfo_delete_arg(pinfo *info, int n) LUMO_NOEXCEPT;

/* ---- Filling argument and value records ------------------------------------ */

/* Sets token_id, type (the low 32 bits of `param_type`, as built by
 * lumo_get_param_type_from_mask), intf_mask and value; addr_type is not
 * touched. Returns 0 (-1 for a null record). */
LUMO_API int populate_param_arg(pinfo_arg *arg, int32_t token_id, uint64_t param_type,
                                uint64_t intf_mask, void *value) LUMO_NOEXCEPT;
/* Stores first and last in pair `index` of `range` (not null) when
 * index <= LUMO_INTF_RANGE_MAX_INDEX; a larger index changes nothing. The
 * count is not touched. Returns 0. */
LUMO_API int populate_intf_range(intf_range *range, uint32_t index, uint32_t first,
                                 uint32_t last) LUMO_NOEXCEPT;
/* Stores first and last in `range` (not null). Returns 0. */
LUMO_API int populate_mono_intf_range(mono_intf_range *range, uint32_t first, uint32_t last) LUMO_NOEXCEPT;
/* Stores the interface index in `value` (not null). Returns 0. */
LUMO_API int populate_intf(intf *value, uint32_t ifindex) LUMO_NOEXCEPT;

/* ---- Questions and copies ---------------------------------------------------- */

/* Sets *mask to the intf_mask of the latest (highest-numbered) argument of
 * type TYPE_INTERFACE or TYPE_INTERFACE_RANGE and returns 0 when that mask
 * is not 0. Returns -1 with *mask = 0 when there is no such argument, and -1
 * with *mask = 0 when the latest one has a zero mask (earlier ones are not
 * consulted). Null entries are passed over; a null info gives -1 with
 * *mask = 0, a null mask pointer -1. */
LUMO_API int pinfo_get_latest_intf_mask(const pinfo *info, uint64_t *mask) LUMO_NOEXCEPT;
/* Copies the whole of *src into *dst, then sets dst->num_args to 0: the
 * command's context without its arguments (the args pointers are kept).
 * A null src clears *dst to zeros. Returns 0 (-1 for a null dst). */
LUMO_API int pinfo_basic_copy(pinfo *dst, const pinfo *src) LUMO_NOEXCEPT;

/* ---- Dump -------------------------------------------------------------------
 * Debug aid: both print straight to standard output (not through the output
 * capture) and print nothing for null. */

/* Prints "\n==== Param info ====" and the record's fields on labelled lines
 * (text fields no further than their size), then each argument in use after
 * "\nParam Arg [i]. " through print_pinfo_arg, a newline, and flushes. At
 * most LUMO_PINFO_MAX_ARGS arguments are printed. */
LUMO_API void print_pinfo(const pinfo *info) LUMO_NOEXCEPT;
/* Prints "Token id: %d ", then "NULL" for a null value, else the label of the
 * argument's type and its value through the typed value formatters (URI
 * values through lumo_uri_info_print), ending with a newline only for
 * TYPE_LEN_VAL and TYPE_HEX_RANGE; an unknown type prints
 * "\nUnknown arg type:%d" instead. The value record must be the one of the
 * argument's type. */
LUMO_API void print_pinfo_arg(const pinfo_arg *arg) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
