// SPDX-License-Identifier: MIT
// Filling URI records from a URI text and from parts, and copying them.
#include "support/text_cat.hpp"
#include <lumoboot.h>

#include "uri.h"

#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A record whose every byte is set, so a test sees what was written.
uri_info filled_record()
{
    uri_info r;
    std::memset(&r, 'z', sizeof r);
    r.scheme[sizeof r.scheme - 1] = r.user[sizeof r.user - 1] = '\0';
    r.password[sizeof r.password - 1] = r.server[sizeof r.server - 1] = '\0';
    r.path[sizeof r.path - 1] = r.vrf[sizeof r.vrf - 1] = '\0';
    r.type = 77;
    r.port = 7777;
    return r;
}

TEST(UriInfoParse, FillsEveryComponentAndClearsVrf)
{
    uri_info r = filled_record();
    ASSERT_EQ(lumo_xml_parse_uri(&r, "ftp://bob:pw@srv1:21/dir/f?x#y"), 0);
    EXPECT_EQ(r.type, uri_scheme_kind("ftp"));
    EXPECT_STREQ(r.scheme, "ftp");
    EXPECT_STREQ(r.user, "bob");
    EXPECT_STREQ(r.password, "pw");
    EXPECT_STREQ(r.server, "srv1");
    EXPECT_EQ(r.port, 21);
    EXPECT_STREQ(r.path, "/dir/f?x#y");
    EXPECT_STREQ(r.vrf, "");
    // The record was cleared whole: nothing of the old bytes is left.
    EXPECT_EQ(r.scheme[sizeof r.scheme - 2], '\0');
    EXPECT_EQ(r.vrf[sizeof r.vrf - 2], '\0');
}

TEST(UriInfoParse, DefaultSchemeDecidesOnlyTheType)
{
    uri_info r = filled_record();
    ASSERT_EQ(lumo_xml_parse_uri2(&r, "//srv1/f", "ftp"), 0);
    EXPECT_EQ(r.type, uri_scheme_kind("ftp"));
    EXPECT_STREQ(r.scheme, "");
    EXPECT_STREQ(r.server, "srv1");

    ASSERT_EQ(lumo_xml_parse_uri2(&r, "//srv1/f", nullptr), 0);
    EXPECT_EQ(r.type, 0);
    ASSERT_EQ(lumo_xml_parse_uri(&r, "dir/f"), 0);
    EXPECT_EQ(r.type, 0);
    EXPECT_STREQ(r.path, "dir/f");

    // A scheme in the text wins over the default.
    ASSERT_EQ(lumo_xml_parse_uri2(&r, "tftp://srv1/f", "ftp"), 0);
    EXPECT_EQ(r.type, uri_scheme_kind("tftp"));
    ASSERT_EQ(lumo_xml_parse_uri2(&r, "flash:dir/file", "ftp"), 0);
    EXPECT_EQ(r.type, uri_scheme_kind("flash"));
    EXPECT_STREQ(r.path, "dir/file");
}

TEST(UriInfoParse, PortIsReadAsDecimalText)
{
    struct {
        const char *uri;
        int32_t port;
    } cases[] = {
        {"ftp://srv1/f", 0},
        {"ftp://srv1:/f", 0},
        {"ftp://srv1:21/f", 21},
        {"ftp://srv1:21x/f", 21},
        {"ftp://srv1:021/f", 21},
        {"ftp://srv1:x21/f", 0},
        {"ftp://srv1:-5/f", -5},
        {"ftp://[::1]:2121/f", 2121},
        {"ftp://srv1:99999999999/f", 2147483647},
        {"ftp://srv1:-99999999999/f", -2147483647 - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uri);
        uri_info r = filled_record();
        ASSERT_EQ(lumo_xml_parse_uri(&r, c.uri), 0);
        EXPECT_EQ(r.port, c.port);
    }
}

TEST(UriInfoParse, FailedSplitLeavesTheRecordAlone)
{
    const uri_info before = filled_record();
    for (const char *bad : {"ftp://[::1/f", "ftp://srv 1/f", "1ftp://srv1/f"}) {
        SCOPED_TRACE(bad);
        uri_info r = before;
        const int expected = [&] {
            uri_context ctx;
            ctx.tag = URI_CONTEXT_TAG;
            ctx.size = sizeof ctx;
            strarena_init(ctx.storage, 10, sizeof ctx.storage);
            return uri_split(bad, &ctx, URI_SPLIT_REFERENCE);
        }();
        ASSERT_NE(expected, 0);
        EXPECT_EQ(lumo_xml_parse_uri2(&r, bad, "ftp"), expected);
        EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
    }
    uri_info r = before;
    EXPECT_EQ(lumo_xml_parse_uri(&r, nullptr), URI_ERR_ARGUMENT);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
}

