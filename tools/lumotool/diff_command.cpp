// lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]
#include "colour.hpp"
#include "commands.hpp"
#include "diff_lines.hpp"
#include "files.hpp"
#include "json_output.hpp"
#include "stdout_capture.hpp"

#include <lumoboot.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace lumotool {

namespace {

const char kDiffUsage[] =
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
    "                when standard output is a terminal and NO_COLOR is unset)\n"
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
    // The library reads only what precedes a newline.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return true;
}

enum class form { lines, store, quiet, json };

int print_stored(const std::string &old_text, const std::string &new_text)
{
    // Every stored line takes at most 99 bytes, one per line of either text.
    const std::size_t lines = static_cast<std::size_t>(std::count(old_text.begin(), old_text.end(), '\n') +
                                                       std::count(new_text.begin(), new_text.end(), '\n'));
    const std::size_t size = 99 * lines + 1;
    std::unique_ptr<char[]> out(new (std::nothrow) char[size]);
    if (!out)
        return trouble("diff", "out of memory for the stored form");
    // Left alone when there is no difference; every stored form starts with a newline.
    out[0] = '\0';
    store_lumo_diff(old_text.c_str(), new_text.c_str(), out.get());
    if (out[0] == '\0')
        return 0;
    std::printf("%s\n", out.get());
    return 1;
}

void print_lines(const std::string &printed, bool colour)
{
    if (!colour) {
        std::fwrite(printed.data(), 1, printed.size(), stdout);
        return;
    }
    std::string out;
    out.reserve(printed.size() + printed.size() / 8);
    for (const diff_line &l : read_printed_diff(printed)) {
        const std::string_view start = l.mark == '-' ? kColourRemoved : l.mark == '+' ? kColourAdded : "";
        out += "    ";
        out += start;
        out += l.mark;
        out += l.text;
        if (!start.empty())
            out += kColourReset;
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

#ifdef LUMOTOOL_HAVE_JSON
void print_json_tree(const std::string &printed)
{
    json differences = json::array();
    std::vector<json *> lists{&differences}; // the open lists, outermost first
    for (const diff_line &l : read_printed_diff(printed)) {
        lists.resize(static_cast<std::size_t>(l.depth) + 1);
        json &list = *lists.back();
        list.push_back({{"mark", std::string(1, l.mark)}, {"text", l.text}, {"children", json::array()}});
        lists.push_back(&list.back()["children"]);
    }
    print_json({{"same", differences.empty()}, {"differences", std::move(differences)}});
}
#endif

} // namespace

int diff_command(int argc, char **argv)
{
    form how = form::lines;
    colour_mode colour = colour_mode::automatic;
    std::string paths[2];
    int given = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        std::optional<form> chosen;
        if (a == "--help" || a == "-h") {
            std::fputs(kDiffUsage, stdout);
            return 0;
        }
        if (a == "--store")
            chosen = form::store;
        else if (a == "--quiet" || a == "-q")
            chosen = form::quiet;
        else if (a == "--json")
            chosen = form::json;
        else if (a == "--color")
            colour = colour_mode::always;
        else if (a.rfind("--color=", 0) == 0) {
            const auto mode = parse_colour_mode(std::string_view(a).substr(8));
            if (!mode)
                return trouble("diff", "--color takes auto, always or never, not '" + a.substr(8) + "'");
            colour = *mode;
        } else if (a.size() > 1 && a[0] == '-')
            return trouble("diff", "unknown option " + a);
        else if (given == 2)
            return trouble("diff", "more than two files given");
        else
            paths[given++] = a;
        if (chosen && how != form::lines && how != *chosen)
            return trouble("diff", "--store, --quiet and --json exclude each other");
        if (chosen)
            how = *chosen;
    }
    if (given != 2)
        return trouble("diff", "usage: lumotool diff OLD NEW [--store | --quiet | --json] [--color[=WHEN]]");
    if (how == form::json && !have_json)
        return refuse_json("diff");

    std::string texts[2];
    int status = 2;
    for (int i = 0; i < 2; ++i)
        if (!load_text(paths[i], texts[i], status))
            return status;
    const char *old_text = texts[0].c_str(), *new_text = texts[1].c_str();

    // One comparison whatever the form: the status comes from its result.
    if (how == form::quiet)
        return lumo_is_diff_same(old_text, new_text) ? 0 : 1;
    if (how == form::store)
        return print_stored(texts[0], texts[1]);
    std::string printed, error;
    if (!capture_stdout([&] { lumo_diff(old_text, new_text); }, printed, error))
        return trouble("diff", error);
#ifdef LUMOTOOL_HAVE_JSON
    if (how == form::json) {
        print_json_tree(printed);
        return printed.empty() ? 0 : 1;
    }
#endif
    print_lines(printed, colour_wanted(colour));
    return printed.empty() ? 0 : 1;
}

} // namespace lumotool
