// SPDX-License-Identifier: MIT
// The session tests stand in for open(), openat() and fstatat(): while a
// device folder is set, every open of a path under /dev/ (also one reached by
// openat from a folder below it) is recorded and goes to the same name inside
// that folder instead, so no real terminal of the machine is ever touched,
// and every look at a name there (fstatat) is recorded too. A name in the
// folder may stand for a real terminal of the test's own (alias_device),
// since a test cannot make device nodes of its own: looks and opens of it
// then reach that terminal. A test can act between the look and the open,
// or right after the open (after_look, after_open).
#ifndef LUMO_TESTS_SESSION_DEVICE_OPEN_HPP
#define LUMO_TESTS_SESSION_DEVICE_OPEN_HPP

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

namespace lumo::test {

struct device_open {
    std::string path; // as under /dev, e.g. "/dev/pts/3", whichever call opened it
    int flags;
};

// Starts redirecting into `folder` ("/dev" itself only records); null stops.
// Forgets the aliases, the hooks and what was recorded. The text must stay
// valid while it is in use.
void redirect_devices(const char *folder);
// Makes `name` below the device folder (e.g. "pts/3") open `device` (a real
// terminal's path) instead, as if that device node stood there; an empty
// `device` takes the alias away.
void alias_device(const std::string &name, const std::string &device);
// The opens recorded since the last redirect_devices.
std::vector<device_open> &device_opens();
// The names looked at (as "/dev/pts/3", flags those of fstatat) since then.
std::vector<device_open> &device_looks();
// Runs `hook` once, with the name and the status the caller is about to
// get, after the next successful look below the device folder: to swap what
// stands there before it is opened, or to make the status another node's.
void after_look(std::function<void(const std::string &name, struct stat &status)> hook);
// Runs `hook` once, with the name and the new descriptor, after the next
// successful open below the device folder of a file for reading or writing
// (folders and O_PATH opens aside).
void after_open(std::function<void(const std::string &name, int fd)> hook);
// True when the library's open calls reach the stand-in.
bool library_open_is_redirected();

} // namespace lumo::test

#endif
