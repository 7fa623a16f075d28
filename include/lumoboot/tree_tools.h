/* SPDX-License-Identifier: MIT */
/* Code: src/tree/ptr_tree_dump.cpp, token_compare.cpp, subtree_path.cpp,
 * tree_table.cpp; tests: tests/tree/tree_tools_test.cpp. */
/* Support for the tools that build tree images: the pointer tree they work
 * on, its dump, the token comparators, the subtree path record and the tree
 * table pairing each module with its .par image file. All printing goes to
 * standard output (not through the output capture), items through the
 * labelled field printers. */
#ifndef LUMOBOOT_TREE_TOOLS_H
#define LUMOBOOT_TREE_TOOLS_H

#include "lumoboot/common.h"
#include "lumoboot/tree.h"

LUMO_BEGIN_DECLS

/* ---- Pointer tree ----------------------------------------------------------
 * Built and owned by the tools: nothing in this library allocates or frees
 * these records. Texts are terminated texts or null. */

struct ptr_tree_node;

/* One text shown by the pointer-tree dump. */
typedef struct text_list_entry {
    char text[64];                /* a terminated text */
    struct text_list_entry *next; /* null ends the list */
} text_list_entry;

/* One child of a pointer-tree node. */
typedef struct child_list_entry {
    struct child_list_entry *next; /* null ends the list */
    struct ptr_tree_node *child;   /* the child node */
} child_list_entry;

/* A node of the pointer tree; the generator turns it into the image node at
 * `array_index`. The fields between the dumped ones mirror the image node
 * and are the generator's own. */
typedef struct ptr_tree_node {
    char *nodename;                   /* NodeName of the image */
    char *Token;                      /* Token of the image */
    char *Help;                       /* Help of the image */
    char *subModeHelp;                /* SubMode_Help of the image */
    char *subModePrompt;              /* SubMode_Prompt of the image */
    char *funcID;                     /* Func_ID of the image */
    char *modID;                      /* module_id of the image */
    char *configGenerator;            /* subtree_config_generator of the image */
    uint32_t action;                  /* LUMO_ACTION_* flags */
    int32_t token_id;                 /* token_id of the image */
    int32_t command_id;               /* command_id of the image */
    uint16_t optional;                /* optional of the image */
    uint16_t cmi_msg_type;            /* cmi_msg_type of the image */
    uint16_t internal_func_id;        /* internal_func_id of the image */
    uint16_t asciigen_priority;       /* asciigen_priority of the image */
    uint64_t intf_mask;               /* intf_mask of the image */
    unsigned char permissions_mask[16]; /* stored bit order, as in the image */
    uint16_t num_params;                /* 0..2 */
    array_tree_param params[2];         /* in image form */
    int32_t array_index;                /* the node's number in the image */
    int32_t num_children;               /* entries of child_list */
    struct ptr_tree_node *parent;       /* null for the root */
    text_list_entry *text_list;         /* null when empty */
    child_list_entry *child_list;       /* null when childless; in child order */
} ptr_tree_node;

/* Prints `node` at depth `depth` (callers start with 0) on one line, then the
 * subtree of each child in list order, each level indented by two spaces (none
 * at depth 0 or less): the non-empty texts as "nodename:", "Token:", "Help:",
 * "funcID:" and "modID:" items, a non-zero array_index as an "array_index:"
 * item, then ":TEXT:" for each entry of the text list (at most its 64 bytes),
 * then a newline. A null node prints nothing. A depth over 30 prints
 * "Error: Cycle in parse tree or exceeded maximum depth" and a newline on
 * standard output and ends the process with exit(-1) (status 255), even for
 * a null node. */
LUMO_API void display_ptr_tree(const ptr_tree_node *node, int depth) LUMO_NOEXCEPT;

/* Prints "Child: TOKEN " for each child in list order, with no newline. A
 * child whose Token is null, or a null child, prints an empty token
 * ("Child:  "). A null node prints nothing. */
LUMO_API void displayChildren(const ptr_tree_node *node) LUMO_NOEXCEPT;

/* Compare the Token fields of two image nodes (a and b not null),
 * case-insensitively: negative, 0 or positive as a sorts before, equal to or
 * after b. The fields are read no further than their 32 bytes. */
LUMO_API int treelink_lexicograph_cmp(const array_tree_node *a, const array_tree_node *b) LUMO_NOEXCEPT;
/* The same for the Token pointers of two pointer-tree nodes (a and b not
 * null); a null token sorts after every text: -1 when b's is null, 1 when
 * only a's is. */
