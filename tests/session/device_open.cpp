// SPDX-License-Identifier: MIT
// No fortified inline open() here: this file defines open() itself.
#undef _FORTIFY_SOURCE

#include "session/device_open.hpp"

#include <lumoboot.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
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

std::vector<lumo::test::device_open> &looked_at()
{
    static std::vector<lumo::test::device_open> looks;
    return looks;
}

std::map<std::string, std::string> &aliases()
{
    static std::map<std::string, std::string> names;
    return names;
}

std::function<void(const std::string &, struct stat &)> &look_hook()
{
    static std::function<void(const std::string &, struct stat &)> hook;
    return hook;
}

std::function<void(const std::string &, int)> &open_hook()
{
    static std::function<void(const std::string &, int)> hook;
    return hook;
}

// Runs a one-shot hook, taken away first so that it may set the next one.
template <class Hook, class... Args>
void run_once(Hook &hook, Args &&...args)
{
    if (!hook)
        return;
    auto taken = std::move(hook);
    hook = nullptr;
    taken(std::forward<Args>(args)...);
}

// A file's own open, not a folder's or a look's: the opens after_open watches.
bool opens_a_file(int flags)
{
    return !(flags & (O_PATH | O_DIRECTORY));
}

// The kernel's own openat, past both stand-ins below.
int real_openat(int dirfd, const char *path, int flags, mode_t mode)
{
    return static_cast<int>(syscall(SYS_openat, dirfd, path, flags, mode));
}

// The kernel's fstatat, as glibc's own stat calls reach it: the file is
// opened as a path only (which opens no device) and its status taken.
int real_fstatat(int dirfd, const char *path, struct stat *st, int flags)
{
    if ((flags & AT_EMPTY_PATH) && path[0] == '\0')
        return ::fstat(dirfd, st);
    const int o_flags = O_PATH | O_CLOEXEC | ((flags & AT_SYMLINK_NOFOLLOW) ? O_NOFOLLOW : 0);
    const int fd = real_openat(dirfd, path, o_flags, 0);
    if (fd < 0)
        return -1;
    const int rc = ::fstat(fd, st);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc;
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
    if (!below_device_folder(dirfd, path, name))
        return real_openat(dirfd, path, flags, mode);
    recorded().push_back({"/dev/" + name, flags});
    const auto alias = aliases().find(name);
    const int fd = alias != aliases().end() ? real_openat(AT_FDCWD, alias->second.c_str(), flags, mode)
                                            : real_openat(dirfd, path, flags, mode);
    if (fd >= 0 && opens_a_file(flags))
        run_once(open_hook(), name, fd);
    return fd;
}

extern "C" int fstatat(int dirfd, const char *path, struct stat *st, int flags) noexcept
{
    std::string name;
    if (!below_device_folder(dirfd, path, name))
        return real_fstatat(dirfd, path, st, flags);
    looked_at().push_back({"/dev/" + name, flags});
    const auto alias = aliases().find(name);
    // An alias stands for the device node itself, so its status is the device's.
    const int rc = alias != aliases().end() ? real_fstatat(AT_FDCWD, alias->second.c_str(), st, 0)
                                            : real_fstatat(dirfd, path, st, flags);
    if (rc == 0)
        run_once(look_hook(), name, *st);
    return rc;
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
    looked_at().clear();
    look_hook() = nullptr;
    open_hook() = nullptr;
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

std::vector<device_open> &device_looks()
{
    return looked_at();
}

void after_look(std::function<void(const std::string &name, struct stat &status)> hook)
{
    look_hook() = std::move(hook);
}

void after_open(std::function<void(const std::string &name, int fd)> hook)
{
    open_hook() = std::move(hook);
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
