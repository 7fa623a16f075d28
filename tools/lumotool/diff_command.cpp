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
    "newline is a line: lumotool completes it before the comparison. A carriage\n"
    "return is part of its line: it shows as \\r in the difference lines.\n"
    "\n"
    "--store         print the stored form instead (the text the library writes\n"
    "                into a buffer; each line cut to 99 characters)\n"
    "--quiet, -q     print nothing; only the exit status tells\n"
    "--json          print the difference lines as a JSON tree with their marks\n"
    "--color[=WHEN]  colour '-' lines red and '+' lines green: WHEN is always\n"
    "                (the default of a bare --color), never, or auto (the default:\n"
    "                when standard output is a terminal, TERM is set and not\n"
    "                dumb, and NO_COLOR is unset)\n"
    "--strip-trailing-cr\n"
    "                compare the lines without the carriage return before their\n"
    "                newline (texts saved with CRLF line ends)\n"
    "\n"
    "OLD or NEW may be '-' for standard input (both: the same text), and either\n"
    "may be /dev/null, an empty text (every line of the other is added or removed).\n"
    "Each is read up to 256 MiB; only regular files, pipes, standard input and\n"
    "/dev/null are read.\n"
    "\n"
    "Exit status: 0 the texts are the same, 1 they differ, 2 trouble.\n";

// `lines` is both the default form and, while options are read, the sign that no form has been
// chosen yet.
enum class form { lines, store, quiet, json };

// The stored form of the difference; null when there is no memory for it.
// The texts are terminated right after their views.
std::unique_ptr<char[]> stored_form(std::string_view old_text, std::string_view new_text)
{
    // Every stored line takes at most 99 bytes, one per line of either text.
    const std::size_t lines = static_cast<std::size_t>(std::count(old_text.begin(), old_text.end(), '\n') +
                                                       std::count(new_text.begin(), new_text.end(), '\n'));
    std::unique_ptr<char[]> out(new (std::nothrow) char[99 * lines + 1]);
    if (!out)
        return out;
    // Left alone when there is no difference; every stored form starts with a newline.
    out[0] = '\0';
    store_lumo_diff(old_text.data(), new_text.data(), out.get());
    return out;
}

// `text` with every carriage return written \r: printed raw, it would move
// the terminal's cursor back over the line it ends.
std::string carriage_returns_shown(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// The text of both inputs without the carriage return before each newline.
std::string without_trailing_cr(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    }
    return out;
}

int print_stored(const char *stored)
{
    if (stored[0] == '\0')
        return exit_ok;
    std::printf("%s\n", carriage_returns_shown(stored).c_str());
    return exit_negative;
}

void print_lines(std::string_view printed, bool colour)
{
    if (!colour) {
        if (printed.find('\r') == std::string_view::npos) {
            std::fwrite(printed.data(), 1, printed.size(), stdout);
            return;
        }
        const std::string shown = carriage_returns_shown(printed);
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        return;
    }
    std::string out;
    out.reserve(printed.size() + printed.size() / 8);
    for (const diff_line &l : read_printed_diff(printed)) {
        const std::string_view start = l.mark == '-' ? colour_removed : l.mark == '+' ? colour_added : "";
        out += "    ";
        out += start;
        out += l.mark;
        out += carriage_returns_shown(l.text);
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
                                       {"strip-trailing-cr", no_argument, nullptr, 'r'},
                                       {"help", no_argument, nullptr, 'h'},
                                       {nullptr, 0, nullptr, 0}};
    form how = form::lines;
    colour_mode colour = colour_mode::automatic;
    bool strip_cr = false;
    restart_options();
    for (int c; (c = getopt_long(argc, argv, ":hq", longopts, nullptr)) != -1;) {
        std::optional<form> chosen;
        if (c == 'h') {
            std::fputs(diff_usage, stdout);
            return exit_ok;
        }
        if (c == 'r')
            strip_cr = true;
        else if (c == 's')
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
    // Both '-': standard input is read once and is the same text on both sides.
    const int inputs = paths[0] == standard_stream && paths[1] == standard_stream ? 1 : 2;
    if (how == form::json && !have_json)
        return refuse_json("diff");

    // The library writes a difference in pieces of the stream's buffer,
    // into the capture: a larger buffer than the standard page saves
    // hundreds of system calls on a large difference. Nothing has gone to
    // standard output yet, which is when its buffer may be set.
    static char output_buffer[64 << 10];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

    config_text texts[2];
    for (int i = 0; i < inputs; ++i) {
        std::string error;
        if (!texts[i].load(paths[i], error))
            return trouble(display_name(paths[i]), error);
    }
    const config_text &old_input = texts[0], &new_input = texts[inputs - 1];
    std::string stripped[2];
    if (strip_cr) {
        stripped[0] = without_trailing_cr(old_input.view());
        stripped[1] = without_trailing_cr(new_input.view());
    }
    const std::string_view old_view = strip_cr ? std::string_view(stripped[0]) : old_input.view();
    const std::string_view new_view = strip_cr ? std::string_view(stripped[1]) : new_input.view();
    const char *old_text = old_view.data(), *new_text = new_view.data();

    // One comparison whatever the form: the status comes from its result.
    // It runs while another thread looks for zero bytes, and nothing is
    // printed before that search has found both texts free of them.
    zero_byte_scan zeros({old_input.view(), new_input.view()});
    bool same = false, captured = false;
    std::unique_ptr<char[]> stored;
    captured_output printed;
    std::string error;
    if (how == form::quiet)
        same = lumo_is_diff_same(old_text, new_text);
    else if (how == form::store)
        stored = stored_form(old_view, new_view);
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
