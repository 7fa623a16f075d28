// SPDX-License-Identifier: MIT
// Writing a text straight to the terminal of the calling session.
#include "lumoboot/notify.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern "C" LUMO_API int display_terminal(const char *text) noexcept
{
    // Whatever the caller prints next must not sit in a buffer behind what
    // goes straight to the terminal.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    char name[PATH_MAX];
    if (ttyname_r(STDIN_FILENO, name, sizeof name) != 0)
        return 0;
    // O_NOCTTY: a process without a controlling terminal must not acquire
    // the user's terminal just because the library wrote to it.
    const int fd = open(name, O_WRONLY | O_NOCTTY);
    if (fd < 0)
        return 0;
    if (!text)
        text = "";
    // The terminating zero goes out too: readers on the other side rely on it.
    [[maybe_unused]] const ssize_t written = write(fd, text, std::strlen(text) + 1);
    close(fd);
    return 0;
}
