// SPDX-License-Identifier: MIT
// A configuration text as the library takes it: terminated, its last line
// completed with a newline (the library reads only what precedes a newline).
// Whether it holds a zero byte, which would end it early for the library, is
// for its user to find out (zero_byte_scan).
#pragma once

#include "common/file_mapping.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace lumotool {

class config_text {
public:
    config_text() = default;
    config_text(const config_text &) = delete;
    config_text &operator=(const config_text &) = delete;

    // Loads the input `path` ("-": standard input) within the limit of texts.
    // False with `error` set, as messages show it after the input's name.
    bool load(const std::string &path, std::string &error);

    const char *c_str() const { return data_; }
    std::string_view view() const { return {data_, size_}; }

private:
    bool map_regular_file(const std::string &path);

    std::string read_;         // the text, when it was read
    lumo::tools::file_mapping mapping_;     // the text, when the file is mapped
    const char *data_ = "";
    std::size_t size_ = 0;
};

} // namespace lumotool
