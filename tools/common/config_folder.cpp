// SPDX-License-Identifier: MIT
// Opening a configuration file inside the configuration folder: the name is
// checked as written, then what was actually opened is checked for where it
// is, so that no link or rename can lead the read elsewhere.
#include "common/config_folder.hpp"

#include "common/config_reading.hpp"
#include "common/files.hpp"

#include "support/unique_fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace lumo::tools {

namespace {

// Where the open descriptor `fd` is, as the kernel resolved it; empty when
// that cannot be known.
std::string location_of(int fd)
{
    char where[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), where, sizeof where - 1);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof where - 1)
        return {};
    return std::string(where, static_cast<std::size_t>(n));
}

bool strip_folder(std::string &name, std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder != "/")
        folder += '/';
    if (folder[0] != '/' || name.compare(0, folder.size(), folder) != 0)
        return false;
    name.erase(0, folder.size());
    return true;
}

// `name` as a name inside the folder (`given` as the options name it,
// `located` where it is), or empty when it cannot be one.
std::string name_in_folder(const std::string &given, const std::string &located, std::string name)
{
    if (!name.empty() && name[0] == '/' && !strip_folder(name, given) && !strip_folder(name, located))
        return {};
    std::string_view rest = name;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..")
            return {};
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return name.find_first_not_of('/') == std::string::npos ? std::string() : name;
}

} // namespace

std::string default_config_folder(const std::string &config_path)
{
    if (config_path.empty() || config_path == standard_stream)
        return {};
    const std::size_t slash = config_path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : config_path.substr(0, slash);
}

bool read_folder_config(const std::string &folder, const std::string &name, std::string &text, std::string &error)
{
    text.clear();
    error = outside_config_folder;
    if (folder.empty())
        return false;
    const lumo::unique_fd dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::string dir_location = dir ? location_of(dir.get()) : std::string();
    const std::string inside = dir_location.empty() ? std::string() : name_in_folder(folder, dir_location, name);
    if (inside.empty())
        return false;
    // A path only: opening it does nothing to a device or a FIFO.
    const lumo::unique_fd path(::openat(dir.get(), inside.c_str(), O_PATH | O_CLOEXEC));
    if (!path) {
        if (errno == ENOENT)
            error = std::string("cannot open: ") + std::strerror(ENOENT);
        return false;
    }
    struct stat st;
    if (::fstat(path.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string location = location_of(path.get());
    const std::string prefix = dir_location == "/" ? "/" : dir_location + "/";
    if (location.compare(0, prefix.size(), prefix) != 0 || location.size() == prefix.size())
        return false;
    // The very file that was checked, opened for reading.
    const lumo::unique_fd file(
        ::open(("/proc/self/fd/" + std::to_string(path.get())).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened;
    if (!file || ::fstat(file.get(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        return false;
    return read_descriptor(file.get(), static_cast<std::size_t>(opened.st_size), text_limit, text, error) &&
           finish_config_text(text, error);
}

} // namespace lumo::tools
