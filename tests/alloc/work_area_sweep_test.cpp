// SPDX-License-Identifier: MIT
// Calls whose working memory cannot be had: the vsan list prints nothing and
// answers -1 (and, captured, keeps the parts whose append succeeded), the
// image check reports it as a fault of the image, and the cycle check falls
// back to a search without memory that gives the same answer.
#include "alloc/sweep.hpp"
#include "support/fd_capture.hpp"
#include "support/tree_image.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using lumo::test::AllocSweep;
using lumo::test::armed_window;
using lumo::test::sweep;
using lumo::test::tree_image;

namespace {

TEST_F(AllocSweep, VsanListPrintsNothing)
{
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.bytes[0] = 0x60; // vsans 1 and 2
    lumo_reset_redir2buf();
    const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
        lumo::test::fd_capture captured(STDOUT_FILENO);
        const int rc = armed([&] {
            const int r = lumo_print_vsan_mask(&mask);
            std::fflush(stdout);
            return r;
        });
        const std::string printed = captured.finish();
        if (n == 0) {
            EXPECT_GT(rc, 0);
            EXPECT_EQ(printed, "Permitted vsans: 1-2\n");
        } else {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(printed, "");
        }
    });
    EXPECT_EQ(total, 1u);
}

// Captured, the list is made first and then appended in three parts: a part
// that cannot be appended is missing, the others are captured in order.
TEST_F(AllocSweep, CapturedVsanListKeepsThePartsThatFit)
{
    bmask mask;
    std::memset(&mask, 0, sizeof mask);
    mask.bytes[0] = 0x60;
    const std::string parts[] = {"Permitted vsans: ", "1-2", "\n"};
    const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
        lumo_reset_redir2buf();
        lumo_set_redir2buf();
        lumo_buf_printf("before|");
        const int rc = armed([&] { return lumo_print_vsan_mask(&mask); });
        std::string expected = "before|";
        for (unsigned long part = 0; part < 3; ++part)
            if (n == 0 || (n > 1 && part != n - 2))
                expected += parts[part];
        EXPECT_EQ(std::string(lumo_get_buf(), static_cast<std::size_t>(lumo_get_buf_len())), expected);
        EXPECT_EQ(lumo_get_buf()[lumo_get_buf_len()], '\0');
        // The answer is that of the last part; nothing is appended without the list.
        EXPECT_EQ(rc, n == 1 || n == 4 ? -1 : 1);
        std::free(lumo_get_buf());
        lumo_reset_redir2buf();
    });
    EXPECT_EQ(total, 4u);
}

TEST_F(AllocSweep, ImageCheckReportsMemoryAsAFaultOfTheImage)
{
    tree_image img;
    const std::uint16_t root = img.add("root");
    img.attach(root, img.chain(3));
    const unsigned long total = sweep([&](armed_window &armed, unsigned long n) {
        lumo_image_fault fault;
        std::memset(&fault, 0x55, sizeof fault);
        const int rc = armed([&] { return lumo_tree_image_check(img.data(), img.bytes(), root, &fault); });
        if (n == 0) {
            EXPECT_EQ(rc, 0);
        } else {
            EXPECT_EQ(rc, -1);
            EXPECT_EQ(fault.node, -1);
            EXPECT_STREQ(fault.field, "");
            EXPECT_STREQ(fault.message, "out of memory while checking the image");
        }
    });
    EXPECT_GE(total, 1u);
}

TEST_F(AllocSweep, CycleCheckAnswersTheSameWithoutMemory)
{
    tree_image img;
    const std::uint16_t root = img.add("root");
    const std::uint16_t a = img.add("a"), b = img.add("b");
    img.attach(root, a);
    img.attach(a, b);
    img.attach(b, root, true); // a link back: a cycle for the cycle check
    const std::uint16_t fine = img.add("fine");
    img.attach(fine, img.chain(4));

    for (const std::uint16_t start : {root, fine}) {
        SCOPED_TRACE("from node " + std::to_string(start));
        int expected = -2;
        sweep([&](armed_window &armed, unsigned long n) {
            const int rc = armed([&] { return cycle_check(img.data(), start, 0); });
            if (n == 0)
                expected = rc;
            EXPECT_EQ(rc, expected);
        });
        EXPECT_EQ(expected, start == root ? 1 : 0);
    }
}

} // namespace
