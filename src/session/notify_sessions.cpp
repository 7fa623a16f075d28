// SPDX-License-Identifier: MIT
// Notices to the command-line sessions, written to their terminal devices.
#include "lumoboot/notify.h"

#include "session/terminal_device.hpp"
#include "support/fixed_paths.hpp"
#include "support/unique_fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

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

constexpr const char *device_folder = "/dev/";

// Opens "/dev/<name>" for the notice, but only a terminal device: the name
// is walked one component at a time from the device folder without
// following any symlink (so /dev/stdout, /dev/fd/N and a link planted below
// /dev lead nowhere), and the status of the last one, taken from the same
// folder without following a link, must show a terminal before anything is
// opened for writing. So no other device is ever opened (opening one can act
// by itself: a watchdog starts its timer), nor a FIFO (its waiting reader
// would be released), nor the pseudo-terminal multiplexer (it would
// allocate a terminal). What was opened must then be the very node looked
// at, and a terminal. O_NOCTTY keeps the caller from acquiring the
// terminal; O_NONBLOCK keeps a stopped terminal (output suspended) from
// hanging the caller: the notice is simply dropped there.
lumo::unique_fd open_terminal(std::string_view name)
{
    // One component at a time, as a terminated text; a longer one names nothing.
    char component[NAME_MAX + 1];
    const auto next_component = [&]() -> bool {
        const std::size_t slash = name.find('/');
        const std::string_view part = name.substr(0, slash);
        name.remove_prefix(slash == std::string_view::npos ? name.size() : slash + 1);
        if (part.size() >= sizeof component)
            return false;
        component[part.copy(component, part.size())] = '\0';
        return true;
    };

    lumo::unique_fd dir(::open(device_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (dir && name.find('/') != std::string_view::npos) {
        if (!next_component())
            return {};
        if (component[0] == '\0' || std::strcmp(component, ".") == 0)
            continue;
        dir.reset(::openat(dir.get(), component, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!dir || !next_component() || component[0] == '\0' || std::strcmp(component, ".") == 0)
        return {};
    const char *const last = component;

    struct stat seen {};
    if (::fstatat(dir.get(), last, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISCHR(seen.st_mode) ||
        !lumo::session::is_terminal_device(lumo::paths::char_devices, seen.st_rdev))
        return {};
    // No O_CREAT: a session that is gone leaves nothing behind.
    lumo::unique_fd fd(
        ::openat(dir.get(), last, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino ||
        opened.st_rdev != seen.st_rdev || !S_ISCHR(opened.st_mode) || !isatty(fd.get()))
        return {};
    return fd;
}

} // namespace

extern "C" LUMO_API int notify_session(const char *tty_name, const char *message) noexcept
{
    if (!acceptable_terminal_name(tty_name))
        return -1;
    lumo::unique_fd fd = open_terminal(tty_name);
    if (!fd)
        return -1;
    if (message && *message) {
        [[maybe_unused]] const ssize_t written = write(fd.get(), message, std::strlen(message));
    }
    return fd.close();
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
