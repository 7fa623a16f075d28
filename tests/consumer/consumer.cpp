// SPDX-License-Identifier: MIT
// The header used from C++: names stay unmangled, records are plain.
#include <lumoboot.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main()
{
    char *trimmed = nullptr;
    const int len = strtrim("  show vsan  ", &trimmed);
    const bool ok = len == 9 && trimmed && std::string(trimmed) == "show vsan";
    std::free(trimmed);
    if (!ok)
        return 1;
    if (lumo_get_param_type_from_mask(1, 2) != 0x0000000200000001ull)
        return 2;
    print_str("consumer", "c++");
    std::printf("\n");
    return 0;
}
