// SPDX-License-Identifier: MIT
// The configuration diff against the plain quadratic algorithm, over random
// nested texts from fixed seeds: few distinct lines (so many duplicates),
// reordered blocks and children, lines moved between parents, indentation of
// one to nine spaces and tabs, bytes outside ASCII, orphaned deeper lines,
// carriage returns, white-space lines, long lines and texts whose last line
// has no newline.
// Lists range from empty to hundreds of siblings, so both the ordered search
// of short lists and the hash index of long ones are compared.
#include "support/config_diff_reference.hpp"
#include "support/config_diff_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace ref = lumo::test::reference;

namespace {

struct shape {
    const char *name;
    unsigned vocabulary;     // distinct words per level
    unsigned top;            // top-level lines, at most
    unsigned children;       // children of a top-level line, at most
    unsigned grandchildren;  // children of a second-level line, at most
    unsigned changes;        // edits turning the old text into the new one, at most
    unsigned seeds;          // text pairs to compare
};

void PrintTo(const shape &s, std::ostream *os) { *os << s.name; }

class text_maker {
public:
    text_maker(std::uint32_t seed, shape s) : rng_(seed), shape_(s) {}

    std::vector<std::string> text()
    {
        std::vector<std::string> lines;
        if (pick(6) == 0)  // lines without a parent at the start
            for (unsigned i = pick(3); i-- > 0;)
                lines.push_back(line(2 + pick(2)));
        for (unsigned t = pick(shape_.top + 1); t-- > 0;) {
            lines.push_back(line(1));
            if (pick(8) == 0)  // deeper lines with no second-level line above
                lines.push_back(line(3));
            for (unsigned c = pick(shape_.children + 1); c-- > 0;) {
                lines.push_back(line(2));
                for (unsigned g = pick(4) == 0 ? pick(shape_.grandchildren + 1) : 0; g-- > 0;)
                    lines.push_back(line(3));
            }
        }
        return lines;
    }

    std::vector<std::string> changed(std::vector<std::string> lines)
    {
        for (unsigned n = pick(shape_.changes + 1); n-- > 0;) {
            const std::size_t size = lines.size();
            const std::size_t at = size ? pick(static_cast<unsigned>(size)) : 0;
            switch (pick(9)) {
            case 0:  // remove a line
                if (size)
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 1:  // insert a line at any level
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line(1 + pick(3)));
                break;
            case 2:  // change a line's text
                if (size)
                    lines[at] += pick(2) ? "x" : " ";
                break;
            case 3:  // move a line elsewhere, which may give it another parent
                if (size > 1) {
                    std::string l = lines[at];
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
                    lines.insert(lines.begin() + pick(static_cast<unsigned>(size)), l);
                }
                break;
            case 4:  // reorder the top-level blocks
                shuffle_blocks(lines, 0);
                break;
            case 5:  // reorder second-level blocks
                shuffle_blocks(lines, 2);
                break;
            case 6:  // duplicate a block
                if (size) {
                    const std::size_t end = block_end(lines, at);
                    std::vector<std::string> copy(lines.begin() + static_cast<std::ptrdiff_t>(at),
                                                  lines.begin() + static_cast<std::ptrdiff_t>(end));
                    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), copy.begin(), copy.end());
                }
                break;
            case 7:  // indent by one space more or less
                if (size && !lines[at].empty() && lines[at][0] == ' ' && pick(2))
                    lines[at].erase(0, 1);
                else if (size)
                    lines[at].insert(0, 1, ' ');
                break;
            default:  // a white-space line anywhere
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), blank());
                break;
            }
        }
        return lines;
    }

    std::string joined(const std::vector<std::string> &lines)
    {
        std::string out;
        for (const std::string &l : lines)
            out += l + "\n";
        if (pick(5) == 0)  // a last line without newline, ignored
            out += line(1 + pick(3));
        return out;
    }

    unsigned pick(unsigned n) { return n ? static_cast<unsigned>(rng_() % n) : 0; }

