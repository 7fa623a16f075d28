/* SPDX-License-Identifier: MIT */
/* Code: src/uri/; tests: tests/uri/. */
/* URI records: the value of a URI argument, parsed from a URI text or filled
 * from its parts, copied, printed and dumped. The records belong to the
 * caller; the library keeps none and never checks the record pointer. */
#ifndef LUMOBOOT_URI_H
#define LUMOBOOT_URI_H

#include "lumoboot/common.h"

LUMO_BEGIN_DECLS

/* One URI. Every text field holds a terminated text, possibly empty; the
 * sizes include the terminator. `password` is kept in full but never printed:
 * the print leaves it out and the dump shows a fixed mask. */
typedef struct uri_info {
    int32_t type;       /* scheme kind from the URI library; 0 when none */
    char scheme[32];    /* without the colon */
    char user[32];      /* user name */
    char password[32];  /* never printed */
    char server[128];   /* host */
    int32_t port;       /* 0 when none */
    char path[256];     /* with query and fragment */
    char vrf[32];       /* set by callers; only a successful parse clears it */
} uri_info;

/* What the dump shows in place of a stored password, whatever its length. */
#define LUMO_URI_PASSWORD_MASK "********"

LUMO_STATIC_ASSERT(sizeof(uri_info) == 520, uri_info_size);
LUMO_STATIC_ASSERT(offsetof(uri_info, server) == 100, uri_info_server_offset);
LUMO_STATIC_ASSERT(offsetof(uri_info, port) == 228, uri_info_port_offset);
LUMO_STATIC_ASSERT(offsetof(uri_info, vrf) == 488, uri_info_vrf_offset);

/* Splits the URI text `uri` with the URI library and fills `info` from it:
 * the record is cleared, then scheme, user and password are cut to 31
 * characters, the server to 64, the path to 255; `port` is the port text
 * read by strtol base 10 (no digits give 0), held to the int32_t range.
 * `type` is the kind of the scheme, or of `default_scheme` (may be null) when
 * the URI has none, else 0; the default never appears in `scheme`. Returns 0,
 * or the URI library's non-zero code unchanged, in which case `info` is not
 * touched (a null `uri` is such a failure). Prints nothing; no copy of the
 * password is left behind in the library's working memory. */
LUMO_API int lumo_xml_parse_uri2(uri_info *info, const char *uri, const char *default_scheme) LUMO_NOEXCEPT;
/* lumo_xml_parse_uri2 without a default scheme. */
LUMO_API int lumo_xml_parse_uri(uri_info *info, const char *uri) LUMO_NOEXCEPT;
/* Fills `info` from parts without clearing it first (`vrf` stays): `type` is
 * the kind of `scheme`; scheme, user and password keep at most 30
 * characters; the server is `server1` cut to 62 characters followed by
 * `server2` cut to 62; the path gets a leading "/" when it lacks one (so an
 * empty path becomes "/") and keeps at most 254 characters, that "/"
 * included. Every text may be null and then counts as empty, except that a
 * null path stays empty. The texts may lie inside `info` itself. Returns 0. */
LUMO_API int lumo_uri_info_populate(uri_info *info, const char *scheme, const char *user,
                                    const char *password, const char *server1,
                                    const char *server2, int32_t port, const char *path) LUMO_NOEXCEPT;
/* Copies `src` into `dst` through lumo_uri_info_populate: `type` is
 * recomputed, the populate cuts apply (the server too is cut to 62
 * characters), a path without a leading "/" gets one, and the `vrf` of `dst`
 * stays. `dst` may be `src`. Returns 0. */
LUMO_API int lumo_uri_info_copy(uri_info *dst, const uri_info *src) LUMO_NOEXCEPT;
/* Prints to standard output (not through the output capture), with the
 * labelled field printers and without a newline: " type:%d ", " Scheme:%s ",
 * " user:%s ", " server:%s ", " port:%d ", " path:%s ", each left out when
 * its value is 0 or empty. The password and `vrf` are never printed.
 * Returns 0. */
LUMO_API int lumo_uri_info_print(const uri_info *info) LUMO_NOEXCEPT;
/* Prints to standard output (not through the output capture), in one printf,
 * the seven lines "scheme=", "username=", "password=", "server=", "port=",
 * "path=", "vrf=" with their values, the last one without a newline. The
 * password line shows LUMO_URI_PASSWORD_MASK when a password is set and
 * nothing when it is empty; the password itself never appears. Returns what
 * printf returns. */
LUMO_API int lumo_lib_dump_uri_info(const uri_info *info) LUMO_NOEXCEPT;

LUMO_END_DECLS

#endif
