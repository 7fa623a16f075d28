// SPDX-License-Identifier: MIT
// The command line of lumosh.
#include "shell/options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

namespace lumosh {

const char usage_text[] =
    "Usage: lumosh [OPTION]... [SCRIPT]\n"
    "A command shell on a tree image of liblumoboot: type commands, abbreviate\n"
    "keywords, ask for help with '?', complete with TAB, filter output after '|'.\n"
    "Without SCRIPT or -c, commands come from standard input (with line editing\n"
    "on a terminal); SCRIPT '-' is standard input too.\n"
    "\n"
    "  --tree FILE.par   the tree image (default: the system's default tree)\n"
    "  --root N          the image's root node (default 0)\n"
    "  --user NAME       the user name of the session (default: the login name)\n"
    "  --vsans LIST      the VSANs the user may use, such as 1-3,5 (default: all)\n"
    "  --perms N         the user's permission bits 0-31 (default 0xffffffff);\n"
    "                    a node that has permission bits may be used when the\n"
    "                    user has one of them; images may give nodes bits up\n"
    "                    to 127, and a node whose bits all lie at 32 or above\n"
    "                    is refused to every user\n"
    "  --config FILE     the configuration that 'show running-config' shows (its\n"
    "                    last line completed; a text with a zero byte is refused)\n"
    "  -c LINE           run LINE (repeatable, in order), then exit\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and whether line editing is built in\n"
    "\n"
    "Exit status: that of the last command: 0 served, 1 refused or failed;\n"
    "2 trouble: the shell could not start, read its commands or write its output.\n";

namespace {

bool parse_number(std::string_view text, long long lo, long long hi, long long &out)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

} // namespace

parsed_options parse_options(int argc, char **argv)
{
    parsed_options r;
    options &o = r.opts;
    bool only_operands = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (only_operands || arg == "-" || arg.empty() || arg[0] != '-') {
            if (o.script_given) {
                r.error = "more than one SCRIPT: '" + o.script + "' and '" + std::string(arg) + "'";
                return r;
            }
            o.script = std::string(arg);
            o.script_given = true;
            continue;
        }
        if (arg == "--") {
            only_operands = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        // The options with a value take it as the next word or after '='.
        std::string name(arg), value;
        bool has_value = false;
        if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.substr(0, 2) == "--") {
            name = std::string(arg.substr(0, eq));
            value = std::string(arg.substr(eq + 1));
            has_value = true;
        }
        static const char *const with_value[] = {"--tree", "--root", "--user", "--vsans", "--perms", "--config", "-c"};
        bool known = false;
        for (const char *w : with_value)
            known = known || name == w;
        if (!known) {
            r.error = "unknown option '" + std::string(arg) + "'";
            return r;
        }
        if (!has_value) {
            if (i + 1 >= argc) {
                r.error = "option '" + name + "' needs a value";
                return r;
            }
            value = argv[++i];
        }
        long long n = 0;
        if (name == "--tree") {
            if (value.empty()) {
                r.error = "--tree needs a file name";
                return r;
            }
            o.tree_path = value;
        } else if (name == "--root") {
            if (!parse_number(value, 0, 65535, n)) {
                r.error = "--root takes a node number from 0 to 65535, not '" + value + "'";
                return r;
            }
            o.root = static_cast<int>(n);
        } else if (name == "--user") {
            o.user = value;
        } else if (name == "--vsans") {
            o.vsans = value;
            o.vsans_given = true;
        } else if (name == "--perms") {
            if (!parse_number(value, 0, 0xFFFFFFFFll, n)) {
                r.error = "--perms takes a number from 0 to 0xffffffff, not '" + value + "'";
                return r;
            }
            o.perms = static_cast<std::uint32_t>(n);
        } else if (name == "--config") {
            o.config_path = value;
        } else {
            o.lines.push_back(value);
        }
    }
    if (!o.lines.empty() && o.script_given)
        r.error = "give -c LINE or a SCRIPT, not both";
    return r;
}

} // namespace lumosh
