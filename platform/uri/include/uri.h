/* SPDX-License-Identifier: MIT */
/* URI library: splits a URI text into scheme, user, password, host, port and
 * path by the generic syntax (RFC 3986), and numbers the schemes a switch
 * copies files with.
 *
 * A split works in a parse context that the caller lays out, usually on its
 * stack, and drops when it is done:
 *
 *   bytes 0..3   URI_CONTEXT_TAG, a native 32-bit word
 *   bytes 4..7   the size of the whole block in bytes, a native 32-bit word
 *   bytes 8..    string storage, prepared with strarena_init
 *
 * The library reads and writes nothing outside the block's stated size, and
 * nothing outside the storage that strarena_init was given. The component
 * texts live in that storage until the next split in the same block. */
#ifndef URI_H
#define URI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* A throw inside the library ends there (std::terminate), never in a C caller. */
#define URI_NOEXCEPT noexcept
extern "C" {
#else
#define URI_NOEXCEPT
#endif

#define URI_CONTEXT_TAG 0xcf43da4bu
#define URI_CONTEXT_HEADER 8   /* tag and size words before the storage */
#define URI_CONTEXT_SIZE 1024  /* the usual block size */

/* The usual block, for callers that want a typed one. */
typedef struct uri_context {
    uint32_t tag;
    uint32_t size;
    unsigned char storage[URI_CONTEXT_SIZE - URI_CONTEXT_HEADER];
} uri_context;

/* Text counts for strarena_init. */
#define URI_SPLIT_TEXTS 6     /* texts one split stores: the six components */
#define URI_CONTEXT_TEXTS 10  /* the usual count, with room to spare */

/* The longest text of each component a split stores: a longer component is
 * cut there. The limits leave callers that keep fields of a few hundred
 * bytes everything they can use, and together they fit the usual block (a
 * URI_CONTEXT_SIZE block prepared for URI_CONTEXT_TEXTS texts), so every URI
 * the grammar accepts splits there however long its components are. */
#define URI_SPLIT_SCHEME_MAX 63
#define URI_SPLIT_USER_MAX 127
#define URI_SPLIT_PASSWORD_MAX 127
#define URI_SPLIT_HOST_MAX 255
#define URI_SPLIT_PORT_MAX 31
#define URI_SPLIT_PATH_MAX 319

/* Flags of uri_split. */
#define URI_SPLIT_REFERENCE 1u /* also accept a reference without a scheme */

/* Results of uri_split: 0, or one of these codes. */
#define URI_OK 0
#define URI_ERR_ARGUMENT 1  /* null text or null context */
#define URI_ERR_CONTEXT 2   /* wrong tag, size too small, storage not prepared */
#define URI_ERR_SCHEME 3    /* malformed scheme, or none without URI_SPLIT_REFERENCE */
#define URI_ERR_AUTHORITY 4 /* control character, space or stray bracket in the authority */
#define URI_ERR_BRACKET 5   /* "[" of an IP literal without its "]" */
#define URI_ERR_HOST 6      /* malformed IP literal, or text after its "]" */
#define URI_ERR_STORAGE 7   /* the (cut) components do not fit a smaller string storage */

/* A fixed, never null text naming the URI_ code `code` (URI_OK included), or
 * "unknown error" for a number that is none of them. The text holds no part
 * of any URI, so it may be shown whatever was split. */
const char *uri_error_text(int code) URI_NOEXCEPT;

/* Scheme kinds returned by uri_scheme_kind. */
#define URI_KIND_NONE 0   /* null or empty scheme */
#define URI_KIND_FTP 1
#define URI_KIND_TFTP 2
#define URI_KIND_SFTP 3
#define URI_KIND_SCP 4
#define URI_KIND_HTTP 5
#define URI_KIND_HTTPS 6
#define URI_KIND_FILE 7
#define URI_KIND_FLASH 8  /* the switch's own flash file system */
#define URI_KIND_USB 9    /* a removable drive */
#define URI_KIND_OTHER 99 /* any other scheme text */

/* Prepares `size` bytes at `area` as string storage for at most `count`
 * texts. Returns 0, or -1 when `area` is null, `count` is 0, or the size
 * cannot hold the bookkeeping for `count` texts and one byte of text; then
 * nothing is written. A split stores URI_SPLIT_TEXTS texts, so `count` must
 * be at least that for a split to succeed. */
int strarena_init(void *area, unsigned int count, size_t size) URI_NOEXCEPT;

/* Splits the terminated URI text `text` in the parse context `context`:
 *   scheme ":" [ "//" [ user [ ":" password ] "@" ] host [ ":" port ] ] path
 * The userinfo ends at the last "@" of the authority and splits at its first
 * ":"; a host in brackets is an IPv6 or future IP literal, handed on without
 * its brackets; the port is handed on as written; the path keeps its query
 * and fragment. Each component is stored cut to its URI_SPLIT_..._MAX
 * characters. With URI_SPLIT_REFERENCE in `flags`, a text without a scheme
 * (such as "//host/path" or "dir/file") is accepted too. Returns URI_OK, or an
 * URI_ERR_ code; after a failure every accessor gives an empty text. */
int uri_split(const char *text, void *context, unsigned int flags) URI_NOEXCEPT;

/* The components of the last successful split in `context`: never null, an
 * empty text when the URI has no such component or `context` holds no split.
 * The texts stay valid until the next split in the same context. */
const char *uri_split_scheme(const void *context) URI_NOEXCEPT;
const char *uri_split_user(const void *context) URI_NOEXCEPT;
const char *uri_split_password(const void *context) URI_NOEXCEPT;
const char *uri_split_host(const void *context) URI_NOEXCEPT;
const char *uri_split_port(const void *context) URI_NOEXCEPT;
const char *uri_split_path(const void *context) URI_NOEXCEPT;

/* The URI_KIND_ number of `scheme` (case ignored): URI_KIND_NONE for null or
 * an empty text, URI_KIND_OTHER for a scheme not listed above. */
int uri_scheme_kind(const char *scheme) URI_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
