// SPDX-License-Identifier: MIT
// A message log in a file the caller names.
#include "lumoboot/debug.h"

#include <cstdio>
#include <memory>

namespace {
struct file_closer {
    void operator()(std::FILE *f) const noexcept { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;
} // namespace

extern "C" LUMO_API int lumo_log_mesg_to_file(const char *path, const char *message) noexcept
{
    if (!path)
        return 0;
    file_ptr file(std::fopen(path, "a"));
    if (!file)
        return 0;
    // Written as it is: the message is never a format.
    if (message)
        std::fputs(message, file.get());
    return 0;
}

extern "C" LUMO_API int lumo_log_file_clear(const char *path) noexcept
{
    if (!path)
        return -1;
    return std::remove(path);
}
