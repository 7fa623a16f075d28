// Runs the built lumotool on fixtures made in a temporary folder.
#include "support/lumotool_run.hpp"
#include "support/tree_image.hpp"

#include <gtest/gtest.h>

#include <lumoboot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using lumo::test::run_result;
using lumo::test::read_file;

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
    EXPECT_NE(r.err.find("usage: lumotool"), std::string::npos);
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
    EXPECT_EQ(r.err, "lumotool: uri: cannot parse 'scp://a b@host/' (error 4)\n");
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

    write("nul.cfg", std::string("a\0b\n", 4));
    r = run({"diff", oldp, path("nul.cfg")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lumotool: " + path("nul.cfg") + ": contains a zero byte; configuration texts are plain text\n");

    r = run({"diff", oldp});
    EXPECT_EQ(r.status, 2);
}

// The example image is what the tool builds from its description.
TEST_F(Lumotool, ExampleImageMatchesItsDescription)
{
    const std::string examples = std::string(LUMO_SOURCE_DIR) + "/examples";
    const auto r = run({"tree", "build", examples + "/switch.tree", "-o", path("switch.par")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(path("switch.par")), read_file(examples + "/switch.par"));
    EXPECT_EQ(run({"tree", "check", examples + "/switch.par"}).status, 0);
}

TEST_F(Lumotool, EveryCommandHasHelp)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--help"}, {"tree", "--help"}, {"tree", "build", "--help"},
          {"tree", "check", "--help"}, {"tree", "dump", "--help"}, {"tree", "dot", "--help"},
          {"vsans", "--help"}, {"uri", "--help"}, {"diff", "--help"}}) {
        const auto r = run(args);
        EXPECT_EQ(r.status, 0) << args.back();
        EXPECT_NE(r.out.find("usage: lumotool"), std::string::npos) << args.back();
        EXPECT_EQ(r.err, "");
    }
}

} // namespace
