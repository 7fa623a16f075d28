// Reading inputs and writing outputs for lumotool, with errors as text.
#pragma once

#include <string>
#include <vector>

namespace lumotool {

// Reads a whole file; false with `error` set ("cannot open: ...") on failure.
bool read_file(const std::string &path, std::string &contents, std::string &error);
// Writes `size` bytes to `path` (created 0644 or truncated); false with `error` set.
bool write_file(const std::string &path, const void *data, std::size_t size, std::string &error);

} // namespace lumotool
