// SPDX-License-Identifier: MIT
// Closing standard output at exit: an answer that never reached its reader
// is no answer, so the tools turn a failed write into trouble.
#pragma once

#include <string>

namespace lumo::tools {

// Flushes and closes standard output. Empty when everything written reached
// it; else why not, as messages show it after "standard output: "
// ("cannot write: No space left on device").
std::string close_standard_output();

} // namespace lumo::tools
