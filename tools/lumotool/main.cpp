// SPDX-License-Identifier: MIT
// lumotool: inspect tree images and compare configurations with liblumoboot.
#include "commands.hpp"
#include "json_output.hpp"

#include "common/options.hpp"
#include "common/printable.hpp"
#include "common/standard_output.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

const char usage_text[] =
    "Usage: lumotool COMMAND [ARGS]\n"
    "  or:  lumotool --help | --version\n"
    "\n"
    "Builds, checks, dumps and draws tree images of the lumo shell and compares\n"
    "configuration texts, all with liblumoboot.\n"
    "\n"
    "Commands:\n"
    "  tree build DESC -o FILE.par     build a tree image from a text description\n"
    "  tree check FILE.par [--root N]  check an image (exit 0 sound, 1 cycle,\n"
    "                                  2 invalid)\n"
    "  tree dump FILE.par [--root N]   print the library's dump of an image\n"
    "  tree dot FILE.par [--root N]    print an image as a Graphviz DOT graph\n"
    "  diff OLD NEW                    compare two configurations (exit 0 same,\n"
    "                                  1 differ, 2 trouble)\n"
    "  vsans LIST                      print the permitted VSANs of a list like 1-3,5\n"
    "  uri URI                         print a parsed URI record, password masked\n"
    "\n"
    "tree check, diff, vsans and uri take --json for machine-readable output.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the versions of lumotool and of the library it runs on,\n"
    "                 and the optional features built in, and exit\n"
    "\n"
    "A file operand of '-' is standard input ('-o -': standard output); '--' ends\n"
    "the options, and long options may be cut short while unambiguous (--vers).\n"
    "Numbers are decimal or 0x hexadecimal. Tree images are read up to 65536000\n"
    "bytes (65536 nodes), texts up to 256 MiB; only regular files, pipes,\n"
    "standard input and /dev/null (empty) are read.\n"
    "\n"
    "Run 'lumotool COMMAND --help' for more.\n";

// The first line names the library the tool runs on, which can be another
// release than the one it was built against.
void print_version()
{
    std::printf("lumotool %s (liblumoboot %s)\n", LUMOBOOT_VERSION, lumo_version(nullptr, nullptr, nullptr));
    std::printf("Built against liblumoboot %s.\n", LUMOBOOT_VERSION);
    std::printf("Features: %s\n", lumotool::have_json ? "+json" : "-json (built without nlohmann-json)");
    std::printf("License: MIT\n");
}

// One row of the dispatch table. The function gets the words from the command's own name on, and
// what it returns becomes the exit status unless closing standard output fails.
struct command {
    const char *name;
    int (*run)(int, char **);
};

// Names are matched whole; unlike long options, they cannot be cut short. The word "help" is
// handled before this table is searched, so a row of that name would never be reached. The command
// list in usage_text is separate and has to be kept in step by hand.
const command command_table[] = {
    {"tree", lumotool::tree_command},
    {"diff", lumotool::diff_command},
    {"vsans", lumotool::vsans_command},
    {"uri", lumotool::uri_command},
};

// The options before the command are lumotool's own, read as the commands
// read theirs (abbreviations, "--" to end them); from the command on, every
// word belongs to the command.
int run(int argc, char **argv)
{
    static const option longopts[] = {
        {"help", no_argument, nullptr, 'h'}, {"version", no_argument, nullptr, 'V'}, {nullptr, 0, nullptr, 0}};
    try {
        lumo::tools::restart_options();
        for (int c; (c = getopt_long(argc, argv, "+:hV", longopts, nullptr)) != -1;) {
            if (c == 'h') {
                std::fputs(usage_text, stdout);
                return lumo::tools::exit_ok;
            }
            if (c == 'V') {
                print_version();
                return lumo::tools::exit_ok;
            }
            const std::string fault = lumo::tools::option_fault(c, argv, longopts) + " (try lumotool --help)";
            std::fprintf(stderr, "lumotool: %s\n", lumo::tools::printable(fault).c_str());
            return lumo::tools::exit_trouble;
        }
        if (optind >= argc) {
            std::fputs(usage_text, stderr);
            return lumo::tools::exit_trouble;
        }
        const int first = optind;
        if (!std::strcmp(argv[first], "help")) {
            std::fputs(usage_text, stdout);
            return lumo::tools::exit_ok;
        }
        for (const auto &c : command_table)
            if (!std::strcmp(argv[first], c.name))
                return c.run(argc - first, argv + first);
        return lumotool::trouble(argv[first], "unknown command (try lumotool --help)");
    } catch (const std::exception &e) {
        return lumotool::trouble("error", e.what());
    }
}

// Output that could not be written makes the status trouble, whatever the
// command said.
int finish_standard_output(int status)
{
    const std::string fault = lumo::tools::close_standard_output();
    if (fault.empty() || status == lumo::tools::exit_trouble) // its own line is already on stderr
        return status;
    return lumotool::trouble("standard output", fault);
}

} // namespace

int main(int argc, char **argv)
{
    // The command has to finish before standard output is closed, and nothing may print to stdout
    // after that.
    return finish_standard_output(run(argc, argv));
}
