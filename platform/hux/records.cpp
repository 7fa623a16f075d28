// SPDX-License-Identifier: MIT
// Record headers, sending a message record by record, and refusal records.
#include "records.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <ctime>

namespace hux::detail {

void put_header(unsigned char out[HUX_RECORD_HEADER], unsigned kind, std::uint32_t word)
{
    out[0] = static_cast<unsigned char>(kind);
    out[1] = out[2] = out[3] = 0;
    out[4] = static_cast<unsigned char>(word >> 24);
    out[5] = static_cast<unsigned char>(word >> 16);
    out[6] = static_cast<unsigned char>(word >> 8);
    out[7] = static_cast<unsigned char>(word);
}

record_header get_header(const unsigned char in[HUX_RECORD_HEADER])
{
    record_header h;
    h.kind = in[0];
    h.zero_pad = in[1] == 0 && in[2] == 0 && in[3] == 0;
    h.word = static_cast<std::uint32_t>(in[4]) << 24 | static_cast<std::uint32_t>(in[5]) << 16 |
             static_cast<std::uint32_t>(in[6]) << 8 | in[7];
    return h;
}

int send_some(int fd, const unsigned char *data, std::size_t size, send_progress &progress)
{
    while (!progress.done(size)) {
        unsigned char header[HUX_RECORD_HEADER];
        if (!progress.started)
            put_header(header, HUX_RECORD_START, static_cast<std::uint32_t>(size));
        else
            put_header(header, HUX_RECORD_MORE, static_cast<std::uint32_t>(progress.offset));
        const std::size_t n = record_bytes(size, progress.offset);
        iovec parts[2] = {{header, sizeof header}, {const_cast<unsigned char *>(data + progress.offset), n}};
        msghdr msg{};
        msg.msg_iov = parts;
        msg.msg_iovlen = n ? 2 : 1;
        const ssize_t sent = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            if (errno == ECONNRESET || errno == ENOTCONN)
                errno = EPIPE;
            return -1;
        }
        // A record goes whole or not at all.
        progress.started = true;
        progress.offset += n;
    }
    return 1;
}

void send_refusal(int fd, unsigned kind)
{
    unsigned char header[HUX_RECORD_HEADER];
    put_header(header, kind, 0);
    while (::send(fd, header, sizeof header, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
}

int refusal_errno(unsigned kind)
{
    switch (kind) {
    case HUX_REFUSED_USER:
        return EACCES;
    case HUX_REFUSED_SIZE:
        return EMSGSIZE;
    case HUX_REFUSED_BUSY:
        return EAGAIN;
    default:
        return EPROTO;
    }
}

long long now_us()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

long long now_ms()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace hux::detail
