// SPDX-License-Identifier: MIT
// lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]
#include "colour.hpp"
#include "commands.hpp"
#include "config_text.hpp"
#include "diff_lines.hpp"
#include "json_output.hpp"
#include "zero_byte_scan.hpp"

#include "common/config_reading.hpp"
#include "common/files.hpp"
#include "common/options.hpp"
#include "common/stdout_capture.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace lumotool {

using lumo::tools::capture_stdout;
using lumo::tools::captured_output;
using lumo::tools::display_name;
using lumo::tools::exit_negative;
using lumo::tools::exit_ok;
using lumo::tools::option_fault;
using lumo::tools::restart_options;
using lumo::tools::standard_stream;
using lumo::tools::zero_byte_fault;


namespace {

const char diff_usage[] =
    "Usage: lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]\n"
    "\n"
    "Compares two configuration texts with the library and prints the difference\n"
    "lines: '-' for a line only in OLD, '+' for a line only in NEW, ' ' for the\n"
    "unchanged parent of a changed line.\n"
    "\n"
    "Lines nest by indentation: a line with no leading space (or one) is a\n"
    "top-level line, two or three spaces put it below the top-level line above,\n"
    "four or more below that line's child; deeper indentation is the third level.\n"
    "Lines are compared as sets of siblings: the order of siblings is not\n"
    "compared, only which lines are there (a repeated line counts each time).\n"
    "Empty lines and lines of white space are skipped. A last line without a\n"
    "newline is a line: lumotool completes it before the comparison.\n"
    "\n"
    "--store         print the stored form instead (the text the library writes\n"
    "                into a buffer; each line cut to 99 characters)\n"
    "--quiet, -q     print nothing; only the exit status tells\n"
    "--json          print the difference lines as a JSON tree with their marks\n"
    "--color[=WHEN]  colour '-' lines red and '+' lines green: WHEN is always\n"
    "                (the default of a bare --color), never, or auto (the default:\n"
    "                when standard output is a terminal, TERM is set and not\n"
    "                dumb, and NO_COLOR is unset)\n"
    "\n"
    "OLD or NEW (not both) may be '-' for standard input, and either may be\n"
    "/dev/null, an empty text (every line of the other is added or removed).\n"
    "Each is read up to 256 MiB; only regular files, pipes, standard input and\n"
    "/dev/null are read.\n"
    "\n"
    "Exit status: 0 the texts are the same, 1 they differ, 2 trouble.\n";

enum class form { lines, store, quiet, json };

// The stored form of the difference; null when there is no memory for it.
std::unique_ptr<char[]> stored_form(const config_text &old_text, const config_text &new_text)
{
    // Every stored line takes at most 99 bytes, one per line of either text.
    const std::size_t lines = static_cast<std::size_t>(std::count(old_text.view().begin(), old_text.view().end(), '\n') +
                                                       std::count(new_text.view().begin(), new_text.view().end(), '\n'));
    std::unique_ptr<char[]> out(new (std::nothrow) char[99 * lines + 1]);
    if (!out)
        return out;
    // Left alone when there is no difference; every stored form starts with a newline.
    out[0] = '\0';
    store_lumo_diff(old_text.c_str(), new_text.c_str(), out.get());
    return out;
}

int print_stored(const char *stored)
{
    if (stored[0] == '\0')
        return exit_ok;
    std::printf("%s\n", stored);
    return exit_negative;
}

void print_lines(std::string_view printed, bool colour)
{
    if (!colour) {
        std::fwrite(printed.data(), 1, printed.size(), stdout);
        return;
    }
    std::string out;
    out.reserve(printed.size() + printed.size() / 8);
    for (const diff_line &l : read_printed_diff(printed)) {
        const std::string_view start = l.mark == '-' ? colour_removed : l.mark == '+' ? colour_added : "";
        out += "    ";
        out += start;
        out += l.mark;
        out += l.text;
        if (!start.empty())
            out += colour_reset;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

#ifdef LUMOTOOL_HAVE_JSON
void print_json_tree(std::string_view printed)
{
    json differences = json::array();
    std::vector<json *> lists{&differences}; // the open lists, outermost first
    for (const diff_line &l : read_printed_diff(printed)) {
        lists.resize(static_cast<std::size_t>(l.depth) + 1);
        json &list = *lists.back();
        // Built member by member: a braced list holding json::array() is
        // read as an object or an array depending on the compiler.
        json line = json::object();
        line["mark"] = std::string(1, l.mark);
        line["text"] = l.text;
        line["children"] = json::array();
        list.push_back(std::move(line));
        lists.push_back(&list.back()["children"]);
    }
    print_json({{"same", differences.empty()}, {"differences", std::move(differences)}});
}
#endif

} // namespace

int diff_command(int argc, char **argv)
{
    static const option longopts[] = {{"store", no_argument, nullptr, 's'},
                                       {"quiet", no_argument, nullptr, 'q'},
                                       {"json", no_argument, nullptr, 'j'},
                                       {"color", optional_argument, nullptr, 'c'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
    form how = form::lines;
    colour_mode colour = colour_mode::automatic;
    restart_options();
    for (int c; (c = getopt_long(argc, argv, ":hq", longopts, nullptr)) != -1;) {
        std::optional<form> chosen;
        if (c == 'h') {
            std::fputs(diff_usage, stdout);
            return exit_ok;
        }
        if (c == 's')
            chosen = form::store;
        else if (c == 'q')
            chosen = form::quiet;
        else if (c == 'j')
            chosen = form::json;
        else if (c == 'c' && !optarg)
            colour = colour_mode::always;
        else if (c == 'c') {
            const auto mode = parse_colour_mode(optarg);
            if (!mode)
                return trouble("diff", std::string("--color takes auto, always or never, not '") + optarg + "'");
            colour = *mode;
        } else
            return trouble("diff", option_fault(c, argv, longopts));
        if (chosen && how != form::lines && how != *chosen)
            return trouble("diff", "--store, --quiet and --json exclude each other");
        if (chosen)
            how = *chosen;
    }
    if (argc - optind > 2)
        return trouble("diff", "more than two files given");
    if (argc - optind != 2)
        return trouble("diff", "usage: lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]");
    const std::string paths[2] = {argv[optind], argv[optind + 1]};
    if (paths[0] == standard_stream && paths[1] == standard_stream)
        return trouble("diff", "standard input ('-') can be only one of the two texts");
    if (how == form::json && !have_json)
        return refuse_json("diff");

    // The library writes a difference in pieces of the stream's buffer,
    // into the capture: a larger buffer than the standard page saves
    // hundreds of system calls on a large difference. Nothing has gone to
    // standard output yet, which is when its buffer may be set.
    static char output_buffer[64 << 10];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

    config_text texts[2];
    for (int i = 0; i < 2; ++i) {
        std::string error;
        if (!texts[i].load(paths[i], error))
            return trouble(display_name(paths[i]), error);
    }
    const char *old_text = texts[0].c_str(), *new_text = texts[1].c_str();

    // One comparison whatever the form: the status comes from its result.
    // It runs while another thread looks for zero bytes, and nothing is
    // printed before that search has found both texts free of them.
    zero_byte_scan zeros({texts[0].view(), texts[1].view()});
    bool same = false, captured = false;
    std::unique_ptr<char[]> stored;
    captured_output printed;
    std::string error;
    if (how == form::quiet)
        same = lumo_is_diff_same(old_text, new_text);
    else if (how == form::store)
        stored = stored_form(texts[0], texts[1]);
    else
        captured = capture_stdout([&] { lumo_diff(old_text, new_text); }, printed, error);
    if (const int i = zeros.first_holding_zero(); i >= 0)
        return trouble(display_name(paths[i]), zero_byte_fault);

    if (how == form::quiet)
        return same ? exit_ok : exit_negative;
    if (how == form::store)
        return stored ? print_stored(stored.get()) : trouble("diff", "out of memory for the stored form");
    if (!captured)
        return trouble("diff", error);
#ifdef LUMOTOOL_HAVE_JSON
    if (how == form::json) {
        print_json_tree(printed.view());
        return printed.empty() ? exit_ok : exit_negative;
    }
#endif
    print_lines(printed.view(), colour_wanted(colour));
    return printed.empty() ? exit_ok : exit_negative;
}

} // namespace lumotool
