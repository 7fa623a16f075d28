// SPDX-License-Identifier: MIT
// A module's queue: the listening socket in the runtime folder, made anew
// over a stale one, and removed when it is closed.
#include "hux.h"
#include "queue_path.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using hux::detail::refuse;

// True when a server answers on the socket at `addr`.
bool somebody_serves(const sockaddr_un &addr)
{
    const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    const int rc = ::connect(probe, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    const bool served = rc == 0 || errno == EAGAIN;
    ::close(probe);
    return served;
}

} // namespace

extern "C" int hux_listen(const char *dir, const char *queue, hux_listener *out, char *why, size_t why_size) noexcept
{
    *out = hux_listener{};
    out->fd = -1;
    sockaddr_un addr;
    if (!hux::detail::queue_address(dir, queue, addr))
        return refuse(queue ? queue : "", why, why_size, EINVAL,
                      "not a queue name (letters, digits, '_' and '-', at most 32), or a path too long for a socket");
    if (hux_check_runtime_dir(dir, 1, why, why_size) != 0)
        return -1;
    const char *path = addr.sun_path;
    struct stat st {};
    if (::lstat(path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return refuse(path, why, why_size, EEXIST, "exists and is not a socket");
        if (somebody_serves(addr))
            return refuse(path, why, why_size, EADDRINUSE, "is served by another process");
        if (::unlink(path) != 0 && errno != ENOENT)
            return refuse(path, why, why_size, errno, std::strerror(errno));
    }
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return refuse(path, why, why_size, errno, std::strerror(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::lstat(path, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(path, why, why_size, error, std::strerror(error));
    }
    // Who may connect is the folder's and SO_PEERCRED's to decide.
    ::chmod(path, 0666);
    out->fd = fd;
    out->dev = st.st_dev;
    out->ino = st.st_ino;
    std::memcpy(out->path, path, sizeof out->path);
    return 0;
}

extern "C" void hux_unlisten(hux_listener *listener) noexcept
{
    if (listener->fd < 0)
        return;
    struct stat st {};
    if (::lstat(listener->path, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == listener->dev &&
        st.st_ino == listener->ino)
        ::unlink(listener->path);
    ::close(listener->fd);
    listener->fd = -1;
}
