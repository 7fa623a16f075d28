// SPDX-License-Identifier: MIT
// The URI library's splitter, against the examples of RFC 3986 section 1.1.2
// and the authority forms a file copy meets.
#include "support/text_cat.hpp"
#include "uri.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct split_case {
    const char *text;
    const char *scheme, *user, *password, *host, *port, *path;
};

// Builds a context block as the library's callers do.
struct context_block {
    uri_context block;
    context_block()
    {
        block.tag = URI_CONTEXT_TAG;
        block.size = sizeof block;
        EXPECT_EQ(strarena_init(block.storage, URI_CONTEXT_TEXTS, sizeof block.storage), 0);
    }
};

void expect_components(const void *ctx, const split_case &c)
{
    EXPECT_STREQ(uri_split_scheme(ctx), c.scheme);
    EXPECT_STREQ(uri_split_user(ctx), c.user);
    EXPECT_STREQ(uri_split_password(ctx), c.password);
    EXPECT_STREQ(uri_split_host(ctx), c.host);
    EXPECT_STREQ(uri_split_port(ctx), c.port);
    EXPECT_STREQ(uri_split_path(ctx), c.path);
}

const split_case rfc_examples[] = {
    {"ftp://ftp.is.co.za/rfc/rfc1808.txt", "ftp", "", "", "ftp.is.co.za", "", "/rfc/rfc1808.txt"},
    {"http://www.ietf.org/rfc/rfc2396.txt", "http", "", "", "www.ietf.org", "", "/rfc/rfc2396.txt"},
    {"ldap://[2001:db8::7]/c=GB?objectClass?one", "ldap", "", "", "2001:db8::7", "",
     "/c=GB?objectClass?one"},
    {"mailto:John.Doe@example.com", "mailto", "", "", "", "", "John.Doe@example.com"},
    {"news:comp.infosystems.www.servers.unix", "news", "", "", "", "",
     "comp.infosystems.www.servers.unix"},
    {"tel:+1-816-555-1212", "tel", "", "", "", "", "+1-816-555-1212"},
    {"telnet://192.0.2.16:80/", "telnet", "", "", "192.0.2.16", "80", "/"},
    {"urn:oasis:names:tc:docbook:dtd:xml:4.1.2", "urn", "", "", "", "",
     "oasis:names:tc:docbook:dtd:xml:4.1.2"},
};

const split_case authority_forms[] = {
    {"ftp://bob:pw@srv1:21/dir/f", "ftp", "bob", "pw", "srv1", "21", "/dir/f"},
    {"scp://bob@srv1/f", "scp", "bob", "", "srv1", "", "/f"},
    {"scp://bob:@srv1/f", "scp", "bob", "", "srv1", "", "/f"},
    {"scp://:pw@srv1/f", "scp", "", "pw", "srv1", "", "/f"},
    {"sftp://bob:a:b:c@srv1/f", "sftp", "bob", "a:b:c", "srv1", "", "/f"},
    {"ftp://bob:p@ss@srv1/f", "ftp", "bob", "p@ss", "srv1", "", "/f"},
    {"ftp://bob:p%40ss@srv1/f", "ftp", "bob", "p%40ss", "srv1", "", "/f"},
    {"tftp://10.0.0.1:69/boot.img", "tftp", "", "", "10.0.0.1", "69", "/boot.img"},
    {"tftp://srv1:21x/f", "tftp", "", "", "srv1", "21x", "/f"},
    {"tftp://srv1:/f", "tftp", "", "", "srv1", "", "/f"},
    {"ftp://[::1]:2121/f", "ftp", "", "", "::1", "2121", "/f"},
    {"ftp://bob@[fe80::1%25eth0]/f", "ftp", "bob", "", "fe80::1%25eth0", "", "/f"},
    {"ftp://[::ffff:192.0.2.1]", "ftp", "", "", "::ffff:192.0.2.1", "", ""},
    {"ftp://[v7.host:x]/f", "ftp", "", "", "v7.host:x", "", "/f"},
    {"HTTP://Srv1", "HTTP", "", "", "Srv1", "", ""},
    {"http://srv1?q=1#top", "http", "", "", "srv1", "", "?q=1#top"},
    {"http://srv1/a/b?q=1#top", "http", "", "", "srv1", "", "/a/b?q=1#top"},
    {"file:///etc/hosts", "file", "", "", "", "", "/etc/hosts"},
    {"flash:dir/file", "flash", "", "", "", "", "dir/file"},
    {"flash:/dir/file", "flash", "", "", "", "", "/dir/file"},
    {"flash:", "flash", "", "", "", "", ""},
    {"flash:my file", "flash", "", "", "", "", "my file"},
    // Without a scheme, accepted as references with URI_SPLIT_REFERENCE.
    {"//bob@srv1/dir/f", "", "bob", "", "srv1", "", "/dir/f"},
    {"dir/file", "", "", "", "", "", "dir/file"},
    {"/abs/file", "", "", "", "", "", "/abs/file"},
    {"", "", "", "", "", "", ""},
};

