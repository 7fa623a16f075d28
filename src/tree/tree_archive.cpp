// SPDX-License-Identifier: MIT
// Compressing and restoring the default tree image with gzip.
#include "lumoboot/tree_archive.h"

#include "support/fixed_paths.hpp"
#include "support/unique_fd.hpp"

#include "runner.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

namespace {

constexpr const char *default_tree_name = "main_tree.par";

// The default tree holds every command's permission mask, so only its owner
// may change it; gzip needs write access to the directory, not to the file.
constexpr mode_t restored_tree_mode = 0644;

struct tree_paths {
    char plain[128];
    char compressed[sizeof plain + 3];
};

tree_paths default_tree_paths()
{
    tree_paths p{};
    std::snprintf(p.plain, sizeof p.plain, "%s/default/%s", lumo::paths::par_dir, default_tree_name);
    std::snprintf(p.compressed, sizeof p.compressed, "%s.gz", p.plain);
    return p;
}

bool exists(const char *path)
{
    struct stat st {};
    return ::stat(path, &st) == 0;
}

// The mode goes on the file that was opened, and only on a regular file
// opened without following a symlink: whatever is put at the path after
// gzip has written it (a symlink to an unrelated file, a FIFO) is left alone.
// O_NONBLOCK keeps a FIFO from holding the call up.
int set_restored_mode(const char *path)
{
    const lumo::unique_fd fd(::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return -1;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return ::fchmod(fd.get(), restored_tree_mode) == 0 ? 0 : -1;
}

} // namespace

extern "C" LUMO_API int lumo_default_parse_tree_zip(void) noexcept
{
    const tree_paths p = default_tree_paths();
    if (!exists(p.plain))
        return -1;
    return run_program_wait(lumo::paths::gzip, "-f", p.plain, nullptr);
}

extern "C" LUMO_API int lumo_default_parse_tree_unzip(void) noexcept
{
    const tree_paths p = default_tree_paths();
    if (exists(p.plain))
        return 0;
    // A failed decompression shows in the permission change that follows.
    (void)run_program_wait(lumo::paths::gzip, "-df", p.compressed, nullptr);
    return set_restored_mode(p.plain);
}