private:
    std::string line(unsigned level)
    {
        static const char *const words[] = {"interface fc1/", "zone name z", "member pwwn 21:00:", "vsan ",
                                            "switchport mode ", "no shutdown", "description ", "ip address 10.0."};
        std::string indent;
        if (level == 1)
            indent = pick(10) == 0 ? " " : pick(10) == 0 ? "\t" : "";
        else if (level == 2)
            indent = pick(6) == 0 ? "   " : pick(12) == 0 ? "  \t" : "  ";
        else
            indent = std::string(4 + pick(6), ' ');
        std::string l = indent + words[pick(std::min(shape_.vocabulary, 8u))] + std::to_string(pick(shape_.vocabulary));
        if (pick(12) == 0)
            l += std::string(60 + pick(150), static_cast<char>('a' + pick(3)));
        if (pick(15) == 0)
            l += "\r";
        if (pick(40) == 0)
            l += "\xc3\xa9\xa0";  // bytes outside ASCII
        return l;
    }

    std::string blank()
    {
        static const char *const blanks[] = {"", "   ", "\t", "\r", " \t \r", "\v\f"};
        return blanks[pick(6)];
    }

    static unsigned level_of(const std::string &l)
    {
        std::size_t s = 0;
        while (s < l.size() && l[s] == ' ')
            ++s;
        return s < 2 ? 1 : s < 4 ? 2 : 3;
    }

    // End of the block that starts at `at`: the line and the deeper lines after it.
    static std::size_t block_end(const std::vector<std::string> &lines, std::size_t at)
    {
        const unsigned level = level_of(lines[at]);
        std::size_t end = at + 1;
        while (end < lines.size() && level_of(lines[end]) > level)
            ++end;
        return end;
    }

    // Shuffles the runs of consecutive blocks that start at lines of
    // `min_level` or deeper (0: all top-level blocks).
    void shuffle_blocks(std::vector<std::string> &lines, unsigned min_level)
    {
        std::vector<std::vector<std::string>> blocks;
        std::vector<std::string> out;
        auto flush = [&] {
            std::shuffle(blocks.begin(), blocks.end(), rng_);
            for (auto &b : blocks)
                out.insert(out.end(), b.begin(), b.end());
            blocks.clear();
        };
        for (std::size_t i = 0; i < lines.size();) {
            const unsigned level = level_of(lines[i]);
            if ((min_level == 0 && level == 1) || (min_level == 2 && level == 2)) {
                const std::size_t end = block_end(lines, i);
                blocks.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                    lines.begin() + static_cast<std::ptrdiff_t>(end));
                i = end;
            } else {
                flush();
                out.push_back(lines[i++]);
            }
        }
        flush();
        lines = std::move(out);
    }

    std::mt19937 rng_;
    shape shape_;
};

void expect_same_as_reference(const std::string &old_text, const std::string &new_text)
{
    const char *o = old_text.c_str(), *n = new_text.c_str();
    EXPECT_EQ(lumo::test::diff_stored(o, n), ref::diff_stored(o, n));
    EXPECT_EQ(lumo::test::diff_printed(o, n), ref::diff_printed(o, n));
    EXPECT_EQ(lumo_is_diff_same(o, n), ref::diff_same(o, n));
}

class ConfigDiffDifferential : public testing::TestWithParam<shape> {};

TEST_P(ConfigDiffDifferential, MatchesTheQuadraticAlgorithm)
{
    const shape s = GetParam();
    const std::uint32_t base = s.vocabulary * 1000003u + s.top * 1009u + s.children * 31u + s.changes;
    unsigned same = 0, different = 0;
    for (std::uint32_t seed = 0; seed < s.seeds; ++seed) {
        text_maker make(base + seed, s);
        const std::vector<std::string> old_lines = make.text();
        const std::vector<std::string> new_lines =
            make.pick(10) == 0 ? make.text() : make.changed(old_lines);
        const std::string old_text = make.joined(old_lines), new_text = make.joined(new_lines);
        SCOPED_TRACE("seed " + std::to_string(base + seed) + "\nold:\n" + old_text + "\nnew:\n" + new_text);
        expect_same_as_reference(old_text, new_text);
        expect_same_as_reference(new_text, old_text);
        (ref::diff_same(old_text.c_str(), new_text.c_str()) ? same : different)++;
        if (HasFailure())
            return;
    }
    // The seeds must exercise both answers, or the comparison proves little.
    EXPECT_GT(same, 0u);
    EXPECT_GT(different, 0u);
}

// A parsed line keeps lengths below 64 KiB; a longer one is measured again
// from its newline whenever it is compared or written. Lines just below, at
// and past that length, equal ones (in a list long enough for an index,
// with duplicates) and ones that differ only in their last byte, on every
// level.
TEST(ConfigDiffDifferentialLongLines, LinesAroundSixtyFourKiB)
{
    std::string old_text, new_text;
    int k = 0;
    for (const std::size_t len : {65533u, 65534u, 65535u, 65536u, 65537u, 70000u}) {
        for (const char *indent : {"", "  ", "    "}) {
            const std::string body = std::string(indent) + std::string(len, static_cast<char>('a' + k++ % 20));
            old_text += body + "x\n" + body + "y\n" + body + "x\n";
            new_text += body + "y\n" + body + "x\n" + body + "z\n";
        }
        old_text += "short " + std::to_string(len) + "\n";
        new_text += "short " + std::to_string(len) + "\n";
    }
    expect_same_as_reference(old_text, new_text);
    expect_same_as_reference(new_text, old_text);
    expect_same_as_reference(old_text, old_text);
    EXPECT_EQ(lumo_is_diff_same(old_text.c_str(), new_text.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConfigDiffDifferential,
    testing::Values(shape{"tiny_texts_heavy_duplication", 2, 6, 4, 3, 2, 400},
                    shape{"lists_around_the_search_limit", 3, 20, 12, 12, 3, 400},
                    shape{"medium_few_edits", 6, 40, 20, 10, 6, 300},
                    shape{"long_lists_heavy_duplication", 4, 120, 40, 6, 4, 80},
                    shape{"long_lists_mostly_distinct", 40, 300, 30, 4, 20, 40},
                    shape{"long_third_level_lists", 5, 10, 10, 60, 8, 100},
                    shape{"many_edits", 8, 60, 30, 8, 40, 150}),
    [](const testing::TestParamInfo<shape> &info) { return std::string(info.param.name); });

} // namespace
