// SPDX-License-Identifier: MIT
// XML output of a command: the shell's converter run over a captured output file.
#include "lumoboot/script.h"

#include "session/child_process.hpp"
#include "support/fixed_paths.hpp"
#include "support/unique_fd.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The full shell is the converter, started under its full path.
constexpr const char *converter_path = lumo::paths::full_shell;
constexpr const char *stars = "******************************************";

// The saved output, opened for the converter's standard input; -1 (errno
// set) when it cannot be read.
int open_saved_output(const char *file)
{
    if (!file) {
        errno = EINVAL;
        return -1;
    }
    const int fd = open(file, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// An input that ends at once: the read end of a pipe whose write end is closed.
int empty_input()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    close(fds[1]);
    return fds[0];
}

} // namespace

extern "C" LUMO_API int lumo_print_xml(const char *file, const pinfo *info) noexcept
{
    if (!info || info->output_format != LUMO_PINFO_OUTPUT_XML)
        return 0;

    std::printf("%s\n", stars);
    std::printf("This may take time. Please be patient.\n");
    std::printf("%s\n", stars);

    lumo::unique_fd input(open_saved_output(file));
    if (input.get() < 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "cannot read %s: %s\n", file ? file : "(null)", std::strerror(errno));
        input.reset(empty_input());
        if (input.get() < 0)
            return -1;
    }

    char format[4];
    std::snprintf(format, sizeof format, "%u", static_cast<unsigned>(info->output_format));
    char *const argv[] = {const_cast<char *>(converter_path), const_cast<char *>("-y"),
                          const_cast<char *>(lumo::paths::converter_tree), const_cast<char *>("-Y"), format, nullptr};
    return lumo::session::run_child_and_wait(converter_path, argv, input.get());
}
