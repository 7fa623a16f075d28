// SPDX-License-Identifier: MIT
// The configuration diff on hand-made texts: the example every reader of the
// code should be able to follow, and the cases where parsing or pairing is
// easy to get wrong.
#include "support/config_diff_run.hpp"
#include "support/text_cat.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using lumo::test::diff_printed;
using lumo::test::diff_stored;

namespace {

// Entries are given as mark followed by text.
std::string printed_form(const std::vector<std::string> &entries)
{
    // Each entry becomes four spaces, its mark and text, and a newline, so "+A" turns into "
    // +A\n". An empty list gives an empty string, which is the expected output for equal texts.
    std::string out;
    for (const std::string &e : entries)
        out += "    " + e + "\n";
    return out;
}

// The newline leads each entry here instead of ending it, so the stored form starts with a newline
// and has none at its end: "+A" turns into a newline, twelve spaces and "+A".
std::string stored_form(const std::vector<std::string> &entries)
{
    std::string out;
    for (const std::string &e : entries)
        out += "\n            " + e;
    return out;
}

// A pairs with the A that moved behind B, and neither has children, so it leaves no output. B is
// shown with a blank mark because its children differ: b1 is gone, b3 is new and b2 pairs
// silently. K and k1 appear just to give k1x its place. D has no partner in the old text and comes
// out as added.
TEST(ConfigDiff, WorkedExample)
{
    const char *old_text = "A\nB\n  b1\n  b2\nK\n  k1\n";
    const char *new_text = "B\n  b2\n  b3\nA\nK\n  k1\n    k1x\nD\n";

    EXPECT_EQ(diff_printed(old_text, new_text),
              "     B\n"
              "    -  b1\n"
              "    +  b3\n"
              "     K\n"
              "       k1\n"
              "    +    k1x\n"
              "    +D\n");
    EXPECT_EQ(diff_stored(old_text, new_text),
              "\n             B"
              "\n            -  b1"
              "\n            +  b3"
              "\n             K"
              "\n               k1"
              "\n            +    k1x"
              "\n            +D");
    EXPECT_EQ(lumo_is_diff_same(old_text, new_text), 0);
}

// One row of the table. Either text may be null, which the diff has to treat like an empty text.
struct diff_case {
    // Becomes the test's name once other characters are turned into underscores, so two rows must
    // still differ after that replacement.
    const char *name;
    const char *old_text;
    const char *new_text;
    // The first character is the mark and the rest is the line with its own indentation: "-  c" is
    // the removed line "  c", and "  a" is the unchanged line " a". An empty list also means that
    // the sameness check must answer 1.
    std::vector<std::string> entries;  // mark and text, in output order
};

// Leading spaces choose the level: none or one is the top, two or three the second, four or more
// the third. A tab does not count as a space, so "\tT" is a top-level line. Pairing still compares
// the whole text, which is why "  c" and "   c" share a level but do not match.
const diff_case cases[] = {
    {"equal texts", "A\n  a\nB\n", "A\n  a\nB\n", {}},
    {"both null", nullptr, nullptr, {}},
    {"null against empty", nullptr, "", {}},
    {"null against a line", nullptr, "A\n", {"+A"}},
    {"a line against null", "A\n", nullptr, {"-A"}},
    {"last lines without newline are ignored", "A\nB", "A\nE", {}},
    {"only a line without newline", "", "A", {}},
    {"siblings in another order", "A\nB\n  x\n  y\nC\n", "C\nB\n  y\n  x\nA\n", {}},
    {"a line twice against once", "A\nA\n", "A\n", {"-A"}},
    {"a line once against twice", "A\n", "A\nA\n", {"+A"}},
    {"a removed line takes its children", "X\n  c1\n    g\n  c2\nY\n", "Y\n",
     {"-X", "-  c1", "-    g", "-  c2"}},
    {"an added line brings its children", "Y\n", "Y\nX\n  c1\n  c2\n", {"+X", "+  c1", "+  c2"}},
    {"a child moved from B to K", "B\n  m\nK\n", "B\nK\n  m\n", {" B", "-  m", " K", "+  m"}},
    {"two and three spaces are one level, different texts", "P\n  c\n", "P\n   c\n",
     {" P", "-  c", "+   c"}},
    {"one space is the top level", " a\n  b\n", " a\n", {"  a", "-  b"}},
    {"a tab is the top level", "\tT\n  c\n", "\tT\n", {" \tT", "-  c"}},
    {"six spaces are a sibling of four", "T\n  s\n    f\n      g\n", "T\n  s\n      g\n    f\n", {}},
    {"six spaces go under the second level", "T\n  s\n    f\n      g\n", "T\n  s\n    f\n",
     {" T", "   s", "-      g"}},
    {"empty and white-space lines are skipped", "A\n\n   \n\t\r\n\v\f\nB\n", "A\nB\n", {}},
    {"a carriage return is part of the text", "A\r\n", "A\n", {"-A\r", "+A"}},
    {"equal lines pair in order", "A\n  x\nA\n  y\n", "A\n  y\nA\n  x\n",
     {" A", "-  x", "+  y", " A", "-  y", "+  x"}},
    {"unchanged children of a changed parent are not shown", "A\n  x\n  y\n", "A\n  x\n  z\n",
     {" A", "-  y", "+  z"}},
    {"children of a paired line without children", "A\n", "A\n  x\n", {" A", "+  x"}},
    // Lines without a parent move up one level and keep their children.
    {"a second-level line before any top-level line", "  x\n    y\nA\n", "  x\nA\n", {"   x", "-    y"}},
    {"second-level lines before the first top-level line are siblings", "  x\n  y\n", "  y\n  x\n", {}},
    {"a third-level line with no second-level line", "T\n    y\n    z\n", "T\n    z\n", {" T", "-    y"}},
    {"a third-level line before any line", "    q\nA\n", "A\n", {"-    q"}},
    {"a moved-up line is compared where it lands", "T\n    y\n", "T\n  y\n", {" T", "-    y", "+  y"}},
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row's name in its
// messages instead of a dump of the struct.
void PrintTo(const diff_case &c, std::ostream *os) { *os << c.name; }

class ConfigDiffCases : public testing::TestWithParam<diff_case> {};

// One entry list drives all three entry points, so the printed form, the stored form and the
// sameness answer cannot drift apart.
TEST_P(ConfigDiffCases, PrintStoreAndSameness)
{
    const diff_case &c = GetParam();
    EXPECT_EQ(diff_printed(c.old_text, c.new_text), printed_form(c.entries));
    EXPECT_EQ(diff_stored(c.old_text, c.new_text), stored_form(c.entries));
    EXPECT_EQ(lumo_is_diff_same(c.old_text, c.new_text), c.entries.empty() ? 1 : 0);
    // Which text is the old one does not matter to sameness.
    EXPECT_EQ(lumo_is_diff_same(c.new_text, c.old_text), c.entries.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigDiffCases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<diff_case> &info) {
                             std::string name;
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "both null" becomes "both_null". The cast matters because
                             // isalnum is undefined for a negative char.
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Both arguments are one pointer, and the text has lines on all three levels. The answer must be
// the same as for two separate equal texts.
TEST(ConfigDiff, TextAgainstItself)
{
    const char *text = "A\n  a\n    aa\nB\n";
    EXPECT_EQ(lumo_is_diff_same(text, text), 1);
    EXPECT_EQ(diff_printed(text, text), "");
    EXPECT_EQ(diff_stored(text, text), "");
}

TEST(ConfigDiff, LongLinesAreStoredCutAndPrintedWhole)
{
    // Two spaces, 84 x and YZ make 88 characters. The stored line keeps 85 of them, so the last x
    // and YZ are lost, while the line after it still comes out whole.
    const std::string long_text = "  " + std::string(84, 'x') + "YZ";  // 88 characters
    const std::string old_text = "T\n" + long_text + "\n  after\n";
    const std::string new_text = "T\n";

    EXPECT_EQ(diff_printed(old_text.c_str(), new_text.c_str()),
              "     T\n    -" + long_text + "\n    -  after\n");
    // 99 characters a line: newline, twelve spaces, mark, 85 of the text.
    EXPECT_EQ(diff_stored(old_text.c_str(), new_text.c_str()),
              "\n             T\n            -" + long_text.substr(0, 85) + "\n            -  after");
}

// Printed lines pass through a buffer of a few KiB: lines that end on,
// just before and just past its end, and lines longer than it, all whole
// and in order.
TEST(ConfigDiff, PrintedLinesOfEveryLengthAroundTheBuffer)
{
    std::string old_text = "T\n", expected = "     T\n";
    // The number is the length of the letter run, not of the printed line. For 4085 the output
    // adds four spaces, the mark, two spaces of indentation, four digits and a newline, 4097 bytes
    // in all.
    for (std::size_t len : {4085u, 4086u, 4087u, 4090u, 4091u, 4092u, 4096u, 4097u, 9000u, 1u, 2u, 70u}) {
        // Each copy uses another letter, so a line that is repeated, dropped or swapped with its
        // neighbour changes the result.
        for (int copy = 0; copy < 3; ++copy) {
            const std::string line =
                lumo::test::cat("  ", std::string(len, static_cast<char>('a' + copy)), std::to_string(len));
            old_text += lumo::test::cat(line, "\n");
            expected += lumo::test::cat("    -", line, "\n");
        }
    }
    EXPECT_EQ(diff_printed(old_text.c_str(), "T\n"), expected);
}

TEST(ConfigDiff, StoreAppendsNothingAfterAnEqualComparison)
{
    // The two texts differ in bytes but hold the same siblings, so nothing may be written, not
    // even a terminator. A caller that wants an empty string in that case has to put it there
    // first. The comparison passes an explicit length because the buffer holds no terminator.
    char buf[64];
    std::memset(buf, 'q', sizeof buf);
    store_lumo_diff("A\nB\n", "B\nA\n", buf);
    EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, 'q'));
    store_lumo_diff("A\n", "B\n", nullptr);  // no buffer: nothing to write into
}

} // namespace