LUMO_API int treegen_lexicograph_cmp(const ptr_tree_node *a, const ptr_tree_node *b) LUMO_NOEXCEPT;

/* ---- Subtree path --------------------------------------------------------- */

/* Size of subtree_path.location, terminator included. */
#define LUMO_SUBTREE_LOCATION_SIZE 256

/* Where a subtree's image is found: a kind number of the tools' own and a
 * terminated location text. */
typedef struct subtree_path {
    int32_t path_type;                         /* the tools' kind of location */
    char location[LUMO_SUBTREE_LOCATION_SIZE]; /* where the image is, such as a file name */
} subtree_path;

/* Stores `path_type` and a copy of `location` (null gives an empty text; a
 * longer text is cut to LUMO_SUBTREE_LOCATION_SIZE - 1 characters). Returns 0;
 * -1 and nothing done when `path` is null. */
LUMO_API int populate_subtree_path(subtree_path *path, int path_type, const char *location) LUMO_NOEXCEPT;
/* Prints "Path type:N " (skipped when 0), "Location:TEXT " (skipped when
 * empty) and a newline. Returns the result of printing the newline; a null
 * record prints nothing and returns EOF. */
LUMO_API int displayPath(const subtree_path *path) LUMO_NOEXCEPT;

/* ---- Tree table ------------------------------------------------------------ */

/* Capacity of tree_table.entries. */
#define LUMO_TREE_TABLE_SIZE 512

/* One module and the .par image file holding its tree; terminated texts. */
typedef struct tree_table_entry {
    char module_id[24];     /* the module, as module_id of its nodes */
    char par_file_name[64]; /* the .par file of its tree */
} tree_table_entry;

/* Entries 0..last_index are in use: -1 when empty, 511 when full. The owner
 * sets last_index to -1 before first use; the library never initialises it. */
typedef struct tree_table {
    tree_table_entry entries[LUMO_TREE_TABLE_SIZE]; /* entries 0..last_index in use */
    int32_t last_index;                             /* the last entry in use; -1 when empty */
} tree_table;

/* Copies both texts into `entry` (null gives an empty field; a longer text is
 * cut to the field's size less one, 23 and 63 characters). A null entry is
 * left alone. */
LUMO_API void set_tree_table_entry(tree_table_entry *entry, const char *module_id,
                                   const char *par_file_name) LUMO_NOEXCEPT;
/* Copies `src` into `dst` (source first). Nothing happens when either is
 * null or both are the same entry. */
LUMO_API void copy_tree_table_entry(const tree_table_entry *src, tree_table_entry *dst) LUMO_NOEXCEPT;
/* Appends a copy of `entry` after the last entry in use (duplicates are not
 * looked for). Returns 0; -1 with the table unchanged when it is full (512
 * entries), when either argument is null, or when last_index is below -1. */
LUMO_API int insert_entry_in_tree_table(tree_table *table, const tree_table_entry *entry) LUMO_NOEXCEPT;
/* Removes entry `index`, moving the later entries in use one place down.
 * Returns 0; -1 with the table unchanged when `index` is outside
 * 0..last_index (or last_index is past the table) or the table is null. */
LUMO_API int delete_entry_from_tree_table(tree_table *table, int index) LUMO_NOEXCEPT;
/* Index of the first entry in use whose par_file_name equals `par_file_name`
 * exactly (case-sensitive), or -1 when none does, when the table is empty,
 * or when an argument is null. */
LUMO_API int search_entry_in_tree_table(const tree_table *table, const char *par_file_name) LUMO_NOEXCEPT;
/* Prints " module_id:ID " and " par file name:NAME " (each skipped when
 * empty) and a newline; nothing for a null entry. */
LUMO_API void show_tree_table_entry(const tree_table_entry *entry) LUMO_NOEXCEPT;
/* Prints the heading: "\n\n", a rule of 39 equals signs and a newline,
 * "Displaying Tree Table\n", the rule and a newline; then entries
 * 0..count-1 (the caller's count; last_index is not consulted, but no more
 * than the table's 512 entries are read), each after a rule of 39 minus signs
 * on its own line and followed by an empty line; then the equals rule and
 * "\n\n\n". Returns the result of printing that closing line (its length, or
 * negative on an output error). A null table shows no entries. */
LUMO_API int show_tree_table(const tree_table *table, unsigned count) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
