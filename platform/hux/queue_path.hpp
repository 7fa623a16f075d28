// SPDX-License-Identifier: MIT
// The socket address of a queue: DIR/NAME.sock, shared by the client and
// the listener.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

namespace hux::detail {

// Fills `addr` with the address of `queue` in `dir`. False (errno EINVAL)
// for a bad queue name or a path too long for a socket address.
bool queue_address(const char *dir, const char *queue, sockaddr_un &addr);

// Writes "text" or "prefix: text" into `why` (may be null), cut to its size.
void say_why(char *why, unsigned long why_size, const char *prefix, const char *text);

// A refusal: says why, sets errno to `error` and gives -1.
int refuse(const char *prefix, char *why, unsigned long why_size, int error, const char *text);

} // namespace hux::detail