TEST(UriInfoParse, CutsAtTheParseLimits)
{
    const std::string scheme = lumo::test::cat("s", std::string(39, 'c'));
    const std::string user(40, 'u'), password(40, 'p'), host(100, 'h'), path = lumo::test::cat("/", std::string(299, 'd'));
    const std::string uri = scheme + "://" + user + ":" + password + "@" + host + ":21" + path;
    uri_info r = filled_record();
    ASSERT_EQ(lumo_xml_parse_uri(&r, uri.c_str()), 0);
    EXPECT_EQ(std::string(r.scheme), scheme.substr(0, 31));
    EXPECT_EQ(r.type, uri_scheme_kind(scheme.substr(0, 31).c_str()));
    EXPECT_EQ(std::string(r.user), user.substr(0, 31));
    EXPECT_EQ(std::string(r.password), password.substr(0, 31));
    EXPECT_EQ(std::string(r.server), host.substr(0, 64));
    EXPECT_EQ(r.port, 21);
    EXPECT_EQ(std::string(r.path), path.substr(0, 255));
}

// However long the URI, it parses and its fields are cut at the record's
// limits: at and around the length where its components used to outgrow the
// splitter's storage, and far beyond it.
TEST(UriInfoParse, AnyLengthOfUriParsesAndIsCut)
{
    for (const std::size_t path_length : {900u, 930u, 940u, 945u, 946u, 947u, 948u, 950u, 960u, 1000u, 100000u}) {
        SCOPED_TRACE(path_length);
        const std::string path = lumo::test::cat("/", std::string(path_length - 1, 'd'));
        const std::string uri = "ftp://bob:pw@srv1:21" + path;
        uri_info r = filled_record();
        ASSERT_EQ(lumo_xml_parse_uri(&r, uri.c_str()), 0);
        EXPECT_EQ(std::string(r.server), "srv1");
        EXPECT_EQ(r.port, 21);
        EXPECT_EQ(std::string(r.path), path.substr(0, 255));
    }
    const std::string huge(20000, 'x');
    const std::string uri = "ftp://" + huge + ":" + huge + "@" + huge + ":21/" + huge;
    uri_info r = filled_record();
    ASSERT_EQ(lumo_xml_parse_uri(&r, uri.c_str()), 0);
    EXPECT_EQ(std::string(r.user), huge.substr(0, 31));
    EXPECT_EQ(std::string(r.password), huge.substr(0, 31));
    EXPECT_EQ(std::string(r.server), huge.substr(0, 64));
    EXPECT_EQ(r.port, 21);
    EXPECT_EQ(std::string(r.path), lumo::test::cat("/", huge.substr(0, 254)));
}

TEST(UriInfoPopulate, FillsPartsAndKeepsVrf)
{
    uri_info r = filled_record();
    std::strcpy(r.vrf, "management");
    ASSERT_EQ(lumo_uri_info_populate(&r, "scp", "bob", "pw", "srv", "1.example", 22, "dir/f"), 0);
    EXPECT_EQ(r.type, uri_scheme_kind("scp"));
    EXPECT_STREQ(r.scheme, "scp");
    EXPECT_STREQ(r.user, "bob");
    EXPECT_STREQ(r.password, "pw");
    EXPECT_STREQ(r.server, "srv1.example");
    EXPECT_EQ(r.port, 22);
    EXPECT_STREQ(r.path, "/dir/f");
    EXPECT_STREQ(r.vrf, "management");
}

