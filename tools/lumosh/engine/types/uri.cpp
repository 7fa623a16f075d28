// SPDX-License-Identifier: MIT
// URIs, through the library's URI parse. A component longer than its field
// of the URI record would be cut there without a word, so such a URI is
// refused instead; the URI library's own split says how long each is. The
// parameter's `min` (a mask in the tree) is not consulted: every scheme the
// URI library knows, and a reference without one, is accepted. The command
// text shows the URI as typed with its password replaced by the mask, so it
// never carries the secret.
#include "engine/types/families.hpp"
#include "engine/types/name_text.hpp"

#include <uri.h>

#include "support/secret_wipe.hpp"

#include <cstring>
#include <string>

namespace lumosh {

namespace {

// The longest components lumo_xml_parse_uri keeps whole.
constexpr std::size_t scheme_max = 31, user_max = 31, password_max = 31, server_max = 64, path_max = 255;

bool components_fit(const char *text)
{
    uri_context ctx{};
    ctx.tag = URI_CONTEXT_TAG;
    ctx.size = sizeof ctx;
    if (strarena_init(ctx.storage, URI_CONTEXT_TEXTS, sizeof ctx.storage) != 0)
        return false;
    const bool split = uri_split(text, &ctx, URI_SPLIT_REFERENCE) == URI_OK;
    const bool fit = split && std::strlen(uri_split_scheme(&ctx)) <= scheme_max &&
                     std::strlen(uri_split_user(&ctx)) <= user_max &&
                     std::strlen(uri_split_password(&ctx)) <= password_max &&
                     std::strlen(uri_split_host(&ctx)) <= server_max &&
                     std::strlen(uri_split_path(&ctx)) <= path_max;
    // The context held the password; leave no copy of it on the stack.
    lumo::wipe_secret(&ctx, sizeof ctx);
    return fit;
}

} // namespace

lex_result lex_uri(const param_fields &, std::string_view text, value_record &out)
{
    if (text.size() >= text_value_size || !is_printable_text(text))
        return {};
    char buf[text_value_size];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    uri_info &info = out.uri;
    if (lumo_xml_parse_uri(&info, buf) != 0)
        return {};
    // Only a field filled to its limit may have been cut: split again to see.
    const bool maybe_cut = std::strlen(info.scheme) == scheme_max || std::strlen(info.user) == user_max ||
                           std::strlen(info.password) == password_max || std::strlen(info.server) == server_max ||
                           std::strlen(info.path) == path_max;
    if (maybe_cut && !components_fit(buf)) {
        lumo::wipe_secret(&info, sizeof info);
        return {};
    }
    return {true};
}

std::string uri_without_password(std::string_view typed, const value_record &value)
{
    const std::string_view password = field_view(value.uri.password);
    std::string out(typed);
    if (password.empty())
        return out;
    // Appended, not `":" + std::string(...)`, which GCC 12 at -O3 misreads
    // as an overlapping copy (-Wrestrict).
    std::string needle(":");
    needle.append(password).append("@");
    const std::size_t at = out.find(needle);
    if (at != std::string::npos)
        out.replace(at + 1, password.size(), LUMO_URI_PASSWORD_MASK);
    return out;
}

} // namespace lumosh
