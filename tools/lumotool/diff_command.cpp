// lumotool diff OLD NEW [--store | --quiet]
#include "commands.hpp"
#include "files.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace lumotool {

namespace {

const char kDiffUsage[] =
    "usage: lumotool diff OLD NEW [--store | --quiet]\n"
    "\n"
    "Compares two indentation-nested configuration texts with the library and\n"
    "prints the difference lines: '-' for a line only in OLD, '+' for a line only\n"
    "in NEW, ' ' for the unchanged parent of a changed line.\n"
    "\n"
    "--store  print the stored form instead (the text the library writes into a buffer)\n"
    "--quiet  print nothing; only the exit status tells\n"
    "\n"
    "Exit status: 0 the texts are the same, 1 they differ, 2 trouble.\n";

bool load_text(const std::string &path, std::string &text, int &status)
{
    std::string error;
    if (!read_file(path, text, error)) {
        status = trouble(path, error);
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        status = trouble(path, "contains a zero byte; configuration texts are plain text");
        return false;
    }
    return true;
}

} // namespace

int diff_command(int argc, char **argv)
{
    bool store = false, quiet = false;
    std::string paths[2];
    int given = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kDiffUsage, stdout);
            return 0;
        }
        if (a == "--store")
            store = true;
        else if (a == "--quiet" || a == "-q")
            quiet = true;
        else if (a.size() > 1 && a[0] == '-')
            return trouble("diff", "unknown option " + a);
        else if (given == 2)
            return trouble("diff", "more than two files given");
        else
            paths[given++] = a;
    }
    if (given != 2)
        return trouble("diff", "usage: lumotool diff OLD NEW [--store | --quiet]");
    if (store && quiet)
        return trouble("diff", "--store and --quiet exclude each other");

    std::string texts[2];
    int status = 2;
    for (int i = 0; i < 2; ++i)
        if (!load_text(paths[i], texts[i], status))
            return status;

    if (lumo_is_diff_same(texts[0].c_str(), texts[1].c_str()))
        return 0;
    if (quiet)
        return 1;
    if (!store) {
        lumo_diff(texts[0].c_str(), texts[1].c_str());
        std::fflush(stdout);
        return 1;
    }
    // Every stored line takes at most 99 bytes, one per line of either text.
    const std::size_t lines = static_cast<std::size_t>(std::count(texts[0].begin(), texts[0].end(), '\n') +
                                                       std::count(texts[1].begin(), texts[1].end(), '\n'));
    const std::size_t size = 99 * lines + 1;
    std::unique_ptr<char[]> out(new (std::nothrow) char[size]);
    if (!out)
        return trouble("diff", "out of memory for the stored form");
    out[0] = '\0';
    store_lumo_diff(texts[0].c_str(), texts[1].c_str(), out.get());
    std::printf("%s\n", out.get());
    return 1;
}

} // namespace lumotool
