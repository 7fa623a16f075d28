// lumotool: inspect tree images and compare configurations with liblumoboot.
#include "commands.hpp"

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
    "usage: lumotool COMMAND [ARGS]\n"
    "\n"
    "  tree build DESC -o FILE.par   build a tree image from a text description\n"
    "  tree check FILE.par [--root N] check an image (exit 0 sound, 1 cycle via links, 2 invalid)\n"
    "  tree dump FILE.par [--root N]  print the library's dump of an image\n"
    "  tree dot FILE.par [--root N]   print the image as a Graphviz DOT graph\n"
    "  diff OLD NEW [--store|--quiet] compare two configurations (exit 0 same, 1 differ, 2 trouble)\n"
    "  vsans LIST                     print the permitted-VSAN listing of a list such as 1-3,5\n"
    "  uri URI                        print the parsed URI record, password masked\n"
    "\n"
    "Run 'lumotool COMMAND --help' for more.\n";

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
        for (const auto &c : kCommands)
            if (!std::strcmp(argv[1], c.name))
                return c.run(argc - 2, argv + 2);
        return lumotool::trouble(argv[1], "unknown command (try lumotool --help)");
    } catch (const std::exception &e) {
        return lumotool::trouble("error", e.what());
    }
}