TEST(UriSplit, Rfc3986Examples)
{
    for (const split_case &c : rfc_examples) {
        SCOPED_TRACE(c.text);
        context_block ctx;
        ASSERT_EQ(uri_split(c.text, &ctx.block, 0), URI_OK);
        expect_components(&ctx.block, c);
    }
}

TEST(UriSplit, AuthorityForms)
{
    for (const split_case &c : authority_forms) {
        SCOPED_TRACE(c.text);
        context_block ctx;
        ASSERT_EQ(uri_split(c.text, &ctx.block, URI_SPLIT_REFERENCE), URI_OK);
        expect_components(&ctx.block, c);
    }
}

struct refusal {
    const char *text;
    unsigned flags;
    int code;
};

const refusal refusals[] = {
    {"ftp://bob smith@srv1/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv 1/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv1\t/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv1\n/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv1\x7f/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv1:2\r1/f", 0, URI_ERR_AUTHORITY},
    {"ftp://srv]1/f", 0, URI_ERR_AUTHORITY},
    {"ftp://[::1@srv1/f", 0, URI_ERR_AUTHORITY},
    {"ftp://[::1/f", 0, URI_ERR_BRACKET},
    {"ftp://[::1", 0, URI_ERR_BRACKET},
    {"ftp://bob@[", 0, URI_ERR_BRACKET},
    {"ftp://[]/f", 0, URI_ERR_HOST},
    {"ftp://[srv1]/f", 0, URI_ERR_HOST},
    {"ftp://[1:2:3:4:5:6:7:8:9]/f", 0, URI_ERR_HOST},
    {"ftp://[::1]x/f", 0, URI_ERR_HOST},
    {"ftp://[fe80::1%eth0]/f", 0, URI_ERR_HOST},
    {"ftp://[v7.]/f", 0, URI_ERR_HOST},
    {"ftp://[v.x]/f", 0, URI_ERR_HOST}, // a version needs a hex digit
    {"ftp://[vg.x]/f", 0, URI_ERR_HOST},
    {"1ftp://srv1/f", URI_SPLIT_REFERENCE, URI_ERR_SCHEME},
    {":f", URI_SPLIT_REFERENCE, URI_ERR_SCHEME},
    {"bob@srv1:/f", URI_SPLIT_REFERENCE, URI_ERR_SCHEME},
    {"//srv1/f", 0, URI_ERR_SCHEME},
    {"dir/file", 0, URI_ERR_SCHEME},
};

TEST(UriSplit, RefusesWhatTheGrammarRefuses)
{
    for (const refusal &r : refusals) {
        SCOPED_TRACE(r.text);
        context_block ctx;
        EXPECT_EQ(uri_split(r.text, &ctx.block, r.flags), r.code);
    }
}

TEST(UriSplit, FailureLeavesNoEarlierComponents)
{
    context_block ctx;
    ASSERT_EQ(uri_split("ftp://bob:pw@srv1:21/f", &ctx.block, 0), URI_OK);
    ASSERT_EQ(uri_split("ftp://[::1/f", &ctx.block, 0), URI_ERR_BRACKET);
    expect_components(&ctx.block, {"", "", "", "", "", "", ""});
}

TEST(UriSplit, AccessorsNeverGiveNull)
{
    expect_components(nullptr, {"", "", "", "", "", "", ""});
    context_block fresh; // prepared, but nothing split yet
    expect_components(&fresh.block, {"", "", "", "", "", "", ""});
    uri_context garbage;
    std::memset(&garbage, 0xa5, sizeof garbage);
    expect_components(&garbage, {"", "", "", "", "", "", ""});
}

