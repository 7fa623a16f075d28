// SPDX-License-Identifier: MIT
// Filling a URI record from separate parts, and copying one record into
// another the same way.
#include "lumoboot/uri.h"

#include "lumoboot/strutil.h"

#include "uri.h"
#include "support/secret_wipe.hpp"

#include <cstring>

namespace {

// Cuts of populate: a field keeps at most this many characters (one less
// than the parse keeps, except for the server, which is built of two parts).
constexpr std::size_t scheme_cut = 30, user_cut = 30, password_cut = 30, server_part_cut = 62,
                      path_cut = 254;

// Copies `text` into the field at `field` of `size` bytes, keeping at most
// `cut` characters. The whole field is cleared first, so no byte of an
// earlier value (a password) lingers behind the terminator.
template <std::size_t Size>
void set_field(char (&field)[Size], const char *text, std::size_t cut)
{
    static_assert(Size > 0);
    std::memset(field, 0, Size);
    robust_strncpy(field, text, cut + 1);
}

void set_path(char (&field)[256], const char *path)
{
    if (!path || path[0] == '/') {
        set_field(field, path, path_cut);
        return;
    }
    std::memset(field, 0, sizeof field);
    field[0] = '/';
    robust_strncpy(field + 1, path, path_cut);
}

} // namespace

extern "C" LUMO_API int lumo_uri_info_populate(uri_info *info, const char *scheme, const char *user,
                                               const char *password, const char *server1,
                                               const char *server2, int32_t port, const char *path) noexcept
{
    // The parts may lie inside the record itself (a copy onto itself does
    // that), so build the new values aside and store them at the end.
    uri_info out = *info;
    out.type = uri_scheme_kind(scheme);
    set_field(out.scheme, scheme, scheme_cut);
    set_field(out.user, user, user_cut);
    set_field(out.password, password, password_cut);
    set_field(out.server, server1, server_part_cut);
    const std::size_t first = std::strlen(out.server);
    robust_strncpy(out.server + first, server2, server_part_cut + 1);
    out.port = port;
    set_path(out.path, path);
    *info = out;
    lumo::wipe_secret(&out, sizeof out);
    return 0;
}

extern "C" LUMO_API int lumo_uri_info_copy(uri_info *dst, const uri_info *src) noexcept
{
    return lumo_uri_info_populate(dst, src->scheme, src->user, src->password, "", src->server,
                                  src->port, src->path);
}
