// SPDX-License-Identifier: MIT
// The configuration diff when its working memory cannot be had: whichever
// request is refused, it neither crashes nor leaks, stays within the room the
// caller provides, prints and stores the same differences, and never calls
// different texts the same.
#include "alloc/sweep.hpp"
#include "support/fd_capture.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using lumo::test::AllocSweep;
using lumo::test::armed_window;
using lumo::test::sweep;

namespace {

// Enough lines for several arena chunks and sibling indexes in each text.
// The version line may come last: siblings compare as sets, so that is the
// same configuration in another order.
std::string configuration(int blocks, int changed_every, bool version_last = false)
{
    std::string text = version_last ? "hostname edge\n" : "version 9.2(1)\nhostname edge\n";
    for (int b = 0; b < blocks; ++b) {
        text += "interface fc1/" + std::to_string(b) + "\n";
        for (int s = 0; s < 8; ++s) {
            const bool changed = changed_every > 0 && (b + s) % changed_every == 0;
            text += "  setting " + std::to_string(s) + (changed ? " changed" : "") + "\n";
            if (s == 3)
                text += "    detail " + std::to_string(b % 5) + "\n";
        }
    }
    return version_last ? text + "version 9.2(1)\n" : text;
}

const std::string old_text = configuration(40, 0);
const std::string new_text = configuration(44, 7);

std::size_t room()
{
    const auto lines = [](const std::string &t) { return std::count(t.begin(), t.end(), '\n'); };
    return static_cast<std::size_t>(lines(old_text) + lines(new_text)) * 99 + 1;
}

// A stored line as lumo_diff prints it.
std::vector<std::string> printed_lines_of_stored(const std::string &stored)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < stored.size();) {
        const std::size_t next = stored.find('\n', at + 1);
        const std::string line = stored.substr(at, next == std::string::npos ? std::string::npos : next - at);
        EXPECT_GE(line.size(), 14u) << line;
        EXPECT_EQ(line.substr(0, 13), "\n            ") << line;
        if (line.size() >= 14) {
            EXPECT_NE(std::string(" -+").find(line[13]), std::string::npos) << line;
        }
        lines.push_back("    " + line.substr(13) + "\n");
        at = next == std::string::npos ? stored.size() : next;
    }
    return lines;
}

TEST_F(AllocSweep, DiffPrintsAndStoresTheSameDifferencesWithinItsRoom)
{
    std::vector<std::string> stored_runs, printed_runs;
    const unsigned long stored_total = sweep([&](armed_window &armed, unsigned long) {
        constexpr char guard = '\x7f';
        // Exactly the promised room, so that the sanitizer and valgrind see
        // any byte written past it.
        std::vector<char> out(room(), guard);
        armed([&] { store_lumo_diff(old_text.c_str(), new_text.c_str(), out.data()); });
        // Nothing to store writes nothing, not even a terminator.
        const auto end = std::find(out.begin(), out.end(), '\0');
        const auto untouched = end == out.end() ? out.begin() : end + 1;
        EXPECT_TRUE(std::all_of(untouched, out.end(), [](char c) { return c == guard; }));
        stored_runs.emplace_back(end == out.end() ? out.end() : out.begin(), end);
    });
    const unsigned long printed_total = sweep([&](armed_window &armed, unsigned long) {
        lumo::test::fd_capture captured(STDOUT_FILENO);
        armed([&] {
            lumo_diff(old_text.c_str(), new_text.c_str());
            std::fflush(stdout);
        });
        printed_runs.push_back(captured.finish());
    });
    EXPECT_GE(stored_total, 4u);
    EXPECT_EQ(printed_total, stored_total);
    ASSERT_EQ(printed_runs.size(), stored_runs.size());
    ASSERT_FALSE(stored_runs[0].empty());
    for (std::size_t n = 0; n < stored_runs.size(); ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " refused (0: none)");
        if (!stored_runs[n].empty()) {
            EXPECT_EQ(stored_runs[n][0], '\n');
        }
        std::string printed;
        for (const std::string &line : printed_lines_of_stored(stored_runs[n]))
            printed += line;
        EXPECT_EQ(printed, printed_runs[n]);
    }
}

TEST_F(AllocSweep, DiffNeverCallsDifferentTextsTheSame)
{
    const unsigned long different = sweep([](armed_window &armed, unsigned long) {
        EXPECT_EQ(armed([] { return lumo_is_diff_same(old_text.c_str(), new_text.c_str()); }), 0);
    });
    EXPECT_GE(different, 2u);

    // The same lines in another order: the same configuration, once both texts
    // are read; unknown (0) when they cannot be.
    const std::string reordered = configuration(40, 0, true);
    sweep([&](armed_window &armed, unsigned long n) {
        const int same = armed([&] { return lumo_is_diff_same(old_text.c_str(), reordered.c_str()); });
        if (n == 0)
            EXPECT_EQ(same, 1);
        else
            EXPECT_TRUE(same == 0 || same == 1) << same;
    });
}

} // namespace
