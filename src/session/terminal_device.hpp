// SPDX-License-Identifier: MIT
// Whether a device number is a terminal's, told from the number alone:
// nothing is opened to find out, since opening a device can act by itself
// (a watchdog starts its timer when it is opened).
#pragma once

#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace lumo::session {

// The character-device majors that Linux gives terminals and nothing else:
// 4 the virtual consoles and the serial ports (ttyS), 136 to 143 the
// pseudo-terminals of /dev/pts.
inline bool is_terminal_major(unsigned major_number)
{
    return major_number == 4 || (major_number >= 136 && major_number <= 143);
}

// The multiplexer that hands out a new pseudo-terminal on every open: a
// terminal by its class, but never one to write to.
inline bool is_pty_multiplexer(dev_t device)
{
    return major(device) == 5 && minor(device) == 2;
}

// What the kernel says of any other device: its entry under `char_devices`
// ("/sys/dev/char" on a running system) links to the class it belongs to,
// and terminals of other drivers (the serial ports of a board, USB serial
// adapters, hypervisor consoles) all belong to the class "tty". Reading
// the link opens nothing.
inline bool kernel_class_is_tty(const char *char_devices, dev_t device)
{
    char link[128];
    if (std::snprintf(link, sizeof link, "%s/%u:%u/subsystem", char_devices, major(device), minor(device)) >=
        static_cast<int>(sizeof link))
        return false;
    char target[256];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    const char *last = std::strrchr(target, '/');
    return std::strcmp(last ? last + 1 : target, "tty") == 0;
}

// A terminal that a notice may be written to.
inline bool is_terminal_device(const char *char_devices, dev_t device)
{
    if (is_pty_multiplexer(device))
        return false;
    return is_terminal_major(major(device)) || kernel_class_is_tty(char_devices, device);
}

} // namespace lumo::session