TEST(UriSplit, RefusesABadContext)
{
    EXPECT_EQ(uri_split(nullptr, nullptr, 0), URI_ERR_ARGUMENT);
    context_block ctx;
    EXPECT_EQ(uri_split(nullptr, &ctx.block, 0), URI_ERR_ARGUMENT);
    EXPECT_EQ(uri_split("ftp://srv1", nullptr, 0), URI_ERR_ARGUMENT);

    ctx.block.tag = 0xcf43da4a;
    EXPECT_EQ(uri_split("ftp://srv1", &ctx.block, 0), URI_ERR_CONTEXT);
    ctx.block.tag = URI_CONTEXT_TAG;
    ctx.block.size = 4;
    EXPECT_EQ(uri_split("ftp://srv1", &ctx.block, 0), URI_ERR_CONTEXT);
    // A block smaller than the storage it claims to hold.
    ctx.block.size = 512;
    EXPECT_EQ(uri_split("ftp://srv1", &ctx.block, 0), URI_ERR_CONTEXT);

    uri_context unprepared;
    std::memset(&unprepared, 0, sizeof unprepared);
    unprepared.tag = URI_CONTEXT_TAG;
    unprepared.size = sizeof unprepared;
    EXPECT_EQ(uri_split("ftp://srv1", &unprepared, 0), URI_ERR_CONTEXT);

    // Room for fewer texts than a split stores.
    context_block few;
    ASSERT_EQ(strarena_init(few.block.storage, URI_SPLIT_TEXTS - 1, sizeof few.block.storage), 0);
    EXPECT_EQ(uri_split("ftp://srv1", &few.block, 0), URI_ERR_STORAGE);
}

TEST(StrArena, RefusesWhatCannotHoldItsBookkeeping)
{
    unsigned char area[64];
    std::memset(area, 0x5a, sizeof area);
    EXPECT_EQ(strarena_init(nullptr, 10, 1016), -1);
    EXPECT_EQ(strarena_init(area, 0, sizeof area), -1);
    EXPECT_EQ(strarena_init(area, 10, 60), -1); // 20 + 40 bytes of bookkeeping, no text
    EXPECT_EQ(strarena_init(area, 11, sizeof area), -1);
    EXPECT_EQ(strarena_init(area, 10, 20), -1);
    EXPECT_EQ(strarena_init(area, 0xffffffffu, sizeof area), -1);
    for (unsigned char b : area)
        EXPECT_EQ(b, 0x5a);
    EXPECT_EQ(strarena_init(area, 10, 61), 0);
}

// A small block inside a larger buffer: the bytes after the block's stated
// size, and after the storage that strarena_init was given, stay untouched
// whatever is split in it.
TEST(UriSplit, StaysInsideTheBlock)
{
    constexpr std::size_t block_size = 120, storage_size = block_size - URI_CONTEXT_HEADER;
    std::vector<unsigned char> buffer(block_size + 64, 0xee);
    const std::uint32_t tag = URI_CONTEXT_TAG, size = block_size;
    std::memcpy(buffer.data(), &tag, 4);
    std::memcpy(buffer.data() + 4, &size, 4);
    ASSERT_EQ(strarena_init(buffer.data() + URI_CONTEXT_HEADER, 6, storage_size), 0);

    // Storage of 112 bytes: 20 + 24 of bookkeeping leave 68 bytes of text.
    const std::string fits = "ftp://bob:pw@srv1:21/" + std::string(40, 'p');
    ASSERT_EQ(uri_split(fits.c_str(), buffer.data(), 0), URI_OK);
    EXPECT_EQ(std::string(uri_split_path(buffer.data())), "/" + std::string(40, 'p'));

    const std::string too_long = "ftp://bob:pw@srv1:21/" + std::string(200, 'p');
    EXPECT_EQ(uri_split(too_long.c_str(), buffer.data(), 0), URI_ERR_STORAGE);
    EXPECT_STREQ(uri_split_host(buffer.data()), "");
    for (std::size_t i = block_size; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xee) << "byte " << i;
}

