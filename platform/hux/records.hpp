// SPDX-License-Identifier: MIT
// The records a message travels in, shared by the transport's client and
// server: their 8-byte header, sending a message record by record without
// blocking, the refusal records and the error numbers they stand for.
#pragma once

#include "hux.h"

#include <cstddef>
#include <cstdint>

namespace hux::detail {

// Message bytes a record carries after its header.
inline constexpr std::size_t record_payload = HUX_RECORD_MAX - HUX_RECORD_HEADER;

struct record_header {
    unsigned kind = 0;
    std::uint32_t word = 0; // START: the message's size; MORE: the offset of its bytes
    bool zero_pad = true;   // bytes 1 to 3 are zero, as they must be
};

void put_header(unsigned char out[HUX_RECORD_HEADER], unsigned kind, std::uint32_t word);
record_header get_header(const unsigned char in[HUX_RECORD_HEADER]);

// The bytes a record of a message of `size` bytes carries from `offset` on:
// every record is full but the last.
inline std::size_t record_bytes(std::size_t size, std::size_t offset)
{
    const std::size_t left = size - offset;
    return left < record_payload ? left : record_payload;
}

// How far a message has been sent.
struct send_progress {
    std::size_t offset = 0; // message bytes sent
    bool started = false;   // the START record is out
    bool done(std::size_t size) const { return started && offset == size; }
};

// Sends the records of `data` (`size` bytes) from `progress` on, without
// blocking. 1 when the whole message is out, 0 when the socket is full (wait
// for it to take more), -1 on a failure (errno; EPIPE for a closed peer).
int send_some(int fd, const unsigned char *data, std::size_t size, send_progress &progress);

// Sends a refusal record of `kind`, if the socket takes it; a peer that is
// being dropped anyway gets no second try.
void send_refusal(int fd, unsigned kind);

// The error number a refusal record stands for; EPROTO for any other kind.
int refusal_errno(unsigned kind);

// Milliseconds and microseconds of the monotonic clock.
long long now_ms();
long long now_us();

} // namespace hux::detail
