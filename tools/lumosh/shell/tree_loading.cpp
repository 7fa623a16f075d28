// SPDX-License-Identifier: MIT
// Start-up of the shell's tree: read, checked, load-walked and registered.
#include "shell/tree_loading.hpp"

#include "common/files.hpp"

#include "support/fixed_paths.hpp"
#include "support/unique_fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lumosh {

namespace {

bool exists(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Room for `bytes` bytes of image, in whole nodes (at least one), left
// uninitialised: the read fills what the check looks at.
std::unique_ptr<array_tree_node[]> room_for(std::size_t bytes)
{
    const std::size_t count = bytes / sizeof(array_tree_node) + (bytes % sizeof(array_tree_node) != 0) + (bytes == 0);
    return std::unique_ptr<array_tree_node[]>(new array_tree_node[count]);
}

// Checks `size` bytes of `out.storage` and prepares them in place.
bool prepare_in_place(std::size_t size, node_id root, loaded_tree &out, std::string &error)
{
    lumo_image_fault fault{};
    if (lumo_tree_image_check(out.storage.get(), size, root, &fault) != 0) {
        error = std::string("invalid image: ") + fault.message;
        out.storage.reset();
        out.nodes = {};
        return false;
    }
    out.nodes = std::span<array_tree_node>(out.storage.get(), size / sizeof(array_tree_node));
    out.root = root;
    // The check has ruled out paths deeper than the walk allows, so the walk
    // cannot end the process here.
    ntoh_array_tree(out.nodes.data(), root, 0);
    lumo_parse_tree_root_set(&out.nodes[root]);
    return true;
}

// A regular file straight into the image's storage; 1 done, 0 not a regular
// file (read it as any other input), -1 failed with `error` set.
int read_regular_file(const std::string &path, loaded_tree &out, std::size_t &size, std::string &error)
{
    const lumo::unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    if (static_cast<unsigned long long>(st.st_size) > lumo::tools::image_limit.bytes) {
        error = std::string("is larger than ") + lumo::tools::image_limit.what;
        return -1;
    }
    size = static_cast<std::size_t>(st.st_size);
    out.storage = room_for(size);
    auto *p = reinterpret_cast<char *>(out.storage.get());
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd.get(), p + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("cannot read: ") + std::strerror(errno);
            return -1;
        }
        if (n == 0)
            break; // it shrank meanwhile: the check judges what is there
        got += static_cast<std::size_t>(n);
    }
    size = got;
    return 1;
}

} // namespace

default_tree_source system_default_tree()
{
    if (const char *substitute = std::getenv("LUMOSH_DEFAULT_TREE"); substitute && *substitute)
        return {substitute, nullptr};
    return {std::string(lumo::paths::par_dir) + "/default/main_tree.par", lumo_default_parse_tree_unzip};
}

bool prepare_tree(const void *image, std::size_t size, node_id root, loaded_tree &out, std::string &error)
{
    out.storage = room_for(size);
    if (size > 0)
        std::memcpy(out.storage.get(), image, size);
    return prepare_in_place(size, root, out, error);
}

bool load_tree(const std::string &path, node_id root, loaded_tree &out, std::string &error)
{
    out.path = path;
    std::size_t size = 0;
    const int direct = read_regular_file(path, out, size, error);
    if (direct < 0)
        return false;
    if (direct > 0)
        return prepare_in_place(size, root, out, error);
    // Standard input, a pipe, or what the reader refuses with its message.
    std::string bytes;
    if (!lumo::tools::read_input(path, lumo::tools::image_limit, bytes, error))
        return false;
    return prepare_tree(bytes.data(), bytes.size(), root, out, error);
}

bool load_default_tree(const default_tree_source &source, node_id root, loaded_tree &out, std::string &error)
{
    if (!exists(source.path) && source.restore && exists(source.path + ".gz"))
        (void)source.restore(); // its failure shows as the file still missing
    if (!exists(source.path)) {
        error = "no tree image (the default tree is missing; give one with --tree FILE.par)";
        return false;
    }
    return load_tree(source.path, root, out, error);
}

} // namespace lumosh
