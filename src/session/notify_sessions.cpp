// Notices to the command-line sessions, written to their terminal devices.
#include "lumoboot/notify.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

// The terminal name comes from outside, so it may only name something below
// /dev: no absolute path, no way up.
bool acceptable_terminal_name(const char *name)
{
    if (!name || !*name || name[0] == '/')
        return false;
    std::string_view rest(name);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto component = rest.substr(0, slash);
        if (component == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

} // namespace

extern "C" LUMO_API int notify_session(const char *tty_name, const char *message) noexcept
{
    if (!acceptable_terminal_name(tty_name))
        return -1;
    char path[PATH_MAX];
    const int len = std::snprintf(path, sizeof path, "/dev/%s", tty_name);
    if (len < 0 || static_cast<size_t>(len) >= sizeof path)
        return -1;

    // No O_CREAT: a session that is gone leaves nothing behind. O_NOCTTY keeps
    // the caller from acquiring the terminal; O_NONBLOCK keeps a stopped
    // terminal (output suspended) from hanging the caller: the notice is
    // simply dropped there.
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fd;
    // Only terminals: a regular file or any other device under that name is
    // left untouched.
    if (!isatty(fd)) {
        close(fd);
        return -1;
    }
    if (message && *message) {
        [[maybe_unused]] const ssize_t written = write(fd, message, std::strlen(message));
    }
    return close(fd);
}

extern "C" LUMO_API int lumo_notify_cli_sessions(const char *message) noexcept
{
    int rc = notify_session("ttyS0", message);
    // Only the first sixteen pseudo-terminals are tried; every one is tried
    // whatever the others gave.
    for (int n = 0; n <= 15; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "pts/%d", n);
        rc = notify_session(name, message);
    }
    return rc;
}
