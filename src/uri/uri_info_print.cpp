// SPDX-License-Identifier: MIT
// Printing a URI record. The password stays in the record, but no output of
// the library ever carries it: the print leaves it out and the dump masks it.
#include "lumoboot/uri.h"

#include "lumoboot/field_print.h"

#include <cstdio>

extern "C" LUMO_API int lumo_uri_info_print(const uri_info *info) noexcept
{
    print_int(" type", info->type);
    print_str(" Scheme", info->scheme);
    print_str(" user", info->user);
    print_str(" server", info->server);
    print_int(" port", info->port);
    print_str(" path", info->path);
    return 0;
}

extern "C" LUMO_API int lumo_lib_dump_uri_info(const uri_info *info) noexcept
{
    // A fixed mask, so the dump does not even tell the password's length.
    const char *password = info->password[0] != '\0' ? LUMO_URI_PASSWORD_MASK : "";
    return std::printf("scheme=%s\nusername=%s\npassword=%s\nserver=%s\nport=%d\npath=%s\nvrf=%s",
                       info->scheme, info->user, password, info->server,
                       static_cast<int>(info->port), info->path, info->vrf);
}
