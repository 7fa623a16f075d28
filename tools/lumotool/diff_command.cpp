// lumotool diff OLD NEW [--store | --quiet]
#include "commands.hpp"
#include "files.hpp"
#include "options.hpp"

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
    "OLD or NEW (not both) may be '-' for standard input. Each is read up to\n"
    "256 MiB; only regular files, pipes and standard input are read.\n"
    "\n"
    "Exit status: 0 the texts are the same, 1 they differ, 2 trouble.\n";

bool load_text(const std::string &path, std::string &text, int &status)
{
    std::string error;
    if (!read_input(path, kTextLimit, text, error)) {
        status = trouble(display_name(path), error);
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        status = trouble(display_name(path), "contains a zero byte; configuration texts are plain text");
        return false;
    }
    return true;
}

} // namespace

int diff_command(int argc, char **argv)
{
    static const option longopts[] = {{"store", no_argument, nullptr, 's'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
    bool store = false, quiet = false;
    restart_options();
    for (int c; (c = getopt_long(argc, argv, ":hq", longopts, nullptr)) != -1;) {
        if (c == 'h') {
            std::fputs(kDiffUsage, stdout);
            return kExitOk;
        }
        if (c == 's')
            store = true;
        else if (c == 'q')
            quiet = true;
        else
            return trouble("diff", option_fault(c, argv, longopts));
    }
    if (argc - optind > 2)
        return trouble("diff", "more than two files given");
    if (argc - optind != 2)
        return trouble("diff", "usage: lumotool diff OLD NEW [--store | --quiet]");
    const std::string paths[2] = {argv[optind], argv[optind + 1]};
    if (paths[0] == kStandardStream && paths[1] == kStandardStream)
        return trouble("diff", "standard input ('-') can be only one of the two texts");
    if (store && quiet)
        return trouble("diff", "--store and --quiet exclude each other");

    std::string texts[2];
    int status = kExitTrouble;
    for (int i = 0; i < 2; ++i)
        if (!load_text(paths[i], texts[i], status))
            return status;

    if (lumo_is_diff_same(texts[0].c_str(), texts[1].c_str()))
        return kExitOk;
    if (quiet)
        return kExitNegative;
    if (!store) {
        lumo_diff(texts[0].c_str(), texts[1].c_str());
        return kExitNegative;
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
    return kExitNegative;
}

} // namespace lumotool
