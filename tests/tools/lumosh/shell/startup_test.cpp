// SPDX-License-Identifier: MIT
// Start-up of the shell's tree: the check guards the load walk, the root is
// registered, and the default tree is restored from its compressed copy only
// when that is all there is.
#include "tools/lumosh/lumosh_run.hpp"
#include "tree_description.hpp"
#include "common/tree_loading.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <lumoboot.h>

namespace {

std::vector<array_tree_node> image(const char *description)
{
    lumotool::build_result r = lumotool::build_tree(description);
    EXPECT_TRUE(r.ok()) << r.error;
    return std::move(r.nodes);
}

TEST(LumoshStartup, PreparesTheImageFromItsRoot)
{
    std::vector<array_tree_node> nodes = image("show intf_mask=0x1 terminal\n");
    lumo::tools::loaded_tree tree;
    std::string error;
    ASSERT_TRUE(lumo::tools::prepare_tree(nodes.data(), nodes.size() * sizeof(array_tree_node), 0, tree, error)) << error;
    EXPECT_EQ(lumo_get_be64(tree.nodes[1].intf_mask), 0xC0001u) << "the load walk ran";
    EXPECT_EQ(lumo_parse_tree_root_get(), &tree.nodes[0]);
}

TEST(LumoshStartup, RefusesAnImageTheCheckRefuses)
{
    std::vector<array_tree_node> nodes = image("show terminal\n");
    lumo_set_be16(nodes[1].num_children, 1);
    lumo_set_be16(nodes[1].children[0], 0); // the root as an owned child: a cycle the walk would not survive
    lumo::tools::loaded_tree tree;
    std::string error;
    lumo_parse_tree_root_set(nullptr);
    EXPECT_FALSE(lumo::tools::prepare_tree(nodes.data(), nodes.size() * sizeof(array_tree_node), 0, tree, error));
    EXPECT_EQ(error.rfind("invalid image: ", 0), 0u) << error;
    EXPECT_EQ(lumo_parse_tree_root_get(), nullptr);
    EXPECT_TRUE(tree.nodes.empty());
}

// The stand-in for the library's restore: what it must leave behind.
std::string restored_path;
int restore_calls = 0;
int fake_restore()
{
    ++restore_calls;
    const std::vector<array_tree_node> nodes = image("show terminal\n");
    std::ofstream(restored_path, std::ios::binary)
        .write(reinterpret_cast<const char *>(nodes.data()), static_cast<std::streamsize>(nodes.size() * sizeof nodes[0]));
    return 0;
}

TEST(LumoshStartup, RestoresTheDefaultTreeOnlyFromItsCompressedCopy)
{
    lumo::test::temp_dir dir;
    restored_path = (dir / "main_tree.par");
    const lumo::tools::default_tree_source source{restored_path, fake_restore};
    lumo::tools::loaded_tree tree;
    std::string error;

    restore_calls = 0;
    EXPECT_FALSE(lumo::tools::load_default_tree(source, 0, tree, error)) << "neither file is there";
    EXPECT_EQ(restore_calls, 0);
    EXPECT_NE(error.find("the default tree is missing"), std::string::npos) << error;

    lumo::test::write_file(dir / "main_tree.par.gz", "compressed");
    ASSERT_TRUE(lumo::tools::load_default_tree(source, 0, tree, error)) << error;
    EXPECT_EQ(restore_calls, 1);
    EXPECT_EQ(tree.nodes.size(), 2u);

    ASSERT_TRUE(lumo::tools::load_default_tree(source, 0, tree, error)) << error;
    EXPECT_EQ(restore_calls, 1) << "the plain file is there: nothing to restore";
}

TEST(LumoshStartup, SystemDefaultIsTheLibrarysUnlessSubstituted)
{
    unsetenv("LUMOSH_DEFAULT_TREE");
    const lumo::tools::default_tree_source system = lumo::tools::system_default_tree();
    EXPECT_EQ(system.path, "/kova/etc/par/default/main_tree.par");
    EXPECT_EQ(system.restore, &lumo_default_parse_tree_unzip);
    setenv("LUMOSH_DEFAULT_TREE", "/elsewhere/tree.par", 1);
    const lumo::tools::default_tree_source substitute = lumo::tools::system_default_tree();
    unsetenv("LUMOSH_DEFAULT_TREE");
    EXPECT_EQ(substitute.path, "/elsewhere/tree.par");
    EXPECT_EQ(substitute.restore, nullptr);
}

TEST(LumoshStartup, HelpAndVersion)
{
    lumo::test::temp_dir dir;
    const auto help = lumosh::test::run_lumosh(dir, {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: lumosh [OPTION]... [SCRIPT]\n", 0), 0u) << help.output;
    const auto version = lumosh::test::run_lumosh(dir, {"--version"}, "");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.output.find("line editing: "), std::string::npos) << version.output;
    EXPECT_NE(version.output.find("\nLicense: MIT\n"), std::string::npos) << version.output;
}

} // namespace

// The --config text (the modules' startup configuration) and the file of
// 'show running-config diff' reach the library as lumotool diff gives them: the last line completed, a zero byte
// refused rather than ending the text early.
TEST(LumoshStartup, ConfigurationTextsAsTheLibraryTakesThem)
{
    lumo::test::temp_dir dir;
    lumo::test::write_file(dir / "ab", "a\nb");
    lumo::test::write_file(dir / "abc", "a\nb\nc");
    lumo::test::write_file(dir / "ab_nl", "a\nb\n");
    lumo::test::write_file(dir / "zero", std::string("a\0b\n", 4));
    const struct {
        const char *config, *line, *output;
        int status;
    } cases[] = {
        {"ab", "show running-config diff @/abc", "    +c\n", 0},
        {"abc", "show running-config diff @/ab_nl", "    -c\n", 0},
        {"ab", "show running-config", "a\nb\n", 0},
        {"ab_nl", "show running-config diff @/zero",
         "% @/zero: contains a zero byte; configuration texts are plain text\n", 1},
    };
    const auto fill = [&](std::string text) {
        for (std::size_t at; (at = text.find("@/")) != std::string::npos;)
            text.replace(at, 1, dir.path());
        return text;
    };
    for (const auto &c : cases) {
        const auto r = lumosh::test::run_lumosh(
            dir,
            {"--serve", "--tree", lumosh::test::example_image(), "--config", dir / c.config, "-c",
             fill(c.line)},
            "");
        EXPECT_EQ(r.output, fill(c.output)) << c.config << ": " << c.line;
        EXPECT_EQ(r.status, c.status) << c.config << ": " << c.line;
    }
}

// A file named in a command is a regular file of the configuration folder
// (--config-dir, else the folder of --config), named without "..": nothing
// outside it, no link leading out, no FIFO to hang on, no device.
TEST(LumoshStartup, FilesNamedInCommandsStayInTheConfigurationFolder)
{
    lumo::test::temp_dir dir;
    const std::string folder = dir / "cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/old").c_str(), 0700), 0);
    lumo::test::write_file(folder + "/running.cfg", "a\n");
    lumo::test::write_file(folder + "/old/b.cfg", "a\nb\n");
    lumo::test::write_file(dir / "outside.cfg", "a\nc\n");
    ASSERT_EQ(symlink("/etc/passwd", (folder + "/passwd").c_str()), 0);
    ASSERT_EQ(symlink("../outside.cfg", (folder + "/out.cfg").c_str()), 0);
    ASSERT_EQ(symlink("old/b.cfg", (folder + "/in.cfg").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "/zero").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    const std::string refused = ": not a configuration file (only regular files of the configuration folder, named "
                                "without '..')\n";
    const struct {
        std::string name, output;
    } cases[] = {
        {"old/b.cfg", "    +b\n"},
        {"in.cfg", "    +b\n"},
        {folder + "/old/b.cfg", "    +b\n"},
        {"/etc/shadow", "% /etc/shadow" + refused},
        {"/etc/passwd", "% /etc/passwd" + refused},
        {"passwd", "% passwd" + refused},
        {"../outside.cfg", "% ../outside.cfg" + refused},
        {"old/../../outside.cfg", "% old/../../outside.cfg" + refused},
        {dir / "outside.cfg", "% " + (dir / "outside.cfg") + refused},
        {"out.cfg", "% out.cfg" + refused},
        {"fifo", "% fifo" + refused},
        {"zero", "% zero" + refused},
        {"old", "% old" + refused},
        {"missing.cfg", "% missing.cfg: cannot open: No such file or directory\n"},
    };
    const std::string tree = lumosh::test::example_image();
    for (const auto &c : cases) {
        const auto r = lumosh::test::run_lumosh(
            dir, {"--serve", "--tree", tree, "--config", folder + "/running.cfg", "-c", "show running-config diff " + c.name},
            "");
        EXPECT_EQ(r.output, c.output) << c.name;
    }
    // The option names another folder.
    const auto r = lumosh::test::run_lumosh(dir, {"--serve", "--tree", tree, "--config", folder + "/running.cfg", "--config-dir",
                                                  dir.path(), "-c", "show running-config diff outside.cfg"},
                                           "");
    EXPECT_EQ(r.output, "    +c\n");
}

