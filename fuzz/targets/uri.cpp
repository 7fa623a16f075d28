// SPDX-License-Identifier: MIT
// URI texts: the splitter of the URI library stand-in (platform/uri) in
// context blocks of random size, and the URI record functions on what it
// gives and on random records.
//
// Input:
//   bytes 0-1   flags (below)
//   bytes 2-3   size word of the small context block: value % 1200
//   byte  4     text count given to strarena_init for that block
//   bytes 5-6   storage size given to strarena_init, with flag 0x0400:
//               value % (block size - 7); else the whole block after its header
//   bytes 7-10  port for lumo_uri_info_populate (signed)
//   bytes 11-13 six nibbles choosing the sources of the populate arguments
//               (scheme, user, password, server1, server2, path): 0-5 a text
//               field of the record itself, any other value the input's text
//   bytes 14-15 where to damage the small block's storage (flag 0x0800)
//   bytes 16-23 the damage: bytes xored into the storage there
//   then eight texts split at zero bytes: the URI, the default scheme, and the
//   populate arguments scheme, user, password, server1, server2, path;
//   then two records of 520 bytes (zero bytes when the input is short), each
//   text field cut by a terminator in its last byte.
// Flags:
//   0x0001  null default scheme
//   0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080  null populate argument
//           (in the order above) where the argument comes from the input
//   0x0200  copy a record onto itself
//   0x0400  storage size of the small block from bytes 5-6
//   0x0800  damage the small block's storage after the split (bytes 14-23),
//           then read and split again: the stand-in must stay within the
//           block
#include "fuzz_support.hpp"

#include <lumoboot.h>
#include <uri.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

using lumo::fuzz::input;

namespace {


struct split_parts {
    int rc;
    std::array<std::string, 6> text; // scheme, user, password, host, port, path
    bool operator==(const split_parts &) const = default;
};

split_parts parts_of(const void *context, int rc)
{
    split_parts p{rc, {}};
    const char *t[] = {uri_split_scheme(context), uri_split_user(context), uri_split_password(context),
                       uri_split_host(context),   uri_split_port(context), uri_split_path(context)};
    for (std::size_t i = 0; i < 6; ++i) {
        LUMO_FUZZ_CHECK(t[i] != nullptr);
        p.text[i] = t[i];
    }
    return p;
}

// The usual block, as lumo_xml_parse_uri2 lays it out.
split_parts split_usual(const std::string &text, unsigned flags)
{
    uri_context context;
    context.tag = URI_CONTEXT_TAG;
    context.size = sizeof context;
    LUMO_FUZZ_CHECK(strarena_init(context.storage, URI_CONTEXT_TEXTS, sizeof context.storage) == 0);
    const int rc = uri_split(text.c_str(), &context, flags);
    return parts_of(&context, rc);
}

bool all_empty(const split_parts &p)
{
    for (const auto &t : p.text)
        if (!t.empty())
            return false;
    return true;
}

constexpr std::array<std::size_t, 6> stored_max = {URI_SPLIT_SCHEME_MAX,   URI_SPLIT_USER_MAX,
                                                   URI_SPLIT_PASSWORD_MAX, URI_SPLIT_HOST_MAX,
                                                   URI_SPLIT_PORT_MAX,     URI_SPLIT_PATH_MAX};

// The components of a successful split are the text cut at its delimiters:
// scheme ":" then either the path alone or "//" authority path, where the
// authority is [user [":" password] "@"] (host | "[" host "]") [":" port].
// A component at its stored limit may have been cut, which the partition
// cannot tell apart from other splits: then only the limits are checked.
void check_partition(std::string_view text, const split_parts &p)
{
    for (std::size_t i = 0; i < p.text.size(); ++i)
        LUMO_FUZZ_CHECK(p.text[i].size() <= stored_max[i]);
    for (std::size_t i = 0; i < p.text.size(); ++i)
        if (p.text[i].size() == stored_max[i])
            return;
    const auto &[scheme, user, password, host, port, path] = p.text;
    std::string_view rest = text;
    if (!scheme.empty()) {
        LUMO_FUZZ_CHECK(rest.substr(0, scheme.size()) == scheme && rest.size() > scheme.size() &&
                        rest[scheme.size()] == ':');
        rest.remove_prefix(scheme.size() + 1);
    }
    LUMO_FUZZ_CHECK(rest.size() >= path.size() && rest.substr(rest.size() - path.size()) == path);
    std::string_view middle = rest.substr(0, rest.size() - path.size());
    if (middle.empty()) {
        LUMO_FUZZ_CHECK(user.empty() && password.empty() && host.empty() && port.empty());
        return;
    }
    LUMO_FUZZ_CHECK(middle.starts_with("//"));
    middle.remove_prefix(2);
    LUMO_FUZZ_CHECK(path.empty() || path[0] == '/' || path[0] == '?' || path[0] == '#');
    bool found = false;
    for (int u = 0; u < 3 && !found; ++u) {
        if ((u == 0 && (!user.empty() || !password.empty())) || (u == 1 && !password.empty()))
            continue;
        const std::string userinfo = u == 0 ? "" : u == 1 ? user + "@" : user + ":" + password + "@";
        for (int h = 0; h < 2 && !found; ++h) {
            const std::string hostpart = h == 0 ? host : "[" + host + "]";
            for (int q = 0; q < 2 && !found; ++q) {
                if (q == 0 && !port.empty())
                    continue;
                found = middle == userinfo + hostpart + (q == 0 ? "" : ":" + port);
            }
        }
    }
    LUMO_FUZZ_CHECK(found);
}

// The stand-in in a block laid out from the input; `usual` is the split in
// the usual block.
struct block_layout {
    std::uint32_t size;
    unsigned count;
    std::uint16_t storage_word;
    std::uint16_t damage_at;
    std::array<std::uint8_t, 8> damage;
};

void check_small_block(const std::string &text, std::uint16_t flags, const block_layout &layout,
                       const split_parts &usual)
{
    const std::uint32_t block_size = layout.size;
    constexpr unsigned char fill_byte = 0xa5;
    const std::size_t allocated = std::max<std::size_t>(block_size, URI_CONTEXT_HEADER);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[allocated]);
    std::memset(block.get(), fill_byte, allocated);
    const std::uint32_t tag = URI_CONTEXT_TAG;
    std::memcpy(block.get(), &tag, 4);
    std::memcpy(block.get() + 4, &block_size, 4);

