/* SPDX-License-Identifier: MIT */
/* Message transport (HUX): one queue per serving module, a request and its
 * reply carried whole between a shell and the module that serves its
 * command.
 *
 * A queue is a Unix-domain SOCK_SEQPACKET socket named after its module in a
 * runtime folder: DIR/NAME.sock. The folder is the caller's choice, else the
 * environment variable LUMO_RUNTIME_DIR, else /run/lumo. A module listens on
 * its queue and serves many connections from one loop; a client connects,
 * sends a request and waits, within a time limit, for the reply.
 *
 * Each message (request or reply) travels as one or more records of at most
 * HUX_RECORD_MAX bytes, so that a message may be larger than the socket's
 * buffer; every record starts with an 8-byte header:
 *
 *   byte 0      kind: HUX_RECORD_START, HUX_RECORD_MORE, or a refusal
 *   bytes 1..3  zero
 *   bytes 4..7  big-endian: the message's whole size (START), the offset of
 *               this record's bytes in the message (MORE), 0 (refusals)
 *
 * A message is at most HUX_MESSAGE_MAX bytes. A refusal record is the
 * server's last word on a connection: the client's call then fails with the
 * error number the refusal stands for (EACCES, EMSGSIZE, EPROTO, EAGAIN).
 *
 * Failures are reported as -1 with errno set, and the error numbers that a
 * shell shows its users are exactly the transport's: EPIPE when nobody
 * serves the queue or the module went away before it replied, ETIME when no
 * reply came within the limit. */
