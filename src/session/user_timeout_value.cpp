// SPDX-License-Identifier: MIT
// The timeout a request carries for the user's timeout setting.
#include "lumoboot/input.h"

extern "C" LUMO_API int32_t lumo_get_timeout_user_value(int32_t setting) noexcept
{
    // The user's "no limit" is -1; a request's is 0.
    return setting == -1 ? 0 : setting;
}
