// SPDX-License-Identifier: MIT
// The number of a node of a tree image: one type for every record of the
// shell that names a node (the view, the match, the modes, the loaded
// tree), as wide as the image's own child lists hold it.
#pragma once

#include <cstdint>

namespace lumosh {

using node_id = std::uint16_t;

} // namespace lumosh
