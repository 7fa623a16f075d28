// SPDX-License-Identifier: MIT
// Words for the splitter's result codes, so a caller can name an error
// rather than show only its number.
#include "uri.h"

#include <array>

namespace {

// Indexed by code; the codes run from URI_OK without gaps.
constexpr std::array<const char *, URI_ERR_STORAGE + 1> texts = {
    "no error",                                              // URI_OK
    "no text or no parse context",                           // URI_ERR_ARGUMENT
    "the parse context is not prepared",                     // URI_ERR_CONTEXT
    "malformed or missing scheme",                           // URI_ERR_SCHEME
    "control character, space or stray bracket in the authority", // URI_ERR_AUTHORITY
    "IP literal without its closing bracket",                // URI_ERR_BRACKET
    "malformed IP literal, or text after its closing bracket", // URI_ERR_HOST
    "the components do not fit the string storage",          // URI_ERR_STORAGE
};

static_assert(URI_OK == 0 && URI_ERR_ARGUMENT == 1 && URI_ERR_CONTEXT == 2 && URI_ERR_SCHEME == 3 &&
              URI_ERR_AUTHORITY == 4 && URI_ERR_BRACKET == 5 && URI_ERR_HOST == 6 &&
              URI_ERR_STORAGE == 7);

} // namespace

extern "C" const char *uri_error_text(int code) noexcept
{
    if (code < 0 || static_cast<unsigned>(code) >= texts.size())
        return "unknown error";
    return texts[static_cast<unsigned>(code)];
}
