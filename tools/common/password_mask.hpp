// SPDX-License-Identifier: MIT
// URI passwords in lines that the tools echo. The command text of a served
// line already shows a URI without its password; a line echoed as it was
// typed (under a caret, in a log) is masked the same way, whether or not its
// URI was matched as one, so that no secret reaches a terminal or a file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::tools {

class masked_line {
public:
    // `line` with the password of every "scheme://user:password@" in it
    // replaced by the library's password mask.
    explicit masked_line(std::string_view line);

    const std::string &text() const { return text_; }
    // Where byte `offset` of the typed line stands in text() (within a
    // password: where the mask starts).
    std::size_t offset_of(std::size_t offset) const;

private:
    struct span {
        std::size_t at, length; // a password, in the typed line
    };
    std::string text_;
    std::vector<span> passwords_;
};

} // namespace lumo::tools
