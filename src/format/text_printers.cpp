// SPDX-License-Identifier: MIT
// Texts printed as they are: names, user-at-host and the formatters' output.
#include "lumoboot/format.h"

#include <cstdio>

extern "C" LUMO_API void print_string(const char *text) noexcept
{
    if (!text)
        return;
    std::printf("%s", text);
    std::fflush(stdout);
}

extern "C" LUMO_API void print_user_at_host(const char *text) noexcept
{
    print_string(text);
}

extern "C" LUMO_API void print_dns_name(const char *text) noexcept
{
    print_string(text);
}

extern "C" LUMO_API void print_inet_name(const char *text) noexcept
{
    print_string(text);
}
