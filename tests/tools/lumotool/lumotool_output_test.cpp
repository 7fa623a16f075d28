// SPDX-License-Identifier: MIT
// lumotool's versions, help texts, colours and JSON output, run as a user
// runs the built tool.
#include "support/lumotool_run.hpp"

#include <gtest/gtest.h>

#include <lumoboot.h>

#ifdef LUMO_TEST_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lumo::test::run_result;
using lumo::test::run_setup;

class LumotoolOutput : public lumo::test::LumotoolTest {};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

TEST_F(LumotoolOutput, VersionNamesTheToolAndTheLoadedLibrary)
{
    const run_result v = run({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.err, "");
    const std::vector<std::string> lines = lines_of(v.out);
    ASSERT_EQ(lines.size(), 4u) << v.out;
    // The tool runs on the library this test runs on.
    EXPECT_EQ(lines[0], std::string("lumotool ") + LUMOBOOT_VERSION + " (liblumoboot " +
                            lumo_version(nullptr, nullptr, nullptr) + ")");
    EXPECT_EQ(lines[1], std::string("Built against liblumoboot ") + LUMOBOOT_VERSION + ".");
#ifdef LUMO_TEST_HAVE_JSON
    EXPECT_EQ(lines[2], "Features: +json");
#else
    EXPECT_EQ(lines[2], "Features: -json (built without nlohmann-json)");
#endif
    EXPECT_EQ(lines[3], "License: MIT");
    EXPECT_EQ(run({"-V"}).out, v.out);
}

TEST_F(LumotoolOutput, EachCommandHasItsOwnHelp)
{
    struct help_case {
        std::vector<std::string> args;
        const char *usage; // the first line
    };
    const help_case cases[] = {
        {{"--help"}, "Usage: lumotool COMMAND [ARGS]"},
        {{"-h"}, "Usage: lumotool COMMAND [ARGS]"},
        {{"tree", "--help"}, "Usage: lumotool tree build DESC -o FILE.par"},
        {{"tree", "build", "--help"}, "Usage: lumotool tree build DESC -o FILE.par"},
        {{"tree", "check", "--help"}, "Usage: lumotool tree check FILE.par [--root N] [--json]"},
        {{"tree", "dump", "-h"}, "Usage: lumotool tree dump FILE.par [--root N]"},
        {{"tree", "dot", "--help"}, "Usage: lumotool tree dot FILE.par [--root N]"},
        {{"diff", "--help"}, "Usage: lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]"},
        {{"vsans", "--help"}, "Usage: lumotool vsans LIST [--json]"},
        {{"uri", "--help"}, "Usage: lumotool uri URI [--json]"},
    };
    std::vector<std::string> texts;
    for (const help_case &c : cases) {
        const run_result r = run(c.args);
        const std::string name = c.args[0] + " " + c.args[1 % c.args.size()];
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        const std::vector<std::string> lines = lines_of(r.out);
        ASSERT_FALSE(lines.empty()) << name;
        EXPECT_EQ(lines[0], c.usage) << name;
        for (const std::string &l : lines)
            EXPECT_LE(l.size(), 80u) << name << ": " << l;
        texts.push_back(r.out);
    }
    // The tree subcommands do not share one text.
    for (std::size_t i = 3; i < 7; ++i)
        for (std::size_t j = i + 1; j < 7; ++j)
            EXPECT_NE(texts[i], texts[j]) << i << " " << j;
    // What diff's help must explain.
    const std::string &diff_help = texts[7];
    for (const char *phrase : {"A last line without a\nnewline is a line", "the order of siblings is not\ncompared",
                               "two or three spaces", "NO_COLOR"})
        EXPECT_NE(diff_help.find(phrase), std::string::npos) << phrase;
    // tree build runs the image check only: cyclic images are built, for tree check to report.
    EXPECT_NE(texts[3].find("Cycles through links are left for the cycle check of\n'tree check' to report: an "
                            "image with one is built."),
              std::string::npos);
}

// A last line without a newline counts, though the library ignores it.
TEST_F(LumotoolOutput, DiffCompletesTheLastLine)
{
    struct completion_case {
        const char *name, *old_text, *new_text;
        int status;
        const char *out;
    };
    const completion_case cases[] = {
        {"last lines differ", "A\nB", "A\nE", 1, "    -B\n    +E\n"},
        {"one side has the newline", "A\nB", "A\nB\n", 0, ""},
        {"last line only in the new text", "A\n", "A\n  b", 1, "     A\n    +  b\n"},
        {"one line, no newline", "x", "", 1, "    -x\n"},
        {"siblings reordered", "A\nB", "B\nA\n", 0, ""},
    };
    for (const completion_case &c : cases) {
        write("old.cfg", c.old_text);
        write("new.cfg", c.new_text);
        const run_result r = run({"diff", path("old.cfg"), path("new.cfg")});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        // Every form gives the same answer.
        EXPECT_EQ(run({"diff", "--quiet", path("old.cfg"), path("new.cfg")}).status, c.status) << c.name;
        EXPECT_EQ(run({"diff", "--store", path("old.cfg"), path("new.cfg")}).status, c.status) << c.name;
    }

    // Files whose last line ends at or next to a page boundary (read, not
    // mapped, or mapped with the newline added in the last page).
    for (const std::size_t size : {4094u, 4095u, 4096u, 4097u, 8191u, 8192u}) {
        const std::string body = "a\n" + std::string(size - 3, 'x');
        write("old.cfg", body + "1");
        write("new.cfg", body + "2");
        const run_result r = run({"diff", path("old.cfg"), path("new.cfg")});
        EXPECT_EQ(r.status, 1) << size;
        EXPECT_EQ(r.out, "    -" + body.substr(2) + "1\n    +" + body.substr(2) + "2\n") << size;
        write("same.cfg", body + "1\n");
        EXPECT_EQ(run({"diff", path("old.cfg"), path("same.cfg")}).status, 0) << size;
    }
}

TEST_F(LumotoolOutput, DiffColoursOnlyWhereWanted)
{
    write("old.cfg", "interface fc1/1\n  shutdown\n");
    write("new.cfg", "interface fc1/1\n  no shutdown\n");
    const std::string plain = "     interface fc1/1\n    -  shutdown\n    +  no shutdown\n";
    const std::string coloured =
        "     interface fc1/1\n    \033[31m-  shutdown\033[m\n    \033[32m+  no shutdown\033[m\n";
    struct colour_case {
        const char *name;
        std::vector<std::string> options;
        run_setup setup;
        bool colour;
    };
    const run_setup file{{{"TERM", "xterm"}}, {"NO_COLOR"}, false}, terminal{{{"TERM", "xterm"}}, {"NO_COLOR"}, true};
    const colour_case cases[] = {
        {"auto into a file", {}, file, false},
        {"auto on a terminal", {}, terminal, true},
        {"auto on a terminal, NO_COLOR set", {}, {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, {}, true}, false},
        {"auto on a terminal, NO_COLOR empty", {}, {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, {}, true}, true},
        {"auto on a dumb terminal", {}, {{{"TERM", "dumb"}}, {"NO_COLOR"}, true}, false},
        {"auto on a terminal, TERM empty", {}, {{{"TERM", ""}}, {"NO_COLOR"}, true}, false},
        {"auto on a terminal, TERM unset", {}, {{}, {"NO_COLOR", "TERM"}, true}, false},
        {"--color=always on a dumb terminal", {"--color=always"}, {{{"TERM", "dumb"}}, {"NO_COLOR"}, true}, true},
        {"--color=auto into a file", {"--color=auto"}, file, false},
        {"--color=always into a file", {"--color=always"}, file, true},
        {"bare --color into a file", {"--color"}, file, true},
        {"--color=always, NO_COLOR set", {"--color=always"}, {{{"NO_COLOR", "1"}}, {}, false}, true},
        {"--color=never on a terminal", {"--color=never"}, terminal, false},
    };
    for (const colour_case &c : cases) {
        std::vector<std::string> args{"diff", path("old.cfg"), path("new.cfg")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run(args, c.setup);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.colour ? coloured : plain) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
    const run_result bad = run({"diff", "--color=sometimes", path("old.cfg"), path("new.cfg")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "lumotool: diff: --color takes auto, always or never, not 'sometimes'\n");
}

// An image that passes the check may hold bytes that steer a terminal in
// its texts: on a terminal the dump shows them escaped; into a file or a
// pipe it is the library's dump as it is.
TEST_F(LumotoolOutput, TreeDumpEscapesTheImageTextsOnATerminal)
{
    write("evil.tree", "show help=\"Show \x1b[2J it\" terminal\n"
                       "  tree name=\"t\x1b]0;x\x07\" help=\"The \xc2\x9b tree\" terminal\n");
    ASSERT_EQ(run({"tree", "build", path("evil.tree"), "-o", path("evil.par")}).status, 0);
    const run_result raw = run({"tree", "dump", path("evil.par")});
    EXPECT_EQ(raw.status, 0);
    EXPECT_NE(raw.out.find("Help:Show \x1b[2J it"), std::string::npos) << raw.out;
    const run_result shown = run({"tree", "dump", path("evil.par")}, {{}, {}, true});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.find("\xc2\x9b"), std::string::npos) << shown.out;
    for (const char *escaped : {"Help:Show \\x1b[2J it", "NodeName:t\\x1b]0;x\\x07", "The \\xc2\\x9b tree"})
        EXPECT_NE(shown.out.find(escaped), std::string::npos) << escaped << "\n" << shown.out;
    // The rest of the dump is the same, line for line.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), std::count(raw.out.begin(), raw.out.end(), '\n'));
}

TEST_F(LumotoolOutput, DiffFormsExcludeEachOther)
{
    write("a.cfg", "a\n");
    for (const auto &pair : {std::vector<std::string>{"--json", "--quiet"}, {"--store", "--json"}, {"-q", "--store"}}) {
        const run_result r = run({"diff", pair[0], pair[1], path("a.cfg"), path("a.cfg")});
        EXPECT_EQ(r.status, 2) << pair[0] << " " << pair[1];
        EXPECT_EQ(r.err, "lumotool: diff: --store, --quiet and --json exclude each other\n");
    }
}

#ifdef LUMO_TEST_HAVE_JSON

using nlohmann::json;

json parsed(const run_result &r)
{
    EXPECT_EQ(r.err, "");
    try {
        return json::parse(r.out);
    } catch (const json::parse_error &e) {
        ADD_FAILURE() << e.what() << "\n" << r.out;
        return {};
    }
}

// The children come as a list of entries: a braced single json would be
// copied as it is by one compiler and wrapped in an array by another.
json entry(const char *mark, const char *text, std::initializer_list<json> children = {})
{
    json list = json::array();
    for (const json &c : children)
        list.push_back(c);
    json e = json::object();
    e["mark"] = mark;
    e["text"] = text;
    e["children"] = std::move(list);
    return e;
}

TEST_F(LumotoolOutput, DiffJsonIsTheTreeOfDifferences)
{
    // The library's worked example: three levels, marks of every kind.
    write("old.cfg", "A\nB\n  b1\n  b2\nK\n  k1\n");
    write("new.cfg", "B\n  b2\n  b3\nA\nK\n  k1\n    k1x\nD\n");
    run_result r = run({"diff", "--json", path("old.cfg"), path("new.cfg")});
    EXPECT_EQ(r.status, 1);
    const json expected = {
        {"same", false},
        {"differences",
         {entry(" ", "B", {entry("-", "  b1"), entry("+", "  b3")}),
          entry(" ", "K", {entry(" ", "  k1", {entry("+", "    k1x")})}), entry("+", "D")}}};
    EXPECT_EQ(parsed(r), expected);

    // A removed block keeps its lines under it; an added line after it is
    // not taken for one of them.
    write("old.cfg", "zone a\n  member 1\n");
    write("new.cfg", "zone b\n");
    r = run({"diff", "--json", path("old.cfg"), path("new.cfg")});
    EXPECT_EQ(parsed(r)["differences"], json({entry("-", "zone a", {entry("-", "  member 1")}), entry("+", "zone b")}));

    // One space of indentation is still a top-level line, as the library
    // reads it: not a child of the block printed above it.
    write("old.cfg", "interface fc1/1\n  shutdown\n x\n");
    write("new.cfg", "interface fc1/1\n  no shutdown\n y\n");
    r = run({"diff", "--json", path("old.cfg"), path("new.cfg")});
    EXPECT_EQ(parsed(r)["differences"],
              json({entry(" ", "interface fc1/1", {entry("-", "  shutdown"), entry("+", "  no shutdown")}),
                    entry("-", " x"), entry("+", " y")}));

    r = run({"diff", "--json", path("old.cfg"), path("old.cfg")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(parsed(r), json({{"same", true}, {"differences", json::array()}}));
}

TEST_F(LumotoolOutput, TreeCheckJsonGivesCountsOrTheFault)
{
    write("t.tree", "show\n  vsan name=v\n    <1-9> param=INT:1..9\n  again\n    -> v\n");
    ASSERT_EQ(run({"tree", "build", path("t.tree"), "-o", path("t.par")}).status, 0);
    run_result r = run({"tree", "check", "--json", path("t.par")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(parsed(r), json({{"file", path("t.par")},
                               {"root", 0},
                               {"valid", true},
                               {"nodes", 5},
                               {"owned_children", 4},
                               {"links", 1},
                               {"parameters", 1},
                               {"cycle", false}}));

    write("loop.tree", "a\n  b\n    -> a\n");
    ASSERT_EQ(run({"tree", "build", path("loop.tree"), "-o", path("loop.par")}).status, 0);
    r = run({"tree", "check", path("loop.par"), "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(parsed(r)["cycle"], true);

    std::string image = lumo::test::read_file(path("t.par"));
    image[1000 + 569] = 9; // node 1's first child outside the image
    write("bad.par", image);
    r = run({"tree", "check", "--json", path("bad.par")});
    EXPECT_EQ(r.status, 2);
    const json j = parsed(r);
    EXPECT_EQ(j["valid"], false);
    EXPECT_EQ(j["fault"], json({{"node", 1},
                                {"field", "children[0]"},
                                {"message", "node 1: children[0] is 9, outside the image of 5 nodes"}}));

    write("short.par", "x");
    r = run({"tree", "check", "--json", path("short.par")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(parsed(r)["fault"]["node"], nullptr);
}

TEST_F(LumotoolOutput, UriAndVsansJson)
{
    run_result r = run({"uri", "--json", "scp://admin:secret@10.0.0.1:22/images/boot.bin"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(parsed(r), json({{"type", 4},
                               {"scheme", "scp"},
                               {"user", "admin"},
                               {"password", LUMO_URI_PASSWORD_MASK},
                               {"server", "10.0.0.1"},
                               {"port", 22},
                               {"path", "/images/boot.bin"},
                               {"vrf", ""}}));
    EXPECT_EQ(r.out.find("secret"), std::string::npos);
    r = run({"uri", "bootflash:dir/file", "--json"});
    EXPECT_EQ(parsed(r)["password"], "");

    r = run({"vsans", "--json", "1-3,5,7-8,4095"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(parsed(r), json({{"listing", "1-3,5,7-8,4095"},
                               {"ranges",
                                {{{"first", 1}, {"last", 3}},
                                 {{"first", 5}, {"last", 5}},
                                 {{"first", 7}, {"last", 8}},
                                 {{"first", 4095}, {"last", 4095}}}}}));
}

#else

// The tests that parse JSON back need nlohmann-json as much as the tool does.
#define LUMO_SKIP_WITHOUT_JSON(name) \
    TEST_F(LumotoolOutput, name) { GTEST_SKIP() << "lumotool is built without nlohmann-json"; }
LUMO_SKIP_WITHOUT_JSON(DiffJsonIsTheTreeOfDifferences)
LUMO_SKIP_WITHOUT_JSON(TreeCheckJsonGivesCountsOrTheFault)
LUMO_SKIP_WITHOUT_JSON(UriAndVsansJson)

TEST_F(LumotoolOutput, JsonIsRefusedWhenNotBuiltIn)
{
    write("a.cfg", "a\n");
    const struct {
        std::vector<std::string> args;
        const char *command;
    } cases[] = {
        {{"diff", "--json", path("a.cfg"), path("a.cfg")}, "diff"},
        {{"tree", "check", "--json", path("a.par")}, "tree check"},
        {{"uri", "--json", "scp://h/p"}, "uri"},
        {{"vsans", "--json", "1"}, "vsans"},
    };
    for (const auto &c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.command;
        EXPECT_EQ(r.out, "") << c.command;
        EXPECT_EQ(r.err, std::string("lumotool: ") + c.command +
                             ": --json is not available: this lumotool was built without nlohmann-json\n");
    }
}

#endif

} // namespace
