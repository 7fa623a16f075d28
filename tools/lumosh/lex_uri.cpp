// URIs, through the library's URI parse. A component longer than its field
// of the URI record would be cut there without a word, so such a URI is
// refused instead; the URI library's own split says how long each is. The
// parameter's `min` (a mask in the tree) is not consulted: every scheme the
// URI library knows, and a reference without one, is accepted.
#include "lexers.hpp"
#include "name_text.hpp"

#include <uri.h>

#include "uri/secret_wipe.hpp"

#include <cstring>
#include <string>

namespace lumosh {

namespace {

// The longest components lumo_xml_parse_uri keeps whole.
constexpr std::size_t kSchemeMax = 31, kUserMax = 31, kPasswordMax = 31, kServerMax = 64, kPathMax = 255;

bool components_fit(const char *text)
{
    uri_context ctx{};
    ctx.tag = URI_CONTEXT_TAG;
    ctx.size = sizeof ctx;
    if (strarena_init(ctx.storage, URI_CONTEXT_TEXTS, sizeof ctx.storage) != 0)
        return false;
    const bool split = uri_split(text, &ctx, URI_SPLIT_REFERENCE) == URI_OK;
    const bool fit = split && std::strlen(uri_split_scheme(&ctx)) <= kSchemeMax &&
                     std::strlen(uri_split_user(&ctx)) <= kUserMax &&
                     std::strlen(uri_split_password(&ctx)) <= kPasswordMax &&
                     std::strlen(uri_split_host(&ctx)) <= kServerMax &&
                     std::strlen(uri_split_path(&ctx)) <= kPathMax;
    // The context held the password; leave no copy of it on the stack.
    lumo::uri::wipe(&ctx, sizeof ctx);
    return fit;
}

} // namespace

lex_result lex_uri(const param_spec &spec, std::string_view text, value_record &out)
{
    if (spec.type != TYPE_URI || text.size() >= kTextValueSize || !is_printable_text(text))
        return {};
    char buf[kTextValueSize];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    uri_info &info = out.uri;
    if (lumo_xml_parse_uri(&info, buf) != 0)
        return {};
    // Only a field filled to its limit may have been cut: split again to see.
    const bool maybe_cut = std::strlen(info.scheme) == kSchemeMax || std::strlen(info.user) == kUserMax ||
                           std::strlen(info.password) == kPasswordMax || std::strlen(info.server) == kServerMax ||
                           std::strlen(info.path) == kPathMax;
    if (maybe_cut && !components_fit(buf)) {
        lumo::uri::wipe(&info, sizeof info);
        return {};
    }
    return {true};
}

} // namespace lumosh
