// No fortified inline open() here: this file defines open() itself.
#undef _FORTIFY_SOURCE

#include "session/device_open.hpp"

#include <lumoboot.h>

#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/types.h>

namespace {
const char *device_folder = nullptr;

std::vector<lumo::test::device_open> &recorded()
{
    static std::vector<lumo::test::device_open> opens;
    return opens;
}
} // namespace

// Every other open of the program passes straight through to openat.
extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    if (device_folder && std::strncmp(path, "/dev/", 5) == 0) {
        recorded().push_back({path, flags});
        const std::string moved = std::string(device_folder) + (path + 4);
        return openat(AT_FDCWD, moved.c_str(), flags, mode);
    }
    return openat(AT_FDCWD, path, flags, mode);
}

namespace lumo::test {

void redirect_devices(const char *folder)
{
    device_folder = folder;
    recorded().clear();
}

std::vector<device_open> &device_opens()
{
    return recorded();
}

bool library_open_is_redirected()
{
    const char *saved = device_folder;
    // A folder that cannot exist: the probe opens nothing anywhere.
    redirect_devices("/nonexistent-lumo-probe");
    notify_session("lumo-probe", "");
    const bool seen = !recorded().empty() && recorded().front().path == "/dev/lumo-probe";
    redirect_devices(saved);
    return seen;
}

} // namespace lumo::test
