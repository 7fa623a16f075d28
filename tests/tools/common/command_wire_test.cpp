// SPDX-License-Identifier: MIT
// Tests of the command request and reply on the wire
// (tools/wire/command_wire.hpp).
#include "common/command_wire.hpp"
#include "support/fd_capture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lumo::tools::wire;

bmask mask_of(std::initializer_list<std::pair<unsigned, unsigned>> runs)
{
    bmask m{};
    m.size = 512;
    for (auto [low, high] : runs)
        for (unsigned v = low; v <= high; ++v)
            m.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    return m;
}

std::string runs_text(const std::vector<vsan_run> &runs)
{
    std::string t;
    for (const vsan_run &r : runs) {
        if (!t.empty())
            t += ',';
        t += std::to_string(r.low);
        if (r.low != r.high)
            t.append("-").append(std::to_string(r.high));
    }
    return t;
}

TEST(CommandWire, VsanMasksAsRuns)
{
    const struct {
        bmask mask;
        const char *runs;
    } cases[] = {
        {mask_of({}), ""},
        {mask_of({{0, 4095}}), "0-4095"},
        {mask_of({{0, 0}, {4095, 4095}}), "0,4095"},
        {mask_of({{1, 3}, {5, 5}}), "1-3,5"},
        {mask_of({{7, 8}, {15, 16}, {17, 40}, {100, 4094}}), "7-8,15-40,100-4094"},
    };
    for (const auto &c : cases) {
        const std::vector<vsan_run> runs = vsan_runs(c.mask);
        EXPECT_EQ(runs_text(runs), c.runs);
        bmask back{};
        vsan_mask(runs, back);
        EXPECT_EQ(std::memcmp(back.bytes, c.mask.bytes, sizeof back.bytes), 0) << c.runs;
        EXPECT_EQ(back.size, 512u);
    }
    bmask every_other = mask_of({});
    for (unsigned v = 0; v < 4096; v += 2)
        every_other.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    EXPECT_EQ(vsan_runs(every_other).size(), 2048u);
}

struct sample {
    integer_range vsans{10, 20};
    pinfo_arg arg{};
    pinfo info{};
    command_request request;
    sample()
    {
        populate_param_arg(&arg, 4, TYPE_VSAN_RANGE, 0, &vsans);
        pinfo_insert_arg(&info, &arg);
        std::strcpy(info.ascii_cmd, "show flogi database vsan 10-20");
        std::strcpy(info.username, "admin");
        info.hux_q = 3;
        request.tree = 0x0123456789abcdefull;
        request.path = {0, 57, 58, 59, 60};
        request.command_start = 0;
        request.vsans = vsan_runs(mask_of({{1, 20}, {30, 30}}));
        request.folder = "/home/admin/configs";
    }
    std::vector<unsigned char> bytes()
    {
        std::vector<unsigned char> out;
        std::string why;
        EXPECT_TRUE(encode_request(request, info, out, why)) << why;
        return out;
    }
};

TEST(CommandWire, RequestsComeBackWhole)
{
    sample s;
    const std::vector<unsigned char> bytes = s.bytes();
    command_request got;
    auto info = std::make_unique<decoded_pinfo>();
    std::string why;
    ASSERT_TRUE(decode_request(bytes, got, *info, why)) << why;
    EXPECT_EQ(got.tree, s.request.tree);
    EXPECT_EQ(got.path, s.request.path);
    EXPECT_EQ(got.command_start, 0);
    EXPECT_EQ(runs_text(got.vsans), "1-20,30");
    EXPECT_EQ(got.folder, "/home/admin/configs");
    EXPECT_EQ(lumo::test::printed([&] { print_pinfo(&info->info); }),
              lumo::test::printed([&] { print_pinfo(&s.info); }));
}

