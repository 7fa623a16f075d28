// SPDX-License-Identifier: MIT
// Tests of printing URI records (include/lumoboot/uri.h, src/uri/uri_info_print.cpp).
#include "support/fd_capture.hpp"
#include <lumoboot.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using lumo::test::printed;

uri_info full_record()
{
    uri_info r;
    std::memset(&r, 0, sizeof r);
    r.type = 1;
    std::strcpy(r.scheme, "ftp");
    std::strcpy(r.user, "bob");
    std::strcpy(r.password, "s3cret-pw");
    std::strcpy(r.server, "srv1");
    r.port = 21;
    std::strcpy(r.path, "/dir/f");
    std::strcpy(r.vrf, "management");
    return r;
}

TEST(UriInfoPrint, PrintsEveryFieldButPasswordAndVrf)
{
    const uri_info r = full_record();
    int rc = -1;
    EXPECT_EQ(printed([&] { rc = lumo_uri_info_print(&r); }),
              " type:1  Scheme:ftp  user:bob  server:srv1  port:21  path:/dir/f ");
    EXPECT_EQ(rc, 0);
}

TEST(UriInfoPrint, SkipsZeroAndEmptyFieldsWithTheirLabels)
{
    uri_info r = full_record();
    r.type = 0;
    r.port = 0;
    r.user[0] = '\0';
    EXPECT_EQ(printed([&] { lumo_uri_info_print(&r); }), " Scheme:ftp  server:srv1  path:/dir/f ");

    uri_info empty;
    std::memset(&empty, 0, sizeof empty);
    std::strcpy(empty.password, "hidden");
    EXPECT_EQ(printed([&] { lumo_uri_info_print(&empty); }), "");
}

TEST(UriInfoDump, ShowsSevenLinesWithThePasswordMasked)
{
    const uri_info r = full_record();
    int rc = 0;
    const std::string out = printed([&] { rc = lumo_lib_dump_uri_info(&r); });
    const std::string expected = "scheme=ftp\nusername=bob\npassword=" LUMO_URI_PASSWORD_MASK
                                 "\nserver=srv1\nport=21\npath=/dir/f\nvrf=management";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(rc, static_cast<int>(expected.size()));
    EXPECT_EQ(out.find("s3cret"), std::string::npos);
}

TEST(UriInfoDump, MaskDoesNotDependOnThePassword)
{
    uri_info a = full_record();
    uri_info b = full_record();
    std::strcpy(b.password, "x");
    EXPECT_EQ(printed([&] { lumo_lib_dump_uri_info(&a); }),
              printed([&] { lumo_lib_dump_uri_info(&b); }));
}

TEST(UriInfoDump, EmptyPasswordShowsNothingAfterTheLabel)
{
    uri_info r;
    std::memset(&r, 0, sizeof r);
    EXPECT_EQ(printed([&] { lumo_lib_dump_uri_info(&r); }),
              "scheme=\nusername=\npassword=\nserver=\nport=0\npath=\nvrf=");
}

} // namespace
