// SPDX-License-Identifier: MIT
// Communities: "first:second", each a number from 0 to 65535.
#include "engine/types/families.hpp"
#include "engine/types/number_text.hpp"

namespace lumosh {

lex_result lex_community(const param_fields &, std::string_view text, value_record &out)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return {};
    const auto first = read_unsigned(text.substr(0, colon), 10);
    const auto second = read_unsigned(text.substr(colon + 1), 10);
    if (!first || !second || *first > 0xffff || *second > 0xffff)
        return {};
    out.comm = {static_cast<std::int32_t>(*first), static_cast<std::int32_t>(*second)};
    return {true};
}

} // namespace lumosh
