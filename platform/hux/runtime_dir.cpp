// SPDX-License-Identifier: MIT
// The runtime folder that holds the queues, its checks, and queue names and
// addresses. The folder decides who may reach the sockets and whether the
// socket a client finds is the one a module made, so it is refused when
// someone else could have put or replaced anything in it.
#include "hux.h"
#include "queue_path.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hux::detail {

bool queue_address(const char *dir, const char *queue, sockaddr_un &addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (!dir || !*dir || !hux_queue_name_ok(queue)) {
        errno = EINVAL;
        return false;
    }
    const int n = std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s/%s.sock", dir, queue);
    if (n < 0 || static_cast<unsigned>(n) >= sizeof addr.sun_path) {
        errno = EINVAL;
        return false;
    }
    return true;
}

void say_why(char *why, unsigned long why_size, const char *prefix, const char *text)
{
    if (!why || why_size == 0)
        return;
    if (prefix && *prefix)
        std::snprintf(why, why_size, "%s: %s", prefix, text);
    else
        std::snprintf(why, why_size, "%s", text);
}

int refuse(const char *prefix, char *why, unsigned long why_size, int error, const char *text)
{
    say_why(why, why_size, prefix, text);
    errno = error;
    return -1;
}

} // namespace hux::detail

namespace {

using hux::detail::refuse;

bool name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

extern "C" const char *hux_runtime_dir(const char *given) noexcept
{
    if (given && *given)
        return given;
    const char *env = std::getenv(HUX_RUNTIME_DIR_ENV);
    return env && *env ? env : HUX_DEFAULT_RUNTIME_DIR;
}

extern "C" int hux_queue_name_ok(const char *name) noexcept
{
    if (!name || !*name || *name == '-')
        return 0;
    size_t n = 0;
    for (; name[n]; ++n)
        if (n >= HUX_QUEUE_NAME_MAX || !name_char(name[n]))
            return 0;
    return 1;
}

extern "C" int hux_check_runtime_dir(const char *dir, int serving, char *why, size_t why_size) noexcept
{
    if (!dir || !*dir)
        return refuse("", why, why_size, EINVAL, "no runtime folder given");
    struct stat st {};
    if (::lstat(dir, &st) != 0) {
        if (errno != ENOENT || !serving)
            return refuse(dir, why, why_size, errno, std::strerror(errno));
        // A mode given to mkdir is narrowed by the umask; the folder gets
        // exactly 0700 from chmod.
        if (::mkdir(dir, 0700) != 0 && errno != EEXIST)
            return refuse(dir, why, why_size, errno, std::strerror(errno));
        if (::lstat(dir, &st) != 0)
            return refuse(dir, why, why_size, errno, std::strerror(errno));
        if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700 &&
            ::chmod(dir, 0700) == 0)
            st.st_mode = (st.st_mode & ~07777u) | 0700;
    }
    if (S_ISLNK(st.st_mode))
        return refuse(dir, why, why_size, ELOOP, "is a symbolic link, not a runtime folder");
    if (!S_ISDIR(st.st_mode))
        return refuse(dir, why, why_size, ENOTDIR, "is not a folder");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(dir, why, why_size, EPERM, "is writable by others, so its sockets cannot be trusted");
    const uid_t me = ::geteuid();
    if (serving && st.st_uid != me)
        return refuse(dir, why, why_size, EPERM, "belongs to another user");
    if (!serving && st.st_uid != me && st.st_uid != 0)
        return refuse(dir, why, why_size, EPERM, "belongs to another user than this one or root");
    return 0;
}
