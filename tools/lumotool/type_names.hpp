// Names of the parameter type codes as lumotool reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumotool {

// The code of a type name such as INT or TYPE_INT.
std::optional<std::uint32_t> type_code(std::string_view name);
// The name (without TYPE_) of a code, or null for a code that has none.
const char *type_name(std::uint32_t code);

} // namespace lumotool
