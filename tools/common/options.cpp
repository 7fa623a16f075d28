// SPDX-License-Identifier: MIT
// The option-reading helpers shared by the tools.
#include "common/options.hpp"

#include "common/numbers.hpp"

namespace lumo::tools {

void restart_options()
{
    optind = 0; // glibc: rescan from the first word after argv[0], state reset
    opterr = 0; // the messages are ours, one line with the command's name
}

namespace {

std::string named(const std::string &name, option_names names)
{
    // Appended: GCC 12 at -O3 misreads "text" + std::string as an
    // overlapping copy (-Wrestrict).
    return names == option_names::quoted ? std::string("'").append(name).append("'") : name;
}

} // namespace

std::string option_fault(int c, char **argv, const option *longopts, option_names names)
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
    // Quoted, the name is preceded by "option", as the sentence then reads.
    const std::string subject = names == option_names::quoted ? std::string("option ").append(named(name, names)) : name;
    if (c == ':')
        return subject + " needs a value";
    // getopt_long names a known long option only when it refuses the value
    // given to it with '=' ("--json=1").
    if (known && known->has_arg == no_argument)
        return subject + " takes no value";
    return std::string("unknown option ").append(named(name, names));
}

bool number_option(const char *text, long long low, long long high, long long &out)
{
    const auto v = parse_number(text);
    if (!v || *v < low || *v > high)
        return false;
    out = *v;
    return true;
}

} // namespace lumo::tools
