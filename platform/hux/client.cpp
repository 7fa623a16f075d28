// SPDX-License-Identifier: MIT
// The client side of the transport: connecting to a module's queue and one
// request-reply exchange within a time limit.
#include "hux.h"
#include "queue_path.hpp"
#include "records.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace {

using namespace hux::detail;

int fail(int error)
{
    errno = error;
    return -1;
}

// Waits until `fd` is ready for `events` or the deadline (microseconds of
// the monotonic clock) passes. 1 ready, 0 at the deadline, -1 on a failure
// of poll.
int wait_for(int fd, short events, long long deadline)
{
    for (;;) {
        const long long left = deadline - now_us();
        if (left <= 0)
            return 0;
        pollfd p{fd, events, 0};
        // Rounded up: the limit is never cut short by the clock's grain.
        const long long ms = (left + 999) / 1000;
        const int n = ::poll(&p, 1, static_cast<int>(ms > 1000000 ? 1000000 : ms));
        if (n > 0)
            return 1;
        if (n < 0 && errno != EINTR)
            return -1;
    }
}

// A module that refused us sent a refusal record before it closed: the
// reason, when one is waiting; else `otherwise`.
int closed_reason(int fd, int otherwise = EPIPE)
{
    unsigned char header[HUX_RECORD_HEADER];
    const ssize_t n = ::recv(fd, header, sizeof header, MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(sizeof header)) {
        const record_header h = get_header(header);
        if (h.kind != HUX_RECORD_START && h.kind != HUX_RECORD_MORE)
            return refusal_errno(h.kind);
    }
    return otherwise;
}

int send_request(int fd, const unsigned char *data, std::size_t size, long long deadline)
{
    send_progress progress;
    for (;;) {
        const int r = send_some(fd, data, size, progress);
        if (r == 1)
            return 0;
        // Closed before a record of the request went out: nothing was
        // delivered, and the caller may connect anew and call again.
        if (r < 0)
            return fail(errno == EPIPE ? closed_reason(fd, progress.started ? EPIPE : ENOTCONN) : errno);
        const int w = wait_for(fd, POLLOUT, deadline);
        if (w == 0)
            return fail(ETIME);
        if (w < 0)
            return -1;
    }
}

// Receives one record into `space` bytes at `at`; the header into `header`.
// The number of message bytes it carried, or -1 (errno). `wait_first`: the
// record is not there yet (a reply just asked for), so wait before reading.
ssize_t receive_record(int fd, unsigned char *header, unsigned char *at, std::size_t space, long long deadline,
                       bool wait_first)
{
    if (wait_first) {
        const int w = wait_for(fd, POLLIN, deadline);
        if (w == 0)
            return fail(ETIME);
        if (w < 0)
            return -1;
    }
    for (;;) {
        iovec parts[2] = {{header, HUX_RECORD_HEADER}, {at, space}};
        msghdr msg{};
        msg.msg_iov = parts;
        msg.msg_iovlen = 2;
        const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
        if (n == 0)
            return fail(EPIPE);
        // A module that closes with our request unread resets the
        // connection, which is reported before a refusal it sent first.
        if (n < 0 && errno == ECONNRESET)
            return fail(closed_reason(fd));
        if (n > 0) {
            if ((msg.msg_flags & MSG_TRUNC) || n < static_cast<ssize_t>(HUX_RECORD_HEADER))
                return fail(EPROTO);
            return n - static_cast<ssize_t>(HUX_RECORD_HEADER);
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        const int w = wait_for(fd, POLLIN, deadline);
        if (w == 0)
            return fail(ETIME);
        if (w < 0)
            return -1;
    }
}

int receive_reply(int fd, hux_buffer *reply, long long deadline)
{
    reply->size = 0;
    if (hux_buffer_reserve(reply, record_payload) != 0)
        return -1;
    unsigned char header[HUX_RECORD_HEADER];
    const ssize_t first = receive_record(fd, header, reply->data, record_payload, deadline, true);
    if (first < 0)
        return -1;
    const record_header h = get_header(header);
    if (h.kind != HUX_RECORD_START)
        return fail(h.kind == HUX_RECORD_MORE ? EPROTO : refusal_errno(h.kind));
    if (!h.zero_pad || h.word > HUX_MESSAGE_MAX || static_cast<std::size_t>(first) != record_bytes(h.word, 0))
        return fail(EPROTO);
    const std::size_t size = h.word;
    if (hux_buffer_reserve(reply, size) != 0)
        return -1;
    std::size_t got = static_cast<std::size_t>(first);
    while (got < size) {
        const std::size_t expected = record_bytes(size, got);
        const ssize_t n = receive_record(fd, header, reply->data + got, expected, deadline, false);
        if (n < 0)
            return -1;
        const record_header more = get_header(header);
        if (more.kind != HUX_RECORD_MORE)
            return fail(more.kind == HUX_RECORD_START ? EPROTO : refusal_errno(more.kind));
        if (!more.zero_pad || more.word != got || static_cast<std::size_t>(n) != expected)
            return fail(EPROTO);
        got += expected;
    }
    reply->size = size;
    return 0;
}

} // namespace

extern "C" int hux_connect(const char *dir, const char *queue) noexcept
{
    sockaddr_un addr;
    if (!queue_address(dir, queue, addr))
        return -1;
    if (hux_check_runtime_dir(dir, 0, nullptr, 0) != 0) {
        // No folder: no module has ever served there.
        if (errno == ENOENT)
            errno = EPIPE;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // No socket, or a socket nobody listens on: nobody serves the queue.
        const int error = errno == ENOENT || errno == ECONNREFUSED ? EPIPE : errno;
        ::close(fd);
        return fail(error);
    }
    return fd;
}

extern "C" int hux_call(int fd, const void *request, size_t size, unsigned timeout_ms, hux_buffer *reply) noexcept
{
    if (size > HUX_MESSAGE_MAX)
        return fail(EMSGSIZE);
    if (!reply || (!request && size))
        return fail(EINVAL);
    const long long deadline = now_us() + static_cast<long long>(timeout_ms) * 1000;
    if (send_request(fd, static_cast<const unsigned char *>(request), size, deadline) != 0)
        return -1;
    return receive_reply(fd, reply, deadline);
}

extern "C" int hux_connection_alive(int fd) noexcept
{
    pollfd p{fd, POLLIN, 0};
    int n;
    do
        n = ::poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    return n == 0 ? 1 : 0;
}
