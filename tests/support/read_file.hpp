// SPDX-License-Identifier: MIT
// Reading and writing a whole file as bytes, for tests that compare what a
// file holds: an unreadable file reads as empty.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace lumo::test {

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's contents with `contents`; false when it cannot be written.
inline bool write_file(const std::string &path, std::string_view contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace lumo::test
