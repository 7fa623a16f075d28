// SPDX-License-Identifier: MIT
// Numbers the schemes the switch copies files with; case is ignored, as
// RFC 3986 has schemes compare.
#include "uri.h"

#include <strings.h>

namespace {

struct scheme_kind {
    const char *name;
    int kind;
};

constexpr scheme_kind kinds[] = {
    {"ftp", URI_KIND_FTP},     {"tftp", URI_KIND_TFTP},   {"sftp", URI_KIND_SFTP},
    {"scp", URI_KIND_SCP},     {"http", URI_KIND_HTTP},   {"https", URI_KIND_HTTPS},
    {"file", URI_KIND_FILE},   {"flash", URI_KIND_FLASH}, {"usb", URI_KIND_USB},
};

} // namespace

extern "C" int uri_scheme_kind(const char *scheme) noexcept
{
    if (!scheme || !*scheme)
        return URI_KIND_NONE;
    for (const scheme_kind &k : kinds)
        if (strcasecmp(scheme, k.name) == 0)
            return k.kind;
    return URI_KIND_OTHER;
}
