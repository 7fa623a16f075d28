// The session tests stand in for open(): while a device folder is set, every
// open of a path under /dev/ is recorded and goes to the same name inside that
// folder instead, so no real terminal of the machine is ever touched.
#ifndef LUMO_TESTS_SESSION_DEVICE_OPEN_HPP
#define LUMO_TESTS_SESSION_DEVICE_OPEN_HPP

#include <string>
#include <vector>

namespace lumo::test {

struct device_open {
    std::string path; // as the caller passed it, e.g. "/dev/pts/3"
    int flags;
};

// Starts redirecting into `folder` ("/dev" itself only records); null stops.
// The text must stay valid while it is in use.
void redirect_devices(const char *folder);
// The opens recorded since the last redirect_devices.
std::vector<device_open> &device_opens();
// True when the library's open calls reach the stand-in.
bool library_open_is_redirected();

} // namespace lumo::test

#endif
