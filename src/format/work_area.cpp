// SPDX-License-Identifier: MIT
// Rendering into the formatters' bounded work area and printing a rendered text.
#include "format/work_area.hpp"

#include "lumoboot/strutil.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace lumo::format {

char *render(const char *format, ...)
{
    std::array<char, LUMO_FORMAT_AREA_SIZE> area{};
    va_list args;
    va_start(args, format);
    std::vsnprintf(area.data(), area.size(), format, args);
    va_end(args);
    return create_str(area.data());
}

void print_and_release(char *text)
{
    print_string(text);
    std::free(text);
}

} // namespace lumo::format
