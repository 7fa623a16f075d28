// SPDX-License-Identifier: MIT
// The session tests stand in for open() and openat(): while a device folder
// is set, every open of a path under /dev/ (also one reached by openat from a
// folder below it) is recorded and goes to the same name inside that folder
// instead, so no real terminal of the machine is ever touched. A name in the
// folder may stand for a real terminal of the test's own (alias_device),
// since a test cannot make device nodes of its own.
#ifndef LUMO_TESTS_SESSION_DEVICE_OPEN_HPP
#define LUMO_TESTS_SESSION_DEVICE_OPEN_HPP

#include <string>
#include <vector>

namespace lumo::test {

struct device_open {
    std::string path; // as under /dev, e.g. "/dev/pts/3", whichever call opened it
    int flags;
};

// Starts redirecting into `folder` ("/dev" itself only records); null stops.
// Forgets the aliases. The text must stay valid while it is in use.
void redirect_devices(const char *folder);
// Makes `name` below the device folder (e.g. "pts/3") open `device` (a real
// terminal's path) instead, as if that device node stood there; an empty
// `device` takes the alias away.
void alias_device(const std::string &name, const std::string &device);
// The opens recorded since the last redirect_devices.
std::vector<device_open> &device_opens();
// True when the library's open calls reach the stand-in.
bool library_open_is_redirected();

} // namespace lumo::test

#endif