    const std::size_t avail = block_size > URI_CONTEXT_HEADER ? block_size - URI_CONTEXT_HEADER : 0;
    const std::size_t storage = (flags & 0x0400) ? layout.storage_word % (avail + 1) : avail;
    const bool prepared = block_size >= URI_CONTEXT_HEADER &&
                          strarena_init(block.get() + URI_CONTEXT_HEADER, layout.count, storage) == 0;

    const int rc = uri_split(text.c_str(), block.get(), URI_SPLIT_REFERENCE);
    const split_parts got = parts_of(block.get(), rc);
    if (!prepared) {
        LUMO_FUZZ_CHECK(rc == URI_ERR_CONTEXT);
    } else if (usual.rc != URI_OK && usual.rc != URI_ERR_STORAGE) {
        // The text is refused before room matters.
        LUMO_FUZZ_CHECK(got == usual);
    } else if (rc == URI_OK) {
        // Only the room can differ from the usual block.
        if (usual.rc == URI_OK)
            LUMO_FUZZ_CHECK(got == usual);
        else
            check_partition(text, got);
    } else {
        LUMO_FUZZ_CHECK(rc == URI_ERR_STORAGE);
    }
    if (rc != URI_OK)
        LUMO_FUZZ_CHECK(all_empty(got));
    // Nothing outside the storage strarena_init was given.
    for (std::size_t i = URI_CONTEXT_HEADER + (prepared ? storage : 0); i < allocated; ++i)
        LUMO_FUZZ_CHECK(block[i] == fill_byte);

    if ((flags & 0x0800) && avail > 0) {
        // A damaged storage gives no text, or some text within the block,
        // never a read or write outside it.
        const std::size_t at = layout.damage_at % avail;
        for (std::size_t i = 0; i < layout.damage.size() && at + i < avail; ++i)
            block[URI_CONTEXT_HEADER + at + i] ^= layout.damage[i];
        (void)parts_of(block.get(), rc);
        const split_parts again = parts_of(block.get(), uri_split(text.c_str(), block.get(), URI_SPLIT_REFERENCE));
        if (again.rc != URI_OK)
            LUMO_FUZZ_CHECK(all_empty(again));
    }
}

void check_splitter(const std::string &text, std::uint16_t flags, const block_layout &layout, split_parts &usual)
{
    usual = split_usual(text, URI_SPLIT_REFERENCE);
    LUMO_FUZZ_CHECK(usual.rc >= URI_OK && usual.rc <= URI_ERR_STORAGE);
    // The usual block holds every split, long components cut.
    LUMO_FUZZ_CHECK(usual.rc != URI_ERR_STORAGE);
    if (usual.rc == URI_OK)
        check_partition(text, usual);
    else
        LUMO_FUZZ_CHECK(all_empty(usual));

    // Without the flag a text without a scheme is refused; nothing else changes.
    const split_parts strict = split_usual(text, 0);
    if (usual.rc == URI_OK && usual.text[0].empty())
        LUMO_FUZZ_CHECK(strict.rc == URI_ERR_SCHEME && all_empty(strict));
    else if (strict != usual)
        LUMO_FUZZ_CHECK(strict.rc == URI_ERR_SCHEME && usual.rc != URI_OK && all_empty(strict));

    LUMO_FUZZ_CHECK(uri_split(nullptr, nullptr, 0) == URI_ERR_ARGUMENT);
    check_small_block(text, flags, layout, usual);
}