#ifndef HUX_H
#define HUX_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
/* A throw inside the library ends there (std::terminate), never in a C caller. */
#define HUX_NOEXCEPT noexcept
extern "C" {
#else
#define HUX_NOEXCEPT
#endif

#define HUX_DEFAULT_RUNTIME_DIR "/run/lumo"
#define HUX_RUNTIME_DIR_ENV "LUMO_RUNTIME_DIR"

/* The largest request or reply, in bytes. */
#define HUX_MESSAGE_MAX (1024u * 1024u)
/* The largest record, header included: well inside the socket buffer that
 * every Linux system grants without a change of its settings. */
#define HUX_RECORD_MAX 65536u
#define HUX_RECORD_HEADER 8u

/* Record kinds (byte 0 of a record). */
#define HUX_RECORD_START 1u
#define HUX_RECORD_MORE 2u
#define HUX_REFUSED_USER 3u      /* the caller's user id is not served: EACCES */
#define HUX_REFUSED_SIZE 4u      /* a message beyond HUX_MESSAGE_MAX: EMSGSIZE */
#define HUX_REFUSED_FRAMING 5u   /* records that do not make a message: EPROTO */
#define HUX_REFUSED_BUSY 6u      /* no room for another connection: EAGAIN */

/* Queue names: 1 to HUX_QUEUE_NAME_MAX characters of A-Z, a-z, 0-9, '_' and
 * '-', not starting with '-'. */
#define HUX_QUEUE_NAME_MAX 32u

/* Room for a message: `data` holds `size` bytes in an allocation of
 * `capacity` (malloc). Zero-initialise it before the first use; the
 * transport grows it as needed and keeps it for reuse; hux_buffer_free
 * releases it. */
typedef struct hux_buffer {
    unsigned char *data;
    size_t size;
    size_t capacity;
} hux_buffer;

/* Makes room for `capacity` bytes, keeping the contents. 0, or -1 (ENOMEM;
 * the buffer is unchanged). */
int hux_buffer_reserve(hux_buffer *buffer, size_t capacity) HUX_NOEXCEPT;
/* Appends `size` bytes. 0, or -1 (ENOMEM, or EMSGSIZE past HUX_MESSAGE_MAX;
 * the buffer is unchanged). */
int hux_buffer_append(hux_buffer *buffer, const void *bytes, size_t size) HUX_NOEXCEPT;
/* Releases the allocation and zeroes the record; a zeroed record is fine. */
void hux_buffer_free(hux_buffer *buffer) HUX_NOEXCEPT;

/* ---- Runtime folder and queue names ---------------------------------------- */

/* The runtime folder: `given` when it is not null or empty, else the value
 * of LUMO_RUNTIME_DIR when set and not empty, else HUX_DEFAULT_RUNTIME_DIR. */
const char *hux_runtime_dir(const char *given) HUX_NOEXCEPT;

/* 1 when `name` is a valid queue name, else 0. */
int hux_queue_name_ok(const char *name) HUX_NOEXCEPT;

/* Checks the runtime folder `dir` before its sockets are trusted: it must
 * be a folder (not a symbolic link to one) that neither its group nor
 * others may write to. A server (`serving` 1) creates it with mode 0700
 * when it is missing (its parent must exist) and requires it to be its own;
 * a client requires it to belong to itself or to root. 0, or -1 with errno
 * set and one line saying why in `why` (may be null): "/run/lumo: is a
 * symbolic link". */
int hux_check_runtime_dir(const char *dir, int serving, char *why, size_t why_size) HUX_NOEXCEPT;

/* ---- Client ------------------------------------------------------------------ */

/* Connects to queue `queue` in folder `dir` (checked as a client's). Returns
 * a connected descriptor (non-blocking, close-on-exec), or -1 with errno:
 * EPIPE when nobody serves the queue (no folder, no socket, or nobody
 * listening on it), EINVAL for a bad queue name or a path too long for a
 * socket, or the error of the folder check that refused the folder. */
int hux_connect(const char *dir, const char *queue) HUX_NOEXCEPT;

/* Sends `request` (`size` bytes, at most HUX_MESSAGE_MAX) on a descriptor
 * from hux_connect and waits for the reply, which replaces the contents of
 * `reply`; the whole exchange takes at most `timeout_ms` milliseconds.
 * Returns 0, or -1 with errno:
 *   ENOTCONN  the connection had been closed before any of the request went
 *             out (the module was restarted, or dropped an idle
 *             connection): nothing was delivered, so the caller may connect
 *             anew and call again
 *   EPIPE     the module closed the connection before it replied (it went
 *             away, or it dropped the connection)
 *   ETIME     no whole reply within the limit
 *   EACCES    the module does not serve the caller's user id
 *   EMSGSIZE  the request or the reply is larger than HUX_MESSAGE_MAX
 *   EPROTO    the records received do not make a message
 *   EAGAIN    the module has no room for another connection
 *   ENOMEM    no memory for the reply
 * After a failure the connection is of no further use: close it. After
 * ETIME in particular a late reply may still arrive on it. */
int hux_call(int fd, const void *request, size_t size, unsigned timeout_ms, hux_buffer *reply) HUX_NOEXCEPT;

/* 1 when the connection looks usable for another call: the module has not
 * closed it and nothing unasked for waits on it; else 0. (hux_call itself
 * tells a connection closed before the request went out: ENOTCONN.) */
int hux_connection_alive(int fd) HUX_NOEXCEPT;

/* ---- Server ------------------------------------------------------------------ */

/* A queue being listened on. */
typedef struct hux_listener {
    int fd;             /* listening socket: non-blocking, close-on-exec */
    dev_t dev;          /* the socket file, so that closing removes only our own */
    ino_t ino;
    char path[108];
} hux_listener;

/* Creates queue `queue` in folder `dir` (checked, and created, as a
 * server's) and listens on it. A stale socket of an earlier server is
 * replaced; a path that is not a socket is never removed, and a socket that
 * another process serves is left alone. 0, or -1 with errno and one line in
 * `why` ("DIR/NAME.sock: exists and is not a socket"). */
int hux_listen(const char *dir, const char *queue, hux_listener *out, char *why, size_t why_size) HUX_NOEXCEPT;

/* Closes the listening socket and removes its file, unless the file is no
 * longer the one it made. Safe on a listener whose fd is -1. */
void hux_unlisten(hux_listener *listener) HUX_NOEXCEPT;

/* Who is on the other end of a connection, from the socket (SO_PEERCRED). */
typedef struct hux_peer {
    uid_t uid;
    gid_t gid;
    pid_t pid;
} hux_peer;

/* Serves one request: `request` holds `size` bytes, valid until the
 * handler returns. The handler writes its reply into `reply`, which comes
 * empty. Returns 0 to send the reply, -1 to drop the connection without
 * one. */
typedef int (*hux_handler)(void *context, const hux_peer *peer, const unsigned char *request, size_t size,
                           hux_buffer *reply);

typedef struct hux_serve_options {
    /* User ids served; a connection from any other gets HUX_REFUSED_USER. */
    const uid_t *allowed_uids;
    size_t allowed_count;
    /* A client must send its first request within this many milliseconds of
     * connecting, finish each message it starts, and take each reply, within
     * the same time; one that does not is dropped. Between requests an
     * established connection may stay idle. 0: 10000. */
    unsigned client_timeout_ms;
    /* The most connections served at once; further ones get
     * HUX_REFUSED_BUSY. 0: what the descriptor limit allows. */
    size_t max_connections;
    /* The loop ends when this descriptor becomes readable or hangs up
     * (the read end of a pipe that a signal handler writes to); -1: never. */
    int stop_fd;
} hux_serve_options;

/* Serves the queue of `listen_fd` until `stop_fd` says stop: accepts
 * connections, refuses user ids not allowed, reads each request, calls
 * `handler` and sends its reply. One slow or silent client never holds up
 * the others. Returns 0 when told to stop, -1 with errno when the loop
 * itself cannot go on. */
int hux_serve(int listen_fd, const hux_serve_options *options, hux_handler handler, void *context) HUX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
