// SPDX-License-Identifier: MIT
// Runs the built lumotool on fixtures made in a temporary folder.
#include "support/lumotool_run.hpp"
#include "support/text_cat.hpp"
#include "support/tree_image.hpp"
#include "support/valgrind.hpp"

#include <gtest/gtest.h>

#include <lumoboot.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using lumo::test::run_result;
using lumo::test::read_file;
using lumo::test::run_setup;

class Lumotool : public lumo::test::LumotoolTest {
protected:
    // Builds `desc` into NAME.par and returns the image path.
    std::string build(const std::string &name, const std::string &desc) const
    {
        write(name + ".tree", desc);
        const auto r = run({"tree", "build", path(name + ".tree"), "-o", path(name + ".par")});
        EXPECT_EQ(r.status, 0) << r.err;
        return path(name + ".par");
    }
};

const char small_description[] = "show help=\"Show\"\n"
                      "  vsan name=show_vsan terminal\n"
                      "    <1-4094> param=INT:1..4094 param_help=\"VSAN\"\n"
                      "  again\n"
                      "    -> show_vsan\n";

TEST_F(Lumotool, BuildCheckDumpDot)
{
    const std::string par = build("small", small_description);
    EXPECT_EQ(read_file(par).size(), 5u * 1000u);

    auto r = run({"tree", "check", par});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, par + ": 5 nodes, root 0: ok\n");
    EXPECT_EQ(r.err, "");

    r = run({"tree", "dump", par, "--root", "2"});
    EXPECT_EQ(r.status, 0);
    const std::string zeros32(32, '0'), zeros64(64, '0');
    EXPECT_EQ(r.out, "<NODE> NodeName:show_vsan Token:vsan Terminal:4 permissions_mask:" + zeros32 +
                         "action:4 action:0x04000000 childlist_mask:" + zeros64 +
                         "\n   <NODE> NodeName:show_vsan_<1-4094> Token:<1-4094> permissions_mask:" + zeros32 +
                         "childlist_mask:" + zeros64 +
                         "<Parameter TYPE_INT:1 to 4094 help:VSAN {1048576}>\n");

    r = run({"tree", "dot", par});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "digraph \"" + par +
                         "\" {\n"
                         "  node [shape=box, fontname=\"monospace\"];\n"
                         "  n0 [label=\"root\"];\n"
                         "  n0 -> n1;\n"
                         "  n1 [label=\"show\"];\n"
                         "  n1 -> n2;\n"
                         "  n1 -> n4;\n"
                         "  n2 [label=\"vsan\n[show_vsan]\"];\n"
                         "  n2 -> n3;\n"
                         "  n4 [label=\"again\n[show_again]\"];\n"
                         "  n4 -> n2 [style=dashed];\n"
                         "  n3 [label=\"<1-4094>\n[show_vsan_<1-4094>]\nINT 1..4094 (VSAN)\"];\n"
                         "}\n");
}

// A parameter's limit fields are labelled as its kind reads them: a STRING's
// `min` is its longest length (0: any), the HEX kinds' limits are unsigned, a
// URI's `min` is a mask, and other kinds have none. All were once drawn as a
// signed range, such as "STRING 10..0".
TEST_F(Lumotool, DotLabelsParameterLimits)
{
    struct label_case {
        const char *param, *label;
    };
    const label_case cases[] = {
        {"STRING:10", "STRING at most 10 characters"},
        {"STRING:1", "STRING at most 1 character"},
        {"STRING", "STRING"},
        {"STRING:8..20", "STRING at most 8 characters"},
        {"STRING:0xffffffff", "STRING at most 4294967295 characters"},
        {"INT:-5..7", "INT -5..7"},
        {"HEX:0..0xffffffff", "HEX 0x0..0xffffffff"},
        {"HEX_RANGE:0x10..0x80000000", "HEX_RANGE 0x10..0x80000000"},
        {"INT:subtype=3", "INT subtype 3"},
        {"URI:5", "URI mask 0x5"},
        {"LINE:1..9", "LINE"},
    };
    std::string desc;
    for (const auto &c : cases)
        desc += std::string("<s> name=") + std::to_string(&c - cases) + " param=" + c.param + "\n";
    const auto r = run({"tree", "dot", build("limits", desc)});
    EXPECT_EQ(r.status, 0);
    for (const auto &c : cases)
        EXPECT_NE(r.out.find(std::string("[label=\"<s>\n[") + std::to_string(&c - cases) + "]\n" + c.label + "\"]"),
                  std::string::npos)
            << c.param << "\n" << r.out;
}

TEST_F(Lumotool, CheckReportsLinkCyclesWithStatusOne)
{
    const std::string par = build("loop", "a\n  b\n    -> a\n");
    const auto r = run({"tree", "check", par});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, par + ": 3 nodes, root 0: the cycle check reports a cycle or a path deeper than 30 levels "
                           "through links\n");
    // The walks do not follow links, so the dump works.
    EXPECT_EQ(run({"tree", "dump", par}).status, 0);
}