// Trouble is one line on stderr, names shown escaped, and exit status 2:
// also input that cannot be read and output that cannot be written.
TEST(LumoshStartup, TroubleIsOneLineAndStatus2)
{
    lumo::test::temp_dir dir;
    lumo::test::write_file(dir / "zero", std::string("a\0b\n", 4));
    const std::string tree = lumosh::test::example_image();
    const bool have_full = access("/dev/full", W_OK) == 0;
    const struct {
        std::vector<std::string> args;
        lumosh::test::streams streams;
        std::string output;
    } cases[] = {
        {{"--serve", "--tree", tree, "--config", dir / "zero"}, {},
         "lumosh: " + (dir / "zero") + ": contains a zero byte; configuration texts are plain text\n"},
        {{"--tree", tree, dir.path()}, {}, "lumosh: " + dir.path() + ": is a directory\n"},
        {{"--tree", tree}, {dir.path(), false, ""}, "lumosh: standard input: is a directory\n"},
        {{"--tree", tree}, {"", true, ""}, "lumosh: standard input: cannot read: Bad file descriptor\n"},
        {{"--tree", "\x1b[31m"}, {}, "lumosh: \\x1b[31m: cannot open: No such file or directory\n"},
        {{"--help"}, {"", false, "/dev/full"}, "lumosh: standard output: cannot write: No space left on device\n"},
        {{"--version"}, {"", false, "/dev/full"}, "lumosh: standard output: cannot write: No space left on device\n"},
        {{"--tree", tree, "-c", "show vsan permitted"}, {"", false, "/dev/full"},
         "lumosh: standard output: cannot write: No space left on device\n"},
    };
    for (const auto &c : cases) {
        if (c.streams.output_path == "/dev/full" && !have_full)
            continue;
        const auto r = lumosh::test::run_lumosh(dir, c.args, "show vsan permitted\n", {}, c.streams);
        EXPECT_EQ(r.output, c.output) << c.args.back();
        EXPECT_EQ(r.status, 2) << c.args.back();
    }
}