std::vector<unsigned char> patched(std::vector<unsigned char> bytes, std::size_t at, std::vector<unsigned char> with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(CommandWire, BytesThatAreNotARequestAreRefused)
{
    sample s;
    const std::vector<unsigned char> good = s.bytes();
    command_request got;
    auto info = std::make_unique<decoded_pinfo>();
    std::string why;
    for (std::size_t n = 0; n < good.size(); ++n) {
        const std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(decode_request(cut, got, *info, why)) << n;
        EXPECT_FALSE(why.empty()) << n;
    }
    std::vector<unsigned char> longer = good;
    longer.push_back(0x5a);
    // Version (2), kind (2), tree (8), path count at 12, 5 nodes, the start
    // at 24, the VSAN count at 26, its runs from 28.
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        const char *says;
    } cases[] = {
        {"a byte after the end", longer, "1 bytes after the end of the message"},
        {"another version", patched(good, 0, {0, 2}), "wire version 2 is not 1"},
        {"a reply in place of a request", patched(good, 2, {0, 2}), "message kind 2 is not 1"},
        {"an empty path", patched(good, 12, {0, 0}), "a path of 0 nodes"},
        {"a path longer than the message", patched(good, 12, {0x03, 0xff}), "a path of 1023 nodes"},
        {"a path longer than the wire's", patched(good, 12, {0x04, 0x01}), "a path of 1025 nodes"},
        {"a command past its path", patched(good, 24, {0, 5}), "the command starts at 5 of a path of 5"},
        {"VSANs out of order", patched(good, 28, {0, 30, 0, 30, 0, 1, 0, 20}), "VSAN range 1-20 out of order or bounds"},
        {"VSANs that touch", patched(good, 32, {0, 21}), "VSAN range 21-30 out of order or bounds"},
        {"a VSAN past 4095", patched(good, 34, {0x10, 0x00}), "VSAN range 30-4096 out of order or bounds"},
        {"a range upside down", patched(good, 28, {0, 21, 0, 20}), "VSAN range 21-20 out of order or bounds"},
        {"more VSAN ranges than the message", patched(good, 26, {0x07, 0xff}), "a VSAN list of 2047 ranges"},
    };
    for (const auto &c : cases) {
        why.clear();
        EXPECT_FALSE(decode_request(c.bytes, got, *info, why)) << c.what;
        EXPECT_EQ(why, c.says) << c.what;
    }
}

TEST(CommandWire, RequestsWithoutAWireFormAreNotEncoded)
{
    sample s;
    std::vector<unsigned char> out;
    std::string why;
    s.request.command_start = 5;
    EXPECT_FALSE(encode_request(s.request, s.info, out, why));
    s.request.command_start = 0;
    s.request.path.clear();
    EXPECT_FALSE(encode_request(s.request, s.info, out, why));
    s.request.path.assign(1025, 1);
    EXPECT_FALSE(encode_request(s.request, s.info, out, why));
    s.request.path = {0};
    s.request.folder.assign(4097, 'f');
    EXPECT_FALSE(encode_request(s.request, s.info, out, why));
    s.request.folder = "/";
    s.arg.type = 74565;
    EXPECT_FALSE(encode_request(s.request, s.info, out, why));
    EXPECT_EQ(why, "argument 0: unknown type code 0x12345");
}

TEST(CommandWire, RepliesComeBackWholeAndLiesAreRefused)
{
    command_reply sent;
    sent.outcome = command_outcome::refused;
    sent.status = 1;
    sent.output = std::string("line one\nline two\n\0and a zero byte", 33);
    sent.message = "% VSAN 30 is not permitted for user admin";
    std::vector<unsigned char> bytes;
    encode_reply(sent, bytes);
    command_reply got;
    std::string why;
    ASSERT_TRUE(decode_reply(bytes, got, why)) << why;
    EXPECT_EQ(got.outcome, sent.outcome);
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.output, sent.output);
    EXPECT_EQ(got.message, sent.message);

    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decode_reply(std::span(bytes.data(), n), got, why)) << n;
    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    // Version, kind, outcome at 4, status at 5, the output's length at 9.
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        const char *says;
    } cases[] = {
        {"a byte after the end", longer, "1 bytes after the end of the message"},
        {"an unknown outcome", patched(bytes, 4, {5}), "unknown outcome 5"},
        {"a length past the end", patched(bytes, 9, {0xff, 0xff, 0xff, 0xff}),
         "a text of 4294967295 bytes in a message with 78 left"},
        {"a request in place of a reply", patched(bytes, 2, {0, 1}), "message kind 1 is not 2"},
    };
    for (const auto &c : cases) {
        why.clear();
        EXPECT_FALSE(decode_reply(c.bytes, got, why)) << c.what;
        EXPECT_EQ(why, c.says) << c.what;
    }
}

TEST(CommandWire, TreeFingerprintsTellImagesApart)
{
    const std::string a = "an image", b = "an imagf";
    EXPECT_EQ(tree_fingerprint(a.data(), a.size()), tree_fingerprint(a.data(), a.size()));
    EXPECT_NE(tree_fingerprint(a.data(), a.size()), tree_fingerprint(b.data(), b.size()));
    EXPECT_NE(tree_fingerprint(a.data(), a.size()), tree_fingerprint(a.data(), a.size() - 1));
}

} // namespace
