// SPDX-License-Identifier: MIT
// VSAN lists as users write them (1-3,5,4095) turned into permission masks.
#include "common/vsan_list.hpp"

#include "common/numbers.hpp"

#include <cstring>

namespace lumo::tools {

namespace {

bool parse_vsan(std::string_view text, unsigned &out)
{
    const auto v = parse_number(text);
    if (!v || *v < 0 || *v > 4095)
        return false;
    out = static_cast<unsigned>(*v);
    return true;
}

} // namespace

bool parse_vsan_list(std::string_view rest, bmask &mask, std::string &error)
{
    std::memset(&mask, 0, sizeof mask);
    mask.size = 512;
    if (rest.empty()) {
        error = "empty list";
        return false;
    }
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (comma != std::string_view::npos && rest.empty()) {
            error = "the list ends with a comma";
            return false;
        }
        const std::size_t dash = item.find('-');
        unsigned lo = 0, hi = 0;
        if (!parse_vsan(item.substr(0, dash), lo) ||
            (dash != std::string_view::npos && !parse_vsan(item.substr(dash + 1), hi))) {
            error = "bad item '" + std::string(item) + "' (VSANs are 0 to 4095)";
            return false;
        }
        if (dash == std::string_view::npos)
            hi = lo;
        if (lo > hi) {
            error = "bad range '" + std::string(item) + "': the first number is above the last";
            return false;
        }
        for (unsigned v = lo; v <= hi; ++v)
            mask.bytes[v / 8] |= static_cast<unsigned char>(0x80u >> (v % 8));
    }
    return true;
}

} // namespace lumo::tools
