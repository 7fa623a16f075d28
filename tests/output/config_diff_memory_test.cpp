// SPDX-License-Identifier: MIT
// The configuration diff when memory runs out. The diff code is run here
// with a memory account of the test's own that makes every line its own
// request and refuses a chosen one (or every one from it on): a text then
// ends at the last line read, an index falls back to the ordered search, and
// a difference that cannot be copied keeps its leading lines. Nothing may
// leak, whichever request is refused.
#include "output/config_diff_engine.hpp"
#include "support/config_diff_reference.hpp"
#include "support/text_cat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace cd = lumo::config_diff;
namespace ref = lumo::test::reference;

namespace {

cd::memory line_by_line()
{
    cd::memory mem;
    mem.first_chunk = mem.max_chunk = 1;
    return mem;
}

std::string stored(cd::memory &mem, const std::string &o, const std::string &n)
{
    std::string buf((o.size() + n.size() + 2) * 99 + 1, '\x7f');
    cd::diff_store(mem, o.c_str(), n.c_str(), buf.data());
    const std::size_t end = buf.find('\0');
    return end == std::string::npos ? std::string() : buf.substr(0, end);
}

std::string printed(cd::memory &mem, const std::string &o, const std::string &n)
{
    char *data = nullptr;
    std::size_t size = 0;
    std::FILE *f = open_memstream(&data, &size);
    if (!f)
        return "open_memstream failed";
    cd::diff_print(mem, o.c_str(), n.c_str(), f);
    std::fclose(f);
    std::string out(data, size);
    std::free(data);
    return out;
}

// The first `keep` lines that parsing keeps (blank lines are not kept).
std::string first_lines(const std::string &text, std::size_t keep)
{
    std::string out;
    std::size_t at = 0;
    for (std::size_t nl; keep && (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        const std::string line = text.substr(at, nl - at);
        bool blank = true;
        for (char c : line)
            blank = blank && std::isspace(static_cast<unsigned char>(c));
        if (!blank) {
            out += line + "\n";
            --keep;
        }
    }
    return out;
}

// Lines that parsing keeps.
std::size_t line_count(const std::string &text)
{
    const std::string kept = first_lines(text, SIZE_MAX);
    return static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n'));
}

// Whole lines at the start of `full`.
bool leading_lines_of(const std::string &part, const std::string &full)
{
    return full.compare(0, part.size(), part) == 0 && (part.size() == full.size() || full[part.size()] == '\n');
}

bool leading_printed_lines_of(const std::string &part, const std::string &full)
{
    return full.compare(0, part.size(), part) == 0 && (part.empty() || part.back() == '\n');
}

// Long lists on all three levels (so each gets an index), duplicates,
// changes at every level and lines without a parent.
std::string old_config()
{
    std::string t = "  orphan\n    orphan child\n";
    for (int i = 0; i < 12; ++i) {
        t += "interface fc1/" + std::to_string(i) + "\n";
        if (i % 4 == 0)
            for (int j = 0; j < 10; ++j) {
                t += "  member " + std::to_string(j % 7) + "\n";
                if (j == 3)
                    for (int k = 0; k < 10; ++k)
                        t += "    detail " + std::to_string(k) + "\n";
            }
    }
    return t;
}

std::string new_config()
{
    std::string t = "  orphan\n";
    for (int i = 11; i >= 2; --i) {
        t += "interface fc1/" + std::to_string(i) + "\n";
        if (i % 4 == 0)
            for (int j = 9; j >= 1; --j) {
                t += "  member " + std::to_string(j % 5) + "\n";
                if (j == 3)
                    for (int k = 0; k < 11; ++k)
                        t += "    detail " + std::to_string(k * 2) + "\n";
            }
    }
    return t + "interface fc2/1\n  member 1\n";
}

TEST(ConfigDiffMemory, EachRefusedRequestGivesWhatCouldBeBuilt)
{
    const std::string o = old_config(), n = new_config();
    const std::string full = ref::diff_stored(o.c_str(), n.c_str());
    const std::string full_printed = ref::diff_printed(o.c_str(), n.c_str());
    const std::size_t old_lines = line_count(o), new_lines = line_count(n);
    ASSERT_FALSE(full.empty());

    cd::memory probe = line_by_line();
    ASSERT_EQ(stored(probe, o, n), full);
    EXPECT_EQ(probe.live, 0u);
    const std::size_t requests = probe.requests;
    ASSERT_GT(requests, old_lines + new_lines + 3);  // lines, indexes and copies

    unsigned cut_differences = 0, whole_after_index = 0;
    for (std::size_t k = 0; k <= requests; ++k) {
        SCOPED_TRACE("request " + std::to_string(k) + " refused");
        cd::memory mem = line_by_line();
        mem.fail_at = k;
        const std::string got = stored(mem, o, n);
        EXPECT_EQ(mem.live, 0u);
        if (k < old_lines) {
            EXPECT_EQ(got, ref::diff_stored(first_lines(o, k).c_str(), n.c_str()));
        } else if (k < old_lines + new_lines) {
            EXPECT_EQ(got, ref::diff_stored(o.c_str(), first_lines(n, k - old_lines).c_str()));
        } else {
            EXPECT_TRUE(leading_lines_of(got, full)) << got;
            (got == full ? whole_after_index : cut_differences)++;

            cd::memory pmem = line_by_line();
            pmem.fail_at = k;
            const std::string p = printed(pmem, o, n);
            EXPECT_EQ(pmem.live, 0u);
            EXPECT_TRUE(leading_printed_lines_of(p, full_printed)) << p;
            EXPECT_EQ(p.empty(), got.empty());
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(cut_differences, 0u);   // copies refused: the leading lines only
    EXPECT_GT(whole_after_index, 1u); // indexes refused (and the final request): whole
}

TEST(ConfigDiffMemory, RefusingEveryRequestFromSomePointOn)
{
    const std::string o = old_config(), n = new_config();
    const std::string full = ref::diff_stored(o.c_str(), n.c_str());
    cd::memory probe = line_by_line();
    stored(probe, o, n);
    for (std::size_t k = 0; k <= probe.requests; ++k) {
        cd::memory mem = line_by_line();
        mem.fail_at = k;
        mem.fail_onward = true;
        const std::string got = stored(mem, o, n);
        EXPECT_EQ(mem.live, 0u) << k;
        if (k >= line_count(o) + line_count(n)) {
            EXPECT_TRUE(leading_lines_of(got, full)) << k;
        }
    }
}

TEST(ConfigDiffMemory, SamenessIsOnlyClaimedWhenBothTextsWereRead)
{
    // Equal trees from different texts, so the answer needs the parse.
    const std::string o = old_config(), n = o + "trailing line without newline";
    const std::string changed = new_config();
    const std::size_t lines = line_count(o);
    cd::memory probe = line_by_line();
    ASSERT_EQ(cd::diff_is_same(probe, o.c_str(), n.c_str()), 1);
    for (std::size_t k = 0; k <= probe.requests; ++k) {
        cd::memory mem = line_by_line();
        mem.fail_at = k;
        EXPECT_EQ(cd::diff_is_same(mem, o.c_str(), n.c_str()), k < 2 * lines ? 0 : 1) << k;
        EXPECT_EQ(mem.live, 0u);
    }
    // Judging copies nothing, so only the parse can run out.
    cd::memory few = line_by_line();
    few.fail_at = line_count(o) + line_count(changed);
    few.fail_onward = true;
    EXPECT_EQ(cd::diff_is_same(few, o.c_str(), changed.c_str()), 0);
    few = line_by_line();
    few.fail_at = 2 * lines;
    few.fail_onward = true;
    EXPECT_EQ(cd::diff_is_same(few, o.c_str(), n.c_str()), 1);
}

TEST(ConfigDiffMemory, EqualTextsNeedNoMemory)
{
    const std::string o = old_config();
    cd::memory mem;
    mem.fail_at = 0;
    mem.fail_onward = true;
    EXPECT_EQ(cd::diff_is_same(mem, o.c_str(), o.c_str()), 1);
    EXPECT_EQ(stored(mem, o, std::string(o)), "");
    EXPECT_EQ(mem.requests, 0u);
}

TEST(ConfigDiffMemory, DefaultAndHugeChunksHoldEveryLineAndAreReleased)
{
    std::string o, n;
    for (int i = 0; i < 3000; ++i) {
        o += "line " + std::to_string(i) + "\n  child " + std::to_string(i % 50) + "\n";
        n += "line " + std::to_string(i * 7 % 3000) + "\n  child " + std::to_string(i % 49) + "\n";
    }
    const std::string expected = ref::diff_stored(o.c_str(), n.c_str());
    // Chunks of huge-page size start their lines on a boundary past the
    // chunk's own header: the lines must still all fit inside the chunk.
    for (const std::size_t first_chunk : {cd::memory{}.first_chunk, cd::huge_page_bytes}) {
        SCOPED_TRACE("first chunk of " + std::to_string(first_chunk) + " bytes");
        cd::memory mem;
        mem.first_chunk = first_chunk;
        EXPECT_EQ(stored(mem, o, n), expected);
        EXPECT_EQ(mem.live, 0u);
        EXPECT_GT(mem.peak, 0u);
    }
}

TEST(ConfigDiffMemory, AnIndexInHugePagesFindsEveryLine)
{
    // A list long enough for an index of over one huge page: lines in
    // reverse order, one of them replaced.
    constexpr int lines = 160000, replaced = 4711;
    std::string o, n;
    for (int i = 0; i < lines; ++i)
        o += lumo::test::cat("l", std::to_string(i), "\n");
    for (int i = lines - 1; i >= 0; --i)
        n += i == replaced ? std::string("m\n") : lumo::test::cat("l", std::to_string(i), "\n");
    cd::memory mem;
    EXPECT_EQ(stored(mem, o, n), "\n            -l4711\n            +m");
    EXPECT_EQ(mem.live, 0u);
    EXPECT_GT(mem.peak, cd::huge_page_bytes * 2);
}

} // namespace
