// SPDX-License-Identifier: MIT
// Asking a tool's bash completion as bash asks it: the script sourced in a
// bash of its own, COMP_WORDS and COMP_CWORD in, COMPREPLY out.
#pragma once

#include "support/read_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumo::test {

// The choices that `function` of `script` offers for the last of `words`
// (the first is the command), one for each COMPREPLY entry, sorted; run in
// the folder `dir`, where file names are completed. The words may hold any
// byte but the newline and the single quote.
inline std::vector<std::string> bash_completions(const std::string &dir, const std::string &script,
                                                 const std::string &function, const std::vector<std::string> &words)
{
    std::string cmd = "cd '" + dir + "' && bash --norc --noprofile -c '"
                      "source \"$1\" && COMP_CWORD=$2 && shift 2 && COMP_WORDS=(\"$@\") && "
                      "COMP_LINE=\"$*\" && COMP_POINT=${#COMP_LINE} && " +
                      function + " && printf \"%s\\n\" \"${COMPREPLY[@]}\"' bash '" + script + "' " +
                      std::to_string(words.size() - 1);
    for (const std::string &w : words)
        cmd += " '" + w + "'";
    cmd += " > .completions";
    std::vector<std::string> out;
    if (std::system(cmd.c_str()) != 0)
        return {"(bash failed: " + cmd + ")"};
    const std::string text = read_file(dir + "/.completions");
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        if (nl > at)
            out.push_back(text.substr(at, nl - at));
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace lumo::test
