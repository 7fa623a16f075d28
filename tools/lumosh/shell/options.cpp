// SPDX-License-Identifier: MIT
// The command line of lumosh, read with getopt_long as lumotool reads its own.
#include "shell/options.hpp"

#include "common/options.hpp"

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
    "Long options may be cut short while unambiguous (--vers) and take their\n"
    "value as --tree FILE or --tree=FILE; '--' ends the options.\n"
    "\n"
    "Exit status: that of the last command: 0 served, 1 refused or failed;\n"
    "2 trouble: the shell could not start, read its commands or write its output.\n";

namespace {

// The long options without a letter of their own.
enum : int { opt_tree = 256, opt_root, opt_user, opt_vsans, opt_perms, opt_config, opt_version };

const option longopts[] = {
    {"tree", required_argument, nullptr, opt_tree},   {"root", required_argument, nullptr, opt_root},
    {"user", required_argument, nullptr, opt_user},   {"vsans", required_argument, nullptr, opt_vsans},
    {"perms", required_argument, nullptr, opt_perms}, {"config", required_argument, nullptr, opt_config},
    {"help", no_argument, nullptr, 'h'},              {"version", no_argument, nullptr, opt_version},
    {nullptr, 0, nullptr, 0},
};

// Takes the value of option `c`; false with `error` set when it is not one.
bool take_value(int c, const std::string &value, options &o, std::string &error)
{
    switch (c) {
    case opt_tree:
        if (value.empty()) {
            error = "--tree needs a file name";
            return false;
        }
        o.tree_path = value;
        return true;
    case opt_root:
        if (!lumo::tools::number_option(value.c_str(), o.root)) {
            error = "--root takes a node number from 0 to 65535, not '" + value + "'";
            return false;
        }
        return true;
    case opt_user:
        o.user = value;
        return true;
    case opt_vsans:
        o.vsans = value;
        o.vsans_given = true;
        return true;
    case opt_perms:
        if (!lumo::tools::number_option(value.c_str(), o.perms)) {
            error = "--perms takes a number from 0 to 0xffffffff, not '" + value + "'";
            return false;
        }
        return true;
    case opt_config:
        o.config_path = value;
        return true;
    default: // 'c'
        o.lines.push_back(value);
        return true;
    }
}

} // namespace

parsed_options parse_options(int argc, char **argv)
{
    parsed_options r;
    options &o = r.opts;
    lumo::tools::restart_options();
    for (int c; (c = getopt_long(argc, argv, ":hc:", longopts, nullptr)) != -1;) {
        if (c == '?' || c == ':') {
            r.error = lumo::tools::option_fault(c, argv, longopts, lumo::tools::option_names::quoted);
            return r;
        }
        if (c == 'h')
            o.help = true;
        else if (c == opt_version)
            o.version = true;
        else if (!take_value(c, optarg, o, r.error))
            return r;
    }
    for (int i = optind; i < argc; ++i) {
        if (o.script_given) {
            r.error = "more than one SCRIPT: '" + o.script + "' and '" + argv[i] + "'";
            return r;
        }
        o.script = argv[i];
        o.script_given = true;
    }
    if (!o.lines.empty() && o.script_given)
        r.error = "give -c LINE or a SCRIPT, not both";
    return r;
}

} // namespace lumosh