// ---- the record functions --------------------------------------------------

template <std::size_t N>
bool terminated(const char (&field)[N])
{
    return std::memchr(field, '\0', N) != nullptr;
}

bool record_terminated(const uri_info &r)
{
    return terminated(r.scheme) && terminated(r.user) && terminated(r.password) && terminated(r.server) &&
           terminated(r.path) && terminated(r.vrf);
}

uri_info record_from(input &in)
{
    uri_info r;
    auto *bytes = reinterpret_cast<unsigned char *>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i)
        bytes[i] = in.u8();
    r.scheme[sizeof r.scheme - 1] = r.user[sizeof r.user - 1] = r.password[sizeof r.password - 1] = '\0';
    r.server[sizeof r.server - 1] = r.path[sizeof r.path - 1] = r.vrf[sizeof r.vrf - 1] = '\0';
    return r;
}

std::string cut(std::string_view s, std::size_t n)
{
    return std::string(s.substr(0, n));
}

std::int32_t port_of(const std::string &text)
{
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void check_parse(const std::string &text, const char *default_scheme, const split_parts &usual,
                 const uri_info &before, uri_info &parsed)
{
    uri_info info = before;
    const int rc = lumo_xml_parse_uri2(&info, text.c_str(), default_scheme);
    LUMO_FUZZ_CHECK(rc == usual.rc);
    uri_info plain = before;
    LUMO_FUZZ_CHECK(lumo_xml_parse_uri(&plain, text.c_str()) == rc);
    // A null text is a failed split: the record stays as it was.
    uri_info untouched = before;
    LUMO_FUZZ_CHECK(lumo_xml_parse_uri2(&untouched, nullptr, default_scheme) == URI_ERR_ARGUMENT);
    LUMO_FUZZ_CHECK(std::memcmp(&untouched, &before, sizeof untouched) == 0);
    if (rc != 0) {
        LUMO_FUZZ_CHECK(std::memcmp(&info, &before, sizeof info) == 0);
        LUMO_FUZZ_CHECK(std::memcmp(&plain, &before, sizeof plain) == 0);
        parsed = before;
        return;
    }
    // Cleared, then each field cut: the whole record is known.
    uri_info expected;
    std::memset(&expected, 0, sizeof expected);
    const auto put = [](char *field, const std::string &value, std::size_t n) {
        std::memcpy(field, value.data(), std::min(value.size(), n));
    };
    put(expected.scheme, usual.text[0], 31);
    put(expected.user, usual.text[1], 31);
    put(expected.password, usual.text[2], 31);
    put(expected.server, usual.text[3], 64);
    expected.port = port_of(usual.text[4]);
    put(expected.path, usual.text[5], 255);
    uri_info expected_plain = expected;
    if (expected.scheme[0] != '\0')
        expected.type = expected_plain.type = uri_scheme_kind(expected.scheme);
    else if (default_scheme)
        expected.type = uri_scheme_kind(default_scheme);
    LUMO_FUZZ_CHECK(std::memcmp(&info, &expected, sizeof info) == 0);
    LUMO_FUZZ_CHECK(std::memcmp(&plain, &expected_plain, sizeof plain) == 0);
    parsed = info;
}

void check_fields(const uri_info &got, const uri_info &before, const std::optional<std::string> (&arg)[6],
                  std::int32_t port)
{
    const auto value = [&arg](int i) { return arg[i] ? *arg[i] : std::string(); };
    LUMO_FUZZ_CHECK(record_terminated(got));
    LUMO_FUZZ_CHECK(got.type == uri_scheme_kind(arg[0] ? arg[0]->c_str() : nullptr));
    LUMO_FUZZ_CHECK(got.scheme == cut(value(0), 30));
    LUMO_FUZZ_CHECK(got.user == cut(value(1), 30));
    LUMO_FUZZ_CHECK(got.password == cut(value(2), 30));
    LUMO_FUZZ_CHECK(got.server == cut(value(3), 62) + cut(value(4), 62));
    LUMO_FUZZ_CHECK(got.port == port);
    std::string path;
    if (arg[5])
        path = cut(arg[5]->starts_with("/") ? *arg[5] : "/" + *arg[5], 254);
    LUMO_FUZZ_CHECK(got.path == path);
    LUMO_FUZZ_CHECK(std::memcmp(got.vrf, before.vrf, sizeof got.vrf) == 0);
}

void check_populate(uri_info info, const std::string (&texts)[6], std::uint16_t flags, std::uint32_t sources,
                    std::int32_t port)
{
    char *fields[] = {info.scheme, info.user, info.password, info.server, info.path, info.vrf};
    const char *arg[6];
    std::optional<std::string> value[6];
    for (int i = 0; i < 6; ++i) {
        const unsigned source = (sources >> (4 * i)) & 0xf;
        if (source < 6)
            arg[i] = fields[source];
        else
            arg[i] = (flags & (0x0004u << i)) ? nullptr : texts[i].c_str();
        if (arg[i])
            value[i] = arg[i];
    }
    const uri_info before = info;
    LUMO_FUZZ_CHECK(lumo_uri_info_populate(&info, arg[0], arg[1], arg[2], arg[3], arg[4], port, arg[5]) == 0);
    check_fields(info, before, value, port);
}

void check_copy(const uri_info &src, uri_info dst, bool onto_itself)
{
    const std::optional<std::string> value[6] = {std::string(src.scheme), std::string(src.user),
                                                 std::string(src.password), std::string(),
                                                 std::string(src.server), std::string(src.path)};
    if (onto_itself) {
        uri_info self = src;
        LUMO_FUZZ_CHECK(lumo_uri_info_copy(&self, &self) == 0);
        check_fields(self, src, value, src.port);
    } else {
        const uri_info before = dst;
        LUMO_FUZZ_CHECK(lumo_uri_info_copy(&dst, &src) == 0);
        check_fields(dst, before, value, src.port);
    }
}

void check_print(const uri_info &r)
{
    std::string expected;
    const auto item = [&expected](const char *label, const std::string &v) {
        if (!v.empty())
            expected += std::string(label) + ":" + v + " ";
    };
    item(" type", r.type ? std::to_string(r.type) : "");
    item(" Scheme", r.scheme);
    item(" user", r.user);
    item(" server", r.server);
    item(" port", r.port ? std::to_string(r.port) : "");
    item(" path", r.path);
    std::string out;
    int rc = -1;
    if (lumo::fuzz::captured_stdout().printed(out, [&] { rc = lumo_uri_info_print(&r); }))
        LUMO_FUZZ_CHECK(out == expected);
    LUMO_FUZZ_CHECK(rc == 0);

    const std::string dump = std::string("scheme=") + r.scheme + "\nusername=" + r.user +
                             "\npassword=" + (r.password[0] ? LUMO_URI_PASSWORD_MASK : "") +
                             "\nserver=" + r.server + "\nport=" + std::to_string(r.port) + "\npath=" + r.path +
                             "\nvrf=" + r.vrf;
    if (lumo::fuzz::captured_stdout().printed(out, [&] { rc = lumo_lib_dump_uri_info(&r); }))
        LUMO_FUZZ_CHECK(out == dump);
    LUMO_FUZZ_CHECK(rc == static_cast<int>(dump.size()));
}

} // namespace

