// Collecting what a library call prints to standard output.
#pragma once

#include <functional>
#include <string>

namespace lumotool {

// Runs `print` with file descriptor 1 on an anonymous in-memory file and puts
// everything it wrote to standard output into `printed`; standard output is
// back where it was afterwards. False with `error` set when the output could
// not be redirected or read back.
bool capture_stdout(const std::function<void()> &print, std::string &printed, std::string &error);

} // namespace lumotool
