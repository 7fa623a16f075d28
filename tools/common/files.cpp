// SPDX-License-Identifier: MIT
// Bounded input reading and all-or-nothing file replacement for the tools.
#include "common/files.hpp"

#include "support/unique_fd.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace lumo::tools {

const input_limit image_limit{static_cast<std::size_t>(LUMO_TREE_MAX_NODES) * sizeof(array_tree_node),
                              "a tree image"};
const input_limit text_limit{std::size_t{256} << 20, "a text (256 MiB)"};

namespace {

std::string errno_text(const std::string &doing, int error)
{
    return doing + ": " + std::strerror(error);
}

} // namespace

std::string read_fault(int error)
{
    return error == EISDIR ? "is a directory" : errno_text("cannot read", error);
}

namespace {

std::string too_large(const input_limit &limit)
{
    return "is larger than " + std::to_string(limit.bytes) + " bytes, the limit for " + limit.what;
}

// The null device is the empty input that diff(1) and git take
// (`lumotool diff /dev/null new.cfg` shows every line as added), and unlike
// other devices, opening and reading it does nothing else.
bool null_device(const struct stat &st)
{
    return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

bool readable_kind(const struct stat &st)
{
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || null_device(st);
}

// Reads `fd` to its end into `out`, at most `limit.bytes`. `expected` is the
// size fstat gave: one read of it (and one more that finds the end) is all
// a file that keeps its size takes.
bool read_to_end(int fd, std::size_t expected, const input_limit &limit, std::string &out, std::string &error)
{
    out.clear();
    // One byte more than expected, so that growth shows without another allocation.
    out.resize(std::min(expected, limit.bytes) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit.bytes) {
                error = too_large(limit);
                return false;
            }
            out.resize(std::min(std::max(out.size() * 2, std::size_t{65536}), limit.bytes + 1));
        }
        const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = read_fault(errno);
            return false;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit.bytes) {
        error = too_large(limit);
        return false;
    }
    out.resize(have);
    return true;
}

// The folder part of `path` ("." when it has none), for the temporary file
// that must live beside the target to be renamed over it.
std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int fd, const char *p, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask; // as any file the user makes: 0664 under umask 002
}

} // namespace

std::string display_name(const std::string &path)
{
    return path == standard_stream ? "standard input" : path;
}

bool read_input(const std::string &path, const input_limit &limit, std::string &contents, std::string &error,
                file_identity *identity)
{
    // Whatever the user redirected to standard input is taken on purpose; a
    // named file only when it is a regular file, a pipe or the null device.
    const bool named = path != standard_stream;
    struct stat st;
    lumo::unique_fd opened;
    if (named) {
        // Look before opening: opening a device can have effects of its own.
        if (::stat(path.c_str(), &st) != 0) {
            error = errno_text("cannot open", errno);
            return false;
        }
        if (readable_kind(st)) {
            opened.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
            if (!opened) {
                error = errno_text("cannot open", errno);
                return false;
            }
        } // else refused below, never opened
    }
    const int fd = named ? opened.get() : STDIN_FILENO;
    // What was opened is what is read, even if the name was changed meanwhile.
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
        error = errno_text("cannot read", errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (named && !readable_kind(st)) {
        error = "is not a regular file or a pipe";
        return false;
    }
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<std::uintmax_t>(st.st_size) > limit.bytes) {
        error = too_large(limit);
        return false;
    }
    if (identity)
        *identity = named ? file_identity{true, st.st_dev, st.st_ino} : file_identity{};
    return read_to_end(fd, regular ? static_cast<std::size_t>(st.st_size) : 0, limit, contents, error);
}

bool replace_file(const std::string &path, const void *data, std::size_t size, const file_identity &input,
                  std::string &error)
{
    struct stat st;
    mode_t mode = new_file_mode();
    if (::stat(path.c_str(), &st) == 0) {
        // `-o /dev/null` builds and checks the image and keeps nothing, as
        // with a compiler; nothing is opened, since writing to it does nothing.
        if (null_device(st))
            return true;
        if (input.known && st.st_dev == input.device && st.st_ino == input.inode) {
            error = "is the input; give another output file";
            return false;
        }
        // Renaming over a device or a pipe would replace it, not write to it.
        if (!S_ISREG(st.st_mode)) {
            error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file (use -o - for standard output)";
            return false;
        }
        mode = st.st_mode & 07777; // the new image keeps the old one's permissions
    } else if (errno != ENOENT) {
        error = errno_text("cannot create", errno);
        return false;
    }

    const std::string folder = folder_of(path);
    const std::size_t slash = path.rfind('/');
    std::string temporary =
        (folder == "/" ? std::string() : folder) + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) +
        ".XXXXXX";
    lumo::unique_fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        error = errno_text("cannot create a temporary file in " + folder, errno);
        return false;
    }
    const auto fail = [&](const char *doing) {
        error = errno_text(doing, errno);
        ::unlink(temporary.c_str());
        return false;
    };
    if (::fchmod(fd.get(), mode) != 0)
        return fail("cannot create");
    if (!write_all(fd.get(), static_cast<const char *>(data), size))
        return fail("cannot write");
    if (::fsync(fd.get()) != 0)
        return fail("cannot write");
    if (fd.close() != 0)
        return fail("cannot write");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot replace");
    // The rename itself reaches the disk with the folder.
    lumo::unique_fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
    return true;
}

} // namespace lumo::tools