TEST(UriInfoPopulate, PathGetsALeadingSlash)
{
    struct {
        const char *path;
        std::string stored;
    } cases[] = {
        {"dir/f", "/dir/f"},
        {"/dir/f", "/dir/f"},
        {"", "/"},
        {nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        uri_info r = filled_record();
        lumo_uri_info_populate(&r, "ftp", nullptr, nullptr, nullptr, nullptr, 0, c.path);
        EXPECT_EQ(std::string(r.path), c.stored);
    }
}

TEST(UriInfoPopulate, NullPartsAreEmpty)
{
    uri_info r = filled_record();
    lumo_uri_info_populate(&r, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(r.type, uri_scheme_kind(nullptr));
    EXPECT_STREQ(r.scheme, "");
    EXPECT_STREQ(r.user, "");
    EXPECT_STREQ(r.password, "");
    EXPECT_STREQ(r.server, "");
    EXPECT_EQ(r.port, 0);
    // No byte of the old password is left behind the terminator.
    for (char c : r.password)
        EXPECT_EQ(c, '\0');

    lumo_uri_info_populate(&r, "ftp", nullptr, nullptr, "a.", nullptr, 0, nullptr);
    EXPECT_STREQ(r.server, "a.");
    lumo_uri_info_populate(&r, "ftp", nullptr, nullptr, nullptr, "b", 0, nullptr);
    EXPECT_STREQ(r.server, "b");
    lumo_uri_info_populate(&r, "ftp", nullptr, nullptr, "a.", "b", 0, nullptr);
    EXPECT_STREQ(r.server, "a.b");
}

TEST(UriInfoPopulate, CutsAtThePopulateLimits)
{
    const std::string text40(40, 't'), a70(70, 'a'), b70(70, 'b'), path(300, 'd');
    uri_info r = filled_record();
    lumo_uri_info_populate(&r, text40.c_str(), text40.c_str(), text40.c_str(), a70.c_str(),
                           b70.c_str(), 21, path.c_str());
    EXPECT_EQ(std::string(r.scheme), text40.substr(0, 30));
    EXPECT_EQ(std::string(r.user), text40.substr(0, 30));
    EXPECT_EQ(std::string(r.password), text40.substr(0, 30));
    EXPECT_EQ(std::string(r.server), a70.substr(0, 62) + b70.substr(0, 62));
    EXPECT_EQ(std::string(r.path), lumo::test::cat("/", path.substr(0, 253)));

    const std::string slashed = "/" + path;
    lumo_uri_info_populate(&r, "ftp", nullptr, nullptr, nullptr, nullptr, 0, slashed.c_str());
    EXPECT_EQ(std::string(r.path), slashed.substr(0, 254));
}

TEST(UriInfoPopulate, PartsMayComeFromTheRecordItself)
{
    uri_info r = filled_record();
    lumo_uri_info_populate(&r, "ftp", "bob", "pw", "srv", "1", 21, "dir/f");
    lumo_uri_info_populate(&r, r.scheme, r.user, r.password, r.server, r.server, r.port, r.path);
    EXPECT_STREQ(r.scheme, "ftp");
    EXPECT_STREQ(r.user, "bob");
    EXPECT_STREQ(r.password, "pw");
    EXPECT_STREQ(r.server, "srv1srv1");
    EXPECT_STREQ(r.path, "/dir/f");
}

TEST(UriInfoCopy, RecomputesTypeAndKeepsTheDestinationVrf)
{
    uri_info src = filled_record();
    lumo_uri_info_populate(&src, "ftp", "bob", "pw", nullptr, "srv1", 21, nullptr);
    src.type = 77;
    std::strcpy(src.vrf, "src-vrf");
    uri_info dst = filled_record();
    std::strcpy(dst.vrf, "dst-vrf");
    ASSERT_EQ(lumo_uri_info_copy(&dst, &src), 0);
    EXPECT_EQ(dst.type, uri_scheme_kind("ftp"));
    EXPECT_STREQ(dst.scheme, "ftp");
    EXPECT_STREQ(dst.user, "bob");
    EXPECT_STREQ(dst.password, "pw");
    EXPECT_STREQ(dst.server, "srv1");
    EXPECT_EQ(dst.port, 21);
    EXPECT_STREQ(dst.path, "/"); // the source's path was empty
    EXPECT_STREQ(dst.vrf, "dst-vrf");
}

TEST(UriInfoCopy, CutsAtThePopulateLimits)
{
    uri_info src;
    const std::string uri = "ftp://" + std::string(31, 'u') + "@" + std::string(64, 'h') + "/" +
                            std::string(254, 'd');
    ASSERT_EQ(lumo_xml_parse_uri(&src, uri.c_str()), 0);
    uri_info dst = filled_record();
    lumo_uri_info_copy(&dst, &src);
    EXPECT_EQ(std::string(dst.user), std::string(30, 'u'));
    EXPECT_EQ(std::string(dst.server), std::string(62, 'h'));
    EXPECT_EQ(std::string(dst.path), lumo::test::cat("/", std::string(253, 'd')));
}

TEST(UriInfoCopy, OntoItself)
{
    uri_info r = filled_record();
    ASSERT_EQ(lumo_xml_parse_uri(&r, "flash:dir/file"), 0);
    std::strcpy(r.vrf, "v");
    lumo_uri_info_copy(&r, &r);
    EXPECT_STREQ(r.scheme, "flash");
    EXPECT_STREQ(r.path, "/dir/file");
    EXPECT_STREQ(r.vrf, "v");
}

TEST(UriInfoParse, ParsedRecordPrintsWithoutItsPassword)
{
    uri_info r;
    ASSERT_EQ(lumo_xml_parse_uri(&r, "ftp://bob:s3cret@srv1/f"), 0);
    const std::string out = lumo::test::printed([&] {
        lumo_uri_info_print(&r);
        lumo_lib_dump_uri_info(&r);
    });
    EXPECT_EQ(out, " type:" + std::to_string(uri_scheme_kind("ftp")) +
                       "  Scheme:ftp  user:bob  server:srv1  path:/f "
                       "scheme=ftp\nusername=bob\npassword=" LUMO_URI_PASSWORD_MASK
                       "\nserver=srv1\nport=0\npath=/f\nvrf=");
}

} // namespace
