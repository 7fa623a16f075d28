// SPDX-License-Identifier: MIT
// VSAN lists as users write them (1-3,5,4095) turned into permission masks.
#pragma once

#include <lumoboot.h>

#include <string>
#include <string_view>

namespace lumo::tools {

// Sets in `mask` (cleared first, size 512) the bit of every VSAN of `list`,
// numbers and ranges from 0 to 4095 separated by commas. False with `error`
// set (one line) for an empty list, a bad item or a range running backwards.
bool parse_vsan_list(std::string_view list, bmask &mask, std::string &error);

} // namespace lumo::tools
