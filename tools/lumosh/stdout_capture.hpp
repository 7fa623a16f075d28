// Some library functions (the tree dump, the diff, the debug listing) print
// straight to standard output. A handler that uses them collects what they
// print and passes it on through lumo_buf_printf, so that filters see it.
#pragma once

#include <functional>
#include <string>

namespace lumosh {

// Runs `print` with standard output sent to a temporary file and returns what
// it printed. When no temporary file can be made, `print` writes to standard
// output as usual and the result is empty.
std::string collect_stdout(const std::function<void()> &print);

} // namespace lumosh
