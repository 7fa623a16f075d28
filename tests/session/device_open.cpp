// SPDX-License-Identifier: MIT
// No fortified inline open() here: this file defines open() itself.
#undef _FORTIFY_SOURCE

#include "session/device_open.hpp"

#include <lumoboot.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
const char *device_folder = nullptr;
std::string device_folder_real; // as the kernel names it, for paths reached by openat

std::vector<lumo::test::device_open> &recorded()
{
    static std::vector<lumo::test::device_open> opens;
    return opens;
}

std::map<std::string, std::string> &aliases()
{
    static std::map<std::string, std::string> names;
    return names;
}

// The kernel's own openat, past both stand-ins below.
int real_openat(int dirfd, const char *path, int flags, mode_t mode)
{
    return static_cast<int>(syscall(SYS_openat, dirfd, path, flags, mode));
}

mode_t mode_argument(int flags, va_list ap)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
}

// The folder a descriptor (or the working folder) stands for.
std::string folder_of(int dirfd)
{
    char buf[PATH_MAX];
    if (dirfd == AT_FDCWD)
        return getcwd(buf, sizeof buf) ? buf : "";
    const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
    const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

// The name below the device folder that `dirfd` and `path` reach, if any.
bool below_device_folder(int dirfd, const char *path, std::string &name)
{
    if (!device_folder)
        return false;
    const std::string full = path[0] == '/' ? std::string(path) : folder_of(dirfd) + "/" + path;
    const std::string prefix = device_folder_real + "/";
    if (full.compare(0, prefix.size(), prefix) != 0)
        return false;
    name = full.substr(prefix.size());
    return true;
}

} // namespace

// Every other open of the program passes straight through to the kernel.
extern "C" int open(const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_argument(flags, ap);
    va_end(ap);
    if (device_folder && std::strncmp(path, "/dev/", 5) == 0) {
        recorded().push_back({path, flags});
        const auto alias = aliases().find(path + 5);
        if (alias != aliases().end())
            return real_openat(AT_FDCWD, alias->second.c_str(), flags, mode);
        const std::string moved = std::string(device_folder) + (path + 4);
        return real_openat(AT_FDCWD, moved.c_str(), flags, mode);
    }
    return real_openat(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int dirfd, const char *path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = mode_argument(flags, ap);
    va_end(ap);
    std::string name;
    if (below_device_folder(dirfd, path, name)) {
        recorded().push_back({"/dev/" + name, flags});
        const auto alias = aliases().find(name);
        if (alias != aliases().end())
            return real_openat(AT_FDCWD, alias->second.c_str(), flags, mode);
    }
    return real_openat(dirfd, path, flags, mode);
}

namespace lumo::test {

void redirect_devices(const char *folder)
{
    device_folder = folder;
    device_folder_real.clear();
    if (folder) {
        char buf[PATH_MAX];
        device_folder_real = realpath(folder, buf) ? buf : folder;
    }
    aliases().clear();
    recorded().clear();
}

void alias_device(const std::string &name, const std::string &device)
{
    if (device.empty())
        aliases().erase(name);
    else
        aliases()[name] = device;
}

std::vector<device_open> &device_opens()
{
    return recorded();
}

bool library_open_is_redirected()
{
    const char *saved = device_folder;
    const std::string saved_real = device_folder_real;
    const auto saved_aliases = aliases();
    // A folder that cannot exist: the probe opens nothing anywhere.
    redirect_devices("/nonexistent-lumo-probe");
    notify_session("lumo-probe", "");
    const bool seen = !recorded().empty() && recorded().front().path.starts_with("/dev/");
    redirect_devices(saved);
    device_folder_real = saved_real;
    aliases() = saved_aliases;
    return seen;
}

} // namespace lumo::test
