// SPDX-License-Identifier: MIT
// Filling a URI record from a URI text, through the URI library's splitter.
#include "lumoboot/uri.h"

#include "lumoboot/strutil.h"

#include "uri.h"
#include "support/secret_wipe.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Cuts of the parse: a field keeps at most this many characters.
constexpr std::size_t scheme_cut = 31, user_cut = 31, password_cut = 31, server_cut = 64,
                      path_cut = 255;

// A port beyond the 32-bit range would convert differently where long is 32
// bits wide; clamp it so every build stores the same number.
std::int32_t port_number(const char *text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" LUMO_API int lumo_xml_parse_uri2(uri_info *info, const char *uri, const char *default_scheme) noexcept
{
    uri_context context;
    context.tag = URI_CONTEXT_TAG;
    context.size = sizeof context;
    static_cast<void>(strarena_init(context.storage, URI_CONTEXT_TEXTS, sizeof context.storage));

    // The flag lets a URI without a scheme through: callers may supply the
    // scheme's kind as a default.
    const int rc = uri_split(uri, &context, URI_SPLIT_REFERENCE);
    if (rc != 0) {
        lumo::wipe_secret(&context, sizeof context);
        return rc;
    }

    std::memset(info, 0, sizeof *info);
    robust_strncpy(info->scheme, uri_split_scheme(&context), scheme_cut + 1);
    if (info->scheme[0] != '\0')
        info->type = uri_scheme_kind(info->scheme);
    else if (default_scheme)
        info->type = uri_scheme_kind(default_scheme);
    robust_strncpy(info->user, uri_split_user(&context), user_cut + 1);
    robust_strncpy(info->password, uri_split_password(&context), password_cut + 1);
    robust_strncpy(info->server, uri_split_host(&context), server_cut + 1);
    info->port = port_number(uri_split_port(&context));
    robust_strncpy(info->path, uri_split_path(&context), path_cut + 1);

    // The context's storage holds the password: leave none of it on the stack.
    lumo::wipe_secret(&context, sizeof context);
    return 0;
}

extern "C" LUMO_API int lumo_xml_parse_uri(uri_info *info, const char *uri) noexcept
{
    return lumo_xml_parse_uri2(info, uri, nullptr);
}