TEST_F(Lumotool, BuildErrorsNameTheLine)
{
    write("bad.tree", "a\n  b colour=red\n");
    const auto r = run({"tree", "build", path("bad.tree"), "-o", path("bad.par")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("bad.tree") + ": line 2: unknown attribute 'colour'\n");
    EXPECT_EQ(access(path("bad.par").c_str(), F_OK), -1);
}

// Each corruption is rejected by every image command with the same line, and
// nothing walks the image (no fatal exit from a walk, no crash).
TEST_F(Lumotool, CorruptImagesAreRejected)
{
    const std::string good = read_file(build("good", small_description));
    struct corruption {
        const char *name;
        std::size_t keep;             // bytes kept (truncation)
        std::size_t offset;           // byte changed, when value >= 0
        int value;
        const char *message;
    };
    const corruption cases[] = {
        {"truncated", 4999, 0, -1, "image size 4999 is not a whole number of 1000-byte nodes"},
        {"child out of range", 5000, 1000 + 569, 9, "node 1: children[0] is 9, outside the image of 5 nodes"},
        {"count over capacity", 5000, 2000 + 567, 200, "node 2: num_children is 200, over the capacity of 192"},
        {"unterminated text", 5000, 0, 'x', "node 0: NodeName is not terminated within its 64 bytes"},
        {"owned cycle", 5000, 2000 + 569, 1, "node 2: children[0] (node 1) closes a cycle through owned children"},
    };
    for (const auto &c : cases) {
        std::string bytes = good.substr(0, c.keep);
        if (c.value >= 0) {
            if (c.value == 'x')
                std::memset(bytes.data(), 'x', 64);
            else
                bytes[c.offset] = static_cast<char>(c.value);
        }
        const std::string file = path(std::string(c.name) + ".par");
        write(std::string(c.name) + ".par", bytes);
        for (const char *sub : {"check", "dump", "dot"}) {
            const auto r = run({"tree", sub, file});
            EXPECT_EQ(r.status, 2) << c.name << " " << sub;
            EXPECT_EQ(r.err, "lumotool: " + file + ": invalid image: " + c.message + "\n") << sub;
            EXPECT_EQ(r.out, "") << c.name << " " << sub;
        }
    }
}

TEST_F(Lumotool, TooDeepImageIsRejected)
{
    // An image file with 32 nodes on one owned path: no command walks it.
    lumo::test::tree_image deep;
    deep.chain(32);
    write("deep-image.par", std::string(reinterpret_cast<const char *>(deep.data()), deep.bytes()));
    for (const char *sub : {"check", "dump", "dot"}) {
        const auto r = run({"tree", sub, path("deep-image.par")});
        EXPECT_EQ(r.status, 2) << sub;
        EXPECT_EQ(r.out, "") << sub;
        EXPECT_EQ(r.err, "lumotool: " + path("deep-image.par") +
                             ": invalid image: node 30: children[0] (node 31) leads deeper than 30 levels below "
                             "the root\n")
            << sub;
    }

    std::string desc;
    for (int depth = 0; depth < 31; ++depth)
        desc += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "n" + std::to_string(depth) + " name=d" + std::to_string(depth) + "\n";
    // The root plus 31 levels: 32 nodes on one owned path. The parser
    // refuses the line that goes too deep, so nothing is written.
    write("deep.tree", desc);
    auto r = run({"tree", "build", path("deep.tree"), "-o", path("deep.par")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("deep.tree") + ": line 31: nested more than 30 levels below the root\n");
    EXPECT_FALSE(std::filesystem::exists(path("deep.par")));
    // One level less is fine.
    desc.erase(desc.rfind('\n', desc.size() - 2) + 1);
    write("deep.tree", desc);
    r = run({"tree", "build", path("deep.tree"), "-o", path("deep.par")});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Lumotool, UsageFaults)
{
    auto r = run({"tree", "check", path("missing.par")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("missing.par") + ": cannot open: No such file or directory\n");

    r = run({"frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: frobnicate: unknown command (try lumotool --help)\n");

    r = run({"tree", "dump", "--root", "x", "f.par"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: tree dump: bad root node number 'x'\n");

    const std::string par = build("small", small_description);
    r = run({"tree", "dump", par, "--root", "5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + par + ": invalid image: root node 5 is outside the image of 5 nodes\n");

    r = run({});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Usage: lumotool"), std::string::npos);
}

TEST_F(Lumotool, VsansPrintsTheListing)
{
    auto r = run({"vsans", "1-3,5,4095"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Permitted vsans: 1-3,5,4095\n");
    r = run({"vsans", "0-4095"});
    EXPECT_EQ(r.out, "Permitted vsans: 0-4095\n");

    for (const char *bad : {"4096", "5-3", "1,,2", "1,", "x", "", "-1"}) {
        r = run({"vsans", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err.rfind("lumotool: vsans: ", 0), 0u) << bad;
    }
}

TEST_F(Lumotool, UriMasksThePassword)
{
    auto r = run({"uri", "scp://admin:secret@10.0.0.1:22/images/boot.bin"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "type=4\nscheme=scp\nusername=admin\npassword=********\nserver=10.0.0.1\nport=22\n"
                     "path=/images/boot.bin\nvrf=\n");
    EXPECT_EQ(r.out.find("secret"), std::string::npos);

    r = run({"uri", "scp://a b@host/"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: uri: cannot parse 'scp://a b@host/': control character, space or stray bracket in "
                     "the authority (error 4)\n");

    // An empty URI is no URI, also from standard input.
    r = run({"uri", ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: uri: the URI is empty\n");
    run_setup empty_line;
    empty_line.input_through_pipe = true;
    empty_line.piped = "\n";
    r = run({"uri", "-"}, empty_line);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: uri: the URI is empty\n");
}

// `uri -` takes the URI from standard input, so that a password stays out of
// the command line: one line, with or without its newline.
TEST_F(Lumotool, UriFromStandardInput)
{
    const std::string uri = "scp://admin:secret@10.0.0.1:22/images/boot.bin";
    const std::string expected = run({"uri", uri}).out;
    struct fed {
        std::string input;
        int status;
        std::string err;
    };
    for (const fed &c : std::vector<fed>{
             {uri + "\n", 0, ""},
             {uri, 0, ""},
             {uri + "\n" + uri + "\n", 2, "lumotool: standard input: holds more than one line\n"},
             {std::string("scp://h/x\0y", 11), 2, "lumotool: standard input: contains a zero byte\n"},
         }) {
        run_setup piped;
        piped.input_through_pipe = true;
        piped.piped = c.input;
        const auto r = run({"uri", "-"}, piped);
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_EQ(r.out, c.status == 0 ? expected : "") << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
    }
}

TEST_F(Lumotool, DiffStatusAndForms)
{
    write("old.cfg", "interface fc1/1\n  shutdown\nntp server 10.0.0.5\n");
    write("new.cfg", "interface fc1/1\n  no shutdown\nntp server 10.0.0.5\n");
    const std::string oldp = path("old.cfg"), newp = path("new.cfg");

    auto r = run({"diff", oldp, oldp});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    r = run({"diff", oldp, newp});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "     interface fc1/1\n    -  shutdown\n    +  no shutdown\n");

    r = run({"diff", oldp, newp, "--store"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n             interface fc1/1\n            -  shutdown\n            +  no shutdown\n");

    r = run({"diff", "--quiet", oldp, newp});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");

    r = run({"diff", oldp, path("none.cfg")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("none.cfg") + ": cannot open: No such file or directory\n");

    // The zero byte is found while the texts are compared, in either text
    // and whatever the form; the difference of the text cut short at it is
    // never printed.
    write("nul.cfg", std::string("a\0b\n", 4));
    for (const char *form : {"--store", "--quiet", "--color=never"}) {
        for (const auto &[first, second] : {std::pair{oldp, path("nul.cfg")}, std::pair{path("nul.cfg"), newp}}) {
            SCOPED_TRACE(std::string(form) + " " + first + " " + second);
            r = run({"diff", form, first, second});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, lumo::test::cat("lumotool: ", path("nul.cfg"),
                                             ": contains a zero byte; configuration texts are plain text\n"));
        }
    }

    r = run({"diff", oldp});
    EXPECT_EQ(r.status, 2);
}

// The example image as the tool builds it, held to what its description
// says rather than to an image an earlier build made: it passes the image
// check and the cycle check, holds a node for every line that is neither a
// comment nor a link (below a root of its own), and its nodes carry the
// fields their lines give.
TEST_F(Lumotool, ExampleImageHoldsItsDescription)
{
    const std::string examples = std::string(LUMO_SOURCE_DIR) + "/examples";
    const auto r = run({"tree", "build", examples + "/switch.tree", "-o", path("switch.par")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = read_file(path("switch.par"));
    ASSERT_EQ(bytes.size() % sizeof(array_tree_node), 0u);
    std::vector<array_tree_node> nodes(bytes.size() / sizeof(array_tree_node));
    std::memcpy(nodes.data(), bytes.data(), bytes.size());
    lumo_image_fault fault{};
    ASSERT_EQ(lumo_tree_image_check(nodes.data(), bytes.size(), 0, &fault), 0) << fault.message;
    EXPECT_EQ(cycle_check(nodes.data(), 0, 0), 0);

    // Unindented lines are the root's children: nodes, or links.
    std::size_t node_lines = 0, top_nodes = 0, top_links = 0;
    std::istringstream description(read_file(examples + "/switch.tree"));
    for (std::string line; std::getline(description, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#')
            continue;
        const bool link = line.compare(first, 2, "->") == 0;
        node_lines += !link;
        if (first == 0)
            ++(link ? top_links : top_nodes);
    }
    EXPECT_EQ(nodes.size(), node_lines + 1);
    EXPECT_EQ(lumo_get_be16(nodes[0].num_children), top_nodes + top_links);
    std::size_t links_of_root = 0;
    for (unsigned char byte : nodes[0].childlist_mask)
        links_of_root += static_cast<std::size_t>(std::popcount(byte));
    EXPECT_EQ(links_of_root, top_links);

    const auto named = [&](const char *name) -> const array_tree_node & {
        for (const array_tree_node &n : nodes)
            if (std::strcmp(n.NodeName, name) == 0)
                return n;
        ADD_FAILURE() << "no node " << name;
        return nodes[0];
    };
    // vsan  name=show_vsan help="Show VSAN information" func=show_vsan module=vsan terminal perm=0,1
    const array_tree_node &show_vsan = named("show_vsan");
    EXPECT_STREQ(show_vsan.Token, "vsan");
    EXPECT_STREQ(show_vsan.Help, "Show VSAN information");
    EXPECT_STREQ(show_vsan.Func_ID, "show_vsan");
    EXPECT_STREQ(show_vsan.module_id, "vsan");
    EXPECT_EQ(lumo_get_be32(show_vsan.action), LUMO_ACTION_TERMINAL);
    EXPECT_EQ(show_vsan.permissions_mask[0], 0x03); // bits 0 and 1, stored order
    // <1-4094>  name=vsan_id param=VSAN_MULTI_RANGE:1..4094 param_help="VSAN number or range" terminal
    const array_tree_node &vsan_id = named("vsan_id");
    ASSERT_EQ(lumo_get_be16(vsan_id.num_params), 1u);
    EXPECT_EQ(lumo_get_be32(vsan_id.params[0].type), static_cast<std::uint32_t>(TYPE_VSAN_MULTI_RANGE));
    EXPECT_EQ(lumo_get_be32(vsan_id.params[0].min), 1u);
    EXPECT_EQ(lumo_get_be32(vsan_id.params[0].max), 4094u);
    EXPECT_STREQ(vsan_id.params[0].help, "VSAN number or range");
    // terminal  name=config ... submode submode_help="Configuration mode" prompt="config" terminal
    const array_tree_node &config = named("config");
    EXPECT_EQ(lumo_get_be32(config.action), LUMO_ACTION_SUBMODE | LUMO_ACTION_TERMINAL);
    EXPECT_STREQ(config.SubMode_Prompt, "config");
    EXPECT_STREQ(config.SubMode_Help, "Configuration mode");
    // interface  name=intf_select ... intf_mask=0x1
    EXPECT_EQ(lumo_get_be64(named("intf_select").intf_mask), 0x1u);
    EXPECT_EQ(run({"tree", "check", path("switch.par")}).status, 0);
}

// Not a test of the build: tells when the committed copy of the example
// image, which the README starts lumosh on, needs building again after its
// description changed (lumotool tree build examples/switch.tree -o
// examples/switch.par).
TEST_F(Lumotool, CommittedExampleImageIsCurrent)
{
    const std::string examples = std::string(LUMO_SOURCE_DIR) + "/examples";
    ASSERT_EQ(run({"tree", "build", examples + "/switch.tree", "-o", path("switch.par")}).status, 0);
    EXPECT_TRUE(read_file(path("switch.par")) == read_file(examples + "/switch.par"))
        << "examples/switch.par is older than examples/switch.tree";
}

TEST_F(Lumotool, EveryCommandHasHelp)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"tree", "--help"}, {"tree", "build", "--help"},
          {"tree", "check", "--help"}, {"tree", "dump", "--help"}, {"tree", "dot", "--help"},
          {"vsans", "--help"}, {"uri", "--help"}, {"diff", "--help"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 0) << args.back();
        EXPECT_NE(r.out.find("Usage: lumotool"), std::string::npos) << args.back();
        EXPECT_EQ(r.err, "");
    }
}

// Output that cannot be written makes any command's status trouble, with
// one line on stderr, whatever it would have answered.
TEST_F(Lumotool, OutputWriteErrorsAreTrouble)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const std::string par = build("small", small_description);
    write("old.cfg", "a\n");
    write("new.cfg", "b\n");
    const std::vector<std::vector<std::string>> commands = {
        {"tree", "dump", par},
        {"tree", "dot", par},
        {"tree", "check", par},
        {"tree", "build", path("small.tree"), "-o", "-"},
        {"vsans", "1-3"},
        {"uri", "scp://host/x"},
        {"--help"},
        {"tree", "--help"},
        {"diff", "--help"},
        {"diff", path("old.cfg"), path("new.cfg")},
        {"diff", "--store", path("old.cfg"), path("new.cfg")},
    };
    run_setup full;
    full.output = "/dev/full";
    for (const auto &args : commands) {
        const auto r = run(args, full);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.back();
        EXPECT_EQ(r.err, "lumotool: standard output: cannot write: No space left on device\n")
            << args[0] << " " << args.back();
    }
}

// A closed standard output fails only the commands that had something to
// write to it; a silent answer keeps its status, as diff(1) and cmp(1) do.
TEST_F(Lumotool, ClosedOutputFailsOnlyWhatWasWritten)
{
    // Valgrind opens its log for the tool on the lowest free descriptor, so
    // a closed standard output would be its log.
    if (lumo::test::under_valgrind())
        GTEST_SKIP() << "under valgrind the tool's closed standard output is valgrind's log";
    write("old.cfg", "a\n");
    write("new.cfg", "b\n");
    struct closed_case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const closed_case cases[] = {
        {{"diff", "-q", path("old.cfg"), path("new.cfg")}, 1, ""},
        {{"diff", path("old.cfg"), path("old.cfg")}, 0, ""},
        {{"diff", path("old.cfg"), path("new.cfg")}, 2,
         "lumotool: standard output: cannot write: Bad file descriptor\n"},
        {{"vsans", "1-3"}, 2, "lumotool: standard output: cannot write: Bad file descriptor\n"},
    };
    run_setup closed;
    closed.output_closed = true;
    for (const auto &c : cases) {
        const auto r = run(c.args, closed);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    }
}

// "-" is standard input wherever a file is read, a pipe or a redirected
// file alike; "-o -" is standard output.
TEST_F(Lumotool, StandardInputForms)
{
    const std::string par = build("small", small_description);
    const std::string image = read_file(par);
    write("old.cfg", "interface fc1/1\n  shutdown\n");
    write("new.cfg", "interface fc1/1\n  no shutdown\n");
    const std::string diff_lines = "     interface fc1/1\n    -  shutdown\n    +  no shutdown\n";
    const std::string reverse_lines = "     interface fc1/1\n    -  no shutdown\n    +  shutdown\n";
    struct stdin_case {
        const char *name;
        std::vector<std::string> args;
        std::string input;  // piped, or the file's contents when `as_file`
        bool as_file;
        int status;
        std::string out;
    };
    const stdin_case cases[] = {
        {"check from a pipe", {"tree", "check", "-"}, image, false, 0, "standard input: 5 nodes, root 0: ok\n"},
        {"check from a file", {"tree", "check", "-"}, image, true, 0, "standard input: 5 nodes, root 0: ok\n"},
        {"dump root option", {"tree", "dump", "--root", "3", "-"}, image, false, 0,
         "<NODE> NodeName:show_vsan_<1-4094> Token:<1-4094> permissions_mask:" + std::string(32, '0') +
             "childlist_mask:" + std::string(64, '0') + "<Parameter TYPE_INT:1 to 4094 help:VSAN {1048576}>\n"},
        {"diff old from a pipe", {"diff", "-", path("new.cfg")}, read_file(path("old.cfg")), false, 1, diff_lines},
        {"diff new from a file", {"diff", path("new.cfg"), "-"}, read_file(path("old.cfg")), true, 1, reverse_lines},
        {"build to standard output", {"tree", "build", path("small.tree"), "-o", "-"}, "", true, 0, image},
        {"build from a pipe to standard output", {"tree", "build", "-", "-o", "-"}, small_description, false, 0, image},
        {"build from a pipe to a file", {"tree", "build", "-", "-o", path("piped.par")}, small_description, false, 0,
         path("piped.par") + ": 5 nodes\n"},
        // Both texts standard input: read once, the same text, as GNU diff has it.
        {"diff of standard input with itself", {"diff", "-", "-"}, read_file(path("old.cfg")), false, 0, ""},
        {"quiet diff of standard input with itself", {"diff", "-q", "-", "-"}, read_file(path("old.cfg")), true, 0,
         ""},
    };
    for (const auto &c : cases) {
        run_setup how;
        if (c.as_file) {
            write(".in", c.input);
            how.input = path(".in");
        } else {
            how.input_through_pipe = true;
            how.piped = c.input;
        }
        const auto r = run(c.args, how);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
    EXPECT_EQ(read_file(path("piped.par")), image);

    // An image is binary: never onto a terminal.
    run_setup terminal;
    terminal.terminal = true;
    const auto r = run({"tree", "build", path("small.tree"), "-o", "-"}, terminal);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: standard output: is a terminal: an image is binary; redirect it or give -o FILE.par\n");
    EXPECT_EQ(r.out, "");
}

// A carriage return is part of its line's text, shown as \r, never raw;
// --strip-trailing-cr compares texts saved with CRLF line ends as plain ones.
TEST_F(Lumotool, DiffOfCarriageReturns)
{
    write("crlf.cfg", "interface fc1/1\r\n  shutdown\r\n");
    write("lf.cfg", "interface fc1/1\n  no shutdown\n");
    write("lf-same.cfg", "interface fc1/1\n  shutdown\n");
    const std::string crlf = path("crlf.cfg"), lf = path("lf.cfg"), same = path("lf-same.cfg");
    struct cr_case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const cr_case cases[] = {
        {{"diff", crlf, lf}, 1,
         "    -interface fc1/1\\r\n    -  shutdown\\r\n    +interface fc1/1\n    +  no shutdown\n"},
        {{"diff", "--color=always", crlf, same}, 1,
         "    \x1b[31m-interface fc1/1\\r\x1b[m\n    \x1b[31m-  shutdown\\r\x1b[m\n"
         "    \x1b[32m+interface fc1/1\x1b[m\n    \x1b[32m+  shutdown\x1b[m\n"},
        {{"diff", "--store", crlf, same}, 1,
         "\n            -interface fc1/1\\r\n            -  shutdown\\r\n            +interface fc1/1\n"
         "            +  shutdown\n"},
        {{"diff", "--strip-trailing-cr", crlf, same}, 0, ""},
        {{"diff", "--strip-trailing-cr", "-q", crlf, same}, 0, ""},
        {{"diff", "--strip-trailing-cr", crlf, lf}, 1, "     interface fc1/1\n    -  shutdown\n    +  no shutdown\n"},
    };
    for (const auto &c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << c.args[1];
    }
}

// Options in the forms getopt_long gives: before or after the operands,
// "--opt=value", abbreviations, "--" before an operand that looks like an
// option, numbers as the tree descriptions write them; lumotool's own options
// come before the command, whose words are all its own.
TEST_F(Lumotool, OptionForms)
{
    const std::string par = build("small", small_description);
    ASSERT_EQ(std::rename(par.c_str(), path("-odd.par").c_str()), 0);
    write("old.cfg", "a\n");
    write("new.cfg", "b\n");
    const std::string root2_dump = "<NODE> NodeName:show_vsan Token:vsan";
    struct option_case {
        std::vector<std::string> args;
        int status;
        std::string out_start; // what standard output starts with
        std::string err;
    };
    const option_case cases[] = {
        {{"tree", "dump", "--root=2", "--", "-odd.par"}, 0, root2_dump, ""},
        {{"tree", "dump", "--root", "2", "--", "-odd.par"}, 0, root2_dump, ""},
        {{"tree", "dump", "--root=0x2", "--", "-odd.par"}, 0, root2_dump, ""},
        {{"tree", "dump", "--", "-odd.par", "--root"}, 2, "", "lumotool: tree dump: more than one image file given\n"},
        {{"tree", "dump", "./-odd.par", "--root", "0X2"}, 0, root2_dump, ""},
        {{"tree", "check", "-odd.par"}, 2, "", "lumotool: tree check: unknown option -o\n"},
        {{"tree", "dump", "--frob", "./-odd.par"}, 2, "", "lumotool: tree dump: unknown option --frob\n"},
        {{"tree", "dump", "./-odd.par", "--root"}, 2, "", "lumotool: tree dump: --root needs a value\n"},
        {{"tree", "dump", "./-odd.par", "--root=0x"}, 2, "", "lumotool: tree dump: bad root node number '0x'\n"},
        {{"tree", "build", "--output=x.par"}, 2, "", "lumotool: tree build: usage: lumotool tree build DESC -o FILE.par\n"},
        {{"diff", "old.cfg", "new.cfg", "--quiet"}, 1, "", ""},
        {{"diff", "--", "old.cfg", "new.cfg"}, 1, "    -a\n", ""},
        {{"diff", "-x", "old.cfg", "new.cfg"}, 2, "", "lumotool: diff: unknown option -x\n"},
        {{"diff", "--json=1", "old.cfg", "new.cfg"}, 2, "", "lumotool: diff: --json takes no value\n"},
        {{"diff", "--sto=", "old.cfg", "new.cfg"}, 2, "", "lumotool: diff: --store takes no value\n"},
        {{"tree", "check", "--json=yes", "./-odd.par"}, 2, "", "lumotool: tree check: --json takes no value\n"},
        {{"tree", "dot", "--help=1"}, 2, "", "lumotool: tree dot: --help takes no value\n"},
        {{"tree", "build", "--help=1"}, 2, "", "lumotool: tree build: --help takes no value\n"},
        {{"vsans", "--json=1", "1"}, 2, "", "lumotool: vsans: --json takes no value\n"},
        {{"uri", "--js=1", "scp://h/x"}, 2, "", "lumotool: uri: --json takes no value\n"},
        {{"--bogus"}, 2, "", "lumotool: unknown option --bogus (try lumotool --help)\n"},
        {{"-x", "diff"}, 2, "", "lumotool: unknown option -x (try lumotool --help)\n"},
        {{"--help=1"}, 2, "", "lumotool: --help takes no value (try lumotool --help)\n"},
        {{"--hel"}, 0, "Usage: lumotool COMMAND", ""},
        {{"--vers"}, 0, "lumotool ", ""},
        {{"--", "vsans", "1"}, 0, "Permitted vsans: 1\n", ""},
        {{"vsans", "--version"}, 2, "", "lumotool: vsans: unknown option --version\n"},
        {{"tree", "--bogus", "check"}, 2, "", "lumotool: tree: unknown option --bogus (try lumotool tree --help)\n"},
        {{"tree", "--he"}, 0, "Usage: lumotool tree build", ""},
        {{"vsans", "0x10-0x12,5"}, 0, "Permitted vsans: 5,16-18\n", ""},
        {{"vsans", "--", "1"}, 0, "Permitted vsans: 1\n", ""},
        {{"uri", "--", "scp://h/x"}, 0, "type=4\n", ""},
    };
    run_setup here;
    here.directory = dir_;
    for (const auto &c : cases) {
        std::string words;
        for (const auto &a : c.args)
            words += a + " ";
        const auto r = run(c.args, here);
        EXPECT_EQ(r.status, c.status) << words << r.err;
        EXPECT_EQ(r.out.substr(0, c.out_start.size()), c.out_start) << words;
        EXPECT_EQ(r.err, c.err) << words;
    }
}

// Only regular files, pipes, standard input and the null device are read,
// each kind within its bound; nothing else is opened.
TEST_F(Lumotool, InputKindsAndLimits)
{
    write("ok.cfg", "a\n");
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = path("sock");
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sock_path.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    // Sparse files one byte over each bound: refused on their size, unread.
    const auto sparse = [&](const std::string &name, off_t size) {
        const int fd = open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    };
    sparse("huge.par", 65536000 + 1);
    sparse("huge.cfg", (off_t{256} << 20) + 1);
    struct kind_case {
        std::vector<std::string> args;
        std::string err;
    };
    const kind_case cases[] = {
        {{"diff", path("ok.cfg"), path("folder")}, "lumotool: " + path("folder") + ": is a directory\n"},
        {{"diff", path("ok.cfg"), path("sock")}, "lumotool: " + path("sock") + ": is not a regular file or a pipe\n"},
        {{"diff", "/dev/zero", path("ok.cfg")}, "lumotool: /dev/zero: is not a regular file or a pipe\n"},
        {{"tree", "check", "/dev/zero"}, "lumotool: /dev/zero: is not a regular file or a pipe\n"},
        {{"tree", "build", "/dev/zero", "-o", path("x.par")}, "lumotool: /dev/zero: is not a regular file or a pipe\n"},
        {{"tree", "check", path("huge.par")},
         "lumotool: " + path("huge.par") + ": is larger than 65536000 bytes, the limit for a tree image\n"},
        {{"diff", path("huge.cfg"), path("ok.cfg")},
         "lumotool: " + path("huge.cfg") + ": is larger than 268435456 bytes, the limit for a text (256 MiB)\n"},
        {{"tree", "build", path("huge.cfg"), "-o", path("x.par")},
         "lumotool: " + path("huge.cfg") + ": is larger than 268435456 bytes, the limit for a text (256 MiB)\n"},
    };
    for (const auto &c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    close(sock);

    // The null device is an empty input, as standard input redirected from it is.
    const auto added = run({"diff", "/dev/null", path("ok.cfg")});
    EXPECT_EQ(added.status, 1) << added.err;
    EXPECT_EQ(added.out, "    +a\n");
    const auto removed = run({"diff", path("ok.cfg"), "/dev/null"});
    EXPECT_EQ(removed.status, 1) << removed.err;
    EXPECT_EQ(removed.out, run({"diff", path("ok.cfg"), "-"}).out);
    EXPECT_EQ(removed.out, "    -a\n");
    EXPECT_EQ(run({"diff", "/dev/null", "/dev/null"}).status, 0);
    const auto empty_image = run({"tree", "check", "/dev/null"});
    EXPECT_EQ(empty_image.status, 2);
    EXPECT_EQ(empty_image.err, "lumotool: /dev/null: invalid image: the image is empty\n");
    // An empty description builds the image of one node.
    EXPECT_EQ(run({"tree", "build", "/dev/null", "-o", path("one.par")}).out, path("one.par") + ": 1 node\n");
    EXPECT_EQ(run({"tree", "check", path("one.par")}).out, path("one.par") + ": 1 node, root 0: ok\n");

    // A pipe named by its path is taken: what bash's <(...) hands over.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = open(path("fifo").c_str(), O_WRONLY);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "b\n", 2), 2);
            close(fd);
        }
    });
    const auto r = run({"diff", path("ok.cfg"), path("fifo")});
    writer.join();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "    -a\n    +b\n");
}

// The image reaches its file whole or not at all, and never over its input.
TEST_F(Lumotool, BuildReplacesTheImageWhole)
{
    // 150 nodes: 150,000 bytes, more than the file-size limit below allows.
    std::string desc;
    for (int i = 0; i < 149; ++i)
        desc.append("n").append(std::to_string(i)).append("\n");
    write("big.tree", desc);
    write("target.par", "the old image");
    run_setup small_files;
    small_files.file_size_limit = 65536;
    auto r = run({"tree", "build", path("big.tree"), "-o", path("target.par")}, small_files);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("target.par") + ": cannot write: File too large\n");
    EXPECT_EQ(read_file(path("target.par")), "the old image");
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir_))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".err", ".out", "big.tree", "target.par"}));

    r = run({"tree", "build", path("big.tree"), "-o", path("target.par")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(path("target.par")).size(), 150000u);
    struct stat st;
    ASSERT_EQ(stat(path("target.par").c_str(), &st), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
    // A new image honours the umask as any file the user makes.
    for (const mode_t user_mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
        run_setup masked;
        masked.umask = static_cast<int>(user_mask);
        const std::string fresh = path("fresh-" + std::to_string(user_mask) + ".par");
        r = run({"tree", "build", path("big.tree"), "-o", fresh}, masked);
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(stat(fresh.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~user_mask) << "umask " << user_mask;
        std::filesystem::remove(fresh);
    }
    // A replaced image keeps its permissions.
    ASSERT_EQ(chmod(path("target.par").c_str(), 0640), 0);
    r = run({"tree", "build", path("big.tree"), "-o", path("target.par")});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(stat(path("target.par").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The output may not be the description, by name, link or symlink.
    ASSERT_EQ(link(path("big.tree").c_str(), path("hard.tree").c_str()), 0);
    ASSERT_EQ(symlink(path("big.tree").c_str(), path("soft.tree").c_str()), 0);
    ASSERT_EQ(mkfifo(path("fifo.par").c_str(), 0600), 0);
    struct refused_case {
        std::string out, err;
    };
    const refused_case cases[] = {
        {path("big.tree"), "is the input; give another output file"},
        {path("hard.tree"), "is the input; give another output file"},
        {path("soft.tree"), "is the input; give another output file"},
        {path("fifo.par"), "is not a regular file (use -o - for standard output)"},
        {dir_, "is a directory"},
    };
    for (const auto &c : cases) {
        r = run({"tree", "build", path("big.tree"), "-o", c.out});
        EXPECT_EQ(r.status, 2) << c.out;
        EXPECT_EQ(r.err, "lumotool: " + c.out + ": " + c.err + "\n");
    }
    EXPECT_EQ(read_file(path("big.tree")), desc);

    // The null device takes the checked image and keeps nothing. Reached
    // through a link of our own, so that a build that wrongly renamed over
    // its target would replace only the link; other devices stay refused.
    ASSERT_EQ(symlink("/dev/null", path("null.par").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", path("zero.par").c_str()), 0);
    r = run({"tree", "build", path("big.tree"), "-o", path("null.par")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path("null.par") + ": 150 nodes\n");
    EXPECT_EQ(std::filesystem::read_symlink(path("null.par")), "/dev/null");
    r = run({"tree", "build", path("big.tree"), "-o", path("zero.par")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("zero.par") + ": is not a regular file (use -o - for standard output)\n");
    EXPECT_EQ(std::filesystem::read_symlink(path("zero.par")), "/dev/zero");
}

// A URI that does not parse is echoed with its password masked, whatever
// it holds, and its error named in words.
TEST_F(Lumotool, UriEchoHidesThePassword)
{
    struct echo_case {
        std::string uri, err;
    };
    const echo_case cases[] = {
        {"ftp://bob:S3cretPW@[::1/x",
         "cannot parse 'ftp://bob:********@[::1/x': IP literal without its closing bracket (error 5)"},
        {"scp://bob:S3cretPW@[zz]/",
         "cannot parse 'scp://bob:********@[zz]/': malformed IP literal, or text after its closing bracket (error 6)"},
        {"scp://bob:S3c@retPW@h st/",
         "cannot parse 'scp://bob:********@h st/': control character, space or stray bracket in the authority "
         "(error 4)"},
        {"1ftp://bob:S3cretPW@host/", "cannot parse '1ftp://bob:********@host/': malformed or missing scheme (error 3)"},
    };
    for (const auto &c : cases) {
        const auto r = run({"uri", c.uri});
        EXPECT_EQ(r.status, 2) << c.uri;
        EXPECT_EQ(r.err, "lumotool: uri: " + c.err + "\n");
        EXPECT_EQ(r.err.find("S3c"), std::string::npos) << c.uri;
        EXPECT_EQ(r.err.find("retPW"), std::string::npos) << c.uri;
    }
}

// What lumotool prints of its own shows control characters as escapes; the
// library's dump stays byte for byte.
TEST_F(Lumotool, OwnTextsEscapeControlCharacters)
{
    const std::string par = build("small", small_description);
    const std::string odd = path("new\nline\x1b[2J.par");
    ASSERT_EQ(std::rename(par.c_str(), odd.c_str()), 0);
    const std::string odd_shown = path("new\\nline\\x1b[2J.par");
    write("esc.tree", "to\x1b]0;x\x07ken help=\"\x9b\xc2\x9b\"\n");

    struct escape_case {
        std::vector<std::string> args;
        std::string out, err;
    };
    const escape_case cases[] = {
        {{"tree", "check", odd}, odd_shown + ": 5 nodes, root 0: ok\n", ""},
        {{"tree", "check", path("gone\r.par")}, "",
         "lumotool: " + path("gone\\r.par") + ": cannot open: No such file or directory\n"},
        {{"vsans", "1,\x1b[31m"}, "", "lumotool: vsans: bad item '\\x1b[31m' (VSANs are 0 to 4095)\n"},
        {{"uri", "ftp://host/a\x1b]0;x\x07" "b\tc"}, "type=1\nscheme=ftp\nusername=\npassword=\nserver=host\nport=0\n"
                                                  "path=/a\\x1b]0;x\\x07b\\tc\nvrf=\n", ""},
        {{"tree", "build", path("esc.tree"), "-o", path("esc\x7f.par")}, path("esc\\x7f.par") + ": 2 nodes\n", ""},
    };
    for (const auto &c : cases) {
        const auto r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
    }

    const std::string esc = path("esc\x7f.par");
    auto r = run({"tree", "dot", esc});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("n1 [label=\"to\\\\x1b]0;x\\\\x07ken\"];"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // The dump is the library's: the token as it is stored.
    r = run({"tree", "dump", esc});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Token:to\x1b]0;x\x07ken"), std::string::npos) << r.out;
}

} // namespace