// Standard output is captured: what a function printed is checked.
const lumo::fuzz::standard_output lumo::fuzz::target_output = lumo::fuzz::standard_output::captured;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    input in(data, size);
    const std::uint16_t flags = in.be16();
    block_layout layout;
    layout.size = in.be16() % 1200u;
    layout.count = in.u8();
    layout.storage_word = in.be16();
    const auto port = static_cast<std::int32_t>(in.be32());
    const std::uint32_t sources = in.be16() << 8 | in.u8();
    layout.damage_at = in.be16();
    // Read as two words: a byte-wise loop here, vectorised at -O3, makes
    // GCC 12 see a write past the array that is not there.
    const std::uint32_t damage_hi = in.be32();
    const std::uint32_t damage_lo = in.be32();
    const std::uint64_t damage = std::uint64_t{damage_hi} << 32 | damage_lo;
    for (std::size_t i = 0; i < layout.damage.size(); ++i)
        layout.damage[i] = static_cast<std::uint8_t>(damage >> (56 - 8 * i));
    const std::string uri = in.text();
    const std::string default_scheme = in.text();
    std::string texts[6];
    for (auto &t : texts)
        t = in.text();
    const uri_info first = record_from(in);
    const uri_info second = record_from(in);

    split_parts usual;
    check_splitter(uri, flags, layout, usual);

    uri_info parsed;
    check_parse(uri, (flags & 0x0001) ? nullptr : default_scheme.c_str(), usual, second, parsed);

    check_populate(first, texts, flags, sources, port);
    check_populate(parsed, texts, flags, sources, port);
    check_copy(first, second, flags & 0x0200);
    check_copy(parsed, first, flags & 0x0200);
    check_print(first);
    check_print(parsed);
    return 0;
}
