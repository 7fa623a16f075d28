// Compressing and restoring the default tree image with gzip.
#include "lumoboot/tree_archive.h"

#include "support/fixed_paths.hpp"

#include "runner.h"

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
    return ::chmod(p.plain, restored_tree_mode);
}