// The usual block holds every split: components longer than their limits
// are cut there, never refused, from the lengths where all of them used to
// outgrow the storage (about 950 bytes) to far beyond.
TEST(UriSplit, UsualBlockHoldsEveryUriCuttingLongComponents)
{
    const auto cut = [](const std::string &s, std::size_t max) { return s.substr(0, max); };
    for (std::size_t length = 900; length <= 1000; ++length) {
        SCOPED_TRACE(length);
        const std::string path = lumo::test::cat("/", std::string(length - std::string("ftp://bob:pw@srv1:21/").size(), 'd'));
        const std::string text = "ftp://bob:pw@srv1:21" + path;
        ASSERT_EQ(text.size(), length);
        context_block ctx;
        ASSERT_EQ(uri_split(text.c_str(), &ctx.block, 0), URI_OK);
        expect_components(&ctx.block, {"", "ftp", "bob", "pw", "srv1", "21", cut(path, URI_SPLIT_PATH_MAX).c_str()});
    }

    const struct {
        const char *name;
        std::size_t scheme, user, password, host, port, path;
    } shapes[] = {
        {"at the limits", URI_SPLIT_SCHEME_MAX, URI_SPLIT_USER_MAX, URI_SPLIT_PASSWORD_MAX, URI_SPLIT_HOST_MAX,
         URI_SPLIT_PORT_MAX, URI_SPLIT_PATH_MAX},
        {"one past", URI_SPLIT_SCHEME_MAX + 1, URI_SPLIT_USER_MAX + 1, URI_SPLIT_PASSWORD_MAX + 1,
         URI_SPLIT_HOST_MAX + 1, URI_SPLIT_PORT_MAX + 1, URI_SPLIT_PATH_MAX + 1},
        {"all very long", 5000, 5000, 5000, 5000, 5000, 100000},
        {"only a long host", 3, 0, 0, 70000, 2, 1},
    };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.name);
        const std::string scheme = lumo::test::cat("f", std::string(c.scheme - 1, 't'));
        const std::string user(c.user, 'u'), password(c.password, 'p'), host(c.host, 'h'), port(c.port, '2');
        const std::string path = lumo::test::cat("/", std::string(c.path - 1, 'd'));
        const std::string userinfo = c.user || c.password ? user + ":" + password + "@" : "";
        const std::string text = scheme + "://" + userinfo + host + ":" + port + path;
        context_block ctx;
        ASSERT_EQ(uri_split(text.c_str(), &ctx.block, 0), URI_OK);
        expect_components(&ctx.block,
                          {"", cut(scheme, URI_SPLIT_SCHEME_MAX).c_str(), cut(user, URI_SPLIT_USER_MAX).c_str(),
                           cut(password, URI_SPLIT_PASSWORD_MAX).c_str(), cut(host, URI_SPLIT_HOST_MAX).c_str(),
                           cut(port, URI_SPLIT_PORT_MAX).c_str(), cut(path, URI_SPLIT_PATH_MAX).c_str()});
    }
}

TEST(UriErrorText, NamesEveryCodeAndOnlyThose)
{
    const std::pair<int, const char *> named[] = {
        {URI_OK, "no error"},
        {URI_ERR_ARGUMENT, "no text or no parse context"},
        {URI_ERR_CONTEXT, "the parse context is not prepared"},
        {URI_ERR_SCHEME, "malformed or missing scheme"},
        {URI_ERR_AUTHORITY, "control character, space or stray bracket in the authority"},
        {URI_ERR_BRACKET, "IP literal without its closing bracket"},
        {URI_ERR_HOST, "malformed IP literal, or text after its closing bracket"},
        {URI_ERR_STORAGE, "the components do not fit the string storage"},
    };
    for (const auto &[code, text] : named)
        EXPECT_STREQ(uri_error_text(code), text) << code;
    for (int code : {-1, 8, 99, INT_MIN, INT_MAX})
        EXPECT_STREQ(uri_error_text(code), "unknown error") << code;
}

TEST(UriSchemeKind, NumbersKnownSchemesIgnoringCase)
{
    EXPECT_EQ(uri_scheme_kind(nullptr), URI_KIND_NONE);
    EXPECT_EQ(uri_scheme_kind(""), URI_KIND_NONE);
    EXPECT_EQ(uri_scheme_kind("ftp"), URI_KIND_FTP);
    EXPECT_EQ(uri_scheme_kind("FTP"), URI_KIND_FTP);
    EXPECT_EQ(uri_scheme_kind("tftp"), URI_KIND_TFTP);
    EXPECT_EQ(uri_scheme_kind("sftp"), URI_KIND_SFTP);
    EXPECT_EQ(uri_scheme_kind("scp"), URI_KIND_SCP);
    EXPECT_EQ(uri_scheme_kind("http"), URI_KIND_HTTP);
    EXPECT_EQ(uri_scheme_kind("https"), URI_KIND_HTTPS);
    EXPECT_EQ(uri_scheme_kind("file"), URI_KIND_FILE);
    EXPECT_EQ(uri_scheme_kind("Flash"), URI_KIND_FLASH);
    EXPECT_EQ(uri_scheme_kind("usb"), URI_KIND_USB);
    EXPECT_EQ(uri_scheme_kind("ftps"), URI_KIND_OTHER);
    EXPECT_EQ(uri_scheme_kind("ft"), URI_KIND_OTHER);
}

} // namespace
