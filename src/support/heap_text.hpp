// SPDX-License-Identifier: MIT
// The one owner of a text that the library hands over on the heap (a
// formatter's _to_str result, create_str, strtrim, a taken capture buffer),
// for the library and its tools: move-only, released with free on
// destruction, never throws.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

namespace lumo {

struct free_text {
    void operator()(char *text) const noexcept { std::free(text); }
};

using heap_text = std::unique_ptr<char, free_text>;

// The text held, or `absent` when there is none (the call failed).
inline std::string text_or(const heap_text &text, const char *absent)
{
    return text ? std::string(text.get()) : std::string(absent);
}

} // namespace lumo
