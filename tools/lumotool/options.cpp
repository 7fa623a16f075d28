// SPDX-License-Identifier: MIT
// The option-reading helpers shared by lumotool's commands.
#include "options.hpp"

#include "numbers.hpp"

namespace lumotool {

void restart_options()
{
    optind = 0; // glibc: rescan from the first word after argv[0], state reset
    opterr = 0; // the messages are ours, one line with the command's name
}

std::string option_fault(int c, char **argv, const option *longopts)
{
    const char *word = optind > 0 ? argv[optind - 1] : "";
    std::string name;
    const option *known = nullptr;
    if (optopt != 0) {
        name = std::string("-") + static_cast<char>(optopt);
        for (const option *o = longopts; o && o->name; ++o)
            if (o->val == optopt && o->flag == nullptr && std::string(word).rfind("--", 0) == 0) {
                name = std::string("--") + o->name;
                known = o;
                break;
            }
    } else {
        name = word;
    }
    if (c == ':')
        return name + " needs a value";
    // getopt_long names a known long option only when it refuses the value
    // given to it with '=' ("--json=1").
    if (known && known->has_arg == no_argument)
        return name + " takes no value";
    return "unknown option " + name;
}

bool number_option(const char *text, long long low, long long high, long long &out)
{
    const auto v = parse_number(text);
    if (!v || *v < low || *v > high)
        return false;
    out = *v;
    return true;
}

} // namespace lumotool
