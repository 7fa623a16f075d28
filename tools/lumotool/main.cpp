// lumotool: inspect tree images and compare configurations with liblumoboot.
#include "commands.hpp"
#include "json_output.hpp"

#include <lumoboot.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace lumotool {

int trouble(const std::string &what, const std::string &message)
{
    std::fprintf(stderr, "lumotool: %s: %s\n", what.c_str(), message.c_str());
    return 2;
}

} // namespace lumotool

namespace {

const char kUsage[] =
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
    "Run 'lumotool COMMAND --help' for more.\n";

// The first line names the library the tool runs on, which can be another
// release than the one it was built against.
void print_version()
{
    std::printf("lumotool %s (liblumoboot %s)\n", LUMOBOOT_VERSION, lumo_version(nullptr, nullptr, nullptr));
    std::printf("Built against liblumoboot %s.\n", LUMOBOOT_VERSION);
    std::printf("Features: %s\n", lumotool::have_json ? "+json" : "-json (built without nlohmann-json)");
}

struct command {
    const char *name;
    int (*run)(int, char **);
};

const command kCommands[] = {
    {"tree", lumotool::tree_command},
    {"diff", lumotool::diff_command},
    {"vsans", lumotool::vsans_command},
    {"uri", lumotool::uri_command},
};

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc < 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[1], "--version") || !std::strcmp(argv[1], "-V")) {
            print_version();
            return 0;
        }
        for (const auto &c : kCommands)
            if (!std::strcmp(argv[1], c.name))
                return c.run(argc - 2, argv + 2);
        return lumotool::trouble(argv[1], "unknown command (try lumotool --help)");
    } catch (const std::exception &e) {
        return lumotool::trouble("error", e.what());
    }
}
